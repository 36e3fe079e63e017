// The treadmill's run, its speed levels by tap and the throw.
#include "room_objects/ToyTreadmill.h"

#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "room_objects/HoverFeedback.h"
#include "shell/Common.h"
#include "world/AnimalBehaviour.h"
#include "world/AnimationLists.h"
#include "world/World.h"

using engine::Vector3;

namespace {

constexpr const char* kRunSound = "Main:010";
// The throw: to the left and up.
constexpr Vector3 kThrow{-1.5f * 4.5f, 1.1f * 4.5f, 0.0f};

} // namespace

const engine::FieldTable& ToyTreadmill::Fields() {
    using T = ToyTreadmill;
    static const engine::FieldTable t =
        engine::FieldTable::Of<T>().Inherit<ToyBase>().Add("animList", &T::animList).Add("clickLimit", &T::clickLimit);
    return t;
}

void ToyTreadmill::Awake() {
    Probe(1, false);
    state = ToyState::Empty;
    clickCounter = 0;
    jumpState = AnimalJumpState::InAir;
    isMaxSpeed = false;
}

void ToyTreadmill::Start() {
    // A list set by the template is kept; the search through the children is only the fallback.
    if (!animList.Get()) animList = engine::ComponentHandle<AnimationListTreadmill>(gameObject()->GetComponentInChildren<AnimationListTreadmill>());
    if (AnimationListTreadmill* list = animList.Get()) {
        // The skeleton is initialised first because the list's Init and the state read below come
        // after it.
        if (engine::SkeletonAnimation* skeleton = list->skeleton.Get()) skeleton->Initialize();
        animController = list->Init();
        // A belt animation that completes after the stay time lets the pet off.
        engine::SkeletonAnimation* skeleton = list->skeleton.Get();
        if (engine::AnimationState* anim = skeleton ? skeleton->state() : nullptr) {
            // The listener holds a handle instead of a bare pointer, so an event that arrives
            // after the toy is gone finds nothing and does no work.
            engine::ComponentHandle<ToyTreadmill> self(this);
            m_completeListener = anim->AddListener([self](const engine::AnimationEvent& e) {
                ToyTreadmill* me = self.Get();
                if (me && e.type == engine::AnimationEventType::Complete && me->equipedTimer >= me->timeInToy) me->canRemove = true;
            });
            m_listening = true;
        }
    }
    StopToyAnimation();
}

void ToyTreadmill::OnDestroy() {
    AnimationListTreadmill* list = animList.Get();
    engine::SkeletonAnimation* skeleton = list ? list->skeleton.Get() : nullptr;
    // The list, skeleton and state are looked up afresh because they may be gone before the toy;
    // the listener is removed only if Start added it.
    if (m_listening && skeleton && skeleton->state()) skeleton->state()->RemoveListener(m_completeListener);
    m_listening = false;
}

void ToyTreadmill::SetBeltSpeed(float scale) {
    if (AnimationListTreadmill* list = animList.Get(); list && list->TrackMovement) list->TrackMovement->setTimeScale(scale);
}

void ToyTreadmill::SetPetSpeed(float scale) {
    AnimalBehaviour* pet = Pet();
    if (AnimalAnimationsList* list = pet ? pet->animList.Get() : nullptr; list && list->TrackMovement && pet->animController)
        list->TrackMovement->setTimeScale(scale);
}

void ToyTreadmill::StopAllRunSound() { Common::StopSoundEffect3D(gameObject(), -1); }

void ToyTreadmill::StopToyAnimation() {
    Probe(3, false);
    StopAllRunSound();
    if (AnimationListTreadmill* list = animList.Get(); list && animController) animController->PlayAni(list->Idle, true);
}

void ToyTreadmill::BeginToyAnimation() {
    Probe(2, false);
    if (AnimationListTreadmill* list = animList.Get(); list && animController) animController->PlayAni(list->RunNormal, true);
    // The belt goes back to its normal rate here, and IncreaseSpeed raises it from there.
    SetBeltSpeed(1);
    StopAllRunSound();
}

void ToyTreadmill::updateAnimalDirection() {
    Probe(7, false);
    if (AnimalBehaviour* pet = Pet()) pet->updateAnimalDirection(false);
}

void ToyTreadmill::BeginAnimalAnimation() {
    if (AnimalBehaviour* pet = Pet())
        if (AnimalAnimationsList* list = pet->animList.Get()) {
            pet->ResetTrack(list->TrackEmotion);
            pet->ResetTrack(list->TrackMovement);
            pet->PlayAnimation(list->WalkRight);
        }
    if (AnimationListTreadmill* list = animList.Get(); list && animController) animController->PlayAni(list->RunNormal, true);
    SetBeltSpeed(1);
}

void ToyTreadmill::EndEquip() {
    ToyBase::EndEquip();
    Probe(8, false);
    StartCoroutine(StartBegin());
}

engine::Task ToyTreadmill::StartBegin() {
    // The equip type is read only after this wait, so a change from Auto to Force made by a tap in
    // the meantime counts.
    if (beginPlayAnimalDuration > 0) co_await engine::WaitForSeconds(beginPlayAnimalDuration);
    if (equipType == EquipType::Force) {
        clickCounter = 0;
        isMaxSpeed = false;
        BeginToyAnimation();
        BeginAnimalAnimation();
        // A dropped pet takes step 1 without a tap. Three taps then bring it to step 4, and the
        // fourth tap throws it.
        IncreaseSpeed();
        Common::PlaySoundEffect3D(gameObject(), kRunSound, true, 1, 20, 1, 0, 0);
    }
    // Both equip types begin locked in: BeginRemove does nothing until EquipedUpdate or the belt's
    // listener sets canRemove.
    canRemove = false;
}

void ToyTreadmill::OnTouch(const DarnTouchRef& touch) {
    ToyBase::OnTouch(touch);
    Probe(15, false);
    // The base class still gets every touch, but only one on an equipped pet changes the speed.
    if (state != ToyState::Equipped) return;
    // With the count back at 0, the IncreaseSpeed call below makes this same tap step 1. The type
    // becomes Force, so later taps skip this block and keep their progress.
    if (equipType == EquipType::Auto) {
        // The player takes over a pet that only stood on the belt.
        clickCounter = 0;
        isMaxSpeed = false;
        BeginToyAnimation();
        BeginAnimalAnimation();
        equipType = EquipType::Force;
        equipedTimer = 0;
    }
    IncreaseSpeed();
}

void ToyTreadmill::IncreaseSpeed() {
    // The step is counted even when the missing belt track or controller makes the method return
    // just below.
    ++clickCounter;
    AnimationListTreadmill* list = animList.Get();
    if (list == nullptr || list->TrackMovement == nullptr || !animController) return;
    // Each step restarts the stay time, so a pet that is tapped often enough does not leave by the
    // timer.
    equipedTimer = 0;
    // This is tested before the switch, so step 4 only arms the throw and the step after it
    // carries it out.
    if (isMaxSpeed) {
        RemoveWithForce();
        return;
    }
    engine::GameObject* self = gameObject();
    AnimalBehaviour* pet = Pet();
    switch (clickCounter) {
    case 1:
        Common::SetSoundEffectPitch3D(self, 0, 1.0f);
        Common::PlaySoundEffect("Main:011");
        SetPetSpeed(1.5f);
        break;
    case 2: {
        // With clickLimit 4 this is 1.2 / 4 * 2 + 1.5 = 2.1. The limit must not be zero, and here
        // it shapes only this scale: the number of steps is fixed by the switch.
        const float scale = 1.2f / float(clickLimit) * 2 + 1.5f;
        Common::SetSoundEffectPitch3D(self, 0, 1.1f);
        Common::PlaySoundEffect("Main:012");
        SetBeltSpeed(scale);
        SetPetSpeed(scale);
        break;
    }
    case 3:
        Common::SetSoundEffectPitch3D(self, 0, 1.2f);
        Common::PlaySoundEffect("Main:013");
        SetBeltSpeed(2);
        animController->AddToPlaySequence(list->RunCrazy, true, 0, 1);
        // The pet changes from a sped-up walk to a gallop, so its tracks are cleared and its rate
        // returns to 1 before the new animation starts.
        if (AnimalAnimationsList* petList = pet ? pet->animList.Get() : nullptr) {
            pet->ResetTrack(petList->TrackEmotion);
            pet->ResetTrack(petList->TrackMovement);
            SetPetSpeed(1);
            pet->PlayAnimation(petList->GalopRun);
        }
        break;
    case 4:
        Common::SetSoundEffectPitch3D(self, 0, 1.3f);
        Common::PlaySoundEffect("Main:014");
        isMaxSpeed = true;
        SetBeltSpeed(2);
        animController->AddToPlaySequence(list->RunSmoke, true, 0, 1);
        break;
    default:
        break;
    }
}

void ToyTreadmill::EquipedUpdate() {
    Probe(12, false);
    equipedTimer += engine::Time::deltaTime();
    // An Auto pet may leave as soon as its time is up. For a Force pet BeginRemove is called again
    // on each frame and returns early until a belt animation completes and the listener sets
    // canRemove, so the run ends with a finished belt cycle.
    if (equipedTimer >= timeInToy) {
        if (equipType == EquipType::Auto) canRemove = true;
        BeginRemove();
    }
}

void ToyTreadmill::BeginRemove() {
    Probe(9, false);
    // The check comes before the base class is called, so a refused removal leaves the toy, the
    // pet and the run as they were.
    if (!canRemove) return;
    ToyBase::BeginRemove();
    SetPetSpeed(1);
    StopToyAnimation();
    clickCounter = 0;
    equipedTimer = 0;
}

void ToyTreadmill::EndRemove() {
    ToyBase::EndRemove();
    Probe(11, false);
    StopToyAnimation();
    StopAllRunSound();
}

// The throw does not go through BeginRemove, so canRemove cannot hold it back. It therefore frees
// the pet, its collider and the toy's hover and drop settings itself, then resets the run's
// counters.
void ToyTreadmill::RemoveWithForce() {
    addHeart();
    AnimalBehaviour* pet = Pet();
    if (pet) pet->ShowShadow();
    if (HoverFeedback* feedback = hoverFeedback.Get()) feedback->canHover = true;
    SetDropColliderEnabled(true);
    if (pet != nullptr) {
        pet->SetEnabled(true);
        const World* room = World::instance();
        engine::GameObject* parent = room ? room->gameParent.Get() : nullptr;
        // The pet has to leave the toy's hierarchy before physics moves it; it goes under the
        // room's gameParent, or has no parent when there is no room.
        pet->transform()->SetParent(parent ? parent->transform() : nullptr, true);
        if (engine::SphereCollider* sphere = pet->myCollider.Get()) sphere->SetEnabled(true);
        pet->EnableRagdoll();
        pet->EnableRotation();
        pet->delayFrame = true;
        // VelocityChange ignores mass, so a heavy and a light pet both gain (-6.75, 4.95, 0).
        if (engine::Rigidbody* body = pet->rb.Get()) body->AddForce(kThrow, engine::ForceMode::VelocityChange);
        // Without this the pet could catch on the treadmill's own collider as it takes off.
        if (engine::Collider* own = myCollider.Get(); own && pet->myCollider.Get())
            engine::Physics::IgnoreCollision(pet->myCollider.Get(), own, true);
    }
    state = ToyState::Removed;
    SetPetSpeed(1);
    StopToyAnimation();
    if (pet != nullptr)
        if (AnimalAnimationsList* list = pet->animList.Get()) {
            // The face animation needs a live controller, so a pet with a baked animation gets
            // only the Idle below.
            if (pet->animController && !pet->isAnimationBaked) pet->animController->PlayAni(list->EyesClose, false);
            pet->PlayAnimation(list->Idle);
        }
    clickCounter = 0;
    isMaxSpeed = false;
    // It settles by itself; the frame's hand-back does not run, so no cooldown starts.
    if (pet != nullptr) pet->SetState(AnimalState::PhysicsTakeOver);
    StopAllRunSound();
}
