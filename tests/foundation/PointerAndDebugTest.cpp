// Pointer-event listeners' delivery rules and the hidden tap-sequence switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/EventTriggerListener.h"
#include "foundation/QuovaEventTriggerListener.h"
#include "foundation/RuntimeDebug.h"
#include "foundation/VessmarkMainExtensions.h"
#include "support/EngineFixture.h"

namespace {

// Also used by the event-system test at the end, whose UI headers come in just before it.
class Listeners : public testsupport::EngineFixture {};

TEST_F(Listeners, GetFindsOrAddsAndKeepsTheCallbacks) {
    engine::GameObject* button = engine::GameObject::Create("Button");
    EventTriggerListener* listener = EventTriggerListener::Get(button);
    ASSERT_NE(listener, nullptr);
    int runa = 0;
    // Attached between the two Get calls, so its run at the end shows that the second call
    // returned the same listener with its callbacks intact.
    listener->OnRunaClick.Add([&runa] { ++runa; });
    EXPECT_EQ(EventTriggerListener::Get(button), listener);
    EXPECT_EQ(EventTriggerListener::Get(nullptr), nullptr);
    // The two toolkits' listeners are different components.
    EXPECT_NE(static_cast<PointerEventListener*>(Quova::MODULE::EventTriggerListener::Get(button)),
              static_cast<PointerEventListener*>(listener));

    // A click with no OnClick still raises the scene's click event, which survived the second Get.
    listener->OnPointerClick(nullptr);
    // The null event data is fine here, as this callback takes no arguments.
    EXPECT_EQ(runa, 1);
}

// Calls the handlers directly, without an event system, and records what each one raises.
TEST_F(Listeners, EachHandlerRaisesItsOwnCallbackInOrderWithTheObject) {
    engine::GameObject* button = engine::GameObject::Create("Button");
    auto* listener = Quova::MODULE::EventTriggerListener::Get(button);
    std::vector<std::string> calls;
    // Builds a callback that writes its label, the object's name and whether data came along, such
    // as "up1:Button:none". The label is kept as a pointer, which is fine for string literals.
    auto record = [&calls](const char* what) {
        return [&calls, what](engine::GameObject* go, engine::PointerEventData* data) {
            calls.push_back(std::string(what) + ":" + go->name() + (data ? ":data" : ":none"));
        };
    };
    listener->OnUp.Add(record("up1"));
    listener->OnUp.Add(record("up2"));
    listener->OnClick.Add(record("click"));
    listener->OnRunaClick.Add([&calls] { calls.push_back("runa"); });
    listener->OnBeginDragging.Add(record("begin"));
    listener->OnInitializePotentialDragging.Add(record("potential"));
    // The address of calls is just a handy non-null value: the recorder tests the pointer and does
    // not follow it.
    auto* fake = reinterpret_cast<engine::PointerEventData*>(&calls); // passed through, never read

    listener->OnPointerUp(nullptr);
    listener->OnPointerClick(fake);
    listener->OnBeginDrag(fake);
    listener->OnInitializePotentialDrag(nullptr);
    listener->OnPointerEnter(fake); // nothing attached: nothing happens
    // Callbacks on one event run in the order they were added. A click raises OnClick first and
    // the scene's own click event after it.
    EXPECT_EQ(calls, (std::vector<std::string>{"up1:Button:none", "up2:Button:none", "click:Button:data", "runa", "begin:Button:data", "potential:Button:none"}));

    // A disabled listener gets no engine events, but a direct call still raises.
    calls.clear();
    listener->SetEnabled(false);
    listener->OnPointerUp(nullptr);
    // Both OnUp callbacks ran, up1 and up2.
    EXPECT_EQ(calls.size(), 2u);
}

// Checks that SetCommonClick takes over the down and up events, and that Remove can be repeated.
TEST_F(Listeners, SetCommonClickReplacesAndRemoveDestroys) {
    engine::GameObject* button = engine::GameObject::Create("Button");
    auto* listener = Quova::MODULE::EventTriggerListener::Get(button);
    int oldDown = 0, newDown = 0, up = 0;
    // Attached first, so that its count of 0 below shows replacement rather than addition.
    listener->OnDown.Add([&](engine::GameObject*, engine::PointerEventData*) { ++oldDown; });
    listener->SetCommonClick([&](engine::GameObject*, engine::PointerEventData*) { ++newDown; },
                             [&](engine::GameObject*, engine::PointerEventData*) { ++up; });
    listener->OnPointerDown(nullptr);
    listener->OnPointerUp(nullptr);
    EXPECT_EQ(oldDown, 0);
    EXPECT_EQ(newDown, 1);
    EXPECT_EQ(up, 1);
    // Empty functions clear both events: the next press raises nothing and newDown stays at 1.
    listener->SetCommonClick({}, {});
    listener->OnPointerDown(nullptr);
    EXPECT_EQ(newDown, 1);

    Quova::MODULE::EventTriggerListener::Remove(button);
    // The component is looked up a frame later, which leaves room for a destruction that is not
    // immediate.
    Step();
    EXPECT_EQ(button->GetComponent<Quova::MODULE::EventTriggerListener>(), nullptr);
    Quova::MODULE::EventTriggerListener::Remove(button); // nothing left: nothing happens
    Quova::MODULE::EventTriggerListener::Remove(nullptr);
}

// Taps use screen pixels with the origin at the bottom left. On this 1000 by 2000 screen LeftTop
// is (0, 2000), RightBottom (1000, 0), Left (0, 1000), Top (500, 2000) and Bottom (500, 0).
class HiddenSwitch : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Device::SetScreen(1000, 2000, 320);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // The screen size is global, so it is put back for the tests that follow.
        engine::Device::ResetForTests();
    }
    // One tap: down this frame, up the next.
    void Tap(float x, float y) {
        // The release goes into its own frame, so that the next tap starts as a new press.
        auto* input = engine::InputSystem::Current();
        input->Queue({engine::InputEvent::Kind::MouseDown, 0, 0, {x, y}});
        Step();
        input->Queue({engine::InputEvent::Kind::MouseUp, 0, 0, {x, y}});
        Step();
    }
};

TEST_F(HiddenSwitch, TheSequenceFlipsTheSwitchOnTheFrameAfterTheLastTap) {
    // Records every flip, so a missing or a doubled one would show in the comparison.
    std::vector<bool> states;
    RuntimeDebug* debug = RuntimeDebug::CreateRuntimeCommand(
        "LogSwitcher", {CommandPosEnum::LeftTop, CommandPosEnum::RightBottom, CommandPosEnum::Left},
        [&states](bool on) { states.push_back(on); });
    // The radius is worked out when the component starts, which needs a frame before the first
    // tap.
    Step();
    EXPECT_EQ(debug->areaInPixel, 200); // 0.2 x the width
    // Within 200 px counts (on the circle too); each passed step is logged.
    Tap(0, 2000);
    // 120 across and 160 up from the corner (1000, 0): the root of 14400 + 25600 is 200.
    Tap(1000 - 120, 160); // 200 px away exactly
    // Counts the steps passed so far, and so is also the index of the position expected next.
    EXPECT_EQ(debug->currentInx, 2);
    // The number in the log is the step's index from zero, so the second step shows 1.
    EXPECT_EQ(CountLogs(engine::LogType::Log, "Passed: LogSwitcher     RightBottom    <----1"), 1);
    auto* input = engine::InputSystem::Current();
    // Queued by hand because Tap runs two frames, which would hide the one between the last press
    // and the flip.
    input->Queue({engine::InputEvent::Kind::MouseDown, 0, 0, {10, 1000}});
    Step();
    EXPECT_TRUE(states.empty()); // the switch flips on the next frame
    Step();
    EXPECT_EQ(states, std::vector<bool>{true});
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "Succeed: LogSwitcherenabled True"), 1);
    // The finger has to come up before the sequence can be tapped again.
    input->Queue({engine::InputEvent::Kind::MouseUp, 0, 0, {10, 1000}});
    Step();

    // Entered again: off.
    Tap(0, 2000);
    Tap(1000, 0);
    Tap(0, 1000);
    // Tap's release frame already gave the flip its turn; this one would show an unwanted second
    // flip.
    Step();
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "Succeed: LogSwitcherenabled False"), 1);
    EXPECT_FALSE(debug->IsSomethingEnabled);
}

// The third position, 9, is no listed value, so this sequence can reach index 2 but cannot be
// completed.
TEST_F(HiddenSwitch, AWrongTapStartsOverAndUnknownPositionsNeverMatch) {
    RuntimeDebug* debug = RuntimeDebug::CreateRuntimeCommand(
        "ConsoleServerSwitcher", {CommandPosEnum::Top, CommandPosEnum::Bottom, static_cast<CommandPosEnum>(9)}, {});
    Step();
    Tap(500, 2000);
    EXPECT_EQ(debug->currentInx, 1);
    // 201 px from Bottom, one more than the radius allows.
    Tap(500 + 201, 0); // just outside the radius
    EXPECT_EQ(debug->currentInx, 0);
    // Progress is back at the start, so Top is expected again and a tap on Bottom does not match.
    Tap(500, 0); // the wrong tap did not count as a first step either
    EXPECT_EQ(debug->currentInx, 0);
    Tap(500, 2000);
    Tap(500, 0);
    EXPECT_EQ(debug->currentInx, 2);
    // Index 2 waits for the unknown position, so this tap sends the sequence back to the start.
    Tap(0, 0);
    // 500 px from Top, so it does not count as a first step either.
    Tap(1000, 2000);
    EXPECT_EQ(debug->currentInx, 0);
    // A rotated screen keeps the radius fixed at start.
    engine::Device::SetScreen(2000, 1000, 320);
    Step();
    // The new width of 2000 would give 400 if the radius were worked out again.
    EXPECT_EQ(debug->areaInPixel, 200);
    EXPECT_FALSE(debug->IsSomethingEnabled);
}

} // namespace

namespace {

// Runs on the fixture's clock, moved on with Advance, so the scale animation can be checked at
// chosen moments.
class PressFeedback : public testsupport::EngineFixture {};

TEST_F(PressFeedback, OnUpClickShrinksOnDownAndClicksAfterTheReturn) {
    engine::GameObject* button = engine::GameObject::Create("Button");
    auto* listener = Quova::MODULE::EventTriggerListener::Get(button);
    int before = 0;
    // Attached before OnUpClick, to show that OnUpClick takes the event over.
    listener->OnUp.Add([&before](engine::GameObject*, engine::PointerEventData*) { ++before; });
    std::vector<engine::GameObject*> clicks;
    std::vector<engine::Vector2> releasedAt;
    // The handler notes the position only when there is event data, so releasedAt also shows that
    // the late click received some.
    VessmarkMain::Extensions::OnUpClick(
        button, [&](engine::GameObject* go, engine::PointerEventData* e) {
            clicks.push_back(go);
            if (e != nullptr) releasedAt.push_back(e->position);
        },
        true);
    listener->OnPointerDown(nullptr);
    Advance(0.15);
    // After 0.15 s of holding, the button has shrunk to 0.8 of its size.
    EXPECT_NEAR(button->transform()->localScale().x, 0.8f, 1e-4);
    {
        // The release's data goes away at once; the late click still reads its values.
        auto release = std::make_unique<engine::PointerEventData>();
        // The data is freed at the closing brace, before the click runs, so the values must have
        // been copied during OnPointerUp.
        release->position = {12, 34};
        listener->OnPointerUp(release.get());
    }
    EXPECT_EQ(before, 0); // replaced, not added to
    Advance(0.15);
    // 0.15 s after the release the button is still on its way back, and the click waits for that.
    EXPECT_TRUE(clicks.empty());
    Advance(0.1);
    // An assertion that stops the test, because the next line reads the first element.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], button);
    ASSERT_EQ(releasedAt.size(), 1u);
    EXPECT_EQ(releasedAt[0], engine::Vector2(12, 34));
    // By the time the click has come, the button is back at full size.
    EXPECT_NEAR(button->transform()->localScale().x, 1.0f, 1e-4);
}

} // namespace

// The event system reaches the listeners: a tap on a UI graphic raises the listener's click.
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"

namespace {

// Takes the whole path: a queued touch goes through the event system and the canvas's raycaster to
// the graphic, and from there to the listener on the same object.
TEST_F(Listeners, ATapOnAGraphicReachesItsListenerThroughTheEventSystem) {
    engine::Device::SetScreen(800, 600, 160);
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* canvas = engine::GameObject::Create("GameUI");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    engine::GameObject* button = engine::GameObject::Create("Button", canvas);
    // The graphic is what the raycaster can hit. It also brings the RectTransform fetched on the
    // next line.
    button->AddComponent<engine::Graphic>();
    auto* rect = button->GetComponent<engine::RectTransform>();
    rect->SetSizeDelta({100, 100});
    // The middle of the 800 by 600 screen, and the very point that is touched below.
    rect->SetPosition({400, 300, 0});
    std::vector<std::string> calls;
    auto* listener = EventTriggerListener::Get(button);
    listener->OnDown.Add([&](engine::GameObject* go, engine::PointerEventData*) { calls.push_back("down:" + go->name()); });
    listener->OnClick.Add([&](engine::GameObject* go, engine::PointerEventData*) { calls.push_back("click:" + go->name()); });

    // Queues one event and runs a frame, so that down and up are handled in separate frames.
    auto finger = [&](engine::InputEvent::Kind kind) {
        engine::InputEvent e;
        e.kind = kind;
        e.position = {400, 300};
        engine::InputSystem::Current()->Queue(e);
        Step();
    };
    finger(engine::InputEvent::Kind::TouchDown);
    finger(engine::InputEvent::Kind::TouchUp);
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"down:Button", "click:Button"}));
    // This fixture does not reset the screen in a TearDown, so the test sets the size again
    // itself.
    engine::Device::SetScreen(1280, 720, 160);
}

} // namespace
