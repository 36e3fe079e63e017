#pragma once
// The treadmill: a dropped pet runs on the belt at once; each tap speeds it up (pitch, a tap sound and
// faster animations) until the fifth step throws the pet off to the left. A pet that walked on stands
// still until a tap starts the belt. The throw hands the pet to its physics: no cooldown, and the toy
// keeps its handles to the pet, which read as absent once the pet is gone. Main thread.
#include "engine/skeleton/AnimationState.h"
#include "engine/task/Task.h"
#include "room_objects/ToyBase.h"

class AnimationListTreadmill;

class ToyTreadmill : public ToyBase {
public:
    static const engine::FieldTable& Fields();

    engine::ComponentHandle<AnimationListTreadmill> animList;
    int clickLimit = 4;
    bool isMaxSpeed = false;
    bool canRemove = false;

    void Awake() override;
    void BeginToyAnimation() override;
    void StopToyAnimation() override;
    void updateAnimalDirection() override;
    void EndEquip() override;
    void BeginRemove() override;
    void EndRemove() override;
    void EquipedUpdate() override;
    void OnTouch(const DarnTouchRef& touch) override;
    using ToyBase::OnTouch;

    void StopAllRunSound();
    void BeginAnimalAnimation();
    // The throw off the belt.
    void RemoveWithForce();
    // One speed level more (a tap, or the start of a dropped pet's run); the fifth throws.
    void IncreaseSpeed();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Task StartBegin();
    void SetBeltSpeed(float scale);
    void SetPetSpeed(float scale);

    engine::AnimationState::ListenerId m_completeListener{};
    bool m_listening = false;
};
