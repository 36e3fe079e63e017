// The skate's ride, driven by its animator and the clips' events.
#include "room_objects/ToySkate.h"

#include "engine/animator/Animator.h"
#include "engine/core/Random.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "room_objects/ToyAnimationEventSkate.h"
#include "shell/Common.h"
#include "world/AnimalBehaviour.h"
#include "world/AnimationLists.h"

using engine::Vector3;

namespace {
// BeginToyAnimation starts this sound and EquipedUpdate starts it again whenever it has run out.
constexpr const char* kRideSound = "Main:008";
}

const engine::FieldTable& ToySkate::Fields() {
    using T = ToySkate;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Inherit<ToyBase>()
                                            .Add("maxCyclesForced", &T::maxCyclesForced)
                                            .Add("maxCyclesAuto", &T::maxCyclesAuto)
                                            .Add("animList", &T::animList)
                                            .Add("skateboard", &T::skateboard)
                                            .Add("defaultIdle", &T::defaultIdle)
                                            .Add("tricks", &T::tricks);
    return t;
}

void ToySkate::Awake() {
    Probe(1, false);
    state = ToyState::Empty;
    jumpState = AnimalJumpState::InAir;
    engine::GameObject* rig = rigObject.Get();
    // The handle stays empty when there is no rig or the rig carries no relay. The ride then still
    // starts, but no cycles are counted, so neither IsAnimCycleCompleted nor EquipedUpdate ends
    // it.
    animationEvent = engine::ComponentHandle<ToyAnimationEventSkate>(rig ? rig->GetComponent<ToyAnimationEventSkate>() : nullptr);
}

void ToySkate::OnEnable() {
    if (state == ToyState::Equipped) BeginToyAnimation();
}

void ToySkate::StopAllSounds() { Common::StopSoundEffect3D(gameObject(), -1); }

void ToySkate::ClearRelayFlags() {
    if (ToyAnimationEventSkate* relay = animationEvent.Get()) relay->Reset();
}

void ToySkate::BeginToyAnimation() {
    Probe(2, false);
    engine::Animator* anim = animator.Get();
    if (anim == nullptr) return;
    anim->Play("skate_begin");
    Common::PlaySoundEffect3D(gameObject(), kRideSound, false, 1, 20, 1, 0, 0);
}

void ToySkate::StopToyAnimation() {
    Probe(3, false);
    if (engine::Animator* anim = animator.Get()) anim->Play("skate_end");
    StopAllSounds();
}

void ToySkate::BeginEquip(engine::GameObject* obj) {
    Probe(5, false);
    ClearRelayFlags();
    ToyBase::BeginEquip(obj);
}

void ToySkate::EndEquip() {
    ToyBase::EndEquip();
    Probe(8, false);
    RaiseAnimalPivot();
    BeginToyAnimation();
    BeginAnimalAnimation();
}

// The pet goes up along the toy's up axis and its first child goes down by the same amount, so the
// body rises while the picture stays put. With an upright, unscaled pet at y 1.0, the body moves
// to 1.6 and the child at -0.6 is still drawn at 1.0.
void ToySkate::RaiseAnimalPivot() {
    AnimalBehaviour* pet = Pet();
    if (pet == nullptr) return;
    pet->transform()->SetPosition(pet->transform()->position() + transform()->up() * kPivotLift);
    if (pet->transform()->childCount() > 0) pet->transform()->GetChild(0)->SetLocalPosition(Vector3::up() * -kPivotLift);
}

// Undoes RaiseAnimalPivot. The child's local position is set to zero, not to a remembered value,
// so an offset it had before the ride is not kept.
void ToySkate::LowerAnimalPivot() {
    AnimalBehaviour* pet = Pet();
    if (pet == nullptr) return;
    pet->transform()->SetPosition(pet->transform()->position() - transform()->up() * kPivotLift);
    if (pet->transform()->childCount() > 0) pet->transform()->GetChild(0)->SetLocalPosition({});
}

void ToySkate::BeginAnimalAnimation() {
    if (AnimalBehaviour* pet = Pet())
        if (AnimalAnimationsList* list = pet->animList.Get()) pet->PlayAnimation(list->ToungeOut);
}

void ToySkate::EquipedUpdate() {
    Probe(12, false);
    ToyAnimationEventSkate* relay = animationEvent.Get();
    // The sound is kept going by hand until the relay raises isStopSoundEffect. Without a relay it
    // is not started again.
    if (!Common::IsPlayingSoundEffect3D(gameObject(), 0) && relay && !relay->isStopSoundEffect)
        Common::PlaySoundEffect3D(gameObject(), kRideSound, false, 1, 20, 1, 0, 0);
    if (AnimalBehaviour* pet = Pet()) {
        // It rides the board.
        const engine::Transform* board = skateboard.Get();
        const Vector3 up = board ? board->up() : transform()->up();
        // The position is built afresh from the snap point each time, so the lift does not add up
        // over frames. Using the board's own up axis makes the lift lean with the board.
        pet->transform()->SetPosition(SnapPosition() + up * kPivotLift);
        if (const engine::Transform* snap = toySnapPosition.Get()) pet->transform()->SetRotation(snap->rotation());
    }
    // This flag, not the cycle count, sends the pet out, so "skate_end" can play to its last event
    // first.
    if (relay && relay->isCycleCompleted) {
        BeginRemove();
        relay->isCycleCompleted = false;
    }
}

void ToySkate::Update() {
    ToyBase::Update();
    Probe(14, false);
    IsAnimCycleCompleted(equipType == EquipType::Force ? maxCyclesForced : maxCyclesAuto);
}

// Ends the ride's animation but leaves the pet seated. With a limit of 1, a count of 0 returns and
// a count of 1 goes on. The count is zeroed so that the next Update does not start "skate_end"
// over.
void ToySkate::IsAnimCycleCompleted(int _maxCycles) {
    ToyAnimationEventSkate* relay = animationEvent.Get();
    if (relay == nullptr || relay->cyclesCompleted < _maxCycles) return;
    StopAllSounds();
    relay->cyclesCompleted = 0;
    StopToyAnimation();
}

// A tap during the ride switches to the longer limit and restarts the count. With a limit of 5, a
// tap after 3 cycles gives 5 more, 8 in all.
void ToySkate::OnTouch(const DarnTouchRef& touch) {
    ToyBase::OnTouch(touch);
    Probe(15, false);
    if (state == ToyState::Equipped) equipType = EquipType::Force;
    // Trick 0 is left out of the draw when there are several tricks, and is the value used when
    // there is one or none.
    currentTrick = tricks.size() > 1 ? engine::Random::Shared().Range(1, int(tricks.size())) : 0;
    if (engine::Animator* anim = animator.Get()) anim->SetInteger("trickNum", currentTrick);
    if (ToyAnimationEventSkate* relay = animationEvent.Get()) relay->cyclesCompleted = 0;
}

// The pivot is lowered first, so the base begins the way out with body and picture together again.
void ToySkate::BeginRemove() {
    Probe(9, false);
    LowerAnimalPivot();
    ToyBase::BeginRemove();
    StopToyAnimation();
    ClearRelayFlags();
}
