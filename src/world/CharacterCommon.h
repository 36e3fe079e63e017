#pragma once
// What a grown pet and a grown girl hold alike, written once over the kinds that differ: the record and
// what the loader sets, the links of the template, the state timers, the walk and throw values, the
// Baby's growth and the body. Each character adds what only it has.
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/DarnTouch.h"
#include "world/AnimalState.h"
#include "world/AnimationLists.h"

namespace engine {
class Material;
class Rigidbody;
} // namespace engine
class AnimalTovraDialog;
class CoolDownTimer;
class MindBubble;
class Shadow;

template <class Data, class Type, class LifeType, class Anims, class AI, class Dialog>
struct CharacterCommon {
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;

    // Within this of the destination (in x and depth) the character has arrived.
    static constexpr float kArrivalDistance = 0.3f;
    // A character below this height has fallen out of the room.
    static constexpr float kFallLimit = -100.0f;

    // ---- identity and links ----
    Data animalData;
    // The loader sets all three; InitStart then builds the record from initAs and lifeType.
    bool forceInit = false;
    Type initAs = Type::None;
    LifeType lifeType = LifeType::Adult;
    engine::ComponentHandle<Shadow> shadow;
    engine::ComponentHandle<CoolDownTimer> coolDownTimer;
    engine::ComponentHandle<engine::CircleCollider2D> touchableCollider;
    // The skeleton object; the dressing replaces the template's placeholder by the dressed model.
    engine::ObjectHandle rigAnimationGO;
    engine::ComponentHandle<Anims> animList;
    std::shared_ptr<RigAnimationsController> animController;
    // When set the character plays no animation of its own (and a pet's eating does not end by itself).
    bool isAnimationBaked = false;
    engine::ObjectHandle particles_pos;
    engine::ObjectHandle hat;
    std::shared_ptr<engine::Material> matPostcard;
    std::shared_ptr<engine::Material> hatMaterial;
    engine::ObjectHandle receiveHatFX;
    // The meters on the same object and the thought bubble above the character.
    engine::ComponentHandle<AI> animalAI;
    engine::ComponentHandle<MindBubble> mindBubble;
    // The conversation this character started with one of its kind, and the pet-and-girl one (which the
    // pet starts and keeps, so a girl's own stays empty); each is dropped when it ends.
    std::shared_ptr<Dialog> dialog;
    std::shared_ptr<AnimalTovraDialog> dialog2;

    // ---- state and timers ----
    InteractionTypes interact_type = InteractionTypes::None;
    float timer = 0;
    float waitTime = 0;
    float affectionTimer = 0;
    float affectionTime = 2;
    float ignoreCollisionTimer = 10;
    float ignoreCollisionTime = 10;
    // Walking target as (x, depth z); walk start and last position as (x, y).
    Vector2 destination;
    Vector2 start;
    Vector2 lastPos;
    bool checkForObjectsInPath = false;
    float runForce = 1;
    float moveForce = 1;
    float moveDrag = 5;
    bool isGrounded = false;
    float maxThrowVelocity = 12;
    float defaultMass = 1;
    float defaultDrag = 0;
    // The finger that drags the character (or last tapped a pet in a toy).
    DarnTouchRef touch;
    float minCommunicateAngle = 30;
    float maxCommunicateAngle = 150;
    float babyScale = 0;
    bool canGrow = false;
    float babyHungerTime = 0;
    float babyHungerTimer = 0;
    float minBabyEatTime = 30;
    float maxBabyEatTime = 90;
    int babyFeedCounter = 0;
    int babyFeedCount = 3;

    // ---- physics ----
    engine::ComponentHandle<engine::Rigidbody> rb;
    engine::ComponentHandle<engine::SphereCollider> myCollider;
    engine::PhysicMaterial pMat;
    engine::PhysicMaterial pMatRagdoll;
    bool isRagdoll = false;
    float lastZ = 0;
};
