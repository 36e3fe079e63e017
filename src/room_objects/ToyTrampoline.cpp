// The trampoline's bounces and tricks.
#include "room_objects/ToyTrampoline.h"

#include "engine/animator/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "shell/Common.h"
#include "world/AnimalBehaviour.h"
#include "world/World.h"

using engine::Vector3;

const engine::FieldTable& ToyTrampoline::Fields() {
    using T = ToyTrampoline;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Inherit<ToyBase>()
                                            .Add("TrampolineObject", &T::TrampolineObject)
                                            .Add("jumpCount", &T::jumpCount)
                                            .Add("trampolineJumpSpeed", &T::trampolineJumpSpeed)
                                            .Add("trampolineJumpHeight", &T::trampolineJumpHeight)
                                            .Add("bonusJumpHeight", &T::bonusJumpHeight)
                                            .Add("trampolineAnimation", &T::trampolineAnimation);
    return t;
}

void ToyTrampoline::Awake() {
    // A pet's stay runs through EndEquip, which lifts the pet and makes the first take-off, then
    // EquipedUpdate, which turns each landing into the next take-off. BeginRemove and EndRemove
    // undo what EndEquip set up.
    Probe(1, false);
    state = ToyState::Empty;
    jumpState = AnimalJumpState::InAir;
    // StartJump looks the stored trick up here to get its angle in degrees; None has no entry, so
    // it leaves bonusRotation as it was.
    bonusPairs = {{BonusAction::Rotate180, 180}, {BonusAction::Rotate360, 360}, {BonusAction::RotateNegative360, -360}, {BonusAction::Rotate720, 720}};
    bonusAction = BonusAction::None;
}

void ToyTrampoline::IgnorePet(bool ignore) {
    AnimalBehaviour* pet = Pet();
    engine::Collider* own = myCollider.Get();
    engine::Collider* petCollider = pet ? pet->myCollider.Get() : nullptr;
    if (own && petCollider) engine::Physics::IgnoreCollision(petCollider, own, ignore);
}

void ToyTrampoline::EndEquip() {
    ToyBase::EndEquip();
    Probe(8, false);
    AnimalBehaviour* pet = Pet();
    if (pet == nullptr) return;
    // The pet's path is set by hand on every frame, so contact with the trampoline's own collider
    // is switched off until EndRemove.
    IgnorePet(true);
    if (engine::SphereCollider* sphere = pet->myCollider.Get()) sphere->SetEnabled(true);
    // The pet turns about its middle, not its feet.
    pet->transform()->SetPosition(pet->transform()->position() + transform()->up() * kPivotLift);
    // The first child goes down by as much as the root went up, so the pet looks unmoved while the
    // point it turns about is now 0.6 higher. BeginRemove has to reverse both shifts.
    if (engine::Transform* first = pet->transform()->childCount() > 0 ? pet->transform()->GetChild(0) : nullptr)
        first->SetLocalPosition(Vector3::up() * -kPivotLift);
    StartJump();
}

void ToyTrampoline::StartJump() {
    Common::PlaySoundEffect3D(gameObject(), "Main:016", false, 1, 20, 1, 0, 0);
    rotate = false;
    currentRotation = 0;
    finalJumpHeight = trampolineJumpHeight;
    // A half turn spans two bounces. The first aims from 0 to 180 degrees and stores Rotate180 in
    // prevBonusAction; the second starts at -180, the same pose, and ends at 0, so the pet lands
    // upright.
    if (prevBonusAction == BonusAction::Rotate180) {
        // The second half of a half turn.
        currentRotation = -180;
        // This replaces a trick tapped during the first half, as the pet would otherwise stay
        // upside down.
        bonusAction = BonusAction::Rotate180;
    }
    for (const auto& [action, degrees] : bonusPairs)
        if (action == bonusAction) bonusRotation = float(degrees);
    AnimalBehaviour* pet = Pet();
    if (bonusAction != BonusAction::None) {
        // Clearing the marker after the second half keeps the half turn from repeating; for the
        // other tricks the stored value has no effect.
        prevBonusAction = prevBonusAction == BonusAction::Rotate180 ? BonusAction::None : bonusAction;
        if (pet) pet->EnableRotation();
        bonusAction = BonusAction::None;
        rotate = true;
        finalJumpHeight += bonusJumpHeight;
        // The trick's own take-off counts as the first of the new series, since the counter goes
        // up to 1 below.
        jumpCounter = 0;
    }
    if (engine::Animator* anim = animator.Get(); anim && !trampolineAnimation.empty()) anim->Play(trampolineAnimation);
    if (AnimalAnimationsList* list = pet ? pet->animList.Get() : nullptr) {
        pet->ResetTrack(list->TrackEmotion);
        pet->ResetTrack(list->TrackMovement);
        if (pet->animController && !pet->isAnimationBaked) {
            pet->animController->PlayAni(list->Squat, false);
            pet->animController->AddToPlaySequence(list->InTheAir, true, 0, 1);
        }
    }
    // With jumpCount 5 and a counter starting at 0, five take-offs see 0 to 4 and the sixth sees 5
    // and starts the removal.
    if (jumpCounter >= jumpCount) {
        BeginRemove();
        jumpCounter = 0;
    }
    ++jumpCounter;
}

bool ToyTrampoline::AnimateJump(Vector3 _startPos, Vector3 _endPos) {
    AnimalBehaviour* pet = Pet();
    if (pet == nullptr) return false;
    engine::Transform* t = pet->transform();
    const Vector3 up = transform()->up() * kPivotLift;
    // The phase runs from 0 at take-off to 1 at landing, whatever the frame rate.
    jumpAnimPhase += engine::Time::deltaTime() * trampolineJumpSpeed;
    t->SetPosition(World::Parabola(_startPos, _endPos, finalJumpHeight, jumpAnimPhase) + up);
    if (rotate) {
        // Halfway through a Rotate360 the angle is 0.5 * 360 + 0 = 180; halfway through the second
        // part of a half turn it is 0.5 * 180 - 180 = -90.
        const engine::Quaternion to = engine::Quaternion::Euler({0, 0, jumpAnimPhase * bonusRotation + currentRotation});
        // The blend factor is twice the phase, so the pet eases from its present rotation into the
        // turn and the factor reaches 1 at mid-bounce.
        t->SetRotation(engine::Quaternion::Slerp(t->rotation(), to, jumpAnimPhase * 2));
    }
    if (jumpAnimPhase < 1) return false;
    // The last frame can overshoot phase 1, so the pet is put exactly on the landing point.
    t->SetPosition(_endPos + up);
    return true;
}

void ToyTrampoline::EquipedUpdate() {
    Probe(12, false);
    const Vector3 snap = SnapPosition();
    // Start and end are the same point, so the bounce goes straight up and down.
    if (!AnimateJump(snap, snap)) return;
    jumpAnimPhase = 0;
    StartJump();
    // This test has to follow StartJump, which decides whether the new bounce turns. A plain one
    // begins upright, clearing what is left of the last trick.
    if (!rotate)
        if (AnimalBehaviour* pet = Pet()) pet->transform()->SetRotation(engine::Quaternion::identity());
}

// The trick is only stored here and the bounce under way goes on unchanged; a further tap before
// the take-off replaces the choice.
void ToyTrampoline::OnTouch(const DarnTouchRef& touch) {
    ToyBase::OnTouch(touch);
    Probe(15, false);
    // Rotate360, Rotate720, RotateNegative360 or Rotate180, for the next take-off.
    bonusAction = BonusAction(engine::Random::Shared().Range(0, 4));
}

void ToyTrampoline::BeginRemove() {
    ToyBase::BeginRemove();
    Probe(9, false);
    jumpAnimPhase = 0;
    AnimalBehaviour* pet = Pet();
    if (pet == nullptr) return;
    pet->transform()->SetPosition(pet->transform()->position() - transform()->up() * kPivotLift);
    if (engine::Transform* first = pet->transform()->childCount() > 0 ? pet->transform()->GetChild(0) : nullptr)
        first->SetLocalPosition({});
    pet->DisableRotation();
}

void ToyTrampoline::EndRemove() {
    Probe(11, false);
    // IgnorePet finds the collider through Pet(), so contact is restored ahead of the base class's
    // part.
    IgnorePet(false);
    ToyBase::EndRemove();
}
