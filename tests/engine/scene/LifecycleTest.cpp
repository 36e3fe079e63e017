/*
 * Pins down when component hooks run, in what order, and when memory is freed. Probes write a line
 * such as "A.Awake" to a shared journal for the hooks they report, with "~" for the destructor,
 * and some carry a callback that creates, destroys or throws from inside a hook. A test makes
 * objects, runs frames with Step and compares the text from Take, which also empties the journal,
 * so each check covers only what happened since the one before. Destruction has two phases: a mark
 * at the call, then hooks and the free in the frame's flush. The expected text depends on the
 * frame number, because the first frame holds no fixed step.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "Probe.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

using engine::GameObject;
using scenetest::journal;
using scenetest::Probe;
using scenetest::QuietProbe;

// Only types that override a per-frame hook join its update list (public or protected overrides).
struct Plain : engine::Component {};
struct PublicUpdate : engine::Component {
    void Update() override {}
};
// Has no override of its own; the inherited one must still count, or subclasses would silently
// stop updating.
struct Derived : PublicUpdate {};
// Checked at compile time, so a wrong answer breaks the build and not a frame.
static_assert(!engine::detail::HookDetector::Update<Plain>() && !engine::detail::HookDetector::Start<Plain>());
static_assert(engine::detail::HookDetector::Update<PublicUpdate>() && engine::detail::HookDetector::Update<Derived>());
static_assert(engine::detail::HookDetector::Update<Probe>() && engine::detail::HookDetector::FixedUpdate<Probe>());
static_assert(!engine::detail::HookDetector::FixedUpdate<QuietProbe>());

struct Lifecycle : testsupport::EngineFixture {
    void SetUp() override {
        // The base set-up comes first, and the journal is cleared last, so each test starts with
        // no lines in it.
        EngineFixture::SetUp();
        journal().lines.clear();
    }
};

TEST_F(Lifecycle, HooksRunInFrameOrderFromCreationToDestruction) {
    GameObject* go = GameObject::Create("pet");
    go->AddComponent<Probe>("A");
    // Creation hooks run inside AddComponent; Start waits for a later frame.
    EXPECT_EQ(journal().Take(), "A.Awake A.OnEnable");

    Step(); // t = 16.7 ms: no fixed step yet
    EXPECT_EQ(journal().Take(), "A.Start A.Update A.LateUpdate");
    Step(); // t = 33.3 ms: one fixed step of 20 ms, before Update
    EXPECT_EQ(journal().Take(), "A.FixedUpdate A.Update A.LateUpdate");

    // The call only marks the object, so the journal stays empty until the next frame's flush.
    GameObject::Destroy(go);
    EXPECT_EQ(journal().Take(), ""); // deferred to the flush
    Step();
    // Marked dead at once: no more updates; hooks and the free in the flush.
    EXPECT_EQ(journal().Take(), "A.OnDisable A.OnDestroy A.~");
    Step(5);
    EXPECT_EQ(journal().Take(), "");
}

TEST_F(Lifecycle, InactiveObjectsWaitForActivation) {
    GameObject* go = GameObject::Create("hidden", nullptr, false);
    go->AddComponent<Probe>("A");
    // An inactive object gets no hooks at all, not even Awake, however many frames pass.
    Step(2);
    EXPECT_EQ(journal().Take(), "");

    go->SetActive(true);
    EXPECT_EQ(journal().Take(), "A.Awake A.OnEnable");
    Step(); // frame 3 (frames 2 to 6 of every six hold one 20 ms fixed step; frame 1 and 7 none)
    // Start was owed since creation and comes in the first frame after activation, ahead of the
    // fixed step.
    EXPECT_EQ(journal().Take(), "A.Start A.FixedUpdate A.Update A.LateUpdate");

    go->SetActive(false);
    EXPECT_EQ(journal().Take(), "A.OnDisable");
    Step(3);
    EXPECT_EQ(journal().Take(), "");
    go->SetActive(true); // awake and start happen once only
    EXPECT_EQ(journal().Take(), "A.OnEnable");

    // A child under an inactive parent wakes with the parent; a never-woken component gets no destroy hooks.
    GameObject* parent = GameObject::Create("parent", nullptr, false);
    GameObject* child = GameObject::Create("child", parent);
    child->AddComponent<Probe>("C");
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own switch is on. Only the parent holds it back, so switching the parent on is
    // enough to wake it.
    EXPECT_TRUE(child->activeSelf());
    GameObject* sleeper = GameObject::Create("sleeper", nullptr, false);
    sleeper->AddComponent<Probe>("S");
    parent->SetActive(true);
    EXPECT_EQ(journal().Take(), "C.Awake C.OnEnable");
    GameObject::Destroy(sleeper);
    Step(); // frame 7
    // Seventh frame, so no fixed step. A already started in frame 3 and only updates, while C
    // starts now. S leaves just its destructor line, because without Awake there is nothing for
    // OnDestroy to undo.
    EXPECT_EQ(journal().Take(), "C.Start A.Update C.Update A.LateUpdate C.LateUpdate S.~");
}

TEST_F(Lifecycle, EnabledFlagPairsEnableAndDisable) {
    GameObject* go = GameObject::Create("pet");
    auto* a = go->AddComponent<Probe>("A");
    // Throws away the creation lines so that the next check sees only the enable and disable
    // hooks.
    journal().Take();
    a->SetEnabled(false);
    // Setting the same value again changes nothing, so OnDisable appears once.
    a->SetEnabled(false);
    EXPECT_EQ(journal().Take(), "A.OnDisable");
    Step();
    EXPECT_EQ(journal().Take(), ""); // a disabled component does not start
    a->SetEnabled(true);
    EXPECT_EQ(journal().Take(), "A.OnEnable");
    Step();
    // Start did not run in the first frame because the component was disabled, so it is made up
    // for now, in the second.
    EXPECT_EQ(journal().Take(), "A.Start A.FixedUpdate A.Update A.LateUpdate");
    go->SetActive(false);
    a->SetEnabled(false); // already not running: no second OnDisable
    GameObject::Destroy(go);
    Step();
    // The one OnDisable comes from SetActive. OnDestroy still runs on a disabled component,
    // because it had been woken.
    EXPECT_EQ(journal().Take(), "A.OnDisable A.OnDestroy A.~");
}

TEST_F(Lifecycle, StartComesOneFrameAfterCreationEvenWhenCreatedInUpdate) {
    GameObject* host = GameObject::Create("host");
    host->AddComponent<Probe>("H", [](Probe& self, std::string_view hook) {
        // The frame test matters: without it the host would add another probe in each update.
        if (hook == "Update" && engine::Time::frameCount() == 2) self.gameObject()->AddComponent<Probe>("N");
    });
    Step(); // frame 1
    journal().Take();
    Step(); // frame 2: N is created during H.Update
    // Awake and OnEnable of the new probe run inside the host's Update, but it gets no Start,
    // Update or LateUpdate in this frame, so it does not take part half-way through.
    EXPECT_EQ(journal().Take(), "H.FixedUpdate H.Update N.Awake N.OnEnable H.LateUpdate");
    Step(); // frame 3
    // Start runs before the frame's fixed step, so FixedUpdate can rely on what Start has set up.
    EXPECT_EQ(journal().Take(), "N.Start H.FixedUpdate N.FixedUpdate H.Update N.Update H.LateUpdate N.LateUpdate");
}

TEST_F(Lifecycle, CreationInsideCreationRunsNested) {
    GameObject* go = GameObject::Create("boot");
    go->AddComponent<Probe>("A", [](Probe& self, std::string_view hook) {
        if (hook != "Awake") return;
        GameObject* inner = GameObject::Create("inner", self.gameObject());
        inner->AddComponent<Probe>("B", [](Probe& b, std::string_view h) {
            if (h == "Awake") b.gameObject()->AddComponent<QuietProbe>("C");
        });
        journal().Add("A.Awake.end");
    });
    // Each creation finishes before the code that asked for it goes on: C wakes inside B's Awake,
    // and B is enabled before A's Awake ends. A component's own OnEnable waits until its Awake has
    // returned.
    EXPECT_EQ(journal().Take(), "A.Awake B.Awake C.Awake B.OnEnable A.Awake.end A.OnEnable");
}

TEST_F(Lifecycle, DestroyDuringUpdateStopsTheVictimAtOnceAndFlushesChildrenFirst) {
    GameObject* early = GameObject::Create("early");
    early->AddComponent<Probe>("E");
    GameObject* killer = GameObject::Create("killer");
    GameObject* late = GameObject::Create("late");
    GameObject* lateChild = GameObject::Create("lateChild", late);
    killer->AddComponent<Probe>("K", [&](Probe& self, std::string_view hook) {
        // Acts in the second frame only, when the probes have started and a fixed step precedes
        // the update.
        if (hook != "Update" || engine::Time::frameCount() != 2) return;
        GameObject::Destroy(early);
        GameObject::Destroy(late);
        GameObject::Destroy(late); // twice: nothing more
        GameObject::Destroy(self.gameObject());
        // The running code goes on: the object is still readable until the flush.
        journal().Add("K.still:" + self.gameObject()->name());
    });
    late->AddComponent<Probe>("L");
    lateChild->AddComponent<QuietProbe>("LC");
    Step();
    journal().Take();
    // Taken while the object is alive; after the flush the raw pointer must not be used.
    engine::ObjectHandle lateHandle = late;
    Step();
    EXPECT_FALSE(lateHandle); // stale the moment Destroy was called, before the flush
    // E had its Update before the kill, while L comes later in the walk and gets none. No
    // LateUpdate follows for any of them. The flush goes in the order of the Destroy calls with
    // children before parents, and frees only after the hooks of all three trees, so hooks can
    // still read the other dying objects.
    EXPECT_EQ(journal().Take(),
              "E.FixedUpdate K.FixedUpdate L.FixedUpdate E.Update K.Update K.still:killer "
              "E.OnDisable E.OnDestroy LC.OnDestroy L.OnDisable L.OnDestroy K.OnDisable K.OnDestroy E.~ L.~ K.~");
    EXPECT_EQ(engine().objectCount(), 0u);
}

TEST_F(Lifecycle, DestroyHooksThatDestroyMoreAreFlushedInTheSameFrame) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    b->AddComponent<QuietProbe>("B");
    a->AddComponent<Probe>("A", [b](Probe& self, std::string_view hook) {
        if (hook == "OnDestroy") {
            // This adds to the destroy queue while the flush is working on it. The flush runs
            // another round, which is why A is freed before B's hook appears.
            GameObject::Destroy(b);
            GameObject::Destroy(self.gameObject()); // already going: no-op
        }
    });
    journal().Take();
    GameObject::Destroy(a);
    Step();
    // Destroyed before its first frame: it never starts.
    EXPECT_EQ(journal().Take(), "A.OnDisable A.OnDestroy A.~ B.OnDestroy");
    EXPECT_EQ(engine().objectCount(), 0u);
}

TEST_F(Lifecycle, DestroyedChildrenKeepTheirPlaceUntilTheFlush) {
    GameObject* parent = GameObject::Create("parent");
    for (int i = 0; i < 10; ++i) GameObject::Create("child" + std::to_string(i), parent)->AddComponent<QuietProbe>("C" + std::to_string(i));
    GameObject* third = parent->GetChild(3);
    Step();
    journal().Take();

    // The loop game code writes: indices do not shift under it, so all ten go.
    for (std::size_t i = 0; i < parent->childCount(); ++i) GameObject::Destroy(parent->GetChild(i));
    // If children left the list at once, the loop would skip every other one: after child0 went,
    // index 1 would be child2, and five of the ten would survive.
    EXPECT_EQ(parent->childCount(), 10u);
    EXPECT_EQ(parent->GetChild(3), third);
    EXPECT_TRUE(third->isDestroyed());
    EXPECT_EQ(third->transform()->siblingIndex(), 3);
    EXPECT_EQ(GameObject::Find("child3"), third);
    EXPECT_EQ(GameObject::Find("parent/child3"), third);
    EXPECT_EQ(parent->transform()->Find("child3")->gameObject(), third);
    // Component searches and messages pass over it.
    EXPECT_TRUE(parent->GetComponentsInChildren<QuietProbe>().empty());
    EXPECT_EQ(journal().Take(), "");

    Step();
    // The list is emptied in the flush, so from here the pointer third is dead and must not be
    // used.
    EXPECT_EQ(parent->childCount(), 0u);
    EXPECT_EQ(GameObject::Find("child3"), nullptr);
    // The hooks run in the order in which the loop destroyed the children.
    EXPECT_EQ(journal().Take(), "C0.OnDestroy C1.OnDestroy C2.OnDestroy C3.OnDestroy C4.OnDestroy C5.OnDestroy "
                                "C6.OnDestroy C7.OnDestroy C8.OnDestroy C9.OnDestroy");
    EXPECT_EQ(engine().objectCount(), 1u);
}

TEST_F(Lifecycle, AChildAndItsParentDestroyedInOneFrameRunTheirHooksOnce) {
    GameObject* keep = GameObject::Create("keep");
    GameObject* parent = GameObject::Create("parent", keep);
    GameObject* first = GameObject::Create("first", parent);
    GameObject* second = GameObject::Create("second", parent);
    GameObject* sibling = GameObject::Create("sibling", keep);
    parent->AddComponent<QuietProbe>("P");
    first->AddComponent<QuietProbe>("F");
    second->AddComponent<QuietProbe>("S");
    sibling->AddComponent<QuietProbe>("B");
    Step();
    journal().Take();
    // Destroyed ahead of its parent, so it is marked twice over, once by itself and once through
    // the parent. Its hook must still run once.
    GameObject::Destroy(second);
    GameObject::Destroy(parent);
    // An immediate destroy of the parent takes the child destroyed earlier with it.
    GameObject::Destroy(first);
    EXPECT_EQ(keep->childCount(), 2u);
    Step();
    // The tree decides the order, not the calls: first and second in sibling order, then the
    // parent, although second was destroyed first.
    EXPECT_EQ(journal().Take(), "F.OnDestroy S.OnDestroy P.OnDestroy");
    ASSERT_EQ(keep->childCount(), 1u);
    EXPECT_EQ(keep->GetChild(0), sibling);

    GameObject* other = GameObject::Create("other", keep);
    GameObject* inner = GameObject::Create("inner", other);
    inner->AddComponent<QuietProbe>("I");
    other->AddComponent<QuietProbe>("O");
    journal().Take();
    GameObject::Destroy(inner);
    // Runs the hooks and frees before it returns, including the child that was still waiting for
    // the flush.
    GameObject::DestroyImmediate(other);
    EXPECT_EQ(journal().Take(), "I.OnDestroy O.OnDestroy");
    // An immediate destroy also takes the object out of its parent's list at once, unlike Destroy,
    // which left the count at 2 above.
    EXPECT_EQ(keep->childCount(), 1u);
    Step();
    // The flush must not touch the inner object again: its earlier request is void now that it has
    // been freed.
    EXPECT_EQ(journal().Take(), "");
}

TEST_F(Lifecycle, ADestroyHookFreeingTheParentOfAnotherDestroyedObjectAtOnce) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    child->AddComponent<QuietProbe>("C");
    GameObject* killer = GameObject::Create("killer");
    killer->AddComponent<Probe>("K", [parent](Probe&, std::string_view hook) {
        // Runs in the middle of the flush, while the child of this parent is still queued. Freeing
        // the parent on the spot would take the queued child with it.
        if (hook == "OnDestroy") GameObject::DestroyImmediate(parent);
    });
    parent->AddComponent<QuietProbe>("P");
    Step();
    journal().Take();
    // The killer has to be queued before the child, so that its hook runs while the child is still
    // waiting.
    GameObject::Destroy(killer);
    GameObject::Destroy(child);
    Step();
    // The parent goes in the flush's next round, after the child it held was released.
    EXPECT_EQ(journal().Take(), "K.OnDisable K.OnDestroy C.OnDestroy K.~ P.OnDestroy");
    EXPECT_EQ(engine().objectCount(), 0u);
}

TEST_F(Lifecycle, DestroyInsideCallbacksAndComponentDestroy) {
    GameObject* go = GameObject::Create("pet");
    auto* a = go->AddComponent<Probe>("A");
    auto* q = go->AddComponent<QuietProbe>("Q");
    engine::ComponentHandle<QuietProbe> qh = q;
    journal().Take();
    // Destroys one component and not its object. It is marked at once and gets its hook in the
    // flush, after the frame's LateUpdate.
    GameObject::Destroy(q);
    // Gone from searches at once, the object stays.
    EXPECT_EQ(go->GetComponent<QuietProbe>(), nullptr);
    EXPECT_FALSE(qh);
    Step();
    EXPECT_EQ(journal().Take(), "A.Start A.Update A.LateUpdate Q.OnDestroy");
    EXPECT_EQ(go->GetComponent<Probe>(), a);

    // An object cannot do without its transform, so the request is refused with an error log and
    // the object stays as it was.
    GameObject::Destroy(go->transform());
    EXPECT_EQ(CountLogs(engine::LogType::Error, "cannot be destroyed"), 1);
    failOnErrorLogs = false;
}

TEST_F(Lifecycle, ImmediateDestroyRunsHooksAndFreesBeforeReturning) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    parent->AddComponent<Probe>("P");
    child->AddComponent<QuietProbe>("C");
    Step();
    journal().Take();
    GameObject::DestroyImmediate(parent);
    // Children first, then the parent, with no Step in between: hooks and free are over when the
    // call returns, so parent and child are dead pointers from here.
    EXPECT_EQ(journal().Take(), "C.OnDestroy P.OnDisable P.OnDestroy P.~");
    EXPECT_EQ(engine().objectCount(), 0u);

    // Inside its own hook the free waits for the flush, so the running code never loses its object.
    GameObject* self = GameObject::Create("self");
    self->AddComponent<Probe>("S", [](Probe& p, std::string_view hook) {
        if (hook != "Update") return;
        GameObject::DestroyImmediate(p.gameObject());
        // Reads a member after the destroy call, which works only because the free has been put
        // off.
        journal().Add("S.after:" + p.label);
    });
    journal().Take();
    Step();
    // The object is marked dead inside Update, so LateUpdate is missing from the line. The hooks
    // follow in the flush, after the running Update has returned.
    EXPECT_EQ(journal().Take(), "S.Start S.FixedUpdate S.Update S.after:S S.OnDisable S.OnDestroy S.~");
}

TEST_F(Lifecycle, ImmediateDestroyOfAnotherObjectDuringTheUpdateWalk) {
    GameObject* first = GameObject::Create("first");
    GameObject* second = GameObject::Create("second");
    // The callback runs again in the second frame, when this object is long freed. A raw pointer
    // would dangle there, while the handle just goes stale.
    engine::ObjectHandle victim = second;
    first->AddComponent<Probe>("A", [victim](Probe&, std::string_view hook) {
        if (hook == "Update") GameObject::DestroyImmediate(victim.Get());
    });
    second->AddComponent<Probe>("B");
    Step();
    // B was freed inside A.Update; the walk skips its entry instead of touching freed memory.
    EXPECT_EQ(journal().Take(), "A.Awake A.OnEnable B.Awake B.OnEnable A.Start B.Start A.Update "
                                "B.OnDisable B.OnDestroy B.~ A.LateUpdate");
    // The second frame shows that B's entries are gone from the lists for good and that the
    // repeated destroy has no effect.
    Step();
    EXPECT_EQ(journal().Take(), "A.FixedUpdate A.Update A.LateUpdate");
}

TEST_F(Lifecycle, ExceptionInAHookIsLoggedWithItsOriginAndTheFrameGoesOn) {
    GameObject* go = GameObject::Create("thrower");
    go->AddComponent<Probe>("T", [](Probe&, std::string_view hook) {
        // Caught around the single hook call: O still updates, and the thrower itself stays
        // enabled and gets its LateUpdate.
        if (hook == "Update") throw std::runtime_error("broken pet");
    });
    GameObject::Create("other")->AddComponent<Probe>("O");
    journal().Take();
    Step();
    EXPECT_EQ(journal().Take(), "T.Start O.Start T.Update O.Update T.LateUpdate O.LateUpdate");
    ASSERT_EQ(CountLogs(engine::LogType::Exception, "broken pet"), 1);
    // The log names the hook, the component type and the object, so the source can be found
    // without a stack trace.
    EXPECT_EQ(CountLogs(engine::LogType::Exception, "Update of scenetest::Probe on 'thrower'"), 1);
    failOnErrorLogs = false;
}

TEST_F(Lifecycle, CreationBatchRunsAwakeOnceTheTreeIsComplete) {
    GameObject* existing = GameObject::Create("existing", nullptr, false);
    existing->AddComponent<Probe>("X");
    // From here until EndCreationBatch, Awake and OnEnable of newly made objects are held back.
    // Without the batch R would wake inside AddComponent, before it had any children.
    engine().BeginCreationBatch();
    GameObject* root = GameObject::Create("template");
    root->AddComponent<Probe>("R", [](Probe& self, std::string_view hook) {
        // Inside Awake the whole tree already stands, fields included.
        if (hook == "Awake") journal().Add("R.sees:" + std::to_string(self.transform()->childCount()));
    });
    GameObject* child = GameObject::Create("child", root);
    child->AddComponent<Probe>("C");
    GameObject* hidden = GameObject::Create("hidden", root);
    hidden->AddComponent<Probe>("H");
    // Switched off inside the batch, so it is passed over at the end and wakes only when it is
    // activated later.
    hidden->SetActive(false);
    // An object made before the batch still gets its hooks when switched on during it.
    existing->SetActive(true);
    EXPECT_EQ(journal().Take(), "X.Awake X.OnEnable");
    engine().EndCreationBatch();
    // R sees both children, the inactive one included. It gets Awake and OnEnable before C gets
    // its Awake, so the pairs run per component and not as two passes over the tree.
    EXPECT_EQ(journal().Take(), "R.Awake R.sees:2 R.OnEnable C.Awake C.OnEnable");
    hidden->SetActive(true);
    EXPECT_EQ(journal().Take(), "H.Awake H.OnEnable");
}

TEST_F(Lifecycle, ApplicationEventsReachActiveComponents) {
    struct App : engine::Component {
        // Not owned: the vector belongs to the test and must outlive the calls that write to it.
        std::vector<std::string>* seen;
        explicit App(std::vector<std::string>* s) : seen(s) {}
        void OnApplicationPause(bool p) override { seen->push_back(p ? "pause" : "resume"); }
        void OnApplicationFocus(bool f) override { seen->push_back(f ? "focus" : "blur"); }
        void OnApplicationQuit() override { seen->push_back("quit"); }
    };
    std::vector<std::string> seen, hidden;
    GameObject::Create("app")->AddComponent<App>(&seen);
    GameObject::Create("off", nullptr, false)->AddComponent<App>(&hidden);
    engine().SendApplicationPause(true);
    // false means that focus was lost, which the component records as "blur".
    engine().SendApplicationFocus(false);
    engine().SendApplicationPause(false);
    std::vector<std::string> engineLevel;
    // Subscribed after the pause and resume were sent, so the engine-level list holds only "quit":
    // past events are not replayed.
    engine().applicationPaused.Add([&](bool p) { engineLevel.push_back(p ? "pause" : "resume"); });
    engine().applicationQuitting.Add([&] { engineLevel.push_back("quit"); });
    engine().SendApplicationQuit();
    EXPECT_EQ(seen, (std::vector<std::string>{"pause", "blur", "resume", "quit"}));
    EXPECT_EQ(engineLevel, (std::vector<std::string>{"quit"}));
    // Components on inactive objects receive none of these events, not even quit.
    EXPECT_TRUE(hidden.empty());
}

} // namespace
