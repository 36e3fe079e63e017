// The toy frame on the shipped room, with plain toys made in code: a dropped pet and a pet that walked
// in, the jumps and their timing, the refusals (a busy toy, the cooldown of a kind, the pet's states),
// the swipe out, the one frame of Removed and the taps. Fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <tuple>

#include "ToyRoomFixture.h"
#include "engine/physics3d/Rigidbody.h"
#include "shell/CoolDownTimer.h"
#include "shell/GameDataManager.h"
#include "world/AnimalBehaviour.h"

namespace {

using engine::Vector3;

constexpr const char* kToyHeart = R"("v1":"16","v2":"1")";

class ToyFrameTest : public roomtest::ToyRoomFixture {
protected:
    void SetUp() override {
        ToyRoomFixture::SetUp();
        if (HasFatalFailure()) return;
        std::tie(pet, other) = StartWithTwoPets();
        ASSERT_NE(pet, nullptr);
        ASSERT_NE(other, nullptr);
    }
    AnimalBehaviour* pet = nullptr;
    AnimalBehaviour* other = nullptr;
};

TEST_F(ToyFrameTest, ADroppedPetFliesInWithoutSquattingAndEarnsOneHeartOnLeaving) {
    ToyBase* toy = MakeToy(ToyType::Owl, 0, -2, "Owl01");
    Step();
    EXPECT_TRUE(toy->hoverFeedback->canHover);
    DropOn(pet, toy);
    ASSERT_EQ(pet->state(), AnimalState::InToy);
    EXPECT_EQ(toy->state, ToyState::Equipping);
    EXPECT_EQ(toy->equipType, EquipType::Force);
    EXPECT_FALSE(toy->selfEquipped);
    EXPECT_EQ(pet->toy.Get(), toy);
    EXPECT_EQ(pet->activeToy.Get(), toy);
    EXPECT_TRUE(pet->rb->isKinematic());
    EXPECT_FALSE(toy->hoverFeedback->canHover);
    EXPECT_EQ(Events("itemInteractive", R"("v1":"Owl01")"), 1);
    const Vector3 start = toy->startPos;

    // No take-off squat: in the air from the next frame, for 2/3 s, the landing squat from 0.85 on.
    Step();
    EXPECT_EQ(toy->jumpState, AnimalJumpState::InAir);
    float landingAt = -1;
    int airFrames = 0;
    while (toy->jumpState == AnimalJumpState::InAir && airFrames < 120) {
        const bool awaited = toy->animationTrack.isValid();
        const float before = toy->jumpTime;
        Step();
        ++airFrames;
        if (!awaited && toy->animationTrack.isValid() && landingAt < 0) landingAt = before;
    }
    EXPECT_NEAR(airFrames, 40, 1);
    EXPECT_GE(landingAt, ToyBase::kLandingAt);
    EXPECT_LT(landingAt, ToyBase::kLandingAt + 1.5f / 60);
    EXPECT_NEAR((pet->transform()->position() - toy->toySnapPosition->position()).magnitude(), 0, 1e-4);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 2));
    EXPECT_FALSE(toy->GetComponent<engine::BoxCollider2D>()->enabled());

    // Five seconds of stay, then out; no heart before it has left.
    Run(4.9);
    EXPECT_EQ(toy->state, ToyState::Equipped);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Removing, 0.2));
    EXPECT_EQ(Events("getHeart", kToyHeart), 0);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Removed, 3));

    // Back at the start's x and depth, on the floor there, whatever height it was dropped from.
    const Vector3 out = pet->transform()->position();
    EXPECT_GT(start.y, World::GetYFromZ(start.z) + 0.5f);
    EXPECT_NEAR(out.x, start.x, 1e-4);
    EXPECT_NEAR(out.z, start.z, 1e-4);
    EXPECT_NEAR(out.y, World::GetYFromZ(start.z), 1e-4);
    EXPECT_EQ(pet->state(), AnimalState::Walking);
    EXPECT_FALSE(pet->rb->isKinematic());
    EXPECT_TRUE(pet->rb->useGravity());
    EXPECT_EQ(toy->animal.Get(), nullptr);
    EXPECT_EQ(toy->animalObject.Get(), nullptr);
    EXPECT_TRUE(toy->hoverFeedback->canHover);
    EXPECT_TRUE(toy->GetComponent<engine::BoxCollider2D>()->enabled());
    EXPECT_EQ(Events("getHeart", kToyHeart), 1);
    EXPECT_EQ(GameDataManager::GetHeartNumber(), 101);

    // Removed for exactly one frame.
    Step();
    EXPECT_EQ(toy->state, ToyState::Empty);
    Run(3);
    EXPECT_EQ(GameDataManager::GetHeartNumber(), 101);
}

TEST_F(ToyFrameTest, APetThatWalksInSquatsFirstAndEarnsNothing) {
    ToyBase* toy = MakeToy(ToyType::Box, 0, -2, "Box01");
    Step();
    Bump(pet, toy);
    ASSERT_EQ(toy->state, ToyState::Equipping);
    EXPECT_TRUE(toy->selfEquipped);
    EXPECT_EQ(toy->equipType, EquipType::Auto);
    EXPECT_TRUE(toy->jump);
    EXPECT_EQ(toy->jumpState, AnimalJumpState::Start);
    ASSERT_TRUE(toy->animationTrack.isValid());
    // The pet's movement runs twice as fast from the take-off on.
    const float squat = toy->animationTrack.duration() / ToyBase::kJumpTimeScale;
    EXPECT_GT(squat, 0.1f);
    Run(squat - 0.05);
    EXPECT_EQ(toy->jumpState, AnimalJumpState::Start);
    ASSERT_TRUE(RunUntil([&] { return toy->jumpState == AnimalJumpState::InAir; }, 0.2));
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 3));
    ASSERT_TRUE(RunUntilState(toy, ToyState::Empty, 10));
    EXPECT_EQ(Events("itemInteractive"), 0);
    EXPECT_EQ(Events("getHeart", kToyHeart), 0);
    EXPECT_EQ(GameDataManager::GetHeartNumber(), 100);
}

TEST_F(ToyFrameTest, ABusyToyAndTheSameKindInCooldownRefuseAnotherKindAndABedDoNot) {
    ToyBase* owl = MakeToy(ToyType::Owl, -3, -2, "Owl01");
    ToyBase* owl2 = MakeToy(ToyType::Owl, 3, -2, "Owl02");
    ToyBase* box = MakeToy(ToyType::Box, 6, -2, "Box01");
    Step();
    Bump(pet, owl);
    ASSERT_EQ(owl->animal.Get(), pet);
    // Busy: the other pet is not taken, by contact nor by a drop.
    Bump(other, owl);
    owl->EquipToy(other, false);
    EXPECT_EQ(owl->animal.Get(), pet);
    EXPECT_NE(other->state(), AnimalState::InToy);
    ASSERT_TRUE(RunUntilState(owl, ToyState::Removed, 12));
    // Just out: the same kind refuses it for the cooldown's 2.5 s, another kind takes it.
    Bump(pet, owl2);
    EXPECT_EQ(owl2->state, ToyState::Empty);
    Bump(pet, box);
    EXPECT_EQ(box->animal.Get(), pet);
    ASSERT_TRUE(RunUntilState(box, ToyState::Removed, 12));
    World::instance()->ForceSetPostion(pet, {-12, World::GetYFromZ(-3), -3});
    Step();
    Bump(pet, box);
    EXPECT_EQ(box->state, ToyState::Empty);
    Run(2.6);
    Bump(pet, box);
    EXPECT_EQ(box->animal.Get(), pet);

    // A bed's cooldown keeps the other pet off beds only.
    ASSERT_FALSE(World::instance()->bedBehaviours.empty());
    other->coolDownTimer->StartTimer(World::instance()->bedBehaviours[0]->gameObject(), 60);
    Bump(other, owl2);
    EXPECT_EQ(owl2->animal.Get(), other);
}

TEST_F(ToyFrameTest, PetsWaitingForFoodInTheMachineOrThrownHardAreNotTaken) {
    ToyBase* toy = MakeToy(ToyType::Box, 0, -2, "Box01");
    Step();
    pet->SetState(AnimalState::WaitingForFood);
    Bump(pet, toy);
    EXPECT_EQ(toy->state, ToyState::Empty);
    pet->SetState(AnimalState::Waiting);
    pet->interact_type = InteractionTypes::StrongSwipe;
    Bump(pet, toy);
    EXPECT_EQ(toy->state, ToyState::Empty);
    pet->interact_type = InteractionTypes::None;
    pet->PutInside(0, 1, -2);
    Bump(pet, toy);
    EXPECT_EQ(toy->state, ToyState::Empty);
    pet->SetState(AnimalState::Waiting);
    Bump(pet, toy);
    EXPECT_EQ(toy->animal.Get(), pet);
}

TEST_F(ToyFrameTest, ASwipeOnThePetSendsItOutAtOnceWithoutTheTakeOffSquat) {
    ToyBase* toy = MakeToy(ToyType::Box, 0, -2, "Box01");
    Step();
    Bump(pet, toy);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 3));
    ASSERT_TRUE(toy->jump);
    DarnTouchRef finger = TouchPet(pet);
    EXPECT_EQ(pet->touch, finger);
    // A tap in the toy keeps the finger; moving it on makes it a swipe, which the pet's next frame reads.
    MoveFinger(finger, {200, 0}, false);
    ASSERT_EQ(finger->gesture, TouchGesture::Swipe);
    Step();
    EXPECT_EQ(toy->state, ToyState::Removing);
    EXPECT_FALSE(toy->jump);
    EXPECT_EQ(toy->jumpState, AnimalJumpState::InAir);
    EXPECT_FALSE(pet->touch);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Removed, 2));

    // The bath lets the finger go and keeps the pet; the toilet keeps both.
    for (ToyType kind : {ToyType::Bath, ToyType::Toilet}) {
        toy->toy_type = kind;
        World::instance()->ForceSetPostion(pet, {-12, World::GetYFromZ(-3), -3});
        Run(3);
        Bump(pet, toy);
        ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 3));
        finger = TouchPet(pet);
        MoveFinger(finger, {200, 0}, false);
        Step();
        EXPECT_EQ(toy->state, ToyState::Equipped) << int(kind);
        EXPECT_EQ(bool(pet->touch), kind == ToyType::Toilet) << int(kind);
        ASSERT_TRUE(RunUntilState(toy, ToyState::Empty, 10));
    }
}

TEST_F(ToyFrameTest, ATapBouncesAnEmptyToyAndDoesNothingInTheFrameWhenItIsTaken) {
    ToyBase* toy = MakeToy(ToyType::Box, 0, -2, "Box01");
    Step();
    HoverFeedback* hover = toy->hoverFeedback.Get();
    DarnTouchRef finger = TouchAt(toy, toy->transform()->position() + Vector3{0, 1, 0});
    EXPECT_TRUE(hover->hoveringTouch);
    EXPECT_EQ(hover->hoverTouch, finger);
    MoveFinger(finger, {0, 0}, true);
    Step();
    EXPECT_TRUE(hover->isPlayQAction);
    Run(1);

    Bump(pet, toy);
    ASSERT_TRUE(RunUntilState(toy, ToyState::Equipped, 3));
    finger = TouchAt(toy, toy->transform()->position() + Vector3{0, 1, 0});
    EXPECT_FALSE(hover->hoveringTouch);
    TapPet(pet);
    EXPECT_FALSE(hover->hoveringTouch);
    EXPECT_EQ(toy->state, ToyState::Equipped);

    // Without its hover feedback in use the toy takes no tap at all.
    ASSERT_TRUE(RunUntilState(toy, ToyState::Empty, 10));
    toy->useHoverFeedback = false;
    TouchAt(toy, toy->transform()->position() + Vector3{0, 1, 0});
    EXPECT_FALSE(hover->hoveringTouch);
}

TEST_F(ToyFrameTest, APetRemovedWhileInTheToyLeavesItFree) {
    ToyBase* toy = MakeToy(ToyType::Box, 0, -2, "Box01");
    Step();
    Bump(pet, toy);
    ASSERT_EQ(toy->state, ToyState::Equipping);
    engine::GameObject::Destroy(pet->gameObject());
    Step(3);
    EXPECT_EQ(toy->animal.Get(), nullptr);
    EXPECT_EQ(toy->animalObject.Get(), nullptr);
    EXPECT_EQ(toy->state, ToyState::Empty);
    EXPECT_TRUE(toy->hoverFeedback->canHover);
}

} // namespace
