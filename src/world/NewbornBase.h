#pragma once
// What a pet newborn and a Tovra newborn share: the feeding cycle (hungry, a meal from the milk bottle,
// the end of the meal, a sleep, hungry again until enough meals were taken), the short affection after
// hatching, the pop-in, the newborn skeleton's five animations and the sleep marks. Every change of the
// stage (state) and of what the newborn does (status) is saved at once under the newborn's id; a reload
// runs the saved status's and state's entry actions again, so a meal in progress is taken again and a
// sleep is slept again in full.
//
// The two kinds differ in their save keys' prefix, in what they track and hint, and in how the first
// newborn's short tutorial cycle ends; those are the hooks below. Main thread only.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/skeleton/TrackEntry.h"
#include "room_objects/DarnTouch.h"
#include "world/RigAnimationsController.h"

namespace engine {
class FieldTable;
class SkeletonAnimation;
} // namespace engine
class MindBubble;
class Timer;
class ZZZ;
struct NewbornData;

// The stage: CanGrow is an egg ready to be tapped open, or a newborn ready to grow.
enum class AnimalBabyState : int {
    CantInteract = 0,
    CanInteract = 1,
    CanGrow = 2,
    ShowAffection = 3
};
// What the newborn does.
enum class AnimalBabyStatus : int {
    Sleep = 0,
    Idle = 1,
    Hungry = 2,
    Eat = 3
};
// The feeding cycle's phase; Hungry is only the value at creation.
enum class AnimalBabyEatState : int {
    Hungry = 0,
    Eating = 1,
    EatingEnd = 2,
    Sleep = 3,
    None = 4
};
using TovraBabyState = AnimalBabyState;
using TovraBabyStatus = AnimalBabyStatus;
using TovraBabyEatState = AnimalBabyEatState;

class NewbornBase : public engine::Component {
public:
    using Vector3 = engine::Vector3;

    // A meal, and the end of it, last this long.
    static constexpr float kEatSeconds = 6;
    static constexpr float kEatEndSeconds = 2;

    // The template fields both kinds share (each kind inherits them).
    static const engine::FieldTable& Fields();

    AnimalBabyState state = AnimalBabyState::CanInteract;
    AnimalBabyStatus status = AnimalBabyStatus::Idle;
    AnimalBabyEatState eatState = AnimalBabyEatState::Hungry;
    float eatStateTimer = 0;
    float sleepStateTimer = 0;
    float sleepTime = 0;
    int feedToGrowCount = 0;
    int feedToGrowCounter = 0;
    float affectionTime = 3;
    float affectionTimer = 0;
    // The pop-in scale, 0 to 1 in a quarter of a second.
    float scale = 0;

    engine::ComponentHandle<Timer> timer;
    engine::ComponentHandle<MindBubble> mindBubble;
    engine::ComponentHandle<ZZZ> zzz;
    engine::ObjectHandle newbornRig;
    engine::ObjectHandle currentRigObj;
    std::shared_ptr<RigAnimationsController> newbornAnimator;
    // Animation names of the newborn skeleton, each made a RigAni on track 0 at set-up.
    std::string newbornAwake, newbornEat, newbornSleep, newbornEatEnd, newbornSleepEnd;
    RigAni newbornAwakeAni, newbornEatAni, newbornSleepAni, newbornEatEndAni, newbornSleepEndAni;
    engine::ComponentHandle<engine::SkeletonAnimation> m_skeletonAnimation;

    void ChangeStatus(AnimalBabyStatus next);
    virtual void ChangeState(AnimalBabyState next);
    // Ready to grow: CanGrow, Idle, and the cycle stops.
    void NewbornCanGrow();
    virtual void OnTouch(const DarnTouchRef& touch) = 0;

    // The save key of a field of this newborn: the kind's prefix, the field, the id.
    std::string Key(const std::string& field) const;
    // The newborn row of the room's next free id of this kind, the index clamped into the rows.
    static const NewbornData* RowFor(int nextId);

protected:
    virtual int RecordId() const = 0;
    virtual std::string KeyPrefix() const = 0;
    // The hooks of the two kinds.
    virtual void PlayIdle() = 0;
    virtual void MealTips() {}
    virtual void ReportCanGrow() {}
    // The end of a meal's end: the tutorial's short cycle or the sleep.
    virtual void EatingEndDone() = 0;

    // The animation of that name on the controller's skeleton, on track 0; one the rig lacks plays nothing.
    static RigAni TrackZeroRef(RigAnimationsController& controller, engine::SkeletonAnimation* skeleton, const std::string& name);
    // Controller and the five animations on the newborn skeleton.
    void MakeNewbornAnimations();
    // Reads the counters and stage saved under the newborn's id.
    void ReadSaved(AnimalBabyState defaultState);
    void PopIn(float dt);
    // The cycle's per-frame work: affection, then the meal, its end and the sleep.
    void NewbornStep(float dt);
    // The room's milk bottle shows while any hatched newborn exists.
    static void RefreshBottle();
    void PlayNewborn(const RigAni& ani, bool loop);
};
