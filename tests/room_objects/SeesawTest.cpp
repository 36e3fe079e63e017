// The seesaw on the shipped room, made from its template: two pets riding it (the beam's 15 s of travel,
// the toss of the pet on the rising seat, 2 high for one second, and the beam turning back), the spin a
// tap gives the next toss and the stays it restarts, a tap with a seat free, and a single pet on either
// seat. Physics runs at its fixed 0.02 s step under the fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <tuple>

#include <cmath>
#include <set>

#include "ToyProbe.h"
#include "ToyRoomFixture.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "room_objects/HoverFeedback.h"
#include "room_objects/ToySeesaw.h"
#include "room_objects/Touchable.h"
#include "shell/GameUtil.h"
#include "world/AnimalBehaviour.h"

namespace {

using engine::Vector3;
using roomtest::PartsOf;

class SeesawTest : public roomtest::ToyRoomFixture {
protected:
    void SetUp() override {
        ToyRoomFixture::SetUp();
        if (HasFatalFailure()) return;
        std::tie(left, right) = StartWithTwoPets();
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        engine::GameObject* go = GameUtil::InstantiateDump("Prefab/Main_prop/Seesaw", World::instance()->gameParent.Get());
        ASSERT_NE(go, nullptr);
        go->transform()->SetPosition({0, World::GetYFromZ(-2), -2});
        seesaw = go->GetComponent<ToySeesaw>();
        ASSERT_NE(seesaw, nullptr);
        ASSERT_EQ(seesaw->seats.size(), 2u);
        seat0 = seesaw->seats[0].Get();
        seat1 = seesaw->seats[1].Get();
        ASSERT_NE(seat0, nullptr);
        ASSERT_NE(seat1, nullptr);
        Step();
    }
    // The player drops the pet on the seat; true once it sits there.
    bool Seat(AnimalBehaviour* pet, ToySeesawBase* seat) {
        DropAt(pet, seat->transform()->position() + Vector3{0, 0.5f, 0});
        if (pet->toy.Get() != seat) return false;
        return RunUntilState(seat, ToyState::Equipped, 3);
    }
    float Beam() const {
        float z = seesaw->pivotTransform->localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
    // The pet's height over where it rides on its seat.
    static float Lift(const AnimalBehaviour* pet, const ToySeesawBase* seat) {
        return pet->transform()->position().y - seat->transform()->position().y - ToySeesaw::kSeatLift;
    }
    // A tap on the seesaw's own touch target.
    void Tap() {
        for (Touchable* t : seesaw->gameObject()->GetComponentsInChildren<Touchable>())
            if (t->type == TouchableTypes::Seesaw) {
                TouchAt(seat0, t->transform()->position());
                return;
            }
        ADD_FAILURE() << "no Seesaw touch target";
    }

    ToySeesaw* seesaw = nullptr;
    ToySeesawBase* seat0 = nullptr;
    ToySeesawBase* seat1 = nullptr;
    AnimalBehaviour* left = nullptr;
    AnimalBehaviour* right = nullptr;
};

TEST_F(SeesawTest, TheTemplateHasTwoSeatsOfOppositeSidesOnTheBeam) {
    EXPECT_EQ(seat0->toy_type, ToyType::Seesaw);
    EXPECT_EQ(seat1->toy_type, ToyType::Seesaw);
    EXPECT_EQ(seat0->side, -1);
    EXPECT_EQ(seat1->side, 1);
    EXPECT_EQ(seat0->seesaw.Get(), seesaw);
    EXPECT_LT(seat0->transform()->position().x, seat1->transform()->position().x);
    EXPECT_TRUE(seat0->transform()->IsChildOf(seesaw->pivotTransform.Get()));
    EXPECT_FALSE(seesaw->trickRotations.empty());
    EXPECT_NEAR(Beam(), -15, 1e-3) << "the beam starts at the end of its travel";
    EXPECT_TRUE(seat0->colidableColl->enabled());
}

TEST_F(SeesawTest, TwoRidersTravelFifteenSecondsThenSeatOneIsTossedAndTheBeamTurnsBack) {
    ASSERT_TRUE(Seat(left, seat0));
    EXPECT_FALSE(seat0->colidableColl->enabled());
    EXPECT_NEAR(Beam(), -15, 1e-3) << "one rider does not move the beam";
    ASSERT_TRUE(Seat(right, seat1));
    seat0->timeInToy = seat1->timeInToy = 100;

    // Travel from -15 to +15 at 2 degrees a second of physics time.
    const double t0 = engine::Time::fixedTime();
    ASSERT_TRUE(RunUntil([&] { return seesaw->midair; }, 16));
    EXPECT_NEAR(engine::Time::fixedTime() - t0, 15.0, 0.1);
    EXPECT_EQ(seesaw->TossedSeat(), 1);
    EXPECT_NEAR(Beam(), 15, 0.1);

    // The right pet goes up 2 and comes down after a second; the left one stays on its seat.
    float highest = 0;
    const double up = engine::Time::fixedTime();
    while (seesaw->midair && engine::Time::fixedTime() - up < 2) {
        Step();
        highest = std::max(highest, Lift(right, seat1));
        EXPECT_NEAR(Lift(left, seat0), 0, 1e-3);
    }
    EXPECT_NEAR(engine::Time::fixedTime() - up, 1.0, 0.05);
    EXPECT_NEAR(highest, 2, 0.05);
    Step(2);
    EXPECT_NEAR(Lift(right, seat1), 0, 1e-3);
    EXPECT_EQ(seesaw->side, -1);
    EXPECT_EQ(seesaw->TossedSeat(), 0);

    // And back: at -15 the left pet is tossed.
    const double t1 = engine::Time::fixedTime();
    ASSERT_TRUE(RunUntil([&] { return seesaw->midair; }, 16));
    EXPECT_NEAR(engine::Time::fixedTime() - t1, 15.0, 0.1);
    EXPECT_NEAR(Beam(), -15, 0.1);
    Run(0.5);
    EXPECT_GT(Lift(left, seat0), 1.5f);
    EXPECT_NEAR(Lift(right, seat1), 0, 1e-3);
    EXPECT_EQ(left->state(), AnimalState::InToy);
    EXPECT_EQ(right->state(), AnimalState::InToy);
}

TEST_F(SeesawTest, ATapGivesTheNextTossASpinAndRestartsBothStays) {
    ASSERT_TRUE(Seat(left, seat0));
    ASSERT_TRUE(Seat(right, seat1));
    seat0->timeInToy = seat1->timeInToy = 100;
    Run(2);
    Tap();
    const std::set<float> spins(seesaw->trickRotations.begin(), seesaw->trickRotations.end());
    EXPECT_TRUE(spins.count(seesaw->queuedTrickRotation)) << seesaw->queuedTrickRotation;
    EXPECT_LE(seat0->equipedTimer, 1.0f);
    EXPECT_GE(seat0->equipedTimer, 0.0f);
    const float spin = seesaw->queuedTrickRotation;

    ASSERT_TRUE(RunUntil([&] { return seesaw->midair; }, 16));
    EXPECT_EQ(seesaw->trickRotation, spin);
    EXPECT_EQ(seesaw->queuedTrickRotation, 0) << "one spin for one toss";
    // Turned in proportion to the toss's progress, upright again on landing.
    Run(0.5);
    EXPECT_NEAR(seesaw->animalRotation, spin * seesaw->jumpTimer, 1e-3);
    EXPECT_GT(std::fabs(seesaw->animalRotation), 90);
    ASSERT_TRUE(RunUntil([&] { return !seesaw->midair; }, 1));
    Step(2);
    EXPECT_EQ(seesaw->animalRotation, 0);
    EXPECT_NEAR(right->transform()->eulerAngles().z, 0, 1e-3);
    EXPECT_EQ(seesaw->trickRotation, spin) << "kept until the next toss takes the queued one";
}

TEST_F(SeesawTest, ATapWithASeatFreeLetsThatSeatsFeedbackFollowTheFingerAndQueuesNothing) {
    ASSERT_TRUE(Seat(left, seat0));
    seat0->equipedTimer = 3;
    Tap();
    EXPECT_LE(seat0->equipedTimer, 1.0f) << "the rider's stay starts again";
    EXPECT_TRUE(seat1->hoverFeedback->hoveringTouch);
    EXPECT_TRUE(seat1->hoverFeedback->hovering);
    EXPECT_FALSE(seat0->hoverFeedback->hoveringTouch);
    EXPECT_EQ(seesaw->queuedTrickRotation, 0);
}

TEST_F(SeesawTest, ASinglePetOnTheOtherSideLeavesAfterItsStayAndOneOnTheSeesawsOwnSideStays) {
    // The seesaw's side is +1: seat 0 (side -1) counts its stay.
    ASSERT_TRUE(Seat(left, seat0));
    seat0->timeInToy = 2;
    ASSERT_TRUE(RunUntilState(seat0, ToyState::Removing, 2.5));
    EXPECT_TRUE(seat0->colidableColl->enabled());
    ASSERT_TRUE(RunUntil([&] { return left->state() == AnimalState::Walking; }, 3));

    // Seat 1 (side +1) never counts it: the pet stays until it is swiped off.
    ASSERT_TRUE(Seat(right, seat1));
    seat1->timeInToy = 2;
    Run(6);
    EXPECT_EQ(seat1->state, ToyState::Equipped);
    EXPECT_EQ(seat1->equipedTimer, 0);
}

TEST_F(SeesawTest, WhileTheSeatToBeTossedIsEmptyTheOtherPetKeepsItsSpot) {
    // The seesaw's side is +1, so seat 1 is the one to be tossed; a pet only on seat 0 is left alone.
    ASSERT_TRUE(Seat(left, seat0));
    seat0->timeInToy = 100;
    const Vector3 settled = left->transform()->position();
    Run(3);
    EXPECT_NEAR((left->transform()->position() - settled).magnitude(), 0, 1e-4);
    EXPECT_NEAR(Beam(), -15, 1e-3);
}

TEST_F(SeesawTest, TheSeatsRunTheirOwnPartsWhereTheyBelong) {
    std::vector<ToyBase::SlotCall> calls0, calls1;
    seat0->probe = &calls0;
    seat1->probe = &calls1;
    ASSERT_TRUE(Seat(left, seat0));
    ASSERT_TRUE(Seat(right, seat1));
    seat0->timeInToy = 1;
    // A tap that reaches a seat (as from the pet on it) is the seesaw's alone.
    TouchAt(seat0, seat0->transform()->position());
    // Seat 0 counts its stay with the frame's timer and leaves; seat 1 (the seesaw's side) never does.
    ASSERT_TRUE(RunUntil([&] { return seat0->state == ToyState::Empty && !PartsOf(calls0, 13).empty(); }, 6));
    seat0->probe = seat1->probe = nullptr;

    for (int slot : {4, 5, 6, 7, 10, 11, 13, 14}) EXPECT_TRUE(roomtest::Runs(calls0, slot, "frame"));
    EXPECT_TRUE(roomtest::Runs(calls0, 8, "-"));
    EXPECT_TRUE(roomtest::Runs(calls0, 9, "-"));
    EXPECT_TRUE(roomtest::Runs(calls0, 12, "-"));
    EXPECT_TRUE(roomtest::Runs(calls0, 15, "own"));
    EXPECT_TRUE(roomtest::Runs(calls1, 12, "own"));
    EXPECT_TRUE(roomtest::Runs(calls1, 8, "-"));
    EXPECT_TRUE(PartsOf(calls1, 9).empty());
}

} // namespace
