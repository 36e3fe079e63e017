// The touch router over whole input scripts in a small room: who receives a new finger (UI first, the
// drop-target rule, swallowing colliders), when the camera pans, the gates, gestures, and how a finger
// that is cancelled, vanishes or is cut off by a pause ends.
#include <functional>
#include <utility>

#include "RoomTouchFixture.h"

namespace {

using namespace roomtouch;

class TouchRouting : public RoomTouchFixture {
protected:
    void SetUp() override {
        RoomTouchFixture::SetUp();
        // A toy that takes drops: its own target and the drop-target marker on its collider.
        engine::GameObject* toy = Box("Toy", {-4, 0, 0});
        toy->AddComponent<Collideable>();
        Target(toy, TouchableTypes::Toy)->toy = toy->AddComponent<RecordingToy>();
        // A drop target's frame in front of a pet: the pet is the first target under the finger.
        Box("BedFrame", {4, 0, 0})->AddComponent<Collideable>();
        Target(Box("Pet", {4, 0, 1}), TouchableTypes::Animal);
        // A bed's own target, without the marker.
        engine::GameObject* bed = Box("Bed", {0, 3, 0});
        Target(bed, TouchableTypes::Bed)->bed = bed->AddComponent<RecordingBed>();
        // A bare collider.
        Box("Wall", {-4, 3, 0});
        // Toys under the UI: one under the food box (a UI target), one under a plain panel.
        for (auto [name, at] : {std::pair{"UnderFood", engine::Vector3{6, -3, 0}}, {"UnderPanel", {-6, -3, 0}}}) {
            engine::GameObject* under = Box(name, at);
            Target(under, TouchableTypes::Toy)->toy = under->AddComponent<RecordingToy>();
        }
        Target(UiSquare("FoodBox", Screen(6, -3)), TouchableTypes::Item);
        UiSquare("Panel", Screen(-6, -3));
        room->camMovement->isMoveCamera = true;
        Step();
    }
};

// Screen points: empty floor 960 300; Toy 560 540; BedFrame/Pet 1360 540; Bed 960 840; Wall 560 840;
// FoodBox 1560 240; Panel 360 240.
struct Case {
    const char* name;
    const char* script;
    std::vector<std::pair<int, std::function<void(TouchRouting&)>>> before; // run before that frame
    std::vector<std::string> hits;
    std::size_t trackedAfterFirst;
    float cameraMoved;
};


TEST_F(TouchRouting, InputScripts) {
    auto popup = [](bool on) { return [on](TouchRouting&) { World::instance()->popupActive = on; }; };
    auto pressed = [](bool on) {
        return [on](TouchRouting&) {
            Custom::EventTriggerListener::SetCurrentSelectedGameObject(on ? engine::GameObject::Find("Panel") : nullptr);
        };
    };
    const Case cases[] = {
        // The room follows the finger, the lift's own movement included.
        {"floor pan", "1 touch 0 960 300\n2 drag 0 910 300\n3 drag 0 860 300\n4 lift 0 810 300\n", {}, {}, 1, 1.5f},
        {"second finger ignored", "1 touch 0 960 300\n2 touch 1 560 540\n3 lift 1 560 540\n4 lift 0 960 300\n", {}, {}, 1, 0},
        {"only the first finger", "1 touch 0 560 840\n2 touch 1 560 540\n3 lift 1 560 540\n4 lift 0 560 840\n", {}, {}, 0, 0},
        // Lifted in 2, seen ended in 2, dropped in 3: a finger beginning in 3 is never taken; one in 6 is.
        {"drop frame", "1 touch 0 560 540\n2 lift 0 560 540\n3 touch 1 960 840\n4 lift 1 960 840\n6 touch 2 960 840\n7 lift 2 960 840\n", {}, {"Toy", "Bed"}, 1, 0},
        {"UI first", "1 touch 0 1560 240\n2 drag 0 1460 240\n3 lift 0 1460 240\n", {}, {}, 1, 0},
        {"UI without target swallows", "1 touch 0 360 240\n2 drag 0 460 240\n3 lift 0 460 240\n", {}, {}, 0, 0},
        {"drop target pans", "1 touch 0 560 540\n2 drag 0 510 540\n3 lift 0 510 540\n", {}, {"Toy"}, 1, 0.5f},
        {"pet behind a drop target", "1 touch 0 1360 540\n2 drag 0 1260 540\n3 lift 0 1260 540\n", {}, {}, 1, 0},
        {"bare collider swallows", "1 touch 0 560 840\n2 drag 0 460 840\n3 lift 0 460 840\n", {}, {}, 0, 0},
        {"own target", "1 touch 0 960 840\n2 drag 0 860 840\n3 lift 0 860 840\n", {}, {"Bed"}, 1, 0},
        // Frozen while the popup is open; the finger that lifted meanwhile ends when it closes (5) and is
        // dropped in 6, so a finger in 7 is taken.
        {"popup freezes", "1 touch 0 960 300\n2 drag 0 860 300\n3 drag 0 760 300\n4 lift 0 760 300\n7 touch 1 560 540\n8 lift 1 560 540\n", {{2, popup(true)}, {5, popup(false)}}, {"Toy"}, 1, 0},
        {"popup refuses", "1 touch 0 560 540\n2 lift 0 560 540\n", {{1, popup(true)}, {3, popup(false)}}, {}, 0, 0},
        {"pressed element", "1 touch 0 560 540\n2 lift 0 560 540\n", {{1, pressed(true)}, {3, pressed(false)}}, {}, 0, 0},
        {"cancel ends", "1 touch 0 960 840\n3 cancel 0 960 840\n5 touch 1 560 540\n6 lift 1 560 540\n", {}, {"Bed", "Toy"}, 1, 0},
        {"pause ends", "1 touch 0 960 840\n2 drag 0 900 840\n3 pause\n4 resume\n5 lift 0 900 840\n6 touch 1 560 540\n7 lift 1 560 540\n", {}, {"Bed", "Toy"}, 1, 0},
        // A pan cut off by a pause stops where it was.
        {"pause stops a pan", "1 touch 0 960 300\n2 drag 0 860 300\n3 pause\n4 drag 0 760 300\n5 resume\n6 lift 0 760 300\n", {}, {}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        mover->MovePosition(-CameraX());
        Play(c.script);
        int last = 0;
        for (const char* p = c.script; *p;) {
            last = std::max(last, std::atoi(p));
            while (*p && *p != '\n') ++p;
            if (*p) ++p;
        }
        for (int frame = 1; frame <= last + 3; ++frame) {
            for (auto& [at, action] : c.before)
                if (at == frame) action(*this);
            Step();
            if (frame == 1) {
                EXPECT_EQ(router->touches.size(), c.trackedAfterFirst);
            }
        }
        EXPECT_EQ(Who(), c.hits);
        EXPECT_NEAR(CameraX(), c.cameraMoved, 1e-4f);
        EXPECT_TRUE(router->touches.empty()) << "the router stays blocked";
        EXPECT_FALSE(mover->dragging);
        // Whatever a receiver holds has ended.
        for (const Received& r : received) {
            EXPECT_TRUE(r.touch->IsEnded()) << r.who;
            EXPECT_FALSE(r.touch->active) << r.who;
        }
    }
}

// 0.2 world units (20 pixels here) from the start make a swipe for the rest of the touch, even back at
// the start: 21 pixels swipe, 19 stay a tap. The receiver reads the gesture, direction and distance of the record.
TEST_F(TouchRouting, ASwipeNeverTurnsBackIntoATap) {
    struct Swipe {
        int pixels;
        TouchGesture gesture;
    };
    for (const Swipe s : {Swipe{21, TouchGesture::Swipe}, Swipe{19, TouchGesture::None}}) {
        SCOPED_TRACE(s.pixels);
        received.clear();
        const std::string x = std::to_string(960 - s.pixels);
        Play("1 touch 0 960 840\n2 drag 0 " + x + " 840\n3 drag 0 960 840\n4 lift 0 960 840\n");
        Step(2);
        ASSERT_EQ(Who(), std::vector<std::string>{"Bed"});
        const DarnTouch& t = *received[0].touch;
        EXPECT_EQ(t.gesture, s.gesture);
        if (s.gesture == TouchGesture::Swipe) {
            EXPECT_NEAR(t.swipeDistance, 0.21f, 1e-4f);
            EXPECT_NEAR(t.swipeDirection.x, 1.0f, 1e-5f) << "from the present point back to the previous one";
        }
        Step(3);
        EXPECT_EQ(t.gesture, s.gesture);
        EXPECT_TRUE(t.IsEnded());
        EXPECT_FLOAT_EQ(t.startPos.x, 0.0f);
        EXPECT_FLOAT_EQ(t.startPos.y, 3.0f);
    }
}

// A touch the dress stations make from a bare point: phase Began, its start the point in the room.
TEST_F(TouchRouting, ATouchFromABarePoint) {
    DarnTouch t(engine::Vector2{1060, 640}, cam);
    EXPECT_EQ(t.touch.phase, engine::TouchPhase::Began);
    EXPECT_NEAR(t.startPos.x, 1.0f, 1e-5f);
    EXPECT_NEAR(t.startPos.y, 1.0f, 1e-5f);
    t.touch.position = {1160, 640};
    t.updatePos();
    EXPECT_NEAR(t.pos.x, 2.0f, 1e-5f);
    EXPECT_EQ(t.gesture, TouchGesture::Swipe);
}

// A target of kind None leaves its object before the first frame: its collider then swallows touches.
TEST_F(TouchRouting, ANoneTargetLeavesAndItsColliderSwallows) {
    engine::GameObject* dead = Box("Dead", {0, -3, 0});
    Target(dead, TouchableTypes::None);
    Step();
    EXPECT_EQ(dead->GetComponent<Touchable>(), nullptr);
    Play("1 touch 0 960 240\n2 lift 0 960 240\n");
    Step();
    EXPECT_TRUE(router->touches.empty());
    EXPECT_EQ(InputManager::instance(), router);
}

} // namespace
