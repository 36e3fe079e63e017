#pragma once
// The trampoline: the pet bounces on it, 2/3 s a bounce and 1.5 high, and leaves on the sixth take-off
// unless a tap asks for a trick, which the next take-off turns (a half turn takes two bounces) 2.5 high
// and which starts the count again. Main thread.
#include <string>
#include <utility>
#include <vector>

#include "room_objects/ToyBase.h"

enum class BonusAction : int {
    Rotate360 = 0,
    Rotate720 = 1,
    RotateNegative360 = 2,
    Rotate180 = 3,
    None = 4,
};

class ToyTrampoline : public ToyBase {
public:
    static const engine::FieldTable& Fields();

    // The pet's pivot rides this far above its feet while it bounces.
    static constexpr float kPivotLift = 0.6f;

    engine::ObjectHandle TrampolineObject;
    int jumpCount = 5;
    float trampolineJumpSpeed = 1.5f;
    float trampolineJumpHeight = 1.5f;
    float bonusJumpHeight = 1;
    float finalJumpHeight = 0;
    float bonusRotation = 0;
    float currentRotation = 0;
    float jumpAnimPhase = 0;
    int jumpCounter = 0;
    // The animator state played at each take-off (named like the template's clip).
    std::string trampolineAnimation;
    BonusAction bonusAction = BonusAction::None;
    bool rotate = false;
    std::vector<std::pair<BonusAction, int>> bonusPairs;
    BonusAction prevBonusAction = BonusAction::None;

    void Awake() override;
    void EndEquip() override;
    void BeginRemove() override;
    void EndRemove() override;
    void EquipedUpdate() override;
    void OnTouch(const DarnTouchRef& touch) override;
    using ToyBase::OnTouch;

    // One bounce's take-off.
    void StartJump();
    // One frame of a bounce between the two points; true when it is over.
    bool AnimateJump(engine::Vector3 _startPos, engine::Vector3 _endPos);

private:
    void IgnorePet(bool ignore);
};
