// The game's pointer listener through the real event system: the pressed marker, drag-ended clicks, a
// disabled listener and repeated wiring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/GameUtil.h"
#include "support/GameFixture.h"

namespace {

using engine::GameObject;
using engine::InputEvent;
using engine::PointerEventData;
using engine::Vector2;
using Listener = Custom::EventTriggerListener;

// Puts one 200 by 200 button at the middle of an 800 by 600 screen, where Tap presses by default,
// so a queued touch has to pass through the raycaster and the event system before the listener
// hears of it.
class PointerWiring : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Device::SetScreen(800, 600, 160);
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        GameObject* canvas = GameObject::Create("GameUI");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        button = GameObject::Create("Button", canvas);
        button->AddComponent<engine::Graphic>();
        auto* rt = button->GetComponent<engine::RectTransform>();
        rt->SetSizeDelta({200, 200});
        rt->SetPosition({400, 300, 0});
    }
    // The pressed marker is static and would carry over into the next test, so it is cleared
    // before the scene goes.
    void TearDown() override {
        Listener::SetCurrentSelectedGameObject(nullptr);
        GameFixture::TearDown();
        engine::Device::ResetForTests();
    }
    // Queues one event and runs one frame, so a press, a move and a release each reach the event
    // system in a frame of their own.
    void Finger(InputEvent::Kind kind, Vector2 at) {
        InputEvent e;
        e.kind = kind;
        e.position = at;
        engine::InputSystem::Current()->Queue(e);
        Step();
    }
    // Takes three frames: the press, the release, and one without new input before the caller
    // looks at its counters.
    void Tap(Vector2 at = {400, 300}) {
        Finger(InputEvent::Kind::TouchDown, at);
        Finger(InputEvent::Kind::TouchUp, at);
        Step();
    }
    GameObject* button = nullptr;
};

TEST_F(PointerWiring, ThePressedMarkerChangesBeforeTheEventsAreRaised) {
    std::vector<std::string> seen;
    auto note = [&seen](const char* what) {
        // The marker is read inside the callback, so an entry shows its value at that moment:
        // "down:Button" means it was set before the down handlers ran, "up:none" that it was
        // cleared before the up handlers ran.
        return [&seen, what](GameObject*, PointerEventData*) {
            GameObject* selected = Listener::currentSelectedGameObject();
            seen.push_back(std::string(what) + ":" + (selected ? selected->name() : "none"));
        };
    };
    // Begin, drag and end are wired as well; their absence from the expected list shows that a
    // press without movement starts no drag.
    GameUtil::AddTouchEvent(button, note("down"), note("begin"), note("drag"), note("end"), note("up"));
    Listener::Get(button)->OnExit.Add(note("exit"));

    Finger(InputEvent::Kind::TouchDown, {400, 300});
    EXPECT_EQ(Listener::currentSelectedGameObject(), button);
    Finger(InputEvent::Kind::TouchUp, {400, 300});
    EXPECT_EQ(Listener::currentSelectedGameObject(), nullptr);
    // The lifted finger also leaves the object.
    EXPECT_EQ(seen, (std::vector<std::string>{"down:Button", "up:none", "exit:none"}));

    // Leaving the object clears the marker too (called directly, as a scroll view forwards it).
    seen.clear();
    Listener* listener = Listener::Get(button);
    // The event data may be null here because the recording callbacks do not read it.
    listener->OnPointerDown(nullptr);
    listener->OnPointerExit(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"down:Button", "exit:none"}));

    // A held object destroyed meanwhile is no longer reported.
    listener->OnPointerDown(nullptr);
    GameObject::Destroy(button);
    // No release or exit arrives for the destroyed button; one frame after the destroy the marker
    // must read as null by itself, not as a pointer to a dead object.
    Step();
    EXPECT_EQ(Listener::currentSelectedGameObject(), nullptr);
}

TEST_F(PointerWiring, ClicksSkipDragsDisabledListenersAndEachWiringCounts) {
    int clicks = 0;
    std::vector<std::string> chain;
    auto note = [&chain](const char* what) { return [&chain, what](GameObject*, PointerEventData*) { chain.push_back(what); }; };
    GameUtil::AddClickEvent(
        button, [&clicks](GameObject* go, PointerEventData*) {
            EXPECT_EQ(go->name(), "Button");
            ++clicks;
        },
        false);
    // Wiring touches does not switch on a listener that the click wiring left disabled through its
    // false argument. The empty drag slot is why the moves further down leave no entry in the
    // chain.
    GameUtil::AddTouchEvent(button, note("down"), note("begin"), {}, note("end"), note("up"));
    // Subscribed but disabled: nothing arrives until the listener is switched on.
    Tap();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(chain.empty());
    GameUtil::ActiveEventListener(button);
    Tap();
    EXPECT_EQ(clicks, 1);
    GameUtil::DisableEventListener(button);
    Tap();
    EXPECT_EQ(clicks, 1);
    GameUtil::ActiveEventListener(button);

    // A drag that ends on the object raises its chain, but the click it ends is dropped.
    chain.clear();
    // The finger ends 50 pixels from where it pressed, and the two moves together raise a single
    // begin.
    Finger(InputEvent::Kind::TouchDown, {400, 300});
    Finger(InputEvent::Kind::TouchMove, {440, 300});
    Finger(InputEvent::Kind::TouchMove, {450, 300});
    Finger(InputEvent::Kind::TouchUp, {450, 300});
    Step();
    EXPECT_EQ(chain, (std::vector<std::string>{"down", "begin", "end", "up"}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "is dragging cancel click event!"), 1);

    // A second wiring adds a second call per tap.
    GameUtil::AddClickEvent(button, [&clicks](GameObject*, PointerEventData*) { ++clicks; });
    // The new handler joins the first one instead of replacing it, so one tap takes the count from
    // 1 to 3.
    Tap();
    EXPECT_EQ(clicks, 3);

    // No object: nothing, no crash.
    GameUtil::AddClickEvent(nullptr, {});
    GameUtil::AddTouchEvent(nullptr, {}, {}, {}, {}, {});
    GameUtil::ActiveEventListener(nullptr);
}

TEST_F(PointerWiring, GetAddsOnceWithAnEmptySceneClick) {
    Listener* listener = Listener::Get(button);
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(listener->OnRunaClick.empty());
    int runa = 0;
    listener->OnRunaClick.Add([&runa] { ++runa; });
    // A second component would bring its own empty scene click, and the count checked next would
    // be 0 instead of 1.
    EXPECT_EQ(Listener::Get(button), listener);
    EXPECT_EQ(listener->OnRunaClick.count(), 1u); // an existing listener keeps its scene click
    // No enabling call comes before this tap, so a listener added by Get already receives events.
    Tap();
    EXPECT_EQ(runa, 1);
    EXPECT_EQ(Listener::Get(nullptr), nullptr);
}

} // namespace
