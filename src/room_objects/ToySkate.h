#pragma once
// The skate: the pet rides the board while the skate's animator plays "skate_begin", whose clips count
// idle cycles through the relay on the skate's rig; after one cycle (a pet that came by itself) or five
// since the last tap, "skate_end" plays and its last event sends the pet out. A tap picks a trick
// ("trickNum") for the next ride. Main thread.
#include <vector>

#include "room_objects/ToyBase.h"

class ToyAnimationEventSkate;
class AnimationListSkate;

class ToySkate : public ToyBase {
public:
    static const engine::FieldTable& Fields();

    static constexpr float kPivotLift = 0.6f;

    engine::ComponentHandle<ToyAnimationEventSkate> animationEvent;
    int maxCyclesForced = 5;
    int maxCyclesAuto = 1;
    engine::ComponentHandle<AnimationListSkate> animList;
    engine::ComponentHandle<engine::Transform> skateboard;
    std::string defaultIdle;
    // The trick clips' names; only how many there are matters to the skate.
    std::vector<std::string> tricks;
    int currentTrick = 0;

    void Awake() override;
    void BeginToyAnimation() override;
    void StopToyAnimation() override;
    void BeginEquip(engine::GameObject* obj) override;
    void EndEquip() override;
    void BeginRemove() override;
    void EquipedUpdate() override;
    void Update() override;
    void OnTouch(const DarnTouchRef& touch) override;
    using ToyBase::OnTouch;

    void RaiseAnimalPivot();
    void LowerAnimalPivot();
    void BeginAnimalAnimation();
    void IsAnimCycleCompleted(int _maxCycles);

protected:
    void OnEnable() override;

private:
    void ClearRelayFlags();
    void StopAllSounds();
};
