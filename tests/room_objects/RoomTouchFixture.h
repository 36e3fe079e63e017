#pragma once
// A small room for the touch router and the camera: a 1920 x 1080 screen, the room camera (orthographic
// 5.4 at x 0, so 100 pixels a unit and the screen's middle at the origin) with its mover, the room with
// its clamp and sound carrier, the UI canvas "GameUI" with the event system, and the router. Room
// objects are 2 x 2 boxes placed by world point; receivers record the touches they get.
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "room_objects/CameraMovement.h"
#include "room_objects/Collideable.h"
#include "room_objects/InputManager.h"
#include "room_objects/ScriptFromNextFrame.h"
#include "room_objects/Touchable.h"
#include "room_objects/ToyBase.h"
#include "shell/CustomEventTriggerListener.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"
#include "engine/platform/Folders.h"
#include "shell/SavedData.h"
#include "world/BedBehaviour.h"
#include "world/World.h"

namespace roomtouch {

// Every touch a receiver was handed, by the receiver's object name.
struct Received {
    std::string who;
    DarnTouchRef touch;
};
inline std::vector<Received>* g_received = nullptr;

class RecordingToy : public ToyBase {
public:
    void OnTouch(const DarnTouchRef& t) override {
        if (g_received) g_received->push_back({name(), t});
    }
};
class RecordingBed : public BedBehaviour {
public:
    void OnTouch(const DarnTouchRef& t) override {
        if (g_received) g_received->push_back({name(), t});
    }
};

// The room's objects; the screen must be set first.
struct SmallRoom {
    engine::Camera* cam = nullptr;
    CameraMovement* mover = nullptr;
    engine::GameObject* sound = nullptr;
    World* room = nullptr;
    engine::GameObject* ui = nullptr;
    InputManager* router = nullptr;
};
inline SmallRoom BuildSmallRoom() {
    SmallRoom r;
    engine::GameObject* camObj = engine::GameObject::Create("RoomCamera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({0, 0, -10});
    r.cam = camObj->AddComponent<engine::Camera>();
    r.cam->orthographicSize = 5.4f;
    r.mover = camObj->AddComponent<CameraMovement>();

    r.sound = engine::GameObject::Create("SoundCarrier");
    r.sound->transform()->SetPosition({0, 3, -7});
    r.room = engine::GameObject::Create("World")->AddComponent<World>();
    r.room->gameCamera = r.cam;
    r.room->camMovement = r.mover;
    r.room->soundCarrier = r.sound->handle();
    r.room->roomWidthLeft = 22;
    r.room->roomWidthRight = 23;

    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    r.ui = engine::GameObject::Create("GameUI");
    r.ui->AddComponent<engine::Canvas>();
    r.ui->AddComponent<engine::GraphicRaycaster>();

    engine::GameObject* routerObj = engine::GameObject::Create("InputManager", nullptr, false);
    r.router = routerObj->AddComponent<InputManager>();
    r.router->canvas = r.ui->handle();
    r.router->gameCamera = r.cam;
    routerObj->SetActive(true);
    return r;
}

// A 2 x 2 box collider at a world point (z decides which is in front: lower is nearer).
inline engine::GameObject* Box(const std::string& name, engine::Vector3 at) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->AddComponent<engine::BoxCollider2D>()->SetSize({2, 2});
    return go;
}
inline Touchable* Target(engine::GameObject* go, TouchableTypes type) {
    auto* t = go->AddComponent<Touchable>();
    t->type = type;
    return t;
}

class RoomTouchFixture : public testsupport::GameFixture, protected SmallRoom {
private:
    testsupport::TempDir m_saveDir{"petgame-touch"};

protected:
    static constexpr int kWidth = 1920, kHeight = 1080;

    void SetUp() override {
        GameFixture::SetUp();
        // The room reads its first-frame flags from the save store, which lives in a folder of the test's own.
        engine::Folders::SetPersistent(m_saveDir.Path());
        SavedData::ResetForTests();
        g_received = &received;
        engine::Device::SetScreen(kWidth, kHeight, 96);
        Custom::EventTriggerListener::SetCurrentSelectedGameObject(nullptr);

        static_cast<SmallRoom&>(*this) = BuildSmallRoom();
    }
    void TearDown() override {
        Custom::EventTriggerListener::SetCurrentSelectedGameObject(nullptr);
        received.clear();
        g_received = nullptr;
        GameFixture::TearDown();
        engine::Device::ResetForTests();
        SavedData::ResetForTests();
        engine::Folders::SetPersistent({});
    }

    // A UI square of 200 pixels centred on a screen point.
    engine::GameObject* UiSquare(const std::string& name, engine::Vector2 at) {
        engine::GameObject* go = engine::GameObject::Create(name, ui);
        go->AddComponent<engine::Graphic>();
        auto* rt = go->GetComponent<engine::RectTransform>();
        rt->SetSizeDelta({200, 200});
        rt->SetPosition({at.x, at.y, 0});
        return go;
    }
    // The screen point of a world point while the camera is at x 0.
    static engine::Vector2 Screen(float wx, float wy) { return {kWidth / 2.0f + 100 * wx, kHeight / 2.0f + 100 * wy}; }

    // Attaches a script whose frame 1 is the next frame; pause lines reach the engine's pause notice.
    void Play(const std::string& text) {
        PlayFromNextFrame(text, {{}, [this](bool paused) { engine().SendApplicationPause(paused); }});
    }
    float CameraX() const { return cam->transform()->position().x; }
    std::vector<std::string> Who() const {
        std::vector<std::string> out;
        for (const Received& r : received) out.push_back(r.who);
        return out;
    }

    std::vector<Received> received;
};

} // namespace roomtouch
