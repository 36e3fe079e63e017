// Conversations of grown characters in a small room on the shipped content. Which one starts, and
// where they stand, comes from two characters put on a collision course; the turn-by-turn cases start
// a conversation on two characters standing side by side under a seed that draws the kind they need.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "GirlRoomFixture.h"
#include "engine/audio/AudioSource.h"

namespace {

using engine::Vector3;

// Puts two grown characters into a talk and follows it, frame by frame, until both walk on.
// Collision cases let the walking characters start the talk themselves. The others go through
// PetTalk or MixedTalk, which store the dialog on the starter, seed the shared generator and call
// Init in that order. The starter alone holds the dialog and drops it through
// CommunicateEndAction, while the pointer kept by the test lets the final state still be read.
// Sides follow the angle given to Init: 0 puts the starter on the left, 170 or 180 on the right.
class ConversationsTest : public pettest::GirlRoomFixture {
protected:
    // a1 starts a conversation with a2 at that angle under a seed drawing `kind` (and, for Long, that
    // many turns); a1 keeps it as its own start does.
    std::shared_ptr<AnimalDialog> PetTalk(AnimalBehaviour* a1, AnimalBehaviour* a2, float angle, DialogType kind, int turns = 2) {
        auto talk = std::make_shared<AnimalDialog>();
        a1->dialog = talk;
        // The end action reaches the starter through a handle, because the starter may be
        // destroyed while the talk still runs, as one case below does. A captured raw pointer
        // would then dangle.
        talk->CommunicateEndAction = [h = engine::ComponentHandle<AnimalBehaviour>(a1)] {
            if (AnimalBehaviour* a = h.Get()) a->dialog.reset();
        };
        // Seeded directly before Init, since the characters made earlier may have drawn from the
        // same shared generator. A draw between these two lines could change the kind or the
        // number of turns.
        engine::Random::SeedShared(SeedFor(kind, turns));
        talk->Init(a1, a2, angle);
        return talk;
    }
    // Same steps as PetTalk, but the pet is the starter whichever side it stands on, and it keeps
    // the talk in dialog2. The girl's own dialog field serves talks between two girls and stays
    // empty here.
    std::shared_ptr<AnimalTovraDialog> MixedTalk(AnimalBehaviour* pet, TovraBehaviour* girl, float angle, DialogType kind, int turns = 2) {
        auto talk = std::make_shared<AnimalTovraDialog>();
        pet->dialog2 = talk;
        talk->CommunicateEndAction = [h = engine::ComponentHandle<AnimalBehaviour>(pet)] {
            if (AnimalBehaviour* a = h.Get()) a->dialog2.reset();
        };
        engine::Random::SeedShared(SeedFor(kind, turns));
        talk->Init(pet, girl, angle);
        return talk;
    }
    static bool Talking(const AnimalBehaviour* p) { return p->state() == AnimalState::Talking; }
    static bool Talking(const TovraBehaviour* g) { return g->state() == TovraState::Talking; }
};

TEST_F(ConversationsTest, TwoPetsOnACollisionCourseTalkWithTheSoundAndTheLeftOneOnTheLeft) {
    // The second pet a little deeper, so the angle from either side is off the x axis but within 30.
    AnimalBehaviour* a = MakeSeenPet(AnimalTypes::pet001, -2.5f, -5);
    AnimalBehaviour* b = MakeSeenPet(AnimalTypes::pet003, 2.5f, -5.3f);
    // Each walks to the other's starting depth, so the two straight paths run parallel, about 0.12
    // apart in depth: at x = 0 one is near -5.09 and the other near -5.21.
    WalkTo(a, 6, -5.3f);
    WalkTo(b, -6, -5);
    ASSERT_TRUE(RunUntil([&] { return Talking(a) && Talking(b); }, 6));
    // Either one may notice the collision first, so the starter is recognised by holding the
    // dialog. The sides checked below must not depend on which one it was.
    AnimalBehaviour* starter = a->dialog ? a : b;
    ASSERT_TRUE(starter->dialog);
    EXPECT_FALSE((starter == a ? b : a)->dialog);
    EXPECT_EQ(starter->dialog->animalLeft.Get(), a);
    EXPECT_EQ(starter->dialog->animalRight.Get(), b);
    EXPECT_TRUE(HasSound(starter));
    // The start of a talk is logged at error level, so these two entries are expected and do not
    // mean a failure.
    EXPECT_EQ(CountLogs(engine::LogType::Error, "BeginCommunication"), 2);
    ASSERT_TRUE(RunUntil([&] { return !starter->dialog; }, 25));
    // Both walk on (in a Short one the first may already have arrived and be waiting).
    for (auto* c : {a, b}) EXPECT_TRUE(c->state() == AnimalState::Walking || c->state() == AnimalState::Waiting) << int(c->state());
    // A talk can shift a rig in depth, as the 0.05 in the pet and girl collision case shows. Zero
    // here means that the shift was undone at the end.
    EXPECT_FLOAT_EQ(RigZ(a->rigAnimationGO), 0.0f);
    EXPECT_FLOAT_EQ(RigZ(b->rigAnimationGO), 0.0f);
}

TEST_F(ConversationsTest, AtOneHundredSeventyDegreesTheStarterIsOnTheRightAndThePartnerActsFirst) {
    AnimalBehaviour* starter = MakeSeenPet(AnimalTypes::pet001, 2, -5);
    AnimalBehaviour* partner = MakeSeenPet(AnimalTypes::pet002, -2, -5);
    auto talk = PetTalk(starter, partner, 170, DialogType::Long);
    EXPECT_EQ(talk->animalRight.Get(), starter);
    EXPECT_EQ(talk->animalLeft.Get(), partner);
    // The right side listens: the left, the partner, has the first turn.
    EXPECT_EQ(talk->waitingSide, WaitingSide::Right);
    // The count starts at 1, as it includes the turn in progress.
    EXPECT_EQ(talk->iterationCount, 1);
    EXPECT_TRUE(Talking(starter) && Talking(partner));
    EXPECT_EQ(talk->state, AnimalDialogState::InProgress);
}

TEST_F(ConversationsTest, ALongConversationOfTwoTurnsHasOneTurnEachThenBothWalkOn) {
    AnimalBehaviour* left = MakeSeenPet(AnimalTypes::pet001, -1.5f, -5);
    AnimalBehaviour* right = MakeSeenPet(AnimalTypes::pet002, 1.5f, -5);
    auto talk = PetTalk(left, right, 0, DialogType::Long, 2);
    ASSERT_EQ(talk->dialogType, DialogType::Long);
    ASSERT_EQ(talk->iterations, 2);
    // First turn: the left acts for its drawn length while the right listens.
    EXPECT_EQ(talk->waitingSide, WaitingSide::Right);
    // Read before the first step, so that it holds the whole drawn length of the turn.
    const float first = talk->animalLeftTimer;
    EXPECT_GE(first, 2.5f);
    EXPECT_LE(first, 5.0f);
    int flips = 0;
    WaitingSide seen = talk->waitingSide;
    float elapsed = 0;
    // Two turns of at most 5 seconds need 10, so the limit of 12 only stops a talk that never
    // completes from hanging the test.
    while (talk->state == AnimalDialogState::InProgress && elapsed < 12) {
        Step();
        elapsed += 1.0f / 60;
        // The state is checked again after the step, because that step may have completed the
        // talk, and a change of side at the end is not a new turn.
        if (talk->state == AnimalDialogState::InProgress && talk->waitingSide != seen) {
            ++flips;
            seen = talk->waitingSide;
            // The second turn is the right one's, as the left listens.
            EXPECT_NEAR(elapsed, first, 0.05f);
            EXPECT_EQ(seen, WaitingSide::Left);
            EXPECT_EQ(talk->iterationCount, 2);
        }
    }
    EXPECT_EQ(flips, 1);
    EXPECT_EQ(talk->state, AnimalDialogState::Completed);
    EXPECT_FALSE(left->dialog);
    EXPECT_EQ(left->state(), AnimalState::Walking);
    EXPECT_EQ(right->state(), AnimalState::Walking);
    // The longest second turn, 5 seconds, plus three frames of tolerance (3 / 60 = 0.05).
    EXPECT_LE(elapsed, first + 5.05f);
}

TEST_F(ConversationsTest, InAShortConversationEachSideWalksOnWhenItsOwnTurnEnds) {
    AnimalBehaviour* left = MakeSeenPet(AnimalTypes::pet001, -1.5f, -5);
    AnimalBehaviour* right = MakeSeenPet(AnimalTypes::pet002, 1.5f, -5);
    auto talk = PetTalk(left, right, 0, DialogType::Short);
    ASSERT_EQ(talk->dialogType, DialogType::Short);
    const float leftEnds = talk->animalLeftTimer, rightEnds = talk->animalRightTimer;
    // The two ends must lie at least 12 frames apart. With nearly equal turns there would be no
    // moment to see one side walking while the other still talks.
    ASSERT_GT(std::fabs(leftEnds - rightEnds), 0.2f);
    AnimalBehaviour* sooner = leftEnds < rightEnds ? left : right;
    AnimalBehaviour* later = sooner == left ? right : left;
    ASSERT_TRUE(RunUntil([&] { return !Talking(sooner); }, 6));
    EXPECT_EQ(sooner->state(), AnimalState::Walking);
    EXPECT_TRUE(Talking(later));
    EXPECT_EQ(talk->state, AnimalDialogState::InProgress);
    ASSERT_TRUE(RunUntil([&] { return !Talking(later); }, 6));
    EXPECT_EQ(later->state(), AnimalState::Walking);
    // The talk itself may complete slightly after the last side has left, so it gets two more
    // frames.
    Step(2);
    EXPECT_EQ(talk->state, AnimalDialogState::Completed);
    EXPECT_FALSE(left->dialog);
}

TEST_F(ConversationsTest, AShortPetAndGirlConversationGivesTheLeftOneMoreTurnAsTheRightListens) {
    AnimalBehaviour* pet = MakeSeenPet(AnimalTypes::pet001, -1.5f, -5);
    TovraBehaviour* girl = MakeGirl(TovraTypes::tovra001, 1.5f, -5);
    auto talk = MixedTalk(pet, girl, 0, DialogType::Short);
    ASSERT_EQ(talk->dialogType, DialogType::Short);
    EXPECT_EQ(talk->iterations, 1);
    EXPECT_EQ(talk->animalLeft.Get(), pet);
    EXPECT_EQ(talk->tovraRight.Get(), girl);
    EXPECT_TRUE(Talking(pet) && Talking(girl));
    // Both act; when the right (the girl) runs out, the pet takes one more turn while she listens.
    const float girlTurn = talk->animalRightTimer;
    // The cast drops the fraction and the extra frame passes the end of the turn: 2.51 seconds
    // give 150 + 1 = 151 frames, about 2.517 seconds.
    Step(int(girlTurn * 60) + 1);
    EXPECT_EQ(talk->waitingSide, WaitingSide::Right);
    EXPECT_EQ(talk->iterationCount, 1);
    EXPECT_TRUE(Talking(pet) && Talking(girl));
    // Read again after her turn ended, so this is the extra turn. The bound is a little under 2.5
    // because part of that turn may already have run.
    const float petTurn = talk->animalLeftTimer;
    EXPECT_GE(petTurn, 2.4f);
    ASSERT_TRUE(RunUntil([&] { return talk->state == AnimalDialogState::Completed; }, 6));
    EXPECT_EQ(pet->state(), AnimalState::Walking);
    EXPECT_EQ(girl->state(), TovraState::Walking);
    EXPECT_FALSE(pet->dialog2);
}

TEST_F(ConversationsTest, AGirlToThePetsLeftTakesTheFirstTurnAndBothTalk) {
    AnimalBehaviour* pet = MakeSeenPet(AnimalTypes::pet001, 1.5f, -5);
    TovraBehaviour* girl = MakeGirl(TovraTypes::tovra002, -1.5f, -5);
    auto talk = MixedTalk(pet, girl, 180, DialogType::Long);
    EXPECT_EQ(talk->tovraLeft.Get(), girl);
    EXPECT_EQ(talk->animalRight.Get(), pet);
    // Pets and girls have separate fields for each side. With a girl on the left, the pet's left
    // field has to stay empty.
    EXPECT_TRUE(talk->animalLeft.isNone());
    EXPECT_TRUE(Talking(pet) && Talking(girl));
    // The girl acts, the pet on the right listens.
    EXPECT_EQ(talk->waitingSide, WaitingSide::Right);
    EXPECT_EQ(talk->iterationCount, 1);
    ASSERT_TRUE(RunUntil([&] { return talk->state == AnimalDialogState::Completed; }, 25));
    EXPECT_EQ(pet->state(), AnimalState::Walking);
    EXPECT_EQ(girl->state(), TovraState::Walking);
}

TEST_F(ConversationsTest, APetBumpingIntoAGirlStartsTheirConversationWithTheSound) {
    AnimalBehaviour* pet = MakeSeenPet(AnimalTypes::pet001, -2.5f, -5);
    TovraBehaviour* girl = MakeGirl(TovraTypes::tovra001, 2.5f, -5);
    WalkTo(pet, 6, -5);
    WalkTo(girl, -6, -5);
    ASSERT_TRUE(RunUntil([&] { return Talking(pet) && Talking(girl); }, 6));
    ASSERT_TRUE(pet->dialog2);
    EXPECT_FALSE(girl->dialog);
    EXPECT_EQ(pet->dialog2->animalLeft.Get(), pet);
    EXPECT_EQ(pet->dialog2->tovraRight.Get(), girl);
    EXPECT_TRUE(HasSound(pet));
    EXPECT_FALSE(HasSound(girl));
    // Checked while the talk is still running, when the pet on the left stands slightly shifted in
    // depth.
    EXPECT_FLOAT_EQ(RigZ(pet->rigAnimationGO), 0.05f);
}

TEST_F(ConversationsTest, PickingUpAPartnerEndsTheConversationAndTheOtherWalksOn) {
    AnimalBehaviour* left = MakeSeenPet(AnimalTypes::pet001, -1.5f, -5);
    AnimalBehaviour* right = MakeSeenPet(AnimalTypes::pet002, 1.5f, -5);
    TovraBehaviour* girl = MakeGirl(TovraTypes::tovra001, -1.5f, -9);
    AnimalBehaviour* pet = MakeSeenPet(AnimalTypes::pet003, 1.5f, -9);
    // In both talks the partner is the one picked up, so the starter has to be released by the
    // talk ending. The rows at depths -5 and -9 keep the two pairs apart.
    auto pair = PetTalk(left, right, 0, DialogType::Long);
    auto mixed = MixedTalk(pet, girl, 180, DialogType::Long);
    Step(10);
    // The screen points are taken after the ten frames, so the fingers land where the characters
    // are now.
    DarnTouchRef f1 = Finger(ScreenOf(Pos(right)));
    DarnTouchRef f2 = Finger(ScreenOf(Pos(girl)));
    right->OnTouch(f1);
    girl->OnTouch(f2);
    Step(1);
    EXPECT_EQ(pair->state, AnimalDialogState::Completed);
    EXPECT_EQ(mixed->state, AnimalDialogState::Completed);
    EXPECT_EQ(left->state(), AnimalState::Walking);
    EXPECT_EQ(pet->state(), AnimalState::Walking);
    // The ones held stay in the finger.
    EXPECT_EQ(right->state(), AnimalState::Dragging);
    EXPECT_EQ(girl->state(), TovraState::Dragging);
    EXPECT_FALSE(left->dialog);
    EXPECT_FALSE(pet->dialog2);
}

TEST_F(ConversationsTest, APartnerRemovedFromTheRoomEndsTheConversationAndTheOtherWalksOn) {
    enum class Gone {
        Partner,
        Starter
    };
    // Four passes: each kind of talk loses first its partner, then its starter. Each pass runs a
    // pet pair, a mixed pair and a girl pair together.
    for (DialogType kind : {DialogType::Long, DialogType::Short}) {
        for (Gone gone : {Gone::Partner, Gone::Starter}) {
            SCOPED_TRACE(std::string(kind == DialogType::Long ? "Long, " : "Short, ") + (gone == Gone::Partner ? "partner" : "starter"));
            AnimalBehaviour* a1 = MakeSeenPet(AnimalTypes::pet001, -1.5f, -5);
            AnimalBehaviour* a2 = MakeSeenPet(AnimalTypes::pet002, 1.5f, -5);
            TovraBehaviour* g1 = MakeGirl(TovraTypes::tovra001, -1.5f, -9);
            TovraBehaviour* g2 = MakeGirl(TovraTypes::tovra002, 1.5f, -9);
            AnimalBehaviour* m1 = MakeSeenPet(AnimalTypes::pet003, -1.5f, -1);
            TovraBehaviour* m2 = MakeGirl(TovraTypes::tovra003, 1.5f, -1);
            auto pets = PetTalk(a1, a2, 0, kind);
            auto mixed = MixedTalk(m1, m2, 0, kind);
            // This talk is not seeded for a kind, so the kind in the trace describes only the
            // other two. It also has no end action, so only its state and the remaining girl are
            // checked.
            auto girls = std::make_shared<TovraDialog>();
            g1->dialog = girls;
            girls->Init(g1, g2, 0);
            Step(5);
            AnimalBehaviour* petLeft = gone == Gone::Partner ? a1 : a2;
            TovraBehaviour* girlLeft = gone == Gone::Partner ? g1 : g2;
            engine::GameObject::Destroy((gone == Gone::Partner ? a2 : a1)->gameObject());
            engine::GameObject::Destroy((gone == Gone::Partner ? g2 : g1)->gameObject());
            // The removed one is a girl in one case and a pet in the other, so both are handled
            // through their common base.
            engine::Component* mixedGone = gone == Gone::Partner ? static_cast<engine::Component*>(m2) : m1;
            engine::Component* mixedLeft = gone == Gone::Partner ? static_cast<engine::Component*>(m1) : m2;
            engine::GameObject::Destroy(mixedGone->gameObject());
            Step(2);
            // The pointer held here keeps the dialog readable even in the passes where the starter
            // that owned it is gone.
            EXPECT_EQ(pets->state, AnimalDialogState::Completed);
            EXPECT_EQ(girls->state, AnimalDialogState::Completed);
            EXPECT_EQ(petLeft->state(), AnimalState::Walking);
            EXPECT_EQ(girlLeft->state(), TovraState::Walking);
            EXPECT_EQ(mixed->state, AnimalDialogState::Completed);
            if (gone == Gone::Partner) EXPECT_EQ(m1->state(), AnimalState::Walking);
            else EXPECT_EQ(m2->state(), TovraState::Walking);
            // The next pass puts new characters on the same spots, so the remaining ones are
            // removed at once and the room's lists emptied. Otherwise leftovers could meet the new
            // pairs.
            for (engine::Component* c : std::initializer_list<engine::Component*>{petLeft, girlLeft, mixedLeft})
                engine::GameObject::DestroyImmediate(c->gameObject());
            room->animals.clear();
            room->tovras.clear();
        }
    }
}

} // namespace
