// How a girl moves: her walk's start, the physics step (floor test, the push towards her target, the
// finger follow with the grabbed point kept), the throw that lands her kinematic, the contact rules, and
// the conversation two girls start when they bump.
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/graphics/Camera.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "shell/GameUtil.h"
#include "world/CharacterParts.h"
#include "world/CharacterRules.h"
#include "world/Dialogs.h"
#include "world/TovraBehaviour.h"
#include "world/World.h"

using engine::Vector2;
using engine::Vector3;

// ---- walking ----

void TovraBehaviour::StartWalking(bool customWalkDestination) {
    interact_type = TovraInteractionTypes::None;
    const Vector3 p = transform()->position();
    // Mind the axes: start and lastPos hold x and height, while destination holds x and depth, so
    // destination.y is a world z.
    start = {p.x, p.y};
    lastPos = start;
    // A new destination is drawn only if the caller has not set one. OnCollisionStay raises
    // checkForObjectsInPath to keep its own; the flag is cleared below, so it serves for one walk.
    if (!customWalkDestination && !checkForObjectsInPath) {
        if (const World* room = World::instance()) {
            const auto [x, z] = room->newDestinationWithClearPath(this);
            destination = {x, z};
        }
    }
    checkForObjectsInPath = false;
    timer = 0;

    // One draw sets both push and animation, so a faster walk also looks faster: 1.5 gives 1.5
    // times moveForce and an animation speed of 0.75.
    const float r = engine::Random::Shared().Range(1.0f, 2.0f);
    runForce = r * moveForce;
    if (RigTrack* movement = Track(0)) movement->setTimeScale(r * kWalkAnimationSpeed);

    // She may come from a kinematic state, such as after a drop, and AddForce would not move her
    // then.
    SetKinematic(false);
    ResetTrack(Track(0));
    ResetTrack(Track(1));
    if (TovraAnimationsList* list = animList.Get()) PlayAnimation(list->Walk);
    updateAnimalDirection(destination.x - start.x < 0);
}

// ---- the physics step ----

void TovraBehaviour::FixedUpdate() {
    // Comes first because the push below needs this step's isGrounded.
    GroundTest();
    if (m_state == TovraState::Walking) {
        ShowShadow();
        const Vector3 p = transform()->position();
        // Height is left out and the length normalised, so the push is equally strong near and
        // far. A target 3 away in x and 4 in z gives (0.6, 0.8), and after kWalkPush (0.42, 0.56).
        const Vector3 d = Vector3{destination.x - p.x, 0.0f, destination.y - p.z}.normalized() * kWalkPush;
        lastPos = {p.x, p.y};
        if (engine::Rigidbody* body = rb.Get(); body && isGrounded) body->AddForce(d * runForce);
    } else if (m_state == TovraState::Dragging) {
        FingerFollow();
    }
    // Kept for the contact methods, which hold a ragdoll at this depth on the floor.
    if (engine::Rigidbody* body = rb.Get()) lastZ = body->position().z;
}

void TovraBehaviour::GroundTest() {
    // A ragdoll never counts as grounded, so it gets no walking push.
    isGrounded = !isRagdoll && CharacterParts::OnGround(transform(), myCollider.Get(), rb.Get(), moveDrag);
}

void TovraBehaviour::FingerFollow() {
    const World* room = World::instance();
    const engine::Camera* cam = room ? room->gameCamera.Get() : nullptr;
    engine::Rigidbody* body = rb.Get();
    if (!touch || cam == nullptr || body == nullptr) return;
    Vector3 target = cam->ScreenToWorldPoint({touch->touch.position.x, touch->touch.position.y, 0.0f}) + touchOffset;
    target.y -= 0.5f;
    const Vector3 p = transform()->position();
    // The finger moves her in x and height only; her depth stays.
    target.z = p.z;
    // The speed is ten times the remaining distance, so 0.2 away gives 2 units a second, and she
    // slows as she nears the target.
    body->SetVelocity((target - p) * 10.0f);
}

// ---- the throw ----

void TovraBehaviour::Release() {
    // Undoes the drag's missing gravity and makes the body dynamic before its mass and velocity
    // are set.
    EnableRagdoll();
    engine::Rigidbody* body = rb.Get();
    if (body) body->SetMass(defaultMass);
    interact_type = TovraInteractionTypes::Drop;
    CharacterParts::CapVelocity(body, maxThrowVelocity);
    SetGravity(true);
    // Unlike a pet, a girl is not thrown: she lands where she was let go.
    SetKinematic(true);
    SetState(TovraState::GetBackUp);
    // Runs while touch is still held, because the room is given the finger, and after the state
    // change, so a state set by the room is not overwritten by GetBackUp.
    ReleasedInRoom();
    touch.reset();
    if (World* room = World::instance()) {
        room->isDraggingObject = false;
        room->draggingObject = {};
    }
}

void TovraBehaviour::ReleasedInRoom() { World::OnTovraRelease(this, touch); }

// Makes the body dynamic, colliding and falling. It does not set isRagdoll.
void TovraBehaviour::EnableRagdoll() {
    if (engine::Rigidbody* body = rb.Get()) {
        body->SetIsKinematic(false);
        body->SetDetectCollisions(true);
        body->SetUseGravity(true);
    }
}

void TovraBehaviour::SetKinematic(bool kinematic) {
    if (engine::Rigidbody* body = rb.Get()) body->SetIsKinematic(kinematic);
}

void TovraBehaviour::SetGravity(bool on) {
    if (engine::Rigidbody* body = rb.Get()) body->SetUseGravity(on);
}

// ---- contacts ----

void TovraBehaviour::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (other == nullptr) return;
    if (isRagdoll && other->CompareTag("Bottom")) CharacterParts::HoldDepth(rb.Get(), lastZ);
    // While the pause after a talk runs, neither a bound nor another girl has an effect here.
    if (ignoreCollisionTimer > 0 || m_state == TovraState::PhysicsTakeOver) return;
    if (other->CompareTag("Bounds") && m_state == TovraState::Walking) {
        // Entering Walking again makes StartWalking draw a new destination.
        SetState(TovraState::Walking);
        return;
    }
    // Only another girl starts a conversation from here; a pet starts its own from its side.
    if (!other->CompareTag("Tovra")) return;
    auto* partner = other->GetComponent<TovraBehaviour>();
    if (partner == nullptr || partner == this) return;
    // Both girls must be walking or waiting, so one who is dragged, talking or getting up is not
    // drawn into a conversation.
    const auto free = [](TovraState s) { return s == TovraState::Walking || s == TovraState::Waiting; };
    if (!World::ObjIsInCameraArea(gameObject()) || !World::ObjIsInCameraArea(other)) return;
    if (!free(m_state) || !free(partner->state())) return;
    const Vector3 toPartner = other->transform()->position() - transform()->position();
    BeginCommunication(this, partner, CharacterParts::AngleFromRight(toPartner));
}

void TovraBehaviour::OnCollisionStay(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (other == nullptr) return;
    const bool floor = other->CompareTag("Bottom");
    // Touching the floor ends getting up, and the tests below then already see her as Walking.
    if (m_state == TovraState::GetBackUp && floor) SetState(TovraState::Walking);
    engine::Rigidbody* body = rb.Get();
    if (isRagdoll && floor) CharacterParts::HoldDepth(body, lastZ);
    if (m_state != TovraState::Walking || body == nullptr) return;
    const float speed = body->velocity().magnitude();
    if (other->CompareTag("TovraDress")) {
        // Standing against the person dress station she steps to the room's back.
        if (speed <= 1.0f) {
            engine::LogError("tovra collision touch TovraDress");
            // Must be raised before SetState, or StartWalking would replace the destination set
            // here. She keeps her x and heads for the station's stay depth.
            checkForObjectsInPath = true;
            destination = {transform()->position().x, kStationStayDepth};
            SetState(TovraState::Walking);
        }
    } else if (speed <= 0.2f) {
        SetState(TovraState::Walking);
    }
}

void TovraBehaviour::OnTriggerEnter(engine::Collider* other) { CharacterRules::NoStandingEnter(*this, other); }

void TovraBehaviour::OnTriggerStay(engine::Collider* other) {
    CharacterRules::NoStandingStay(*this, other, TovraState::Waiting, TovraState::Walking);
}

void TovraBehaviour::OnTriggerExit(engine::Collider* other) { CharacterRules::NoStandingExit(*this, other); }

// ---- two girls meet ----

void TovraBehaviour::BeginCommunication(TovraBehaviour* t1, TovraBehaviour* t2, float angle) {
    engine::GameObject* rig1 = t1->rigAnimationGO.Get();
    engine::GameObject* rig2 = t2->rigAnimationGO.Get();
    if (rig1 == nullptr || rig2 == nullptr) return;
    // They must face each other and stand within the angle limits of the room's x axis.
    const bool facing = (rig1->transform()->localScale().x > 0) != (rig2->transform()->localScale().x > 0);
    // Opposite signs of x scale mean the rigs face opposite ways. The angle must lie outside the
    // two limits: were they 60 and 120, 30 would pass and 90 would not.
    if (!facing || !(angle < t1->minCommunicateAngle || angle > t1->maxCommunicateAngle)) return;
    std::vector<int> numbers{1, 2, 3, 4};
    // Shuffling one list and taking its first two entries gives the girls two different effects.
    GameUtil::SortRandom(numbers);
    t1->playCommunicationParticles(numbers[0]);
    t2->playCommunicationParticles(numbers[1]);
    // The starter draws in front, so the two rigs never share a depth.
    const auto setZ = [](engine::GameObject* rig, float z) {
        if (rig == nullptr) return;
        const Vector3 p = rig->transform()->localPosition();
        rig->transform()->SetLocalPosition({p.x, p.y, z});
    };
    setZ(rig1, 0.05f);
    setZ(rig2, 0.0f);
    auto talk = std::make_shared<TovraDialog>();
    // Only the starter owns the conversation, and her Update drives it.
    t1->dialog = talk;
    // Handles are captured, not pointers, so a girl destroyed during the talk is skipped at its
    // end. The action is set before Init, so it is in place whenever the talk ends.
    talk->CommunicateEndAction = [h1 = engine::ComponentHandle<TovraBehaviour>(t1), h2 = engine::ComponentHandle<TovraBehaviour>(t2), setZ] {
        TovraBehaviour* a = h1.Get();
        TovraBehaviour* b = h2.Get();
        if (b) setZ(b->rigAnimationGO.Get(), 0.0f);
        if (a) {
            setZ(a->rigAnimationGO.Get(), 0.0f);
            // Drops the starter's hold on the conversation that is running this action; Update and
            // OnDestroy call it through their own copy, which keeps it alive until they return.
            a->dialog.reset();
        }
    };
    talk->Init(t1, t2, angle);
}
