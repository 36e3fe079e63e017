/*
 * Runs a newborn's feeding cycle from two linked values: status, saved on every change and acted
 * on in ChangeStatus, and eatState, the phase that NewbornStep times in memory. Entering Eat or
 * Sleep sets the phase and its timer; NewbornStep counts down, then starts the meal's end, calls
 * EatingEndDone, or makes the newborn hungry or ready to grow. The animations follow these changes
 * but do not drive them, so the cycle still runs when MakeNewbornAnimations found no skeleton.
 */
#include "world/NewbornBase.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/templates/LinkFields.h"
#include "shell/Common.h"
#include "shell/SavedData.h"
#include "shell/Timer.h"
#include "world/MindBubble.h"
#include "world/World.h"
#include "world/ZZZ.h"

const engine::FieldTable& NewbornBase::Fields() {
    using T = NewbornBase;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("timer", &T::timer)
                                            .Add("mindBubble", &T::mindBubble)
                                            .Add("zzz", &T::zzz)
                                            .Add("newbornRig", &T::newbornRig)
                                            .Add("newbornAwake", &T::newbornAwake)
                                            .Add("newbornEat", &T::newbornEat)
                                            .Add("newbornSleep", &T::newbornSleep)
                                            .Add("newbornEatEnd", &T::newbornEatEnd)
                                            .Add("newbornSleepEnd", &T::newbornSleepEnd)
                                            .Add("affectionTime", &T::affectionTime);
    return t;
}

// The parts are joined without separators: field "babyState" of id 7 gives the prefix followed by
// "babyState7".
std::string NewbornBase::Key(const std::string& field) const {
    return KeyPrefix() + field + engine::NumberText::Int(RecordId());
}

const NewbornData* NewbornBase::RowFor(int nextId) {
    const World* room = World::instance();
    // Empty rows must be caught here, as the clamp below would get an upper bound of -1, under its
    // lower bound.
    if (room == nullptr || room->newbornInfo.empty()) {
        engine::LogError("Newborn: the room has no newborn rows; the newborn keeps its meals and sleep as they are");
        return nullptr;
    }
    // The row of the most recently acquired character; an id outside the rows (none acquired yet, or more
    // than the scene gives rows for) takes the nearest row rather than reading past the array.
    const int last = int(room->newbornInfo.size()) - 1;
    // With three rows, nextId 3 takes index 2, nextId 0 takes index 0 and nextId 9 takes index 2.
    // The pointer leads into the room's own rows, so it must not be kept across a change to them.
    return &room->newbornInfo[std::size_t(std::clamp(nextId - 1, 0, last))];
}

RigAni NewbornBase::TrackZeroRef(RigAnimationsController& controller, engine::SkeletonAnimation* skeleton, const std::string& name) {
    // Only this lookup yields a RigAni that can play. The fallback keeps just the name, which the
    // controller logs when asked to play it.
    if (skeleton && skeleton->skeleton() && !name.empty())
        if (auto animation = skeleton->skeleton()->data().FindAnimation(name)) return controller.AddRef(std::move(animation), 0);
    return controller.AddRef(name, 0);
}

void NewbornBase::MakeNewbornAnimations() {
    engine::GameObject* rig = newbornRig.Get();
    auto* skeleton = rig ? rig->GetComponent<engine::SkeletonAnimation>() : nullptr;
    if (skeleton == nullptr) {
        engine::LogError("Newborn: \"" + gameObject()->name() + "\" has no newborn skeleton");
        return;
    }
    m_skeletonAnimation = engine::ComponentHandle<engine::SkeletonAnimation>(skeleton);
    // Initialised before the lookups below, which need the skeleton's data to find the animations
    // by name.
    skeleton->Initialize();
    newbornAnimator = std::make_shared<RigAnimationsController>(skeleton);
    newbornAwakeAni = TrackZeroRef(*newbornAnimator, skeleton, newbornAwake);
    newbornEatAni = TrackZeroRef(*newbornAnimator, skeleton, newbornEat);
    newbornSleepAni = TrackZeroRef(*newbornAnimator, skeleton, newbornSleep);
    newbornEatEndAni = TrackZeroRef(*newbornAnimator, skeleton, newbornEatEnd);
    newbornSleepEndAni = TrackZeroRef(*newbornAnimator, skeleton, newbornSleepEnd);
}

void NewbornBase::PlayNewborn(const RigAni& ani, bool loop) {
    if (newbornAnimator) newbornAnimator->PlayAni(ani, loop);
}

void NewbornBase::RefreshBottle() {
    if (World* room = World::instance()) room->ActivateMilkBottleUI();
}

void NewbornBase::ChangeState(AnimalBabyState next) {
    state = next;
    SavedData::SetInt(Key("babyState"), int(next));
}

// The new status is stored and saved before its entry actions. Sleep can lead straight into
// NewbornCanGrow, which calls this method again with Idle; saving afterwards would overwrite that
// Idle with Sleep.
void NewbornBase::ChangeStatus(AnimalBabyStatus next) {
    if (ZZZ* marks = zzz.Get()) marks->Hide();
    status = next;
    SavedData::SetInt(Key("babyStatus"), int(next));
    switch (next) {
    case AnimalBabyStatus::Sleep:
        if (ZZZ* marks = zzz.Get()) marks->Show();
        sleepStateTimer = sleepTime;
        PlayNewborn(newbornSleepAni, true);
        // The sleep loops until the queued waking animation takes over after sleepTime.
        // sleepStateTimer counts the same span separately for the cycle itself.
        if (newbornAnimator) newbornAnimator->AddToPlaySequence(newbornSleepEndAni, false, sleepTime, 1);
        eatState = AnimalBabyEatState::Sleep;
        eatStateTimer = kEatSeconds;
        // Once enough meals were taken the sleep is cut short: with feedToGrowCount 3 and the
        // counter at 3, the newborn becomes ready to grow at once, and the nested status change
        // hides the sleep marks again.
        if (feedToGrowCounter >= feedToGrowCount) NewbornCanGrow();
        break;
    case AnimalBabyStatus::Idle:
        PlayIdle();
        break;
    case AnimalBabyStatus::Hungry:
        if (MindBubble* bubble = mindBubble.Get()) bubble->Show(MindBubbleState::BabyEat, 0, false, -1);
        PlayNewborn(newbornAwakeAni, true);
        RefreshBottle();
        break;
    case AnimalBabyStatus::Eat:
        MealTips();
        // NewbornStep stops this sound when the eating phase runs out.
        Common::PlaySoundEffect3D(gameObject(), "Main:029", true, 1, 20, 1, 0, 0);
        if (MindBubble* bubble = mindBubble.Get()) bubble->Show(MindBubbleState::Happy, 0, false, -1);
        ++feedToGrowCounter;
        SavedData::SetInt(Key("feedToGrowCounter"), feedToGrowCounter);
        PlayNewborn(newbornEatAni, true);
        eatState = AnimalBabyEatState::Eating;
        eatStateTimer = kEatSeconds;
        break;
    }
}

// CanGrow takes the newborn out of NewbornStep's timing, and None clears the Sleep phase it
// usually comes from.
void NewbornBase::NewbornCanGrow() {
    ReportCanGrow();
    ChangeState(AnimalBabyState::CanGrow);
    ChangeStatus(AnimalBabyStatus::Idle);
    eatState = AnimalBabyEatState::None;
}

// Grows by 4 a second: steps of 0.1 s give 0.4, 0.8, then 1, with the overshoot cut off. At 1 the
// transform is no longer written.
void NewbornBase::PopIn(float dt) {
    if (scale >= 1) return;
    scale = std::min(1.0f, scale + 4 * dt);
    transform()->SetLocalScale({scale, scale, scale});
}

void NewbornBase::NewbornStep(float dt) {
    if (state == AnimalBabyState::ShowAffection) {
        affectionTimer += dt;
        if (affectionTimer > affectionTime) {
            ChangeState(AnimalBabyState::CanInteract);
            ChangeStatus(AnimalBabyStatus::Hungry);
            RefreshBottle();
        }
        return;
    }
    if (state != AnimalBabyState::CanInteract) return;
    if (eatState != AnimalBabyEatState::Hungry) {
        eatStateTimer -= dt;
        // Both timers run during sleep, but the meal branch below does not react to the Sleep
        // phase, so only sleepStateTimer can end it.
        if (eatState == AnimalBabyEatState::Sleep) sleepStateTimer -= dt;
    }
    if (eatStateTimer <= 0) {
        if (eatState == AnimalBabyEatState::EatingEnd) {
            // The hook has to move eatState on, or it would be called again every frame while the
            // timer stays at or below zero.
            EatingEndDone();
        } else if (eatState == AnimalBabyEatState::Eating) {
            Common::StopSoundEffect3D(gameObject(), -1);
            PlayNewborn(newbornEatEndAni, false);
            eatState = AnimalBabyEatState::EatingEnd;
            // Six seconds of eating and two of ending put EatingEndDone about 8 s after the meal
            // began. The else keeps one frame from taking both steps.
            eatStateTimer = kEatEndSeconds;
        }
    }
    if (sleepStateTimer <= 0 && eatState == AnimalBabyEatState::Sleep) {
        if (feedToGrowCounter < feedToGrowCount) {
            // Entering Hungry leaves the phase alone, so Sleep is cleared first; otherwise the
            // expired timer would make the newborn hungry anew each frame.
            eatState = AnimalBabyEatState::None;
            ChangeStatus(AnimalBabyStatus::Hungry);
        } else {
            NewbornCanGrow();
        }
    }
}
