#pragma once
// The room's touch router, one per scene: each frame it admits at most one finger, decides who receives
// it (a UI element with a touch target, a room object, or the room camera's pan) and keeps the finger's
// shared record fresh until it lifts. A finger the device reports as cancelled, or stops reporting,
// ends as though it had lifted, and a pause ends every record, so a drag that is cut off ends as a
// release and the router never stays blocked. Main thread.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/DarnTouch.h"

namespace engine {
class Camera;
class Collider2D;
class EventSystem;
class FieldTable;
class GameObject;
class GraphicRaycaster;
} // namespace engine
class CameraMovement;
class Touchable;

enum class GameType {
    MainMap = 0,
    Basketball = 1,
    HatDecoration = 2,
};

class InputManager : public engine::Component {
public:
    static const engine::FieldTable& Fields();
    static InputManager* instance() { return s_instance.Get(); }

    engine::ObjectHandle canvas;
    GameType gameType = GameType::MainMap;
    engine::ComponentHandle<engine::Camera> gameCamera;
    engine::ComponentHandle<CameraMovement> camMov;
    engine::ComponentHandle<engine::GraphicRaycaster> uiRaycaster;
    engine::ComponentHandle<engine::EventSystem> uiEventSystem;
    // The tracked fingers; never more than one.
    std::vector<DarnTouchRef> touches;

    void ManageTouches();
    // Hands the touch to obj's target; false when obj has none.
    bool matchObject(engine::GameObject* obj, const DarnTouchRef& touch);
    // The single room collider under the screen point.
    bool raycast(engine::Vector2 pos, engine::Collider2D*& coll) const;
    // The target of the first collider under the screen point that has one.
    Touchable* raycastAll(engine::Vector2 pos) const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override { ManageTouches(); }
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    bool Gated() const;
    void Admit();
    void Track();
    // Ends and forgets every record: what holds one sees it lifted.
    void DropAll();
    DarnTouchRef MakeTouch(const engine::Touch& t) const;

    static inline engine::ComponentHandle<InputManager> s_instance;
};
