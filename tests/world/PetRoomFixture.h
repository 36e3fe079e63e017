#pragma once
// A small room for the adult pet tests on the shipped content: the room with its camera (orthographic,
// size 5.4, on a 1920 x 1080 screen) and camera mover, the tilted floor whose top face is the depth rule's
// plane y = z / 2.7475 (tagged "Bottom", layer "Ground"), the two walls (tagged "Bounds") and the
// parent the pets stand under. Pets are made from the shipped templates as the room's loader makes them.
#include <cmath>
#include <memory>
#include <string>

#include "engine/graphics/Camera.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "room_objects/CameraMovement.h"
#include "room_objects/DarnTouch.h"
#include "shell/GameUtil.h"
#include "shell/SavedData.h"
#include "support/ShippedContentFixture.h"
#include "world/AnimalBehaviour.h"
#include "world/World.h"

namespace pettest {

inline constexpr int kGroundLayer = 8;
inline constexpr float kPi = 3.14159265f;

// The floor's height at a depth, and the slope's angle in degrees.
inline float FloorY(float z) { return World::GetYFromZ(z); }
inline float FloorAngle() { return std::atan(1.0f / 2.7475f) * 180.0f / kPi; }

// The floor box, as wide as the widest room and deep from -12 to 4, tilted about x so that its top face
// is the plane y = z / 2.7475.
inline engine::GameObject* MakeFloor(const std::string& name = "BottomCollider01") {
    auto* floor = engine::GameObject::Create(name);
    floor->SetTag("Bottom");
    floor->SetLayer(kGroundLayer);
    const float angle = FloorAngle();
    const float rad = angle * kPi / 180.0f;
    const float depth = 16.0f / std::cos(rad), thickness = 1.0f;
    // The top face's middle lies on the plane at z = -4; the box's centre half a thickness below it.
    const engine::Vector3 normal{0.0f, std::cos(rad), -std::sin(rad)};
    const engine::Vector3 middle{0.0f, FloorY(-4.0f), -4.0f};
    floor->transform()->SetPosition(middle - normal * (thickness / 2));
    floor->transform()->SetEulerAngles({-angle, 0, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({120.0f, thickness, depth});
    return floor;
}

inline engine::GameObject* MakeWall(const std::string& name, float x) {
    auto* wall = engine::GameObject::Create(name);
    wall->SetTag("Bounds");
    wall->transform()->SetPosition({x, 2.1f, 5.0f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({2.0f, 40.0f, 40.0f});
    return wall;
}

// The room's parts a test or a benchmark holds on to.
struct SmallRoom {
    engine::Camera* camera = nullptr;
    CameraMovement* camMover = nullptr;
    World* room = nullptr;
    engine::GameObject* floor = nullptr;
    engine::GameObject* view = nullptr;
};

// The camera on a 1920 x 1080 screen, the room (22 to the left, 23 to the right), floor, walls and the
// pets' parent, in the active scene.
inline SmallRoom MakeSmallRoom() {
    SmallRoom r;
    engine::Device::SetScreen(1920, 1080, 160);
    auto* camObj = engine::GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({0, 0, -10});
    r.camera = camObj->AddComponent<engine::Camera>();
    r.camera->orthographic = true;
    r.camera->orthographicSize = 5.4f;
    r.camMover = camObj->AddComponent<CameraMovement>();

    auto* roomObj = engine::GameObject::Create("World", nullptr, false);
    r.room = roomObj->AddComponent<World>();
    r.room->gameCamera = engine::ComponentHandle<engine::Camera>(r.camera);
    r.room->groundMask.bits = 1u << kGroundLayer;
    r.room->animalIds.assign(kAnimalTypeCount + 1, 0);
    r.room->roomWidthLeft = 22;
    r.room->roomWidthRight = 23;
    roomObj->SetActive(true);

    r.floor = MakeFloor();
    MakeWall("leftWall", 1 - r.room->roomWidthLeft);
    MakeWall("rightWall", r.room->roomWidthRight - 1);
    r.view = engine::GameObject::Create("GameView");
    return r;
}

// A grown pet of `type` at (x, depth z) as the room's loader makes it: the land or mermaid template,
// the record asked for by type and life stage, set up and added to the room.
inline AnimalBehaviour* MakePet(const SmallRoom& r, AnimalTypes type, float x, float z,
                                AnimalLifeTypes life = AnimalLifeTypes::Adult) {
    const std::string path = World::isNpcPet(type) ? "Prefab/animal" : "Prefab/animal_mermaid";
    engine::GameObject* obj = GameUtil::InstantiateDump(path, r.view);
    if (obj == nullptr) return nullptr;
    obj->transform()->SetPosition({x, 0, z});
    obj->SetName("Animal_" + AnimalTypeName(type));
    auto* pet = obj->GetComponent<AnimalBehaviour>();
    pet->forceInit = true;
    pet->initAs = type;
    pet->lifeType = life;
    pet->InitStart(false);
    r.room->AddNewAnimal(engine::ComponentHandle<AnimalBehaviour>(pet));
    return pet;
}

// A finger at a screen point, as the touch router hands it on.
inline DarnTouchRef Finger(engine::Camera* camera, engine::Vector2 screen) {
    engine::Touch t;
    t.fingerId = 1;
    t.position = screen;
    t.phase = engine::TouchPhase::Began;
    return std::make_shared<DarnTouch>(t, camera);
}
inline void MoveFinger(const DarnTouchRef& f, engine::Vector2 screen) {
    f->touch.position = screen;
    f->touch.phase = engine::TouchPhase::Moved;
    f->updatePos();
}

class PetRoomFixture : public testsupport::ShippedContentFixture {
protected:
    void SetUp() override {
        ShippedContentFixture::SetUp();
        // The save store of this test's own persistent folder.
        SavedData::ResetForTests();
        const SmallRoom r = MakeSmallRoom();
        camera = r.camera;
        camMover = r.camMover;
        room = r.room;
        floor = r.floor;
        view = r.view;
        m_room = r;
    }

    void TearDown() override {
        ShippedContentFixture::TearDown();
        SavedData::ResetForTests();
    }

    AnimalBehaviour* MakePet(AnimalTypes type, float x, float z, AnimalLifeTypes life = AnimalLifeTypes::Adult) {
        return pettest::MakePet(m_room, type, x, z, life);
    }
    DarnTouchRef Finger(engine::Vector2 screen) { return pettest::Finger(camera, screen); }
    static void LiftFinger(const DarnTouchRef& f) { f->touch.phase = engine::TouchPhase::Ended; }

    // The screen point of a room point.
    engine::Vector2 ScreenOf(engine::Vector3 p) const {
        const engine::Vector3 s = camera->WorldToScreenPoint(p);
        return {s.x, s.y};
    }

    // Steps until `done` holds, at most `seconds` of game time; answers done().
    template <class F>
    bool RunUntil(F done, float seconds) {
        const int frames = int(seconds * 60);
        for (int i = 0; i < frames && !done(); ++i) Step();
        return done();
    }

    static engine::Vector3 Pos(const AnimalBehaviour* pet) { return pet->transform()->position(); }
    static float Speed(const AnimalBehaviour* pet) {
        const engine::Rigidbody* body = pet->rb.Get();
        return body ? body->velocity().magnitude() : 0.0f;
    }

    engine::Camera* camera = nullptr;
    CameraMovement* camMover = nullptr;
    World* room = nullptr;
    engine::GameObject* floor = nullptr;
    engine::GameObject* view = nullptr;

private:
    SmallRoom m_room;
};

} // namespace pettest
