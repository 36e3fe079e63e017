// The toys' templates in the built content, placed in the shipped room as the furniture list places
// them: what each carries (its toy class, kind, snap point, hover feedback on one 2D collider with its
// drop target, a touch target of the toy kind on another, a 3D collider with its relay, and what each
// toy itself needs), then whole rides on the trampoline, the treadmill and the skate with their own
// art, rig and animator. Fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ToyRoomFixture.h"
#include "engine/animator/Animator.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "room_objects/CollisionBase.h"
#include "room_objects/CollisionDetector.h"
#include "room_objects/ToyAnimationEventSkate.h"
#include "room_objects/ToyPendulum.h"
#include "room_objects/ToyShakeChair.h"
#include "room_objects/ToySkate.h"
#include "room_objects/ToySlide.h"
#include "room_objects/ToyTrampoline.h"
#include "room_objects/ToyTreadmill.h"
#include "room_objects/ToySwing.h"
#include "room_objects/ToyTumbler.h"
#include "shell/Common.h"
#include "shell/CoolDownTimer.h"
#include "world/AnimationLists.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Shared by the trampoline and treadmill tests, so both rides must pay the same heart. The values
// are quoted strings, not bare numbers.
constexpr const char* kToyHeart = R"("v1":"16","v2":"1")";

class ToyTemplatesTest : public roomtest::ToyRoomFixture {
protected:
    // A fatal failure in the base SetUp only returns from that function, so it is asked for here
    // before the room starts on a half-made base. The last ASSERT keeps the test bodies from
    // running with a null pet.
    void SetUp() override {
        ToyRoomFixture::SetUp();
        if (HasFatalFailure()) return;
        pet = StartWithOnePet();
        ASSERT_NE(pet, nullptr);
    }
    // The template placed on the floor at (x, depth z), with its furniture name, as the room places it.
    template <class T>
    T* Place(const std::string& name, float x = 0, float z = -2) {
        GameObject* made = Common::InstantiatePrefab("Prefab/Main_prop/" + name, {x, World::GetYFromZ(z), z},
                                                     World::instance()->gameParent.Get());
        if (made == nullptr) return nullptr;
        T* toy = made->GetComponent<T>();
        // The key comes back as v1 of the itemInteractive event, which the trampoline test counts
        // by this name.
        if (toy) toy->itemInteractiveKey = name;
        Step(2);
        return toy;
    }
    AnimalBehaviour* pet = nullptr;
};

// The class is a template argument of GetComponent and can't be kept as data, so each row carries
// a function that asks for it.
struct TemplateRow {
    const char* name;
    ToyType type;
    std::function<bool(GameObject*)> isItsClass;
};

TEST_F(ToyTemplatesTest, EachToyTemplateCarriesWhatTheRoomAndItsToyNeed) {
    const TemplateRow rows[] = {
        {"ToyTreadmill", ToyType::Treadmill, [](GameObject* g) { return g->GetComponent<ToyTreadmill>() != nullptr; }},
        {"Trampoline", ToyType::Trampoline, [](GameObject* g) { return g->GetComponent<ToyTrampoline>() != nullptr; }},
        {"ToySkate", ToyType::Skate, [](GameObject* g) { return g->GetComponent<ToySkate>() != nullptr; }},
        {"ToySlide", ToyType::Slide, [](GameObject* g) { return g->GetComponent<ToySlide>() != nullptr; }},
        {"Swing", ToyType::RockingHorse, [](GameObject* g) { return g->GetComponent<ToySwing>() != nullptr; }},
        {"Shake_chair", ToyType::RockingHorse, [](GameObject* g) { return g->GetComponent<ToyShakeChair>() != nullptr; }},
        {"Tumbler", ToyType::RockingHorse, [](GameObject* g) { return g->GetComponent<ToyTumbler>() != nullptr; }},
    };
    for (const TemplateRow& row : rows) {
        auto* toy = Place<ToyBase>(row.name);
        ASSERT_NE(toy, nullptr) << row.name;
        GameObject* go = toy->gameObject();
        // Three rows share the RockingHorse kind, so the kind alone could not tell a Swing from a
        // Shake_chair or a Tumbler.
        EXPECT_TRUE(row.isItsClass(go)) << row.name;
        EXPECT_EQ(toy->toy_type, row.type) << row.name;
        ASSERT_NE(toy->toySnapPosition.Get(), nullptr) << row.name;
        // hoverFeedback is dereferenced below, so a null has to end the test here; a failed EXPECT
        // lets the rest of the row go on.
        ASSERT_NE(toy->hoverFeedback.Get(), nullptr) << row.name;
        EXPECT_NE(toy->hoverFeedback->scaleObejct.Get(), nullptr) << row.name;
        EXPECT_TRUE(toy->hoverFeedback->canHover) << row.name;
        // The drop target and the touch target on two colliders apart.
        const auto* drop = toy->hoverFeedback->GetComponent<Collideable>();
        ASSERT_NE(drop, nullptr) << row.name;
        EXPECT_EQ(drop->toy.Get(), toy) << row.name;
        EXPECT_NE(toy->hoverFeedback->GetComponent<engine::Collider2D>(), nullptr) << row.name;
        // Touch targets of other kinds are passed over, and if several are of the toy kind the
        // last one found is checked.
        Touchable* touch = nullptr;
        for (auto* t : go->GetComponentsInChildren<Touchable>())
            if (t->type == TouchableTypes::Toy) touch = t;
        ASSERT_NE(touch, nullptr) << row.name;
        EXPECT_EQ(touch->toy.Get(), toy) << row.name;
        // Different objects, unlike the fixture's MakeToy, which puts the drop target and the
        // touch target on one.
        EXPECT_NE(touch->gameObject(), toy->hoverFeedback->gameObject()) << row.name;
        EXPECT_NE(touch->GetComponent<engine::Collider2D>(), nullptr) << row.name;
        const auto* relay = go->GetComponentInChildren<CollisionDetector>();
        ASSERT_NE(relay, nullptr) << row.name;
        EXPECT_EQ(relay->toy.Get(), toy) << row.name;
        EXPECT_NE(relay->GetComponent<engine::Collider>(), nullptr) << row.name;
        // The cast gives null for toys that are not pendulums, and their rows skip these checks.
        // The left and right children are found by name, so renaming them in a template fails the
        // test.
        if (auto* pendulum = dynamic_cast<ToyPendulum*>(toy)) {
            EXPECT_NE(pendulum->rb.Get(), nullptr) << row.name;
            EXPECT_NE(pendulum->triggerEntryDetector.Get(), nullptr) << row.name;
            EXPECT_GT(pendulum->force, 0) << row.name;
            EXPECT_NE(go->transform()->Find("left"), nullptr) << row.name;
            EXPECT_NE(go->transform()->Find("right"), nullptr) << row.name;
        }
        // Every row uses the default place (0, depth -2), so the toy is removed and a frame run
        // before the next one is put there.
        engine::GameObject::Destroy(go);
        Step();
    }
}

TEST_F(ToyTemplatesTest, APetDroppedOnTheTrampolineBouncesFiveTimesAndEarnsItsHeart) {
    auto* toy = Place<ToyTrampoline>("Trampoline");
    ASSERT_NE(toy, nullptr);
    ASSERT_NE(toy->animator.Get(), nullptr);
    ASSERT_NE(toy->myCollider.Get(), nullptr);
    DropOn(pet, toy);
    EXPECT_EQ(Events("itemInteractive", R"("v1":"Trampoline")"), 1);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 3));
    EXPECT_EQ(toy->animator->currentStateName(), toy->trampolineAnimation);
    // Counting starts from the value seen at Equipped and goes up whenever the number differs from
    // the last look, so it holds whichever way the toy counts. The state is read after the
    // counter, so a take-off seen on the last look still counts.
    int takeOffs = 0, counter = toy->jumpCounter;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (toy->jumpCounter != counter) ++takeOffs;
            counter = toy->jumpCounter;
            return toy->state != ToyState::Equipped;
        },
        5));
    EXPECT_EQ(takeOffs, 5);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Empty, 3));
    EXPECT_EQ(Events("getHeart", kToyHeart), 1);
}

TEST_F(ToyTemplatesTest, TheTreadmillsBeltRunsItsRigAtEachLevel) {
    auto* toy = Place<ToyTreadmill>("ToyTreadmill");
    ASSERT_NE(toy, nullptr);
    ASSERT_NE(toy->animList.Get(), nullptr);
    ASSERT_TRUE(toy->animController);
    EXPECT_EQ(toy->animList->RunSmoke.Name(), "aniRunSmoke");
    DropOn(pet, toy);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 3));
    // The run starts after the template's short delay.
    EXPECT_EQ(toy->clickCounter, 0);
    ASSERT_GT(toy->beginPlayAnimalDuration, 0);
    // The extra 0.05 s is three frames of 1/60 s past the delay.
    Run(toy->beginPlayAnimalDuration + 0.05);
    // Starting the run already counts as the first click, so the taps below are numbered from 2
    // and three of them reach top speed.
    EXPECT_EQ(toy->clickCounter, 1);
    EXPECT_EQ(toy->animList->TrackMovement->track.animationName(), "aniRunNormal");
    for (int tap = 2; tap <= 4; ++tap) {
        TapPet(pet);
        Run(0.3);
    }
    EXPECT_TRUE(toy->isMaxSpeed);
    TapPet(pet);
    // No frame runs between the tap and these checks, so the throw and the heart must come from
    // the touch itself; the toy gets one frame to become Empty.
    EXPECT_EQ(pet->state(), AnimalState::PhysicsTakeOver);
    EXPECT_EQ(Events("getHeart", kToyHeart), 1);
    // Thrown off to its physics, without a cooldown for the treadmill.
    EXPECT_TRUE(pet->CanUseObject(toy->gameObject()));
    Step();
    EXPECT_EQ(toy->state, ToyState::Empty);
}

TEST_F(ToyTemplatesTest, TheSkatesClipsRideOneCycleForAWalkInAndFiveAfterATap) {
    auto* toy = Place<ToySkate>("ToySkate");
    ASSERT_NE(toy, nullptr);
    ASSERT_NE(toy->animator.Get(), nullptr);
    ToyAnimationEventSkate* relay = toy->animationEvent.Get();
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(relay->skate.Get(), toy);
    EXPECT_GE(toy->tricks.size(), 3u);

    Bump(pet, toy);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 4));
    EXPECT_EQ(toy->animator->currentStateName(), "skate_begin");
    // One idle cycle, then the end clip, whose last event sends the pet out.
    ASSERT_TRUE(RunUntil([&] { return toy->animator->currentStateName() == "skate_end"; }, 2));
    ASSERT_TRUE(RunUntilState(toy, ToyState::Removing, 1));
    ASSERT_TRUE(RunUntilState(toy, ToyState::Empty, 4));

    // A wait left over from the first ride must not keep the second bump from seating the pet.
    pet->coolDownTimer->Reset();
    Bump(pet, toy);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 4));
    TapPet(pet);
    EXPECT_EQ(toy->equipType, EquipType::Force);
    // Kept for the state name below: trick 2 would play skate_trick2. In the animator 0 means no
    // trick, so a chosen one is at least 1.
    const int trick = toy->currentTrick;
    EXPECT_GE(trick, 1);
    EXPECT_EQ(toy->animator->GetInteger("trickNum"), trick);
    // The trick plays, its last event clears the number, and the rides go on until five cycles.
    ASSERT_TRUE(RunUntil([&] { return toy->animator->currentStateName() == "skate_trick" + std::to_string(trick); }, 2));
    ASSERT_TRUE(RunUntil([&] { return toy->animator->GetInteger("trickNum") == 0; }, 2));
    int cycles = 0, last = relay->cyclesCompleted;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Only a rise counts, so a reset of the relay's counter is not taken for a cycle:
            // after 1, the values 2, 0, 1 give two.
            if (relay->cyclesCompleted > last) ++cycles;
            last = relay->cyclesCompleted;
            return toy->animator->currentStateName() == "skate_end";
        },
        12));
    // Counting starts once the trick is cleared, so one of the five cycles may already be over,
    // which leaves four.
    EXPECT_GE(cycles, 4);
    EXPECT_LE(cycles, 5);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Empty, 4));
}

} // namespace
