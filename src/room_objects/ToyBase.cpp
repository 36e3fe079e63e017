// The toy frame: admission, the jumps in and out along the room's arc, the stay, the hand-back with the
// pet's cooldown and the heart, the taps and the contacts that take a pet in by itself.
#include "room_objects/ToyBase.h"

#include <limits>

#include "economy/CommonUI.h"
#include "engine/animator/Animator.h"
#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "room_objects/HoverFeedback.h"
#include "shell/BQUtils.h"
#include "shell/BrindlecapHelper.h"
#include "shell/CoolDownTimer.h"
#include "world/AnimalBehaviour.h"
#include "world/World.h"

using engine::Vector3;

namespace {

AnimalAnimationsList* ListOf(const AnimalBehaviour* pet) { return pet ? pet->animList.Get() : nullptr; }

void ResetBodyTracks(AnimalBehaviour* pet) {
    if (AnimalAnimationsList* list = ListOf(pet)) {
        pet->ResetTrack(list->TrackEmotion);
        pet->ResetTrack(list->TrackMovement);
    }
}

// An entry that is gone, never played or done holds nothing up.
bool Awaiting(const engine::TrackEntry& entry) { return entry.isValid() && !entry.isComplete(); }

} // namespace

const engine::FieldTable& ToyBase::Fields() {
    using T = ToyBase;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("rigObject", &T::rigObject)
                                            .Add("toy_type", &T::toy_type)
                                            .Add("toySnapPosition", &T::toySnapPosition)
                                            .Add("jumpSpeed", &T::jumpSpeed)
                                            .Add("jumpHeight", &T::jumpHeight)
                                            .Add("timeInToy", &T::timeInToy)
                                            .Add("zOrderInToy", &T::zOrderInToy)
                                            .Add("freezeRotation", &T::freezeRotation)
                                            .Add("playEquipLand", &T::playEquipLand)
                                            .Add("coolDownTime", &T::coolDownTime)
                                            .Add("smoothTime", &T::smoothTime)
                                            .Add("animator", &T::animator)
                                            .Add("myCollider", &T::myCollider)
                                            .Add("useHoverFeedback", &T::useHoverFeedback)
                                            .Add("beginPlayAnimalDuration", &T::beginPlayAnimalDuration)
                                            .Add("itemInteractiveKey", &T::itemInteractiveKey)
                                            .Add("hoverFeedback", &T::hoverFeedback);
    return t;
}

// ---- helpers ----

AnimalBehaviour* ToyBase::Pet() const { return animal.Get(); }

// An invalid entry is an answer and not an error: the jump code keeps it in animationTrack, where
// Awaiting takes it as finished. So a pet whose animation is baked, or that has no controller,
// still jumps, without a squat to wait for.
engine::TrackEntry ToyBase::PlayPet(AnimalBehaviour* pet, const RigAni& ani, bool loop) {
    if (pet == nullptr || pet->isAnimationBaked || !pet->animController) return {};
    return pet->animController->PlayAni(ani, loop);
}

void ToyBase::SetDropColliderEnabled(bool on) {
    HoverFeedback* feedback = hoverFeedback.Get();
    if (feedback == nullptr) return;
    if (auto* c = feedback->GetComponent<engine::Collider2D>()) c->SetEnabled(on);
}

Vector3 ToyBase::SnapPosition() const {
    const engine::Transform* snap = toySnapPosition.Get();
    return snap ? snap->position() : transform()->position();
}

// Refuses unless the toy is Empty, so a contact that lasts through the stay can't start a second
// jump. A pet that is being dragged, sits in a toy or a pod, or waits for food is left to that.
AnimalBehaviour* ToyBase::ContactPet(const engine::Collision& collision) const {
    AnimalBehaviour* pet = collision.gameObject ? collision.gameObject->GetComponent<AnimalBehaviour>() : nullptr;
    if (pet == nullptr || state != ToyState::Empty) return nullptr;
    const AnimalState s = pet->state();
    if (s == AnimalState::Dragging || s == AnimalState::InToy || s == AnimalState::InPod || s == AnimalState::WaitingForFood)
        return nullptr;
    if (pet->interact_type == InteractionTypes::StrongSwipe) return nullptr;
    return pet;
}

// ---- 1 to 3 ----

void ToyBase::Awake() {
    Probe(1, true);
    state = ToyState::Empty;
    jumpState = AnimalJumpState::InAir;
}

void ToyBase::BeginToyAnimation() { Probe(2, true); }

void ToyBase::StopToyAnimation() { Probe(3, true); }

// ---- 4 to 8: getting in ----

void ToyBase::EquipToy(AnimalBehaviour* pet, bool isSelfEquipped) {
    Probe(4, true);
    if (state != ToyState::Empty || pet == nullptr || !pet->CanInteract() || !pet->CanUseObject(gameObject())) return;
    if (!isSelfEquipped) BrindlecapHelper::Track("itemInteractive", {itemInteractiveKey});
    pet->HideShadow();
    animal = engine::ComponentHandle<AnimalBehaviour>(pet);
    selfEquipped = isSelfEquipped;
    equipType = EquipType::Auto;
    // Dropped by the player: it flies straight in, without the take-off squat.
    if (pet->state() == AnimalState::GetBackUp) {
        equipType = EquipType::Force;
        jump = false;
    }
    pet->UseToy(this);
    BeginEquip(pet->gameObject());
}

void ToyBase::BeginEquip(engine::GameObject* obj) {
    Probe(5, true);
    animalObject = engine::ObjectHandle(obj);
    AnimalBehaviour* pet = obj ? obj->GetComponent<AnimalBehaviour>() : nullptr;
    if (obj != nullptr) {
        obj->transform()->SetRotation(engine::Quaternion::identity());
        // A kinematic body isn't moved by gravity or contacts, so physics can't pull the pet off
        // the arc, which is written straight into its transform. EndRemove turns it back.
        if (auto* body = obj->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
        const Vector3 p = obj->transform()->position();
        // beginPos has the pet's x and z with the y that World gives for that z, and is where the
        // jump out lands. startPos is the exact spot the pet is at now, perhaps in the air, and is
        // where this jump begins.
        beginPos = {p.x, World::GetYFromZ(p.z), p.z};
        startPos = p;
    }
    if (pet != nullptr) pet->activeToy = engine::ComponentHandle<ToyBase>(this);
    jumpTime = 0;
    jumpState = AnimalJumpState::Start;
    if (AnimalAnimationsList* list = ListOf(pet); list && list->TrackMovement && pet->animController)
        list->TrackMovement->setTimeScale(kJumpTimeScale);
    if (jump)
        if (AnimalAnimationsList* list = ListOf(pet)) animationTrack = PlayPet(pet, list->Squat, false);
    state = ToyState::Equipping;
    // Hover stays off through both jumps and the stay; EndRemove allows it again, also when the
    // pet is gone in the middle of a jump.
    if (useHoverFeedback)
        if (HoverFeedback* feedback = hoverFeedback.Get()) feedback->canHover = false;
}

void ToyBase::JumpEnded() { Probe(6, true); }

void ToyBase::updateAnimalDirection() { Probe(7, true); }

// Shared by Equiping and Removing. In Start it waits for the squat, then starts the looping air
// animation and returns false, so the first step along the arc comes one frame later. In InAir and
// End it returns true and the caller's switch does the work.
bool ToyBase::TakeOff(AnimalBehaviour* pet) {
    if (pet == nullptr) {
        // The pet went while jumping: the toy is free again.
        EndRemove();
        return false;
    }
    if (jumpState != AnimalJumpState::Start) return true;
    if (Awaiting(animationTrack)) return false;
    if (AnimalAnimationsList* list = ListOf(pet)) PlayPet(pet, list->InTheAir, true);
    // An empty track now means that the landing squat hasn't been played yet: both jumps test it
    // before they start one.
    animationTrack = {};
    jumpState = AnimalJumpState::InAir;
    return false;
}

void ToyBase::Equiping() {
    AnimalBehaviour* pet = Pet();
    if (!TakeOff(pet)) return;
    AnimalAnimationsList* list = ListOf(pet);
    switch (jumpState) {
    case AnimalJumpState::InAir: {
        const Vector3 target = SnapPosition();
        // jumpTime is still the value of the previous frame; at 0.85 the flight has lasted about
        // 0.57 s of its 0.67 s. The squat's entry then fills animationTrack, which keeps the next
        // frames from starting it over.
        if (playEquipLand && !animationTrack.isValid() && jumpTime >= kLandingAt && list)
            animationTrack = PlayPet(pet, list->Squat, false);
        updateAnimalDirection();
        const engine::Transform* snap = toySnapPosition.Get();
        const float angle = snap ? snap->eulerAngles().z : 0.0f;
        if (AnimateFromTo(pet->transform()->position(), target, angle)) {
            // The last step can overshoot, as 0.99 + 0.025 = 1.015 at 60 frames a second, so the
            // pet is put on the target itself.
            pet->transform()->SetPosition(target);
            jumpState = AnimalJumpState::End;
            JumpEnded();
        }
        return;
    }
    case AnimalJumpState::End:
        // The empty animation of a cleared track holds nothing up either.
        if (Awaiting(animationTrack) && animationTrack.animationName() != "<none>") return;
        animationTrack = {};
        EndEquip();
        return;
    default:
        return;
    }
}

// Each call adds dt * 1.5 to jumpTime: at 60 frames a second that is 0.025, so the arc takes about
// 40 frames. The end is passed in anew each time, so a seat that moves during the jump in is still
// met. startPos must be set and jumpTime put to 0 before the first call.
bool ToyBase::AnimateFromTo(Vector3 start, Vector3 end, float rotation) {
    (void)start; // the arc runs from the stored start, not from where the pet is now
    AnimalBehaviour* pet = Pet();
    const float dt = engine::Time::deltaTime();
    jumpTime += dt * kJumpSpeed;
    if (pet == nullptr) return jumpTime >= 1;
    engine::Transform* t = pet->transform();
    t->SetPosition(World::Parabola(startPos, end, jumpHeight, jumpTime));
    const float z = t->eulerAngles().z;
    const float target = freezeRotation ? 0.0f : rotation;
    // smoothAngleVelocity carries the turning speed from one frame to the next. With a dt of 0 the
    // angle is kept, since the smoothing divides by dt.
    const float turned =
        dt > 0 ? engine::Mathf::SmoothDampAngle(z, target, smoothAngleVelocity, smoothTime, std::numeric_limits<float>::infinity(), dt) : z;
    t->SetEulerAngles({0.0f, 0.0f, turned});
    return jumpTime >= 1;
}

void ToyBase::EndEquip() {
    Probe(8, true);
    if (useHoverFeedback) SetDropColliderEnabled(false);
    AnimalBehaviour* pet = Pet();
    AnimalAnimationsList* list = ListOf(pet);
    // The treadmill's pet settles into its run instead.
    if (toy_type != ToyType::Treadmill && list && pet->animController && !pet->isAnimationBaked) {
        // The emotion starts first and Neutral is added to the sequence after it. The pet needs no
        // null test here, since ListOf finds a list only through a pet.
        if (!list->actionClickEmotions.empty()) pet->animController->PlayRandomAni(list->actionClickEmotions, false);
        pet->animController->AddToPlaySequence(list->Neutral, true, 0, 1);
        pet->animController->PlayAni(list->Idle, true);
    }
    state = ToyState::Equipped;
}

// ---- 9 to 13: the stay and getting out ----

void ToyBase::BeginRemove() {
    Probe(9, true);
    AnimalBehaviour* pet = Pet();
    ResetBodyTracks(pet);
    if (AnimalAnimationsList* list = ListOf(pet)) animationTrack = PlayPet(pet, list->Squat, false);
    // startPos now serves as the start of the arc back, so it must be the pet's present place and
    // not where the jump in began.
    if (pet) startPos = pet->transform()->position();
    jumpTime = 0;
    // Without the take-off wait the squat plays during the flight.
    jumpState = jump ? AnimalJumpState::Start : AnimalJumpState::InAir;
    state = ToyState::Removing;
}

void ToyBase::Removing() {
    Probe(10, true);
    AnimalBehaviour* pet = Pet();
    if (!TakeOff(pet)) return;
    AnimalAnimationsList* list = ListOf(pet);
    switch (jumpState) {
    case AnimalJumpState::InAir:
        // If BeginRemove went straight to InAir, its squat still fills animationTrack, so no
        // landing squat follows and End waits for that first one.
        if (!animationTrack.isValid() && jumpTime >= kLandingAt && list) animationTrack = PlayPet(pet, list->Squat, false);
        if (AnimateFromTo(pet->transform()->position(), beginPos, 0)) {
            pet->transform()->SetPosition(beginPos);
            jumpState = AnimalJumpState::End;
        }
        return;
    case AnimalJumpState::End:
        if (Awaiting(animationTrack)) return;
        animationTrack = {};
        EndRemove();
        jumpState = AnimalJumpState::InAir;
        return;
    default:
        return;
    }
}

void ToyBase::EndRemove() {
    // Reached at the end of the jump out and, from TakeOff, when the pet is gone in the middle of
    // a jump. The toy is set free in both cases; the pet's part is done only if its object still
    // holds an AnimalBehaviour.
    Probe(11, true);
    if (useHoverFeedback) SetDropColliderEnabled(true);
    // A contact sets this flag before EquipToy, a drop does not. Clearing it keeps this pet's
    // squat from passing to the next one that is dropped in.
    jump = false;
    state = ToyState::Removed;
    engine::GameObject* obj = animalObject.Get();
    AnimalBehaviour* pet = obj ? obj->GetComponent<AnimalBehaviour>() : nullptr;
    animal = engine::ComponentHandle<AnimalBehaviour>(pet);
    if (obj) obj->transform()->SetEulerAngles({0, 0, 0});
    if (pet != nullptr) {
        pet->SetState(AnimalState::Walking, false);
        // The default length: the pet keeps off toys of this kind only.
        if (CoolDownTimer* cooldown = pet->coolDownTimer.Get()) cooldown->StartTimer(gameObject());
        if (engine::SphereCollider* sphere = pet->myCollider.Get()) sphere->SetEnabled(true);
        if (engine::Rigidbody* body = pet->rb.Get()) {
            body->SetUseGravity(true);
            body->SetIsKinematic(false);
        }
    }
    animalObject = {};
    addHeart();
    animal = {};
    if (HoverFeedback* feedback = hoverFeedback.Get()) feedback->canHover = true;
}

void ToyBase::EquipedUpdate() {
    Probe(12, true);
    equipedTimer += engine::Time::deltaTime();
    if (equipedTimer >= timeInToy) {
        BeginRemove();
        // Left at 0 for the next pet, whose stay would otherwise end on its first frame.
        equipedTimer = 0;
    }
}

void ToyBase::RemovedUpdate() {
    Probe(13, true);
    // While the toy is Removed, EquipToy and ContactPet both refuse, so the pet just set down
    // can't be taken in again before this step has run.
    state = ToyState::Empty;
}

// ---- 14 to 17 ----

void ToyBase::Update() {
    Probe(14, true);
    switch (state) {
    case ToyState::Equipping:
        Equiping();
        break;
    case ToyState::Equipped:
        EquipedUpdate();
        break;
    case ToyState::Removing:
        Removing();
        break;
    case ToyState::Removed:
        RemovedUpdate();
        break;
    default:
        break;
    }
}

void ToyBase::OnTouch(const DarnTouchRef& touch) {
    Probe(15, true);
    // animal is set from EquipToy to EndRemove, so a tap doesn't reach the hover during either
    // jump or the stay.
    if (animal.Get() != nullptr || !useHoverFeedback) return;
    if (HoverFeedback* feedback = hoverFeedback.Get()) feedback->HoldByTouch(touch);
}

void ToyBase::OnCollisionEnter(const engine::Collision& collision) {
    Probe(16, true);
    AnimalBehaviour* pet = ContactPet(collision);
    if (pet == nullptr) return;
    jump = pet->state() != AnimalState::GetBackUp;
    EquipToy(pet, true);
}

void ToyBase::OnCollisionStay(const engine::Collision& collision) {
    // Catches a pet that was refused when the contact began and is still touching, for example
    // because the toy held another pet then.
    Probe(17, true);
    AnimalBehaviour* pet = ContactPet(collision);
    if (pet == nullptr) return;
    // A pet still getting back up jumps all the same without squatting (EquipToy clears it).
    jump = true;
    EquipToy(pet, true);
}

// ---- the heart ----

void ToyBase::addHeart() {
    if (selfEquipped) return;
    BQUtils::TrackAddHeart(BQUtils::GetHeartType::PlayMainToy, 1);
    if (CommonUI* hud = CommonUI::Instance()) {
        const World* room = World::instance();
        // The heart's position is relative to the camera along x: a toy at x 12 with the camera at
        // 9 sends it from 3. Without a room the camera counts as 0.
        const float cameraX = room ? room->cameraX() : 0.0f;
        hud->AddHeart2(1, transform()->position() - Vector3{cameraX, 0.0f, 0.0f}, 20);
    }
}
