/*
 * Follows one finger at a time and decides who receives it. ManageTouches first lets Admit offer a
 * new touch to the UI, then to the room's colliders and, where nothing is hit, to the camera;
 * Track then refreshes the listed record from the device. Receivers share that record, so Track
 * and DropAll write the end of a touch into it rather than replacing it.
 */
#include "room_objects/InputManager.h"

#include <algorithm>

#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/json/FieldReflection.h"
#include "engine/templates/LinkFields.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/PointerEventData.h"
#include "room_objects/CameraMovement.h"
#include "room_objects/Collideable.h"
#include "room_objects/Touchable.h"
#include "shell/CustomEventTriggerListener.h"
#include "world/World.h"

const engine::FieldTable& InputManager::Fields() {
    using T = InputManager;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("canvas", &T::canvas)
                                            .Add("gameType", &T::gameType)
                                            .Add("gameCamera", &T::gameCamera);
    return t;
}

void InputManager::Awake() {
    s_instance = engine::ComponentHandle<InputManager>(this);
    touches.clear();
    if (engine::GameObject* c = canvas.Get()) uiRaycaster = c->GetComponent<engine::GraphicRaycaster>();
    uiEventSystem = engine::EventSystem::Current();
}

void InputManager::Start() {
    if (engine::Camera* main = engine::Camera::Main()) camMov = main->GetComponent<CameraMovement>();
    // A second try, for an event system that was not yet there in Awake.
    if (!uiEventSystem.Get()) uiEventSystem = engine::EventSystem::Current();
}

void InputManager::OnDestroy() {
    // Cleared only if it is still this one: a newer manager may already have put itself there.
    if (s_instance.Get() == this) s_instance = {};
    DropAll();
}

void InputManager::OnApplicationPause(bool paused) {
    if (paused) DropAll();
}

bool InputManager::Gated() const {
    // Outside the main map neither a popup nor a selected UI object holds touches back.
    if (gameType != GameType::MainMap) return false;
    const World* world = World::instance();
    if (world != nullptr && world->popupActive) return true;
    return Custom::EventTriggerListener::currentSelectedGameObject() != nullptr;
}

void InputManager::ManageTouches() {
    // A closed gate also stops Track, so a listed record keeps its last state; once the gate
    // opens, a finger that has gone meanwhile is ended there.
    if (Gated()) return;
    Admit();
    Track();
}

DarnTouchRef InputManager::MakeTouch(const engine::Touch& t) const {
    return std::make_shared<DarnTouch>(t, gameCamera.Get());
}

void InputManager::Admit() {
    // A listed record blocks new ones, so a second finger is not admitted, and as only Began
    // counts below, it is not picked up later either.
    if (engine::Input::touchCount() == 0 || !touches.empty()) return;
    const engine::Touch first = engine::Input::GetTouch(0);
    if (first.phase != engine::TouchPhase::Began) return;

    if (engine::GraphicRaycaster* ui = uiRaycaster.Get()) {
        engine::PointerEventData data;
        data.pointerId = first.fingerId;
        data.position = first.position;
        std::vector<engine::RaycastResult> hits;
        ui->Raycast(data, hits);
        // Any UI hit uses up the touch, even one without a Touchable, so the room beneath does not
        // react. Only the front hit is asked.
        if (!hits.empty()) {
            DarnTouchRef touch = MakeTouch(first);
            if (matchObject(hits.front().gameObject(), touch)) touches.push_back(touch);
            return;
        }
    }

    CameraMovement* mover = camMov.Get();
    engine::Collider2D* coll = nullptr;
    if (!raycast(first.position, coll)) {
        if (mover == nullptr) return;
        DarnTouchRef touch = MakeTouch(first);
        mover->BeginDragging(touch);
        touches.push_back(touch);
        return;
    }
    DarnTouchRef touch = MakeTouch(first);
    // The single hit may not be the receiver: raycastAll looks for the first Touchable among all
    // colliders at the point. The touch is listed even when none is found, as it can still drag
    // the camera.
    if (coll->GetComponent<Collideable>() != nullptr) {
        Touchable* target = raycastAll(first.position);
        if (target != nullptr) target->Touch(touch);
        const bool character =
            target != nullptr && (target->type == TouchableTypes::Animal || target->type == TouchableTypes::Tovra);
        // The receiver may have ended the room (a scene switch): look the mover up again.
        if (!character)
            if (CameraMovement* m = camMov.Get()) m->BeginDragging(touch);
        touches.push_back(touch);
        return;
    }
    if (matchObject(coll->gameObject(), touch)) touches.push_back(touch);
}

void InputManager::Track() {
    const std::vector<engine::Touch>& device = engine::Input::touches();
    // A copy: a receiver's reaction may not change the list under the loop, but DropAll may.
    std::vector<DarnTouchRef> tracked = touches;
    for (const DarnTouchRef& record : tracked) {
        // An ended record keeps its end until it is dropped, even when a new finger takes its id.
        if (!record->active) continue;
        auto now = std::find_if(device.begin(), device.end(),
                                [&](const engine::Touch& t) { return t.fingerId == record->touch.fingerId; });
        if (now != device.end()) {
            record->touch = *now;
            // Receivers then need to test for Ended alone.
            if (record->touch.phase == engine::TouchPhase::Canceled) record->touch.phase = engine::TouchPhase::Ended;
        } else {
            // The finger went without an end: it ends here.
            record->touch.phase = engine::TouchPhase::Ended;
        }
        record->updatePos();
    }
    // An ended record lives for one more pass: this pass marks it inactive and ends the camera
    // drag, the next erases it. Until then it also keeps Admit from taking a new finger.
    for (auto it = touches.begin(); it != touches.end();) {
        DarnTouch& record = **it;
        if (!record.active) {
            it = touches.erase(it);
            continue;
        }
        if (record.IsEnded()) {
            record.active = false;
            if (CameraMovement* mover = camMov.Get()) mover->EndDragging(record);
        }
        ++it;
    }
}

void InputManager::DropAll() {
    for (const DarnTouchRef& record : touches) {
        // Receivers may still hold the record, so it is ended in place before the list lets go of
        // it.
        record->touch.phase = engine::TouchPhase::Ended;
        record->active = false;
    }
    if (CameraMovement* mover = camMov.Get()) mover->dragging = false;
    touches.clear();
}

// Returns true only when a Touchable was given the touch, and Admit lists the record on that
// answer.
bool InputManager::matchObject(engine::GameObject* obj, const DarnTouchRef& touch) {
    if (obj == nullptr) return false;
    Touchable* target = obj->GetComponent<Touchable>();
    if (target == nullptr) return false;
    target->Touch(touch);
    return true;
}

bool InputManager::raycast(engine::Vector2 pos, engine::Collider2D*& coll) const {
    coll = nullptr;
    const engine::Camera* cam = gameCamera.Get();
    if (cam == nullptr) return false;
    const engine::Vector3 p = cam->ScreenToWorldPoint({pos.x, pos.y, 0});
    coll = engine::Physics2D::OverlapPoint({p.x, p.y});
    return coll != nullptr;
}

Touchable* InputManager::raycastAll(engine::Vector2 pos) const {
    const engine::Camera* cam = gameCamera.Get();
    if (cam == nullptr) return nullptr;
    const engine::Vector3 p = cam->ScreenToWorldPoint({pos.x, pos.y, 0});
    for (engine::Collider2D* c : engine::Physics2D::OverlapPointAll({p.x, p.y}))
        if (Touchable* t = c->GetComponent<Touchable>()) return t;
    return nullptr;
}
