// The simple toys on the shipped room, each made in code around its own class: which of the frame's
// operations each toy adds to, replaces or leaves (one probe over every toy), the trampoline's bounces
// and tricks, the treadmill's run, tap levels and throw, the skate's cycles, the slide's 2D ride and
// the pendulums' pushes and side sounds. Fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ToyRoomFixture.h"
#include "app_frame/RZSound2D.h"
#include "engine/animator/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Rigidbody.h"
#include "room_objects/CollisionBase.h"
#include "room_objects/ToyAnimationEventSkate.h"
#include "room_objects/ToyShakeChair.h"
#include "room_objects/ToySkate.h"
#include "room_objects/ToySlide.h"
#include "room_objects/ToySwing.h"
#include "room_objects/ToyTrampoline.h"
#include "room_objects/ToyTreadmill.h"
#include "room_objects/ToyTumbler.h"
#include "shell/CoolDownTimer.h"
#include "shell/Common.h"
#include "shell/GameDataManager.h"
#include "tables/SoundTemplate.h"
#include "world/AnimationLists.h"
#include "world/TestRigs.h"

namespace {

using engine::Vector3;
using Calls = std::vector<ToyBase::SlotCall>;

constexpr const char* kToyHeart = R"("v1":"16","v2":"1")";

class SimpleToysTest : public roomtest::ToyRoomFixture {
protected:
    void SetUp() override {
        ToyRoomFixture::SetUp();
        if (HasFatalFailure()) return;
        pet = StartWithOnePet();
        ASSERT_NE(pet, nullptr);
    }
    // The source that plays a toy's 3D sounds.
    static engine::AudioSource* Source0(const ToyBase* toy) {
        auto sources = toy->gameObject()->GetComponents<engine::AudioSource>();
        return sources.empty() ? nullptr : sources.front();
    }
    // The clip a sound key plays (each of the toys' keys names one).
    static std::string ClipOf(const std::string& key) {
        const SoundTemplate* row = SoundTemplate::Tem(key);
        return row ? row->Name : "none for " + key;
    }
    static std::string Playing3D(const ToyBase* toy) {
        engine::AudioSource* s = Source0(toy);
        return s && s->isPlaying() && s->clip() ? s->clip()->name() : "";
    }
    AnimalBehaviour* pet = nullptr;
};

// ---- the probe ----

// Each of the seventeen operations run once on an empty toy, as: F the frame's only, FO the frame's
// then the toy's own, OF the toy's own first, O the toy's own only.
struct ProbeRow {
    const char* toy;
    std::function<ToyBase*(const std::string&)> make;
    std::vector<std::string> slots;
};

std::string Order(const Calls& calls, int slot) {
    std::string s;
    for (const auto& c : calls)
        if (c.slot == slot) s += c.frame ? "F" : "O";
    return s;
}

void RunSlot(ToyBase* toy, int slot) {
    const DarnTouchRef finger = std::make_shared<DarnTouch>(engine::Touch{}, nullptr);
    const engine::Collision nothing;
    toy->state = ToyState::Empty;
    switch (slot) {
    case 1: toy->Awake(); break;
    case 2: toy->BeginToyAnimation(); break;
    case 3: toy->StopToyAnimation(); break;
    case 4: toy->EquipToy(nullptr, true); break;
    case 5: toy->BeginEquip(nullptr); break;
    case 6: toy->JumpEnded(); break;
    case 7: toy->updateAnimalDirection(); break;
    case 8: toy->EndEquip(); break;
    case 9: toy->BeginRemove(); break;
    case 10: toy->Removing(); break;
    case 11: toy->EndRemove(); break;
    case 12: toy->EquipedUpdate(); break;
    case 13: toy->RemovedUpdate(); break;
    case 14: toy->Update(); break;
    case 15: toy->OnTouch(finger); break;
    case 16: toy->OnCollisionEnter(nothing); break;
    case 17: toy->OnCollisionStay(nothing); break;
    }
    toy->state = ToyState::Empty;
}

TEST_F(SimpleToysTest, EachToyRunsTheFramesOperationsBeforeAfterOrInsteadOfItsOwn) {
    auto made = [](auto tag) {
        using T = typename decltype(tag)::type;
        return [](const std::string& name) -> ToyBase* { return MakeToy<T>(ToyType::Box, 0, -2, name); };
    };
    const std::vector<std::string> frame(17, "F");
    const std::vector<ProbeRow> rows = {
        {"frame", made(std::type_identity<ToyBase>{}), frame},
        {"treadmill", made(std::type_identity<ToyTreadmill>{}), {"O", "O", "O", "F", "F", "F", "O", "FO", "O", "F", "FO", "O", "F", "F", "FO", "F", "F"}},
        {"trampoline", made(std::type_identity<ToyTrampoline>{}), {"O", "F", "F", "F", "F", "F", "F", "FO", "FO", "F", "OF", "O", "F", "F", "FO", "F", "F"}},
        {"skate", made(std::type_identity<ToySkate>{}), {"O", "O", "O", "F", "OF", "F", "F", "FO", "OF", "F", "F", "O", "F", "FO", "FO", "F", "F"}},
        {"slide", made(std::type_identity<ToySlide>{}), {"F", "F", "F", "F", "OF", "F", "F", "FO", "O", "F", "OF", "O", "F", "F", "FO", "F", "F"}},
    };
    std::vector<ProbeRow> all = rows;
    const std::vector<std::string> pendulum = {"F", "F", "F", "F", "F", "F", "F", "FO", "FO", "F", "F", "FO", "F", "FO", "FO", "F", "F"};
    all.push_back({"swing", made(std::type_identity<ToySwing>{}), pendulum});
    all.push_back({"shake chair", made(std::type_identity<ToyShakeChair>{}), pendulum});
    all.push_back({"tumbler", made(std::type_identity<ToyTumbler>{}), pendulum});
    for (const ProbeRow& row : all) {
        ToyBase* toy = row.make(row.toy);
        Step();
        Calls calls;
        toy->probe = &calls;
        for (int slot = 1; slot <= 17; ++slot) {
            calls.clear();
            RunSlot(toy, slot);
            EXPECT_EQ(Order(calls, slot), row.slots[std::size_t(slot - 1)]) << row.toy << " slot " << slot;
        }
        toy->probe = nullptr;
        engine::GameObject::Destroy(toy->gameObject());
        Step();
    }
}

// ---- trampoline ----

TEST_F(SimpleToysTest, TheTrampolineBouncesFiveTimesAndLeavesOnTheSixthTakeOff) {
    auto* toy = MakeToy<ToyTrampoline>(ToyType::Trampoline, 0, -2, "Trampoline");
    Step();
    DropOn(pet, toy);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 3));
    const float snapY = toy->toySnapPosition->position().y;
    EXPECT_EQ(toy->jumpCounter, 1);
    // Each bounce 2/3 s, 1.5 high above the snap point (the pet's pivot rides 0.6 above its feet).
    int frames = 0;
    float top = -1e9f;
    std::vector<int> takeOffs;
    int counter = toy->jumpCounter;
    while (toy->state == ToyState::Equipped && frames < 600) {
        Step();
        ++frames;
        top = std::max(top, pet->transform()->position().y);
        if (toy->jumpCounter != counter) takeOffs.push_back(frames);
        counter = toy->jumpCounter;
    }
    ASSERT_EQ(toy->state, ToyState::Removing);
    ASSERT_EQ(takeOffs.size(), 5u);
    EXPECT_NEAR(takeOffs.back(), 200, 2);
    for (std::size_t i = 1; i < takeOffs.size(); ++i) EXPECT_NEAR(takeOffs[i] - takeOffs[i - 1], 40, 1);
    EXPECT_NEAR(top, snapY + 1.5f + ToyTrampoline::kPivotLift, 0.01);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Empty, 3));
    EXPECT_EQ(Events("getHeart", kToyHeart), 1);
    EXPECT_EQ(pet->state(), AnimalState::Walking);
}

TEST_F(SimpleToysTest, ATapMakesTheNextBounceATrickTwoAndAHalfHighAndAHalfTurnTakesTwoBounces) {
    auto* toy = MakeToy<ToyTrampoline>(ToyType::Trampoline, 0, -2, "Trampoline");
    Step();
    DropOn(pet, toy);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 3));
    // The next take-off: the bounce's phase starts again.
    auto nextTakeOff = [&] {
        return RunUntil([&] { return toy->jumpAnimPhase >= 0.9f; }, 1) && RunUntil([&] { return toy->jumpAnimPhase < 0.1f; }, 0.2);
    };
    Run(1.5);
    // A tap picks one of the four tricks for the next take-off, which restarts the count.
    TapPet(pet);
    EXPECT_NE(toy->bonusAction, BonusAction::None);
    ASSERT_TRUE(nextTakeOff());
    EXPECT_TRUE(toy->rotate);
    EXPECT_FLOAT_EQ(toy->finalJumpHeight, 2.5f);
    EXPECT_EQ(toy->jumpCounter, 1);
    EXPECT_EQ(toy->bonusAction, BonusAction::None);

    // A half turn: 0 to 180 on one bounce, -180 to 0 on the next, then plain bounces again.
    ASSERT_TRUE(RunUntil([&] { return !toy->rotate; }, 2));
    toy->bonusAction = BonusAction::Rotate180;
    ASSERT_TRUE(nextTakeOff());
    EXPECT_TRUE(toy->rotate);
    EXPECT_FLOAT_EQ(toy->bonusRotation, 180);
    EXPECT_FLOAT_EQ(toy->currentRotation, 0);
    // Near the end of the first half it is upside down.
    ASSERT_TRUE(RunUntil([&] { return toy->jumpAnimPhase >= 0.95f; }, 1));
    EXPECT_GT(std::abs(pet->transform()->rotation().z), 0.9f);
    ASSERT_TRUE(RunUntil([&] { return toy->jumpAnimPhase < 0.1f; }, 0.2));
    EXPECT_TRUE(toy->rotate);
    EXPECT_FLOAT_EQ(toy->currentRotation, -180);
    EXPECT_EQ(toy->prevBonusAction, BonusAction::None);
    // Near the end of the second half the pet is almost upright again.
    ASSERT_TRUE(RunUntil([&] { return toy->jumpAnimPhase >= 0.95f; }, 1));
    EXPECT_LT(std::abs(pet->transform()->rotation().z), 0.1f);
    ASSERT_TRUE(RunUntil([&] { return toy->jumpAnimPhase < 0.1f; }, 0.2));
    EXPECT_FALSE(toy->rotate);
    EXPECT_FLOAT_EQ(toy->finalJumpHeight, 1.5f);
}

// ---- treadmill ----

class TreadmillTest : public SimpleToysTest {
protected:
    ToyTreadmill* MakeTreadmill() {
        testrigs::RigSpec spec;
        spec.name = "treadmill";
        spec.slots = {"belt"};
        spec.animations = {{"aniIdle", 1.0f}, {"aniRunNormal", 1.0f}, {"aniRunCrazy", 1.5f}, {"aniRunSmoke", 2.0f}};
        auto* toy = MakeToy<ToyTreadmill>(ToyType::Treadmill, 0, -2, "ToyTreadmill");
        engine::SkeletonAnimation* rig = testrigs::Spawn(testrigs::MakeRig(spec), "rig");
        rig->gameObject()->transform()->SetParent(toy->transform(), false);
        auto* list = toy->gameObject()->AddComponent<AnimationListTreadmill>();
        list->skeleton = engine::ComponentHandle<engine::SkeletonAnimation>(rig);
        list->IdleRef = "aniIdle";
        list->RunNormalRef = "aniRunNormal";
        list->RunCrazyRef = "aniRunCrazy";
        list->RunSmokeRef = "aniRunSmoke";
        Step();
        return toy;
    }
    static float BeltSpeed(const ToyTreadmill* toy) { return toy->animList->TrackMovement->timeScale; }
    float PetSpeed() const { return pet->animList->TrackMovement->timeScale; }
};

TEST_F(TreadmillTest, ADroppedPetRunsAndFourTapsLaterIsThrownWithItsHeartAndNoCooldown) {
    ToyTreadmill* toy = MakeTreadmill();
    DropOn(pet, toy);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 3));
    Step();
    // Level 1 at once (no delay set): the belt runs with its looping sound.
    EXPECT_EQ(toy->clickCounter, 1);
    EXPECT_EQ(Playing3D(toy), ClipOf("Main:010"));
    EXPECT_TRUE(Source0(toy)->loop());
    EXPECT_FLOAT_EQ(Source0(toy)->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(PetSpeed(), 1.5f);
    EXPECT_FLOAT_EQ(BeltSpeed(toy), 1.0f);
    EXPECT_TRUE(RZSound2D::IsPlaySoundEffect("Main:011"));

    struct Level {
        float pitch;
        const char* sound;
        float belt, petSpeed;
    };
    // From the third level on the belt's faster runs are queued at their own speed.
    const Level levels[] = {{1.1f, "Main:012", 2.1f, 2.1f}, {1.2f, "Main:013", 1.0f, 1.0f}, {1.3f, "Main:014", 1.0f, 1.0f}};
    for (const Level& level : levels) {
        TapPet(pet);
        if (level.pitch == 1.2f) {
            EXPECT_EQ(pet->animList->TrackMovement->track.animationName(), pet->animList->GalopRun.Name());
        }
        EXPECT_FLOAT_EQ(Source0(toy)->pitch(), level.pitch) << level.sound;
        EXPECT_TRUE(RZSound2D::IsPlaySoundEffect(level.sound)) << level.sound;
        EXPECT_FLOAT_EQ(BeltSpeed(toy), level.belt) << level.sound;
        EXPECT_FLOAT_EQ(PetSpeed(), level.petSpeed) << level.sound;
        Run(0.5);
    }
    EXPECT_TRUE(toy->isMaxSpeed);
    EXPECT_EQ(Events("getHeart", kToyHeart), 0);

    // The fifth: thrown to the left and up, the heart paid, no cooldown, and the belt stops.
    TapPet(pet);
    EXPECT_EQ(toy->state, ToyState::Removed);
    EXPECT_EQ(pet->state(), AnimalState::PhysicsTakeOver);
    EXPECT_LT(pet->rb->velocity().x, -5);
    EXPECT_GT(pet->rb->velocity().y, 4);
    EXPECT_EQ(Events("getHeart", kToyHeart), 1);
    EXPECT_EQ(pet->coolDownTimer->state, CoolDownTimer::TimerState::None);
    EXPECT_EQ(Playing3D(toy), "");
    EXPECT_FALSE(toy->isMaxSpeed);
    Step();
    EXPECT_EQ(toy->state, ToyState::Empty);
    // The handles it keeps read as absent once the pet is gone.
    EXPECT_EQ(toy->animal.Get(), pet);
    engine::GameObject::Destroy(pet->gameObject());
    Step();
    EXPECT_EQ(toy->animal.Get(), nullptr);
    EXPECT_EQ(toy->animalObject.Get(), nullptr);
}

TEST_F(TreadmillTest, APetThatWalkedOnStandsFiveSecondsAndATapStartsTheBeltWithoutTheLoop) {
    ToyTreadmill* toy = MakeTreadmill();
    Bump(pet, toy);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 4));
    EXPECT_EQ(toy->clickCounter, 0);
    EXPECT_EQ(Playing3D(toy), "");
    Run(4.8);
    EXPECT_EQ(toy->state, ToyState::Equipped);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Removing, 0.3));
    ASSERT_TRUE(RunUntilState(toy, ToyState::Empty, 10));
    EXPECT_EQ(Events("getHeart", kToyHeart), 0);

    pet->coolDownTimer->Reset();
    Bump(pet, toy);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 4));
    Run(2);
    TapPet(pet);
    EXPECT_EQ(toy->equipType, EquipType::Force);
    EXPECT_EQ(toy->clickCounter, 1);
    EXPECT_FLOAT_EQ(toy->equipedTimer, 0);
    EXPECT_TRUE(RZSound2D::IsPlaySoundEffect("Main:011"));
    EXPECT_EQ(Playing3D(toy), "");
    // Running now, it leaves at the first completed belt animation after the stay.
    Run(4.9);
    EXPECT_EQ(toy->state, ToyState::Equipped);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Removing, 1.2));
}

// ---- skate ----

TEST_F(SimpleToysTest, TheSkatesClipEventsCountCyclesAndTheEndClipSendsThePetOut) {
    auto* toy = MakeToy<ToySkate>(ToyType::Skate, 0, -2, "ToySkate");
    engine::GameObject* rig = engine::GameObject::Create("rig", toy->gameObject());
    auto* relay = rig->AddComponent<ToyAnimationEventSkate>();
    toy->rigObject = rig->handle();
    toy->Awake();
    toy->tricks = {"trick0", "trick1", "trick2"};
    Step();
    ASSERT_EQ(relay->skate.Get(), toy);

    // Without clips, the events by hand: one idle cycle ends a walk-in pet's ride.
    Bump(pet, toy);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 4));
    relay->IdleCycleCompleted();
    Step();
    EXPECT_EQ(relay->cyclesCompleted, 0);
    EXPECT_EQ(toy->state, ToyState::Equipped);
    relay->EndAnimationCompleted();
    Step();
    EXPECT_EQ(toy->state, ToyState::Removing);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Empty, 4));

    // A tap: Force, a trick from 1 on, and five cycles from the tap.
    pet->coolDownTimer->Reset();
    Bump(pet, toy);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 4));
    relay->IdleCycleCompleted();
    TapPet(pet);
    EXPECT_EQ(toy->equipType, EquipType::Force);
    EXPECT_GE(toy->currentTrick, 1);
    EXPECT_LE(toy->currentTrick, 2);
    EXPECT_EQ(relay->cyclesCompleted, 0);
    for (int i = 0; i < 4; ++i) relay->IdleCycleCompleted();
    Step();
    EXPECT_EQ(relay->cyclesCompleted, 4);
    relay->IdleCycleCompleted();
    Step();
    EXPECT_EQ(relay->cyclesCompleted, 0);
    relay->ResetTrickNumber();
    EXPECT_EQ(toy->currentTrick, 0);
}

// ---- slide ----

TEST_F(SimpleToysTest, TheSlidesPetSlidesIn2DAndTheLandingEndsTheVisitWithoutAJump) {
    // The room's riders' floor would end the ride where the pet comes down; here the test says when the
    // landing comes (the floor's own landing has its test beside the floor).
    if (engine::GameObject* floor = engine::GameObject::Find("RiderFloor")) floor->SetActive(false);
    auto* toy = MakeToy<ToySlide>(ToyType::Slide, 0, -2, "ToySlide");
    toy->touchable = engine::ComponentHandle<Touchable>(toy->GetComponent<Touchable>());
    Step();
    DropOn(pet, toy);
    EXPECT_EQ(pet->transform()->parent(), toy->transform());
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 3));
    EXPECT_TRUE(pet->physics2D);
    EXPECT_TRUE(toy->slide);
    // Still on the slide 0.95 s after settling: the slide sound.
    Run(0.9);
    EXPECT_NE(Playing3D(toy), ClipOf("Main:021"));
    Run(0.1);
    EXPECT_EQ(Playing3D(toy), ClipOf("Main:021"));
    EXPECT_EQ(toy->state, ToyState::Equipped);
    // The floor's landing: out at once, back in 3D and under the room.
    toy->BeginRemove();
    Step();
    EXPECT_EQ(toy->state, ToyState::Removed);
    EXPECT_FALSE(pet->physics2D);
    EXPECT_EQ(pet->state(), AnimalState::Walking);
    EXPECT_EQ(pet->transform()->parent(), World::instance()->gameParent->transform());
    EXPECT_EQ(Events("getHeart", kToyHeart), 1);

    // Landed before 0.95 s: no sound.
    Run(3);
    pet->coolDownTimer->Reset();
    Bump(pet, toy);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 4));
    Run(0.5);
    toy->BeginRemove();
    Run(1);
    EXPECT_NE(Playing3D(toy), ClipOf("Main:021"));
}

// ---- pendulums ----

class PendulumTest : public SimpleToysTest {
protected:
    template <class T>
    T* MakePendulum(const std::string& name) {
        T* toy = MakeToy<T>(ToyType::RockingHorse, 0, -2, name);
        engine::GameObject* seat = engine::GameObject::Create("seat", toy->gameObject());
        seat->transform()->SetLocalPosition({0, 3, 0});
        auto* body = seat->AddComponent<engine::Rigidbody2D>();
        body->SetGravityScale(0);
        auto* weight = seat->AddComponent<engine::BoxCollider2D>();
        weight->SetSize({0.3f, 0.3f});
        weight->SetIsTrigger(true);
        toy->swingSeat = seat->handle();
        toy->rb = engine::ComponentHandle<engine::Rigidbody2D>(body);
        toy->force = 2;
        toy->toySnapPosition->SetParent(seat->transform(), true);
        auto* relay = seat->AddComponent<CollisionBase>();
        toy->triggerEntryDetector = engine::ComponentHandle<CollisionBase>(relay);
        for (const char* side : {"left", "right"}) {
            engine::GameObject* trigger = engine::GameObject::Create(side, toy->gameObject());
            auto* c = trigger->AddComponent<engine::BoxCollider2D>();
            c->SetIsTrigger(true);
            triggers.push_back(c);
        }
        Step();
        return toy;
    }
    std::vector<engine::Collider2D*> triggers;
};

TEST_F(PendulumTest, TapsAndSwipesPushTheSeatAndATapRestartsTheStay) {
    auto* toy = MakePendulum<ToySwing>("Swing");
    DropOn(pet, toy);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 3));
    // The arrival's push (-1, 1) x force.
    EXPECT_LT(toy->rb->velocity().x, 0);
    toy->rb->SetVelocity({});
    toy->rb->SetAngularVelocity(0);
    Run(1);
    // A tap: down, held a frame, up where it came down.
    DarnTouchRef tap = TouchPet(pet);
    EXPECT_FLOAT_EQ(toy->equipedTimer, 0);
    Step();
    MoveFinger(tap, {0, 0}, true);
    Step();
    EXPECT_NEAR(toy->rb->velocity().x * toy->rb->mass(), -7, 0.2);
    EXPECT_NEAR(toy->rb->velocity().y, 0, 0.2);
    // The pet rides the seat.
    EXPECT_NEAR((pet->transform()->position() - toy->toySnapPosition->position()).magnitude(), 0, 1e-3);

    // A swipe pushes against its direction, at least 1.5 x force.
    toy->rb->SetVelocity({});
    toy->rb->SetAngularVelocity(0);
    toy->swingSeat->transform()->SetRotation(engine::Quaternion::identity());
    DarnTouchRef finger = TouchPet(pet);
    MoveFinger(finger, {-20, 0}, false);
    MoveFinger(finger, {-20, 0}, false);
    ASSERT_EQ(finger->gesture, TouchGesture::Swipe);
    ASSERT_LT(finger->swipeDistance, 1.5f);
    // The finger's touch pushes left by 7 as any tap does; a short swipe to the left then pushes the seat
    // left by 1.5 x force more (against the recorded direction, which points back along the finger's way).
    // The seat reads the finger before the pet's swipe rule takes the pet out.
    toy->EquipedUpdate();
    EXPECT_FALSE(toy->touch);
    EXPECT_NEAR(toy->rb->velocity().x * toy->rb->mass(), -7 - 1.5f * toy->force, 0.1f);
    EXPECT_NEAR(toy->rb->velocity().y, 0, 0.1f);
    Step();

    ASSERT_TRUE(RunUntilState(toy, ToyState::Empty, 8));
}

TEST_F(PendulumTest, EachPendulumPlaysItsOwnSideSoundsOnlyWhileThePetIsIn) {
    struct Row {
        const char* name;
        std::function<ToyPendulum*()> make;
        const char* left;
        const char* right;
    };
    const Row rows[] = {
        {"swing", [this]() -> ToyPendulum* { return MakePendulum<ToySwing>("Swing"); }, "Main:033", "Main:034"},
        {"shake chair", [this]() -> ToyPendulum* { return MakePendulum<ToyShakeChair>("Shake_chair"); }, "", "Main:019"},
        {"tumbler", [this]() -> ToyPendulum* { return MakePendulum<ToyTumbler>("Tumbler"); }, "", "Main:032"},
    };
    for (const Row& row : rows) {
        triggers.clear();
        ToyPendulum* toy = row.make();
        CollisionBase* relay = toy->triggerEntryDetector.Get();
        // Empty: nothing, and the relay is cleared.
        relay->OnTriggerEnter2D(triggers[1]);
        Step();
        EXPECT_EQ(Playing3D(toy), "") << row.name;
        EXPECT_EQ(relay->activeCollider(), nullptr) << row.name;
        pet->coolDownTimer->Reset();
        Bump(pet, toy);
        for (int side = 0; side < 2; ++side) {
            Common::StopSoundEffect3D(toy->gameObject(), -1);
            toy->swingSeat->transform()->SetRotation(engine::Quaternion::identity());
            relay->OnTriggerEnter2D(triggers[std::size_t(side)]);
            toy->UpdateSound();
            const std::string key = side == 0 ? row.left : row.right;
            EXPECT_EQ(Playing3D(toy), key.empty() ? "" : ClipOf(key)) << row.name << " side " << side;
        }
        // Far from upright: no sound.
        Common::StopSoundEffect3D(toy->gameObject(), -1);
        toy->swingSeat->transform()->SetRotation(engine::Quaternion::Euler({0, 0, 60}));
        relay->OnTriggerEnter2D(triggers[1]);
        toy->UpdateSound();
        EXPECT_EQ(Playing3D(toy), "") << row.name;
        ASSERT_TRUE(RunUntilState(toy, ToyState::Empty, 20)) << row.name;
        engine::GameObject::Destroy(toy->gameObject());
        World::instance()->ForceSetPostion(pet, {-8, World::GetYFromZ(-3), -3});
        Step(2);
    }
}

} // namespace
