/*
 * Tests calling component methods by name and through callback lists: immediate sends, timed
 * invokes, delayed destruction and MulticastCallback. A Listener registers handlers by name and
 * writes each call to one shared list as "label.call@frame"; the fixture empties that list before
 * each test, and Take reads and clears it between checks. Step moves time, and the expected frame
 * numbers follow from 60 steps to a scaled second. One string thus shows who was called, in what
 * order and in which frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MulticastCallback.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::MessageArg;
using engine::SendMessageOptions;

// Lives until the program ends, so without the clear in SetUp, lines left by one test would show
// up in the first Take of the next.
std::vector<std::string>& heard() {
    static std::vector<std::string> h;
    return h;
}

// Names reach the handlers listed in DeclareMessages. Leave and Fail are not listed there; the
// last test binds them by member pointer instead.
struct Listener : engine::Component {
    std::string label;
    explicit Listener(std::string l) : label(std::move(l)) {}
    void Note(const std::string& s) { heard().push_back(label + "." + s + "@" + std::to_string(engine::Time::frameCount())); }
    void OnNotifyInitialize() { Note("init"); }
    void Native_Callback(std::string text) { Note("native:" + text); }
    void Tick() { Note("tick"); }
    // The last thing it does: free its own object at once.
    void Leave() {
        Note("leave");
        GameObject::DestroyImmediate(gameObject());
    }
    void Fail() { throw std::runtime_error("listener broke"); }
    // Takes the raw MessageArg, so the int 3 sent below arrives as "any", while a typed handler
    // such as Native_Callback is not called with an int.
    void Any(const MessageArg& a) { Note(a.has_value() ? "any" : "none"); }
    static void DeclareMessages(engine::MessageTable<Listener>& t) {
        t.On("OnNotifyInitialize", &Listener::OnNotifyInitialize);
        t.On("Native_Callback", &Listener::Native_Callback);
        t.On("Tick", &Listener::Tick);
        t.On("Any", &Listener::Any);
    }
};
// Derived types answer their base's names.
struct Loud : Listener {
    using Listener::Listener;
};
// Declares no messages: a send has to pass over it to reach the Listeners beside it, and an invoke
// on it finds nothing to call.
struct Deaf : engine::Component {};

struct Messages : testsupport::EngineFixture {
    void SetUp() override {
        EngineFixture::SetUp();
        heard().clear();
    }
    std::string Take() {
        std::string s;
        for (auto& l : heard()) s += (s.empty() ? "" : " ") + l;
        heard().clear();
        return s;
    }
};

// Root holds a and b, its child holds c, an inactive child holds hidden, and a second root holds
// d. The sends widen step by step: SendMessage reaches a and b, BroadcastMessage adds c below
// them, BroadcastToAll adds d. hidden stays out of the results because its object was created
// inactive.
TEST_F(Messages, SendBroadcastAndToAllReachRegisteredHandlersOfActiveObjects) {
    GameObject* root = GameObject::Create("_QVLibraryRuna_");
    root->AddComponent<Deaf>();
    root->AddComponent<Listener>("a");
    root->AddComponent<Loud>("b");
    GameObject* child = GameObject::Create("child", root);
    child->AddComponent<Listener>("c");
    GameObject::Create("off", root, false)->AddComponent<Listener>("hidden");
    GameObject::Create("elsewhere")->AddComponent<Listener>("d");

    root->SendMessage("Native_Callback", MessageArg(std::string("ok")));
    EXPECT_EQ(Take(), "a.native:ok@0 b.native:ok@0");
    root->BroadcastMessage("OnNotifyInitialize");
    EXPECT_EQ(Take(), "a.init@0 b.init@0 c.init@0");
    GameObject::BroadcastToAll("Any", MessageArg(3));
    EXPECT_EQ(Take(), "a.any@0 b.any@0 c.any@0 d.any@0");

    // Misses: logged unless no receiver is required; a wrongly typed argument is logged and not delivered.
    root->SendMessage("Nobody", {}, SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
    root->SendMessage("Nobody");
    EXPECT_EQ(CountLogs(engine::LogType::Error, "SendMessage Nobody has no receiver"), 1);
    child->SendMessage("Native_Callback", MessageArg(42));
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(CountLogs(engine::LogType::Error, "wrong type"), 1);
    failOnErrorLogs = false;
}

TEST_F(Messages, InvokeAndRepeatOnScaledTimeUntilCancelledOrDestroyed) {
    GameObject* go = GameObject::Create("timer");
    auto* l = go->AddComponent<Listener>("t");
    // At 60 frames to the second, 0.5 s falls due in frame 30, and the repeats at 1, 2 and 3 s in
    // frames 60, 120 and 180.
    l->Invoke("OnNotifyInitialize", 0.5f);
    l->InvokeRepeating("Tick", 1.0f, 1.0f);
    EXPECT_TRUE(l->IsInvoking("Tick"));
    Step(30);
    EXPECT_EQ(Take(), "t.init@30");
    Step(150);
    EXPECT_EQ(Take(), "t.tick@60 t.tick@120 t.tick@180");
    l->SetEnabled(false); // invokes go on while disabled
    Step(60);
    EXPECT_EQ(Take(), "t.tick@240");
    l->CancelInvoke("Tick");
    // Without a name this asks about every pending invoke: init already ran in frame 30 and Tick
    // was just cancelled, so none is left.
    EXPECT_FALSE(l->IsInvoking());
    Step(120);
    EXPECT_EQ(Take(), "");

    // The clock stands at frame 360 (30 + 150 + 60 + 120). Tick is due in 366 and init in 372, so
    // destroying the owner after Step(6) lets the first through and stops the second.
    l->InvokeRepeating("Tick", 0.1f, 5.0f);
    l->Invoke("OnNotifyInitialize", 0.2f);
    Step(6);
    GameObject::Destroy(go);
    Step(60);
    EXPECT_EQ(Take(), "t.tick@366");
    EXPECT_EQ(engine().liveCounts()[3].second, 0u); // invokes dropped with their owner

    // The error is logged by the Invoke call itself; no Step is needed to bring it out.
    GameObject::Create("x")->AddComponent<Deaf>()->Invoke("Missing", 1);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Trying to Invoke method"), 1);
    failOnErrorLogs = false;
}

TEST_F(Messages, DelayedDestroyCountsScaledSeconds) {
    GameObject* go = GameObject::Create("ghost");
    engine::ObjectHandle h = go;
    GameObject::Destroy(go, 1.0f);
    // 59 frames fall just short of the 1 s delay; the 60th reaches it and the handle turns false.
    Step(59);
    EXPECT_TRUE(h);
    Step();
    EXPECT_FALSE(h);
}

TEST_F(Messages, MulticastCallbackOrderRemovalAndChangesDuringARaise) {
    engine::MulticastCallback<int> event;
    std::vector<std::string> calls;
    int keyA = 0, keyB = 0;
    event.Raise(1); // empty: nothing
    event.Add(&keyA, [&](int v) { calls.push_back("a" + std::to_string(v)); });
    auto idB = event.Add(&keyB, [&](int v) {
        calls.push_back("b" + std::to_string(v));
        // During a raise: removing a later listener and adding one take effect next raise.
        event.Remove(&keyA);
        event.Add([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    event.Add(&keyA, [&](int v) { calls.push_back("a2-" + std::to_string(v)); });
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2-1"}));
    calls.clear();
    // b has to go before the second raise, or it would run again, take the remaining "a" off by
    // key and add another late listener. The list is now a, late.
    event.Remove(idB);
    // The "a2" expected here is listener a called with 2; the removed second listener would have
    // written "a2-2".
    event.Raise(2);
    // Remove(key) took the last match (a2), so the first "a" stays.
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "late2"}));

    // A component-bound listener is dropped once the component is destroyed.
    auto* l = GameObject::Create("l")->AddComponent<Listener>("m");
    engine::MulticastCallback<> tick;
    tick.Add(l, &Listener::Tick);
    tick.Raise();
    GameObject::Destroy(l->gameObject());
    // No Step comes in between: the component counts as destroyed from the Destroy call on, so
    // this raise skips it and leaves the list empty.
    tick.Raise();
    EXPECT_EQ(Take(), "m.tick@0");
    EXPECT_TRUE(tick.empty());
    tick.Set([&] { calls.push_back("only"); });
    EXPECT_EQ(tick.count(), 1u);

    // A plain object's method is found again by object and method for removal.
    struct Counter {
        int n = 0;
        void Add(int v) { n += v; }
        void Twice(int v) { n += 2 * v; }
    } counter;
    engine::MulticastCallback<int> values;
    values.Add(&counter, &Counter::Add);
    values.Add(&counter, &Counter::Twice);
    EXPECT_TRUE(values.Remove(&counter, &Counter::Add));
    EXPECT_FALSE(values.Remove(&counter, &Counter::Add));
    // With Twice alone, n becomes 2 * 5 = 10; had Add stayed bound it would be 15.
    values.Raise(5);
    EXPECT_EQ(counter.n, 10);
}

TEST_F(Messages, ListenersAreGuardedCalls) {
    auto* leaver = GameObject::Create("leaver")->AddComponent<Listener>("l");
    auto* failer = GameObject::Create("failer")->AddComponent<Listener>("f");
    engine::MulticastCallback<> tick;
    tick.Add(leaver, &Listener::Leave);
    tick.Add(failer, &Listener::Fail);
    tick.Add([] { throw std::runtime_error("plain listener broke"); });
    // Bound after both throwing listeners, so its line in the result proves the raise got past
    // them.
    tick.Add(failer, &Listener::Tick);
    tick.Raise();
    // Each throw is logged with its listener and the raise goes on; the object that left goes in
    // the flush, not under its own call.
    EXPECT_EQ(Take(), "l.leave@0 f.tick@0");
    EXPECT_EQ(CountLogs(engine::LogType::Exception, "a listener of (anonymous namespace)::Listener on 'failer'"), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Exception, "plain listener broke"), 1);
    EXPECT_TRUE(leaver->isDestroyed());
    EXPECT_EQ(leaver->label, "l"); // marked, not freed
    Step();
    // The Step freed leaver's object and failer's is the one left. From here on leaver must not be
    // dereferenced.
    EXPECT_EQ(engine().objectCount(), 1u);
    // Fail and the lambda throw again here and add to the log, so the counts of 1 have to be
    // checked before this raise.
    tick.Raise();
    EXPECT_EQ(Take(), "f.tick@1");
    failOnErrorLogs = false;
}

} // namespace
