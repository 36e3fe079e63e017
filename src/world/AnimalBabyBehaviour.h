#pragma once
// A pet before it is grown: first an egg that is tapped open, then the newborn that hatched from it, on one
// object made from the baby template. The egg's countdown counts as done as soon as it was set, so an egg
// is ready on its first frame; each counted tap (at most one per half second) cracks it one stage further
// and the last one hatches it. The newborn then lives the feeding cycle (NewbornBase) until a tap grows it
// into an adult pet in its place; the first pet to grow opens the games and brings three gift boxes.
//
// The crack stage, the stage and the status are saved under the record's id, so a reload shows the egg at
// its crack stage and the newborn in its saved status. Main thread only.
#include <string>
#include <vector>

#include "engine/skeleton/TrackEntry.h"
#include "world/NewbornBase.h"
#include "world/WorldTypes.h"

class RigAttachmentChange2;
class World;

class AnimalBabyBehaviour : public NewbornBase {
public:
    static const engine::FieldTable& Fields();

    // Counted taps within this of each other count once.
    static constexpr float kTapCooldown = 0.5f;

    AnimalData animalData;
    // The life type shown now (Adult only while growing).
    AnimalLifeTypes type = AnimalLifeTypes::Egg;
    int tapToHatchCount = 3;
    int tapToHatchCounter = 0;
    float tapToHatchCooldown = 0;
    engine::ObjectHandle eggRig;
    // Animation names per crack stage (tapToHatchCount + 1 each), made RigAnis on track 0.
    std::vector<std::string> eggIdle;
    std::vector<std::string> eggHatch;
    std::vector<RigAni> eggIdleAni;
    std::vector<RigAni> eggHatchAni;
    std::shared_ptr<RigAnimationsController> eggAnimator;
    engine::TrackEntry eggJump;
    std::string skinName = "default";
    // Shown on the egg until it is ready.
    engine::ObjectHandle tips;
    engine::ComponentHandle<RigAttachmentChange2> m_rigAttachmentChange;

    // The room hands a new or loaded egg or newborn its record before its first frame.
    void SetRecord(const AnimalData& record);
    // Shows the record's life type: the egg, the newborn, or (Adult) the growth into a pet.
    void Init(const AnimalData& record);
    void ChangeType(AnimalLifeTypes lifeType);
    void ChangeState(AnimalBabyState next) override;
    void OnTouch(const DarnTouchRef& touch) override;

    // The egg's countdown in seconds for a pet id: the room's table, above 300 s the no-ads value while
    // ads are off, and the default for an id outside the table (a negative one too).
    static float HatchSeconds(const World& room, int id);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    int RecordId() const override { return animalData.id; }
    std::string KeyPrefix() const override { return ""; }
    void PlayIdle() override;
    void MealTips() override;
    void ReportCanGrow() override;
    void EatingEndDone() override;

private:
    void InitEgg();
    void InitNewborn();
    void GrowUp();
    void EggStep();
    void Hatch();
    void SetUpCountdown();
    // The egg's crack animation of the current stage, looping, unless it plays already.
    void KeepCrackPlaying();
    const RigAni* StageAni(const std::vector<RigAni>& list) const;
    void PlayEgg(const RigAni* ani, bool loop);

    bool m_hasRecord = false;
};
