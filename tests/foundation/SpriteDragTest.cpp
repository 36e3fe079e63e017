// Sprite dragging: the press rule, the soft follow, drop messages, the returns, two fingers and focus loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/input/InputSystem.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Device.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "foundation/InputTool.h"
#include "foundation/SpriteDrag.h"
#include "support/EngineFixture.h"

namespace {

using engine::InputEvent;
using engine::Vector3;

// Records the drop messages its object receives.
class DropRecorder : public engine::Component {
public:
    // One entry per message in order of arrival, such as "hover:pet", "drop:targets" or "out".
    std::vector<std::string> got;
    std::size_t lastTargetCount = 0;
    // Messages are sent by name, and this table ties each name to its method.
    static void DeclareMessages(engine::MessageTable<DropRecorder>& t) {
        t.On("OnHover", &DropRecorder::Hover);
        t.On("OnHoverOut", &DropRecorder::HoverOut);
        t.On("OnDrop", &DropRecorder::Drop);
    }
    void Hover(const engine::MessageArg& arg) { Record("hover", arg); }
    void HoverOut(const engine::MessageArg& arg) { Record("out", arg); }
    void Drop(const engine::MessageArg& arg) { Record("drop", arg); }

private:
    // Tells messages apart by their payload. The pointer form of any_cast gives null when the type
    // does not match exactly, so each test falls through to the next: a target list, then a handle
    // to the dragged object, then anything else.
    void Record(const std::string& what, const engine::MessageArg& arg) {
        if (const auto* targets = std::any_cast<SpriteDrag::DropTargets>(&arg)) {
            lastTargetCount = targets->size();
            got.push_back(what + ":targets");
        } else if (const auto* dragged = std::any_cast<engine::ObjectHandle>(&arg)) {
            // A handle can outlive its object, so the name is read only while Get() still finds
            // one.
            got.push_back(what + ":" + (dragged->Get() ? dragged->Get()->name() : std::string("none")));
        } else {
            got.push_back(what);
        }
    }
};

// A 100 x 100 screen seen by an orthographic main camera of size 5: pixel (50 + 10x, 50 + 10y) is
// world (x, y).
class SpriteDragTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Device::SetScreen(100, 100, 160);
        engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        // Sprites in these tests stand at z from -1 to 1, in front of the camera. A smaller z is
        // nearer to it and so on top.
        cameraObject->transform()->SetPosition({0, 0, -10});
        cameraObject->AddComponent<engine::Camera>()->orthographicSize = 5;
    }
    // The UI flag and the screen are global. The flag is cleared here as well, and the screen is
    // reset once the engine is down.
    void TearDown() override {
        InputTool::isOnUI = false;
        EngineFixture::TearDown();
        engine::Device::ResetForTests();
    }
    engine::GameObject* Sprite(const char* name, Vector3 at) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider2D>();
        // The base order for the sorting checks: with dragChangeOrder 10 a dragged sprite shows
        // 13.
        go->AddComponent<engine::SpriteRenderer>()->SetSortingOrder(3);
        return go;
    }
    // Logs the four drag events by name. The lambdas keep the bare pointer, so calls must live for
    // as long as events can fire.
    SpriteDrag* Draggable(engine::GameObject* go, std::vector<std::string>* calls) {
        auto* drag = go->AddComponent<SpriteDrag>();
        auto note = [calls](const char* what) { return [calls, what](SpriteDrag*) { calls->push_back(what); }; };
        drag->OnBeginDragAction.Add(note("begin"));
        drag->OnDragAction.Add(note("drag"));
        drag->OnEndDragAction.Add(note("end"));
        drag->OnTweenBackAction.Add(note("back"));
        return drag;
    }
    // Takes world coordinates, queues one event and runs one frame, so each call is exactly one
    // frame of input. For example, (3, 0) becomes pixel (80, 50).
    void Send(InputEvent::Kind kind, float x, float y, int finger = 0) {
        engine::InputSystem::Current()->Queue({kind, 0, finger, {50 + 10 * x, 50 + 10 * y}});
        Step();
    }
    void Press(float x, float y) { Send(InputEvent::Kind::MouseDown, x, y); }
    void Move(float x, float y) { Send(InputEvent::Kind::MouseMove, x, y); }
    void Release(float x, float y) { Send(InputEvent::Kind::MouseUp, x, y); }
};

TEST_F(SpriteDragTest, TheSpriteLagsBehindTheFingerThenTweensBackWhenLetGo) {
    engine::GameObject* pet = Sprite("pet", {0, 0, 0});
    std::vector<std::string> calls;
    SpriteDrag* drag = Draggable(pet, &calls);
    drag->dragChangeOrder = 10;
    drag->releaseAutoBack = true;
    drag->backEffect = SpriteDrag::DragBackEffect::TweenPosition;
    drag->backDuring = 0.5f;
    Step();

    Press(0.2f, 0);
    EXPECT_TRUE(calls.empty()); // the press frame only counts the press
    Move(1, 0); // begins: the grabbed point stays under the finger, nothing moves yet
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "drag"}));
    EXPECT_TRUE(drag->isDragging());
    EXPECT_EQ(pet->GetComponent<engine::SpriteRenderer>()->sortingOrder(), 13);
    EXPECT_NEAR(pet->transform()->position().x, 0, 1e-4);
    // The drag began with the finger at 1 and the pet at 0, so the pet aims 1 left of the finger:
    // 3 - 1 = 2. It covers 0.32 of that, 0.64.
    Move(3, 0); // the goal is 2 to the right; the follow factor is 0.32 on this frame
    EXPECT_NEAR(pet->transform()->position().x, 0.64f, 1e-4);
    Move(3, 0);
    // The factor grew by 0.01, and it applies to the distance that is left: 0.64 + 1.36 * 0.33 is
    // about 1.089.
    EXPECT_NEAR(pet->transform()->position().x, 0.64f + (2 - 0.64f) * 0.33f, 1e-4);

    Release(3, 0);
    EXPECT_EQ(calls.back(), "end");
    EXPECT_FALSE(drag->enabled()); // ignores input while it travels back
    EXPECT_FALSE(drag->canDrag());
    // Longer than the 0.5 of backDuring, so the way back is complete.
    Advance(0.6);
    EXPECT_EQ(calls.back(), "back");
    EXPECT_TRUE(drag->enabled());
    EXPECT_TRUE(drag->canDrag());
    // An exact comparison: the tween ends on the start position itself, not near it.
    EXPECT_EQ(pet->transform()->position(), Vector3(0, 0, 0));
    EXPECT_EQ(pet->GetComponent<engine::SpriteRenderer>()->sortingOrder(), 3);
}

TEST_F(SpriteDragTest, ThePressRules) {
    engine::GameObject* pet = Sprite("pet", {0, 0, 0});
    // Its z of -1 puts it nearer to the camera than the pet, and the press at 0.3 hits both.
    engine::GameObject* leaf = Sprite("leaf", {0.4f, 0, -1}); // above the pet's right half
    std::vector<std::string> calls;
    SpriteDrag* drag = Draggable(pet, &calls);
    Step();

    // Something above the sprite at the press point: no drag while dragIgnoreTop is set.
    Press(0.3f, 0);
    Move(1, 0);
    Release(1, 0);
    EXPECT_TRUE(calls.empty());
    // The same three frames now drag, so the sprite on top was the sole obstacle.
    drag->dragIgnoreTop = false;
    Press(0.3f, 0);
    Move(1, 0);
    Release(1, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "drag", "end"}));
    engine::GameObject::Destroy(leaf);
    Step(2);

    // A tap released on the next frame: no drag at all.
    calls.clear();
    Press(0, 0);
    // A drag begins at the earliest on the frame after the press, and here that frame already
    // brings the release.
    Release(0, 0);
    EXPECT_TRUE(calls.empty());

    // Over the UI the press is ignored.
    InputTool::isOnUI = true;
    Press(0, 0);
    Move(1, 0);
    Release(1, 0);
    EXPECT_TRUE(calls.empty());
    InputTool::isOnUI = false;

    // A second finger down: those frames are not processed, the release included.
    Press(0, 0);
    // Finger 7 stays down through the move and the release, so the drag never gets a frame with a
    // single pointer.
    Send(InputEvent::Kind::TouchDown, -3, -3, 7);
    Move(1, 0);
    Release(1, 0);
    EXPECT_TRUE(calls.empty());
    // Lifts the extra finger and lets a frame pass, so the next press starts with one pointer
    // again.
    Send(InputEvent::Kind::TouchUp, -3, -3, 7);
    Step();

    // A veto keeps the drag from beginning and clears canDrag until a drag begins.
    bool allow = false;
    drag->DragValidCheckEvent.push_back([] { return true; });
    // True followed by false refuses the drag. In the opposite order the same two answers would
    // allow it.
    drag->DragValidCheckEvent.push_back([&allow] { return allow; }); // the last answer counts
    Press(0, 0);
    Move(0.5f, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(drag->canDrag());
    allow = true;
    // The button is still down from the refused press. The checks are asked again on this frame,
    // so the drag can begin late without a new press.
    Move(1, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "drag"}));
    EXPECT_TRUE(drag->canDrag());
    Release(1, 0);
}

TEST_F(SpriteDragTest, APressOnAUiGraphicIsLeftToTheInterface) {
    engine::GameObject* pet = Sprite("pet", {0, 0, 0});
    std::vector<std::string> calls;
    SpriteDrag* drag = Draggable(pet, &calls);
    // The event system, the canvas and its raycaster are set up so that the panel can be found
    // under the pointer.
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    engine::GameObject* panel = engine::GameObject::Create("panel", canvas);
    panel->AddComponent<engine::Graphic>();
    // 20 x 20 pixels around (50, 50) span 40 to 60, which is world -1 to 1 in both directions.
    panel->GetComponent<engine::RectTransform>()->SetSizeDelta({20, 20});
    panel->GetComponent<engine::RectTransform>()->SetPosition({50, 50, 0}); // over the pet
    Step();
    Press(0, 0);
    Move(1, 0);
    Release(1, 0);
    EXPECT_TRUE(calls.empty());
    // With the check off, the same press on the panel starts a drag.
    drag->dragCheckWgui = false;
    Press(0, 0);
    Move(1, 0);
    Release(1, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "drag", "end"}));
    // Beside the panel the UI does not stand in the way.
    drag->dragCheckWgui = true;
    // World (3, 3) is pixel (80, 80), outside the panel's 40 to 60.
    pet->transform()->SetPosition({3, 3, 0});
    Step(2);
    calls.clear();
    Press(3, 3);
    Move(3.5f, 3);
    Release(3.5f, 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "drag", "end"}));
}

TEST_F(SpriteDragTest, DropTargetsHearHoverAndDrop) {
    engine::GameObject* pet = Sprite("pet", {0, 0, 0});
    engine::GameObject* bin = Sprite("bin", {0, 0, 1}); // under the pet
    // Drop targets are looked up at this object, not at the finger, so the test can move the
    // lookup point by itself.
    engine::GameObject* probe = engine::GameObject::Create("probe");
    auto* petEars = pet->AddComponent<DropRecorder>();
    auto* binEars = bin->AddComponent<DropRecorder>();
    std::vector<std::string> calls;
    SpriteDrag* drag = Draggable(pet, &calls);
    drag->sendHoverEvent = true;
    drag->triggerPos = probe->transform();
    Step();

    // The pet itself is the first target: with dropIgnoreBottom nobody else hears, the pet gets the list.
    Press(0, 0);
    // A move that goes nowhere is enough to begin the drag.
    Move(0, 0);
    EXPECT_TRUE(binEars->got.empty());
    EXPECT_EQ(petEars->got, (std::vector<std::string>{"hover:targets"}));
    // The list holds the pet and the bin, even though the bin itself was sent nothing.
    EXPECT_EQ(petEars->lastTargetCount, 2u);
    // Changed in the middle of a drag; it takes effect on the next frame, when the bin hears
    // "OnHover" with a handle to the pet.
    drag->dropIgnoreBottom = false;
    Move(0, 0);
    EXPECT_EQ(binEars->got, (std::vector<std::string>{"hover:pet"}));
    // Far from both sprites, so the pet, hovered until now, is told that the hover is over.
    probe->transform()->SetPosition({4, 4, 0});
    Move(0, 0);
    EXPECT_EQ(petEars->got.back(), "out");
    // Back over both before the release, because the drop goes to what lies at the probe at that
    // moment.
    probe->transform()->SetPosition({0, 0, 0});
    Release(0, 0);
    EXPECT_EQ(binEars->got.back(), "drop:pet");
    EXPECT_EQ(petEars->got.back(), "drop:targets");
    EXPECT_EQ(calls.back(), "end");

    // A circle reaches a target beside the probe; a point does not.
    bin->transform()->SetPosition({1.2f, 0, 1});
    Step(2);
    // Drops the messages of the first drag, so the checks below see the second one alone.
    binEars->got.clear();
    Press(0, 0);
    Move(0, 0);
    EXPECT_TRUE(binEars->got.empty());
    drag->triggerType = SpriteDrag::TriggerType::Circle;
    // The bin's centre is 1.2 away, beyond the radius of 1. The circle need only touch its
    // collider, not reach the centre.
    drag->triggerRadius = 1;
    Move(0, 0);
    EXPECT_EQ(binEars->got, (std::vector<std::string>{"hover:pet"}));
    Release(0, 0);
}

TEST_F(SpriteDragTest, LosingFocusMidDragLetsGoAndUnchangedScaleAndTurnStayPut) {
    engine::GameObject* pet = Sprite("pet", {0, 0, 0});
    // Scale and turn differ from the defaults, so a return that reset them to 1 and 0 would be
    // noticed.
    pet->transform()->SetLocalScale({2, 2, 1});
    pet->transform()->SetLocalEulerAngles({0, 0, 30});
    std::vector<std::string> calls;
    SpriteDrag* drag = Draggable(pet, &calls);
    drag->dragOffsetZ = -2;
    Step();
    Press(0, 0);
    Move(0, 0);
    // Dragging shifts the sprite by dragOffsetZ from its own z: 0 - 2 = -2.
    EXPECT_NEAR(pet->transform()->position().z, -2, 1e-4);
    // No release is sent. Losing focus must end the drag by itself, raise the end event and give
    // back the z.
    engine().SendApplicationFocus(false);
    EXPECT_EQ(calls.back(), "end");
    EXPECT_FALSE(drag->isDragging());
    EXPECT_NEAR(pet->transform()->position().z, 0, 1e-4);
    // Time for a return animation to run, should one have been started.
    Advance(0.5);
    EXPECT_EQ(pet->transform()->localScale(), Vector3(2, 2, 1));
    // Compared with a tolerance, as the angle may pick up rounding on its way through the
    // transform.
    EXPECT_NEAR(pet->transform()->localEulerAngles().z, 30, 1e-3);
}

TEST_F(SpriteDragTest, BackEffectsThatDestroyOrSnap) {
    // What each effect leaves behind: whether the object is destroyed, and whether
    // OnTweenBackAction fires. The two are independent: Immediately and Destroy do not fire it,
    // while the two gradual destroying effects do.
    struct Case {
        SpriteDrag::DragBackEffect effect;
        bool gone;
        bool toldBack;
    };
    for (const Case c : {Case{SpriteDrag::DragBackEffect::Immediately, false, false},
                         Case{SpriteDrag::DragBackEffect::TweenScale, false, true},
                         Case{SpriteDrag::DragBackEffect::ScaleDestroy, true, true},
                         Case{SpriteDrag::DragBackEffect::FadeOutDestroy, true, true},
                         Case{SpriteDrag::DragBackEffect::Destroy, true, false}}) {
        engine::GameObject* pet = Sprite("pet", {0, 0, 0});
        // Taken while the pet lives. Afterwards the handle can be asked whether it is gone, which
        // the bare pointer cannot.
        const engine::ObjectHandle handle = pet->handle();
        std::vector<std::string> calls;
        SpriteDrag* drag = Draggable(pet, &calls);
        drag->releaseAutoBack = true;
        drag->backEffect = c.effect;
        drag->isDragOriginPoint = true;
        Step();
        Press(0, 0);
        // The sprite follows with a lag, so it is held at one point for many frames. It is then
        // well away from its start, and the position check below proves a real return.
        for (int i = 0; i < 80; ++i) Move(2, 1);
        Release(2, 1);
        Advance(0.6);
        EXPECT_EQ(handle.Get() == nullptr, c.gone) << int(c.effect);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "back"), c.toldBack ? 1 : 0) << int(c.effect);
        // The pet may be touched only in this branch; in the other cases the pointer no longer
        // leads to an object.
        if (!c.gone) {
            EXPECT_EQ(pet->transform()->position(), Vector3(0, 0, 0)) << int(c.effect);
            EXPECT_EQ(pet->transform()->localScale(), Vector3(1, 1, 1)) << int(c.effect);
            // Removes the survivor and lets the frame end, or it would lie under the next case's
            // pet at the same spot.
            engine::GameObject::Destroy(pet);
            Step();
        }
    }
}

} // namespace
