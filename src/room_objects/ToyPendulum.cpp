// The pendulum toys' seat: the push at the pet's arrival, taps and swipes, the pet riding the seat and
// the side sounds.
#include "room_objects/ToyPendulum.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "room_objects/CollisionBase.h"
#include "shell/Common.h"
#include "world/AnimalBehaviour.h"

using engine::Vector2;
using engine::Vector3;

const engine::FieldTable& ToyPendulum::Fields() {
    using T = ToyPendulum;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Inherit<ToyBase>()
                                            .Add("swingSeat", &T::swingSeat)
                                            .Add("rb", &T::rb)
                                            .Add("force", &T::force)
                                            .Add("triggerEntryDetector", &T::triggerEntryDetector);
    return t;
}

// Pushing below the pivot is what turns the seat. For an upright seat at (0, 0) the point is (0,
// -2.5), so an impulse of (-7, 0) swings the lower end left, while one straight up or down runs
// along the arm and turns nothing.
void ToyPendulum::Push(Vector2 impulse) {
    engine::Rigidbody2D* body = rb.Get();
    const engine::GameObject* seat = swingSeat.Get();
    if (body == nullptr || seat == nullptr) return;
    const Vector3 at = seat->transform()->position() - seat->transform()->up() * kArm;
    body->AddForceAtPosition(impulse, {at.x, at.y}, engine::ForceMode2D::Impulse);
}

void ToyPendulum::FixedUpdate() {
    engine::Rigidbody2D* body = rb.Get();
    if (body == nullptr || body->isKinematic()) return;
    // A pendulum of length kArm: the angular acceleration of its weight, in degrees per second squared.
    constexpr float kGravity = 9.81f;
    const float angle = body->rotation() * engine::Mathf::Deg2Rad;
    // The pull opposes the tilt. At 30 degrees it is -9.81 / 2.5 * 0.5 = -1.96 radians, or about
    // -112 degrees, per second squared, so a 0.02 s step changes the angular velocity by about
    // -2.2 degrees per second.
    const float accel = -kGravity / kArm * std::sin(angle) * engine::Mathf::Rad2Deg;
    body->SetAngularVelocity(body->angularVelocity() + accel * engine::Time::fixedDeltaTime());
}

void ToyPendulum::EndEquip() {
    ToyBase::EndEquip();
    Probe(8, false);
    Push(Vector2{-1, 1} * force);
    if (engine::Rigidbody2D* body = rb.Get()) {
        lastRot = body->rotation();
        lastDir = body->velocity().normalized();
    }
}

void ToyPendulum::OnTouch(const DarnTouchRef& finger) {
    ToyBase::OnTouch(finger);
    Probe(15, false);
    // Pet() is set from EquipToy to EndRemove, so a tap during either jump counts too. The touch
    // is kept for EquipedUpdate to follow.
    if (Pet() == nullptr) return;
    touch = finger;
    // A tap keeps the pet on for another full stay.
    equipedTimer = 0;
    Push(Vector2{-1, 0} * kTapPush);
}

void ToyPendulum::EquipedUpdate() {
    ToyBase::EquipedUpdate();
    Probe(12, false);
    // The pet swings with the seat.
    if (AnimalBehaviour* pet = Pet()) {
        const engine::Transform* snap = toySnapPosition.Get();
        if (snap) {
            pet->transform()->SetPosition(snap->position());
            pet->transform()->SetRotation(snap->rotation());
        }
    }
    // A finger still down only updates lastPos, so on release the push comes from the movement
    // since the last frame seen and not from the whole drag. A swipe pushes once and is dropped;
    // one that has already ended when it is first looked at here gives no push.
    if (!touch) return;
    const engine::GameObject* seat = swingSeat.Get();
    const bool swipe = touch->gesture == TouchGesture::Swipe;
    if (!touch->IsEnded()) {
        if (!swipe) {
            lastPos = touch->pos;
            return;
        }
        const engine::Quaternion turn = seat ? seat->transform()->rotation() : engine::Quaternion::identity();
        const Vector3 along = turn * Vector3{touch->swipeDirection.x, touch->swipeDirection.y, 0};
        // With a swipe of 0.4 to the right, a force of 2 and an upright seat this is max(0.4, 1.5)
        // * 2 = 3, sent as (-3, 0).
        const Vector3 push = along * (std::max(touch->swipeDistance, kMinSwipe) * force);
        Push({-push.x, -push.y});
        touch.reset();
        return;
    }
    if (!swipe) {
        currentPos = touch->pos;
        const Vector3 push = (lastPos - currentPos) * force;
        Push({-push.x, -push.y});
    }
    touch.reset();
}

void ToyPendulum::Update() {
    ToyBase::Update();
    Probe(14, false);
    UpdateSound();
}

void ToyPendulum::UpdateSound() {
    CollisionBase* relay = triggerEntryDetector.Get();
    if (relay == nullptr) return;
    engine::Collider2D* met = relay->activeCollider();
    if (met == nullptr) return;
    const engine::GameObject* seat = swingSeat.Get();
    // This is a quaternion component, the sine of half the angle, and not an angle: the limit of
    // 0.3 lets the sound play up to about 35 degrees from upright.
    const float z = seat ? seat->transform()->rotation().z : 0.0f;
    const std::string& side = met->gameObject()->name();
    const char* sound = side == "left" ? LeftSound() : side == "right" ? RightSound()
                                                                       : "";
    if (std::abs(z) <= kUprightZ && state != ToyState::Empty && sound && std::strlen(sound) > 0)
        Common::PlaySoundEffect3D(gameObject(), sound, false, 1, 20, 1, 0, 0);
    // The contact is used up whether it made a sound or not, so it neither repeats on each frame
    // nor sounds late when the seat comes upright.
    relay->SetCollider(nullptr);
}

void ToyPendulum::BeginRemove() {
    ToyBase::BeginRemove();
    Probe(9, false);
    Common::StopSoundEffect3D(gameObject(), -1);
}
