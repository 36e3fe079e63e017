// How a pet moves: the walk's start, the physics step (ground test, the push towards the target, the
// finger follow, the settle after a toy threw it), the drag and the throw, the contact rules, and the
// switches between its 3D and 2D bodies that the toys use.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/graphics/Camera.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "room_objects/CameraMovement.h"
#include "shell/Common.h"
#include "shell/CoolDownTimer.h"
#include "world/AnimalBehaviour.h"
#include "world/CharacterParts.h"
#include "world/CharacterRules.h"
#include "world/World.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// The shortest signed turn from `from` to `to`, in degrees within (-180, 180].
float DeltaAngle(float from, float to) {
    // fmod keeps the sign of the difference and leaves it between -360 and 360, so one correction
    // of 360 is enough. From 350 to 10 gives -340, which becomes 20: a short turn forward through
    // zero.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// A critically damped approach of an angle to its target, as the engine the game was tuned on smooths.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    // The target is rewritten as the equal angle nearest to current. From 350 to 0 it becomes 360,
    // so the result climbs 10 degrees and does not run back through 350.
    target = current + DeltaAngle(current, target);
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float result = target + (change + temp) * exp;
    // True when the step has passed the target or reached it from above. The result then stops on
    // the target, and the velocity comes out as zero because result already equals target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = (result - target) / dt;
    }
    return result;
}

} // namespace

// ---- walking ----

void AnimalBehaviour::StartWalking(bool customWalkDestination) {
    interact_type = InteractionTypes::None;
    const Vector3 p = transform()->position();
    start = {p.x, p.y};
    lastPos = start;
    // A new destination is drawn only when neither the caller nor OnCollisionStay has already
    // chosen one. The flag is cleared below, so it protects a single walk start.
    if (!customWalkDestination && !checkForObjectsInPath) {
        if (const World* room = World::instance()) {
            const auto [x, z] = room->newDestinationForAnimal(this);
            // The destination's second value is a depth, z, whereas the second value of start and
            // lastPos is a height, y. Do not subtract one from the other.
            destination = {x, z};
        }
    }
    checkForObjectsInPath = false;
    timer = 0;

    const float r = engine::Random::Shared().Range(1.0f, 2.0f);
    if (World::isNpcPet(animalData.type)) {
        // One draw sets both push and leg speed, so they rise together: r = 1.5 gives 1.5 times
        // moveForce and a time scale of 2.25. Other pets push with plain moveForce.
        runForce = r * moveForce;
        if (RigTrack* movement = Track(0)) movement->setTimeScale(r * 1.5f);
    } else {
        runForce = moveForce;
    }

    // The 3D body must be back before the next line. Build3DSet creates it kinematic, and a
    // kinematic body would not answer the forces that FixedUpdate adds.
    Toggle2DPhysics(false, false);
    SetKinematic(false);
    ResetTrack(Track(0));
    ResetTrack(Track(1));
    AnimalAnimationsList* list = animList.Get();
    // A destination at exactly the same x counts as right.
    const bool left = destination.x - start.x < 0;
    if (list) PlayAnimation(left ? list->WalkLeft : list->WalkRight);
    updateAnimalDirection(left);
}

// ---- the physics step ----

void AnimalBehaviour::FixedUpdate() {
    // Runs before the switch because the walking push reads isGrounded in this same step.
    GroundTest();
    switch (m_state) {
    case AnimalState::Walking: {
        ShowShadow();
        const Vector3 p = transform()->position();
        // Only the direction counts, so the push does not weaken near the target. From x 0, z 0 to
        // the destination (3, 4), the unit direction (0.6, 0, 0.8) becomes (0.9, 0, 1.2), then is
        // multiplied by runForce.
        const Vector3 d = Vector3{destination.x - p.x, 0.0f, destination.y - p.z}.normalized() * 1.5f;
        lastPos = {p.x, p.y};
        if (engine::Rigidbody* body = rb.Get(); body && isGrounded) body->AddForce(d * runForce);
        break;
    }
    case AnimalState::Dragging:
        FingerFollow();
        break;
    case AnimalState::PhysicsTakeOver:
        // The delay frame leaves at once, so lastZ keeps the depth of the step before.
        if (Settle()) return;
        break;
    default:
        break;
    }
    // The contact handlers run after this step and pass this depth to HoldDepth when a ragdoll
    // meets the floor.
    if (engine::Rigidbody* body = rb.Get()) lastZ = body->position().z;
}

void AnimalBehaviour::GroundTest() {
    // A ragdoll never counts as grounded, and OnGround is not even called for it.
    isGrounded = !isRagdoll && CharacterParts::OnGround(transform(), myCollider.Get(), rb.Get(), moveDrag);
}

void AnimalBehaviour::FingerFollow() {
    const World* room = World::instance();
    const engine::Camera* cam = room ? room->gameCamera.Get() : nullptr;
    engine::Rigidbody* body = rb.Get();
    if (!touch || cam == nullptr || body == nullptr) return;
    Vector3 target = cam->ScreenToWorldPoint({touch->touch.position.x, touch->touch.position.y, 0.0f});
    // The pet hangs half a unit below the finger. Its own z is used as the target depth, so
    // dragging gives the body no speed in depth.
    target.y -= 0.5f;
    const Vector3 p = transform()->position();
    target.z = p.z;
    // Speed grows with the gap: 2 units away gives 20 units per second, and the pet slows as it
    // closes in. The velocity is replaced at each step, so earlier motion does not build up.
    body->SetVelocity((target - p) * 10.0f);
}

bool AnimalBehaviour::Settle() {
    // The flag uses up one physics step, in which the speed is not looked at, so the pet cannot be
    // taken as settled in that step.
    if (delayFrame) {
        delayFrame = false;
        return true;
    }
    engine::Rigidbody* body = rb.Get();
    // Above 0.02 the pet is still moving under physics and is left alone. Returning false lets
    // FixedUpdate record its depth.
    if (body == nullptr || body->velocity().magnitude() > 0.02f) return false;
    // Stops the body's own spin, which would otherwise work against the turn set by hand below.
    body->SetAngularVelocity({});
    const Vector3 angles = transform()->eulerAngles();
    const float z = SmoothDampAngle(angles.z, 0.0f, rotVal, 0.01f, engine::Time::fixedDeltaTime());
    transform()->SetEulerAngles({0.0f, 0.0f, z});
    if (DeltaAngle(z, 0.0f) < 1.0f) {
        // Rotation is frozen and the normal material restored before the remaining tilt is
        // removed, so the pet starts its walk upright.
        DisableRotation();
        transform()->SetRotation(engine::Quaternion::identity());
        SetState(AnimalState::Walking);
    }
    return false;
}

// ---- drag, camera pan and throw ----

void AnimalBehaviour::StartDragging(const DarnTouchRef& finger) {
    if (CoolDownTimer* cooldown = coolDownTimer.Get()) cooldown->Reset();
    // Stored before the state changes, because FingerFollow does nothing in Dragging without a
    // touch.
    touch = finger;
    interact_type = InteractionTypes::None;
    SetState(AnimalState::Dragging);
    if (World* room = World::instance()) {
        room->isDraggingObject = true;
        room->draggingObject = gameObject()->handle();
    }
    Common::PlaySoundEffect("Main:003");
}

void AnimalBehaviour::CameraPanAtEdges(float dt) { CharacterParts::EdgePan(touch, dt); }

void AnimalBehaviour::Release() {
    // The body has to be non-kinematic before its velocity is capped and gravity takes over, or it
    // would not fly on from the throw.
    EnableRagdoll();
    engine::Rigidbody* body = rb.Get();
    if (body) body->SetMass(defaultMass);
    interact_type = InteractionTypes::Drop;
    CharacterParts::CapVelocity(body, maxThrowVelocity);
    SetGravity(true);
    // Set before the room looks for a drop target, so a state that a target gives the pet is not
    // overwritten. The touch is cleared only after that search, which still needs it.
    SetState(AnimalState::GetBackUp);
    ReleasedInRoom();
    touch.reset();
    if (World* room = World::instance()) {
        room->isDraggingObject = false;
        room->draggingObject = {};
    }
}

// ---- contacts ----

void AnimalBehaviour::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (other == nullptr) return;
    // Stands before the early returns, so the depth is held even while a toy's throw has the pet
    // in PhysicsTakeOver.
    if (isRagdoll && other->CompareTag("Bottom")) CharacterParts::HoldDepth(rb.Get(), lastZ);
    if (ignoreCollisionTimer > 0 || m_state == AnimalState::PhysicsTakeOver) return;
    if (other->CompareTag("Bounds") && m_state == AnimalState::Walking) {
        // Walking is set again on purpose: at the room's bounds the walk starts over with a new
        // destination.
        SetState(AnimalState::Walking);
        return;
    }
    if (other->CompareTag("Animal") || other->CompareTag("Tovra")) BumpedIntoCharacter(collision);
}

void AnimalBehaviour::OnCollisionStay(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (other == nullptr) return;
    const bool floor = other->CompareTag("Bottom");
    // Checked on stay as well as landing, because a pet let go while already touching the floor
    // gets no new enter event.
    if (m_state == AnimalState::GetBackUp && floor) SetState(AnimalState::Walking);
    engine::Rigidbody* body = rb.Get();
    if (isRagdoll && floor) CharacterParts::HoldDepth(body, lastZ);
    if (m_state != AnimalState::Walking || body == nullptr) return;
    const float speed = body->velocity().magnitude();
    if (other->CompareTag("TovraDress")) {
        if (speed <= 1.0f) {
            engine::LogError("animal collision touch TovraDress");
            // Keeps StartWalking from replacing the destination set on the next line, which holds
            // the pet's x and sends it to depth -7.5.
            checkForObjectsInPath = true;
            destination = {transform()->position().x, -7.5f};
            SetState(AnimalState::Walking);
        }
    } else if (speed <= 0.2f) {
        // Any other contact counts here, the floor included, so a walker that has nearly stopped
        // is sent off again: at speed 0.15 it restarts, at 0.5 it carries on.
        SetState(AnimalState::Walking);
    }
}

void AnimalBehaviour::OnTriggerEnter(engine::Collider* other) { CharacterRules::NoStandingEnter(*this, other); }

void AnimalBehaviour::OnTriggerStay(engine::Collider* other) {
    CharacterRules::NoStandingStay(*this, other, AnimalState::Waiting, AnimalState::Walking);
}

void AnimalBehaviour::OnTriggerExit(engine::Collider* other) { CharacterRules::NoStandingExit(*this, other); }

// ---- physics switches ----

void AnimalBehaviour::Toggle2DPhysics(bool enable, bool slideMaterial) {
    // Must be set before CheckPhysicsSet, since Build2DSet reads it to pick the circle's material.
    slide = slideMaterial;
    if (enable && !physics2D) {
        // Parts are removed at once and their handles cleared because CheckPhysicsSet, in this
        // same call, builds nothing while either body still exists. Asking for the mode already in
        // use removes nothing.
        engine::GameObject::DestroyImmediate(rb.Get());
        engine::GameObject::DestroyImmediate(myCollider.Get());
        rb = {};
        myCollider = {};
        physics2D = true;
    } else if (!enable && physics2D) {
        engine::GameObject::DestroyImmediate(rb2d.Get());
        engine::GameObject::DestroyImmediate(myCollider2D.Get());
        engine::GameObject::DestroyImmediate(boxCollider2D.Get());
        rb2d = {};
        myCollider2D = {};
        boxCollider2D = {};
        physics2D = false;
    }
    CheckPhysicsSet();
}

void AnimalBehaviour::CheckPhysicsSet() {
    if (rb.Get() || rb2d.Get()) return;
    if (physics2D) Build2DSet();
    else Build3DSet();
}

void AnimalBehaviour::Build2DSet() {
    const World* room = World::instance();
    // With the fallback numbers the circle's centre is 1.1 above the pet's origin and its radius
    // 1.0, so its lowest point is 0.1 above the origin, before scaling.
    const float offset = room ? room->AnimalCollider2DOffset : 1.1f;
    const float radius = room ? room->AnimalCollider2DRadius : 1.0f;
    auto* body = gameObject()->AddComponent<engine::Rigidbody2D>();
    body->SetAngularDrag(0);
    body->SetDrag(0);
    rb2d = engine::ComponentHandle<engine::Rigidbody2D>(body);
    auto* circle = gameObject()->AddComponent<engine::CircleCollider2D>();
    circle->SetOffset(Vector2{0.0f, 1.0f} * offset);
    circle->SetRadius(radius);
    circle->SetSharedMaterial(slide ? pMat2DSlide : pMat2D);
    myCollider2D = engine::ComponentHandle<engine::CircleCollider2D>(circle);
}

void AnimalBehaviour::Build3DSet() {
    const World* room = World::instance();
    // The sphere takes the same two numbers as the 2D circle, so the pet keeps its size and height
    // when it changes bodies.
    const float offset = room ? room->AnimalCollider2DOffset : 1.1f;
    const float radius = room ? room->AnimalCollider2DRadius : 1.0f;
    auto* body = gameObject()->AddComponent<engine::Rigidbody>();
    body->SetMass(defaultMass);
    body->SetAngularDrag(0);
    // A new body stays put until StartWalking or EnableRagdoll frees it.
    body->SetIsKinematic(true);
    body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousSpeculative);
    rb = engine::ComponentHandle<engine::Rigidbody>(body);
    auto* sphere = gameObject()->AddComponent<engine::SphereCollider>();
    sphere->SetCenter(Vector3::up() * offset);
    sphere->SetRadius(radius);
    sphere->SetMaterial(pMat);
    myCollider = engine::ComponentHandle<engine::SphereCollider>(sphere);
}

void AnimalBehaviour::EnableRotation() {
    // Constraints are replaced as a whole, which leaves the z axis free: the pet can roll in the
    // picture plane but not tip towards the camera.
    if (engine::Rigidbody* body = rb.Get())
        body->SetConstraints(engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationY);
    if (engine::SphereCollider* sphere = myCollider.Get()) sphere->SetMaterial(pMatRagdoll);
}

void AnimalBehaviour::DisableRotation() {
    if (engine::Rigidbody* body = rb.Get()) body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    if (engine::SphereCollider* sphere = myCollider.Get()) sphere->SetMaterial(pMat);
}

void AnimalBehaviour::EnableRagdoll() {
    if (engine::Rigidbody* body = rb.Get()) {
        body->SetIsKinematic(false);
        body->SetDetectCollisions(true);
        body->SetUseGravity(true);
    }
}

void AnimalBehaviour::DisableRagdoll() {
    // Only rotation is locked again; the kinematic flag, gravity and collision detection stay as
    // they were.
    if (engine::Rigidbody* body = rb.Get()) body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    isRagdoll = false;
}

void AnimalBehaviour::SetKinematic(bool kinematic) {
    if (engine::Rigidbody* body = rb.Get()) body->SetIsKinematic(kinematic);
}

void AnimalBehaviour::SetGravity(bool on) {
    // Has no effect while the pet is on its 2D body, because rb is then empty.
    if (engine::Rigidbody* body = rb.Get()) body->SetUseGravity(on);
}

// ---- facing and size ----

void AnimalBehaviour::updateAnimalDirection(bool isLeft) {
    // The pet's skeleton faces left at positive scale.
    CharacterParts::Face(rigAnimationGO.Get(), isLeft);
}
