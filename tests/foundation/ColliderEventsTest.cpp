// Collider events: the ray reaches the first collider with a listener; click before down; up anywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/input/InputSystem.h"
#include "engine/physics3d/Collider.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "foundation/ColliderEventTriggerListener.h"
#include "foundation/InputTool.h"
#include "support/EngineFixture.h"

namespace {

// Replaces the camera with a plain ray, so tests can name a world position directly as the pixel
// to press, without a screen or camera set up.
class ColliderEvents : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A camera at the origin looking down +z; screen x/y map to world x/y.
        ColliderEventChecker::ScreenPointToRay = [](engine::Vector2 p) {
            // Pixel (40, 40) gives a ray from (40, 40, 0) along +z, far from boxes placed at x 0
            // and y 0.
            return std::optional<engine::Ray>(engine::Ray{{p.x, p.y, 0}, {0, 0, 1}});
        };
    }
    void TearDown() override {
        // The ray hook and the UI flag are static and would carry over into the next test.
        ColliderEventChecker::ScreenPointToRay = nullptr;
        InputTool::isOnUI = false;
        EngineFixture::TearDown();
    }
    engine::GameObject* Box(const char* name, engine::Vector3 at) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>();
        return go;
    }
    void Press(float x, float y) {
        engine::InputSystem::Current()->Queue({engine::InputEvent::Kind::MouseDown, 0, 0, {x, y}});
        // The step makes the engine handle the queued event, so the callbacks have run by the time
        // this returns.
        Step();
    }
    void Release(float x, float y) {
        engine::InputSystem::Current()->Queue({engine::InputEvent::Kind::MouseUp, 0, 0, {x, y}});
        Step();
    }
};

TEST_F(ColliderEvents, APressPassesAListenerlessColliderAndUpComesAnywhere) {
    // Nearer to the ray's origin than the other box but without a listener, so it must not block
    // the press.
    Box("front", {0, 0, 3});
    engine::GameObject* back = Box("back", {0, 0, 6});
    std::vector<std::string> calls;
    ColliderEventTriggerListener* listener = ColliderEventTriggerListener::Get(back);
    ASSERT_NE(listener, nullptr);
    EXPECT_NE(engine::GameObject::Find("Checker"), nullptr);
    // A second Get on the same object returns the existing listener, so callbacks added through
    // either pointer end up in one place.
    EXPECT_EQ(ColliderEventTriggerListener::Get(back), listener);
    listener->OnClick.Add([&](engine::GameObject* go) { calls.push_back("click:" + go->name()); });
    listener->OnDown.Add([&](engine::GameObject* go) { calls.push_back("down:" + go->name()); });
    listener->OnUp.Add([&](engine::GameObject* go) { calls.push_back("up:" + go->name()); });
    Step();
    Press(0, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"click:back", "down:back"}));
    // No box is at (50, 50): the up goes to the object that took the press, not to what lies under
    // the release.
    Release(50, 50);
    EXPECT_EQ(calls.back(), "up:back");
    EXPECT_EQ(calls.size(), 3u);

    // Over the UI nothing is pressed; a press on empty space neither.
    InputTool::isOnUI = true;
    Press(0, 0);
    Release(0, 0);
    InputTool::isOnUI = false;
    Press(40, 40);
    Release(40, 40);
    // The releases count for nothing either, since no object had taken the press before them.
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ColliderEvents, WithoutAStandInTheMainCameraCasts) {
    ColliderEventChecker::ScreenPointToRay = nullptr;
    engine::Device::SetScreen(100, 100, 160);
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    // A half height of 5 shows 10 units on 100 pixels, so one unit is 10 pixels and x 2 lies 20
    // pixels right of the centre at 50.
    cameraObject->AddComponent<engine::Camera>()->orthographicSize = 5;
    engine::GameObject* box = Box("box", {2, 0, 0}); // pixel (70, 50) on the 100 x 100 screen
    int downs = 0;
    ColliderEventTriggerListener::Get(box)->OnDown.Add([&downs](engine::GameObject*) { ++downs; });
    Step();
    Press(50, 50);
    Release(50, 50);
    // The centre pixel looks at x 0 and misses the box; without this check a ray that hit
    // everything would pass too.
    EXPECT_EQ(downs, 0);
    Press(70, 50);
    Release(70, 50);
    EXPECT_EQ(downs, 1);
    // TearDown in this class does not restore the screen, so the test does it itself.
    engine::Device::ResetForTests();
}

} // namespace
