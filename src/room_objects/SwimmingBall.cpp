/*
 * Drives a floating ball with alternating vertical impulses and holds its shadow at a fixed world
 * offset. The ball finds its Rigidbody in Awake, draws its delay in Start and does the rest in
 * Update. The shadow records its offset and angle in Awake and applies them again in each Update.
 */
#include "room_objects/SwimmingBall.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"

const engine::FieldTable& SwimmingBall::Fields() {
    using T = SwimmingBall;
    static const engine::FieldTable t =
        engine::FieldTable::Of<T>().Add("power", &T::power).Add("posZ", &T::posZ).Add("simulateWave", &T::simulateWave);
    return t;
}

void SwimmingBall::Awake() { rb = engine::ComponentHandle<engine::Rigidbody>(GetComponent<engine::Rigidbody>()); }

void SwimmingBall::Start() {
    randomStart = engine::Random::Shared().Range(0.1f, 0.5f);
    engine::Vector3 p = transform()->localPosition();
    p.z = posZ;
    transform()->SetLocalPosition(p);
}

void SwimmingBall::Update() {
    const float dt = engine::Time::deltaTime();
    if (!isStart) {
        startTime += dt;
        if (startTime >= randomStart) isStart = true;
        return;
    }
    // Only the timer of the current direction runs. The reference is bound before isUp flips, so
    // the reset below clears the timer that has just run out.
    float& half = isUp ? _timeUp : _timeDown;
    half += dt;
    if (half < kHalfBob) return;
    half = 0;
    // With power 2 the impulses are 0.2 and then -0.2.
    const float push = isUp ? kPush * power : -kPush * power;
    isUp = !isUp;
    if (engine::Rigidbody* body = rb.Get()) body->AddForce({0, push, 0}, engine::ForceMode::Impulse);
}

const engine::FieldTable& SwimBallShadow::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<SwimBallShadow>();
    return t;
}

void SwimBallShadow::Awake() {
    engine::Transform* up = transform()->parent();
    parent = engine::ComponentHandle<engine::Transform>(up);
    offset = up ? transform()->position() - up->position() : engine::Vector3{};
    angle = transform()->eulerAngles();
}

void SwimBallShadow::Update() {
    engine::Transform* up = parent.Get();
    if (up == nullptr) return;
    // The offset is added in world axes, so a turning ball does not swing its shadow around.
    transform()->SetPosition(up->position() + offset);
    transform()->SetEulerAngles(angle);
}
