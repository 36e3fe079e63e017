/*
 * Moves a carried item between resting, following a finger and sliding back, as the base its
 * derived items build on. OnTouch stores the finger and starts the carry; the derived update then
 * calls Carry, which places the item and returns the colliders under it. ReturnToOriginalPos drops
 * the finger and starts a tween whose end calls ClearState, so an undisturbed slide ends in None.
 * Init has to run before a cancel, because it records the spot the item slides to.
 */
#include "room_objects/ItemBehaviour.h"

#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "room_objects/CameraMovement.h"
#include "world/World.h"

using engine::Vector3;

const engine::FieldTable& ItemBehaviour::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<ItemBehaviour>().Add("img", &ItemBehaviour::img);
    return t;
}

void ItemBehaviour::Init() { initialPos = transform()->localPosition(); }

void ItemBehaviour::CancelInteraction() {
    if (state != ItemState::None) ReturnToOriginalPos(initialPos);
}

void ItemBehaviour::OnTouch(const DarnTouchRef& finger) {
    StopReturn();
    touch = finger;
    state = ItemState::Dragging;
}

void ItemBehaviour::ClearState() { state = ItemState::None; }

void ItemBehaviour::ReturnToOriginalPos(Vector3 position) {
    touch.reset();
    state = ItemState::Returning;
    // A cancel during the slide back gets here with a tween still running; it is stopped so that
    // two tweens do not pull on one position.
    StopReturn();
    // The callback holds a handle rather than the raw pointer, so an item that is gone when the
    // slide ends is skipped.
    engine::ComponentHandle<ItemBehaviour> self(this);
    m_return = engine::TweenLocalPosition(engine::Tweens(), *transform(), position, kReturnSeconds)
                   .SetEase(engine::Ease::OutBack)
                   .OnComplete([self] {
                       if (ItemBehaviour* item = self.Get()) item->ClearState();
                   });
}

void ItemBehaviour::StopReturn() {
    if (m_return.isActive()) m_return.Kill(false);
    m_return = {};
}

// The items live on the UI layer, whose camera stands still while the room camera pans; the finger is read
// through it, so the carried item keeps to its room spot when the camera pans and the drop box lies at
// the item's x plus the room camera's x.
engine::Camera* ItemBehaviour::MainCamera() {
    World* room = World::instance();
    if (engine::Camera* ui = room ? room->_uiCam.Get() : nullptr) return ui;
    return engine::Camera::Main();
}

engine::Camera* ItemBehaviour::RoomCamera() {
    World* room = World::instance();
    return room ? room->gameCamera.Get() : nullptr;
}

Vector3 ItemBehaviour::FingerPoint() const {
    const engine::Camera* cam = MainCamera();
    // With no camera or finger the item's own position stands in, so a grip offset taken from it
    // comes out as zero.
    if (cam == nullptr || !touch) return transform()->position();
    return cam->ScreenToWorldPoint({touch->touch.position.x, touch->touch.position.y, 0.0f});
}

void ItemBehaviour::MoveUnder(engine::GameObject* parent) {
    if (parent != nullptr) transform()->SetParent(parent->transform(), true);
}

std::vector<engine::Collider2D*> ItemBehaviour::Carry(Vector3 touchOffset, Vector3 initCameraPosition) {
    const engine::Camera* roomCam = RoomCamera();
    const Vector3 c = roomCam ? roomCam->transform()->position() : Vector3{};
    // Subtracting the camera's travel keeps the room spot steady. With finger plus offset at x 1
    // and the camera moved from 0 to 2, p.x is -1, and the drop box below lies at -1 + 2 = 1, as
    // before the pan.
    const Vector3 p = FingerPoint() + touchOffset + (initCameraPosition - c);
    transform()->SetPosition(p);
    if (touch) {
        World* room = World::instance();
        if (CameraMovement* mover = room ? room->camMovement.Get() : nullptr)
            mover->EdgePan(touch->touch.position.x, engine::Time::deltaTime());
    }
    return engine::Physics2D::OverlapBoxAll({p.x + c.x, p.y}, {kDropBoxSize, kDropBoxSize}, 0.0f);
}
