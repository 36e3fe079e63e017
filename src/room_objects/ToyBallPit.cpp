/*
 * Simulates a pet wading and jumping in a pit of physics balls. Start clones the balls; after that
 * EquipedUpdate moves the pet each time it runs, in one of three states: in the air, waiting to
 * jump, or wading. The pet's height is integrated by hand from velocity and gravity, while the
 * balls are rigid bodies that get an impulse in JumpEnded. OnTouch only sets a request, which
 * EquipedUpdate acts on once the pet is on the ground.
 */
#include "room_objects/ToyBallPit.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/templates/ObjectTemplate.h"
#include "room_objects/BallPitBall.h"
#include "shell/Common.h"
#include "world/AnimalBehaviour.h"
#include "world/World.h"

using engine::Vector3;

const engine::FieldTable& ToyBallPit::Fields() {
    using T = ToyBallPit;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Inherit<ToyBase>()
                                            .Add("ballTemplate", &T::ballTemplate)
                                            .Add("ballCount", &T::ballCount)
                                            .Add("ballForce", &T::ballForce)
                                            .Add("jumpVelocity", &T::jumpVelocity)
                                            .Add("lowJumpVelocity", &T::lowJumpVelocity)
                                            .Add("walkDistance", &T::walkDistance)
                                            .Add("gravity", &T::gravity)
                                            .Add("ballCover", &T::ballCover)
                                            .Add("coverTime", &T::coverTime);
    return t;
}

void ToyBallPit::Start() {
    World* room = World::instance();
    engine::GameObject* holder = room ? room->ball_parent.Get() : nullptr;
    // Balls go under the room's ball holder when there is one, else under the pit itself.
    ballParent = holder ? holder->transform() : transform();
    const engine::GameObject* model = ballTemplate.Get();
    if (model == nullptr) return;
    const Vector3 pit = transform()->position();
    balls.clear();
    for (int i = 0; i < ballCount; ++i) {
        // Ball 10 is the third in the second row: 10 % 8 = 2 and 10 / 8 = 1, so it starts at pit.x
        // - 0.4 and pit.y + 0.3.
        const Vector3 at{pit.x - 1 + float(i % kRow) * kSpacing, pit.y + float(i / kRow) * kSpacing, pit.z + 0.6f};
        engine::GameObject* copy = engine::ObjectTemplate::Clone(*model, at, engine::Quaternion::identity(), ballParent.Get());
        if (copy == nullptr) continue;
        copy->SetName("ball" + std::to_string(i));
        BallPitBall* ball = copy->GetComponent<BallPitBall>();
        if (ball) ball->pit = transform();
        // Activated last, so the ball already has its name and its pit when it comes alive.
        copy->SetActive(true);
        balls.emplace_back(ball);
    }
}

void ToyBallPit::Update() {
    ToyBase::Update();
    Probe(14, false);
    // Once the time has run out this return keeps the cover from being switched off again on each
    // frame.
    if (coverTime <= 0) return;
    coverTime -= engine::Time::deltaTime();
    if (coverTime <= 0)
        if (engine::GameObject* cover = ballCover.Get()) cover->SetActive(false);
}

void ToyBallPit::JumpEnded() {
    Probe(6, false);
    engine::Random& random = engine::Random::Shared();
    const Vector3 pit = transform()->position();
    const float share = isLowJump ? kHopShare : 1.0f;
    // The random stride of 1 or 2 leaves out some balls, so landings do not all push the same set.
    // Empty entries are skipped.
    for (std::size_t i = 0; i < balls.size(); i += std::size_t(random.Range(1, 3))) {
        BallPitBall* ball = balls[i].Get();
        if (ball == nullptr || (ball->transform()->position() - pit).magnitude() > kScatterReach) continue;
        // y is at least 0.5, so each push goes upward. Normalizing leaves the strength to
        // ballForce alone: with a force of 4 a high jump gives an impulse of 4 and a hop 2.
        const float x = random.Range(-1.0f, 1.0f), y = random.Range(0.5f, 1.0f);
        if (engine::Rigidbody* body = ball->rb.Get())
            body->AddForce(Vector3{x, y, 0}.normalized() * ballForce * share, engine::ForceMode::Impulse);
    }
    Common::PlaySoundEffect3D(gameObject(), "Main:015", false, 1, 20, 1, 0, 0);
}

void ToyBallPit::OnTouch(const DarnTouchRef& touch) {
    ToyBase::OnTouch(touch);
    Probe(15, false);
    AnimalBehaviour* pet = Pet();
    if (pet == nullptr || state != ToyState::Equipped) return;
    // In the air the flying animation is kept; the request is still stored and is served after the
    // landing.
    if (!midair)
        if (AnimalAnimationsList* list = pet->animList.Get()) pet->PlayAnimation(list->Idle, true);
    triggerJump = true;
    equipedTimer = 0;
}

void ToyBallPit::WadeAnimation() {
    AnimalBehaviour* pet = Pet();
    AnimalAnimationsList* list = pet ? pet->animList.Get() : nullptr;
    if (list == nullptr) return;
    // Both tracks are cleared before the walk starts, so nothing from the jump or the idle pose
    // plays on over it.
    pet->ResetTrack(list->TrackEmotion);
    pet->ResetTrack(list->TrackMovement);
    const bool left = walkDir <= 0;
    pet->PlayAnimation(left ? list->WalkLeft : list->WalkRight, true);
    pet->updateAnimalDirection(left);
    if (list->TrackMovement) list->TrackMovement->setTimeScale(1);
}

// Starts a flight that EquipedUpdate carries on. With the default gravity a speed of 5 rises about
// 1.27 and lasts about 1 s; a hop at 4 rises and lasts about 0.82. low is kept for the landing,
// where it sets the push on the balls.
void ToyBallPit::JumpUp(float speed, bool low) {
    midairY = 0;
    midair = true;
    velocity = speed;
    isLowJump = low;
    if (AnimalBehaviour* pet = Pet())
        if (AnimalAnimationsList* list = pet->animList.Get()) pet->PlayAnimation(list->InTheAir, true);
}

void ToyBallPit::EquipedUpdate() {
    Probe(12, false);
    AnimalBehaviour* pet = Pet();
    // With no pet the walk and height go back to 0, and clearing hadAnimal makes the next pet
    // begin with a fresh walk animation and hop delay.
    if (pet == nullptr) {
        hadAnimal = false;
        walkX = 0;
        midairY = 0;
        return;
    }
    const float dt = engine::Time::deltaTime();
    engine::Random& random = engine::Random::Shared();
    if (midair) {
        midairY += velocity * dt;
        velocity += gravity * dt;
        if (midairY <= 0) {
            midairY = 0;
            midair = false;
            jumpDelay = kLandingPause;
            // Must run before isLowJump is cleared below, because JumpEnded reads it to choose the
            // push.
            JumpEnded();
            WadeAnimation();
            isLowJump = false;
        }
    } else if (triggerJump) {
        // The pause counts down only while a jump is requested, so a tap 3 s after a landing still
        // waits the full 0.5 s. The pet does not wade meanwhile.
        jumpDelay -= dt;
        if (jumpDelay <= 0) {
            JumpUp(jumpVelocity, false);
            triggerJump = false;
        }
    } else {
        if (!hadAnimal) {
            WadeAnimation();
            lowJumpDelay = random.Range(1.0f, 3.0f);
        }
        // Counts only while wading; time in the air or waiting for a high jump does not bring the
        // next hop closer.
        lowJumpDelay -= dt;
        if (lowJumpDelay <= 0) {
            JumpUp(lowJumpVelocity, true);
            lowJumpDelay = random.Range(1.0f, 3.0f);
        }
        // walkX stays between -1 and 1 and changes by 1 per second, so a crossing takes 2 s.
        // Scaled by the default walkDistance it moves the pet 0.8 to either side.
        walkX += dt * float(walkDir);
        if (walkX >= 1) {
            walkX = 1;
            walkDir = -1;
            WadeAnimation();
        } else if (walkX <= -1) {
            walkX = -1;
            walkDir = 1;
            WadeAnimation();
        }
    }
    // Without a snap point the pit's own transform serves as the frame.
    const engine::Transform* snap = toySnapPosition.Get();
    const engine::Transform* frame = snap ? snap : transform();
    Vector3 at = frame->position() + frame->forward() * kWadeDepth + frame->right() * (walkX * walkDistance);
    if (midair) at = at + frame->up() * midairY;
    pet->transform()->SetPosition(at);
    pet->transform()->SetRotation(engine::Quaternion::identity());
    hadAnimal = true;
    equipedTimer += dt;
    // Time in the air counts towards the stay, but leaving waits for the landing, so the pet is
    // never removed in mid-jump.
    if (equipedTimer >= timeInToy && !midair) BeginRemove();
}

// Resets the stay for the next pet, whose first high jump then waits the landing pause. walkDir is
// kept, so that pet wades off in the direction last used.
void ToyBallPit::BeginRemove() {
    ToyBase::BeginRemove();
    Probe(9, false);
    equipedTimer = 0;
    walkX = 0;
    jumpDelay = kLandingPause;
    triggerJump = false;
    hadAnimal = false;
}
