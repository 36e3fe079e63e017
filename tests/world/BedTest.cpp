// Beds on the shipped scene "Main" (its bed "Hatch_bed01": two seats, type 4): pets dropped in by the
// player or walking in with an empty sleep meter, the jump, the sleep and its length, waking, the heart,
// the cooldown and the seats restored at the next start. The wall clock moves with the frames.
#include <gtest/gtest.h>

#include "SeededRoomFixture.h"
#include "engine/core/Clock.h"
#include "engine/graphics/Camera.h"
#include "engine/physics3d/Collision.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "room_objects/CollisionDetector.h"
#include "room_objects/HoverFeedback.h"
#include "room_objects/Touchable.h"
#include "shell/CoolDownTimer.h"
#include "shell/GameDataManager.h"
#include "shell/Timer.h"
#include "world/AnimalAI.h"
#include "world/AnimalBehaviour.h"
#include "world/BedBehaviour.h"
#include "world/ZZZ.h"

namespace {

using engine::DateTime;
using engine::Vector3;

// The tracked "getHeart" of a pet that has left a bed.
constexpr const char* kBedHeart = R"("v1":"16","v2":"1")";

// Shared steps for the bed cases. A pet enters a bed by the player's hand (DropAt, or
// World::OnAnimalRelease called directly) or on its own (Bump with an empty meter). Seed pets and
// saved keys before Start(), and call the helpers after it, because they reach everything through
// World::instance().
class BedTest : public roomtest::SeededRoomFixture {
protected:
    // The k-th pet type (from 0) that is a land pet or a mermaid.
    static AnimalTypes PetOfKind(bool land, int k) {
        // The kind is compared first, so k counts down on matching types only. With k = 1 the
        // first match sees 1 and leaves 0, and the second match is returned.
        for (int v = 1; v <= kAnimalTypeCount; ++v)
            if (World::isNpcPet(AnimalTypes(v)) == land && k-- == 0) return AnimalTypes(v);
        // Fewer than k + 1 types of that kind give None, which a caller can assert against before
        // seeding.
        return AnimalTypes::None;
    }
    // The first bed in the room's list is taken to be the scene's own. The furniture case relies
    // on this when it checks that the hatch bed stayed empty.
    static BedBehaviour* Bed() { return World::instance()->bedBehaviours.at(0).Get(); }
    static AnimalBehaviour* Pet(AnimalTypes type) { return World::instance()->GetAnimalBehaviour(type); }
    // Uses the format the timers save in, so a moment can be compared with a saved value as plain
    // text.
    static std::string Text(DateTime t) { return t.ToText(Timer::kStoredFormat); }
    static std::string Now() { return Text(engine::Clock::now()); }

    // The player drops the pet where its feet reach (x, y): picked up, held there a second, let go.
    void DropAt(AnimalBehaviour* pet, Vector3 where) {
        engine::Camera* cam = World::instance()->gameCamera.Get();
        // Touches are in screen coordinates, so world points go through the room's camera and the
        // depth is dropped.
        auto screen = [cam](Vector3 p) {
            const Vector3 s = cam->WorldToScreenPoint(p);
            return engine::Vector2{s.x, s.y};
        };
        engine::Touch t;
        t.fingerId = 3;
        t.position = screen(pet->transform()->position() + Vector3{0, 1.1f, 0});
        t.phase = engine::TouchPhase::Began;
        auto finger = std::make_shared<DarnTouch>(t, cam);
        // The touch goes straight to the pet, without a hit test, so nothing standing in front of
        // it can take the press.
        pet->OnTouch(finger);
        // A failed assertion leaves only this helper, so callers check the pet's state again
        // afterwards.
        ASSERT_EQ(pet->state(), AnimalState::Dragging);
        // The finger aims 0.5 above the target. With BedPoint(), itself 0.5 above the bed, it ends
        // 1.0 above the bed's position.
        finger->touch.position = screen(where + Vector3{0, 0.5f, 0});
        finger->touch.phase = engine::TouchPhase::Moved;
        // The touch was edited by hand, so the finger has to take in its new position before the
        // frames run.
        finger->updatePos();
        Run(1);
        // The pet was given this same shared finger, so changing its phase is enough for the next
        // frame to see the release.
        finger->touch.phase = engine::TouchPhase::Ended;
        Step();
    }
    static Vector3 BedPoint() { return Bed()->transform()->position() + Vector3{0, 0.5f, 0}; }

    // A 3D collision of the pet with the bed's relay.
    static void Bump(AnimalBehaviour* pet) {
        // Calls the relay's handler directly with only the pet's object filled in, so the outcome
        // does not depend on the physics bringing the two together.
        engine::Collision c;
        c.gameObject = pet->gameObject();
        auto* relay = Bed()->gameObject()->GetComponentInChildren<CollisionDetector>();
        ASSERT_NE(relay, nullptr);
        relay->OnCollisionEnter(c);
    }
    // Adds the component when the pet has none yet, so a meter can be set on any pet.
    static AnimalAI* Meters(AnimalBehaviour* pet) {
        AnimalAI* ai = pet->GetComponent<AnimalAI>();
        return ai ? ai : pet->gameObject()->AddComponent<AnimalAI>();
    }
};

TEST(BedSleep, LengthGrowsWithTheGrownPets) {
    // Entry n - 1 belongs to n grown pets: 10 s up to three pets, then 10 s more for each pet up
    // to 7 (50), 20 more up to 13 (170), 30 more up to 17 (290) and 40 more up to 21 (450).
    const int expected[] = {10, 10, 10, 20, 30, 40, 50, 70, 90, 110, 130, 150, 170, 200, 230, 260, 290, 330, 370, 410, 450};
    for (int n = 1; n <= 21; ++n) EXPECT_EQ(BedBehaviour::SleepSeconds(n), expected[n - 1]) << n << " grown pets";
}

TEST_F(BedTest, APetDroppedInSleepsTenSecondsWakesAndEarnsAHeart) {
    SeedPet(AnimalTypes::pet001, 0, -8, -3);
    // The second pet never enters the bed; it raises the grown count to two, which still gives ten
    // seconds.
    SeedPet(AnimalTypes::pet002, 1, 8, -3);
    Start();
    BedBehaviour* bed = Bed();
    ASSERT_NE(bed, nullptr);
    EXPECT_EQ(bed->bedType, 4);
    AnimalBehaviour* pet = Pet(AnimalTypes::pet001);
    ASSERT_NE(pet, nullptr);

    DropAt(pet, BedPoint());
    ASSERT_EQ(pet->state(), AnimalState::InBed);
    EXPECT_EQ(pet->animalBedState, AnimalBedState::Equipping);
    EXPECT_EQ(pet->bedSeat, 0);
    // Only the player's drop counts as an interaction; the walk-in case below expects none.
    EXPECT_EQ(Events("itemInteractive"), 1);
    // The seat is taken in memory at once, but its record is not written until the pet lies down.
    EXPECT_FALSE(SavedData::HasKey("BedSeat0Active4"));

    // The countdown starts when the pet lies down, after its 2/3 s jump and the landing.
    Run(0.5);
    // Half a second is still inside the 2/3 s jump.
    EXPECT_EQ(pet->animalBedState, AnimalBedState::Equipping);
    ASSERT_TRUE(RunUntil([&] { return pet->animalBedState == AnimalBedState::Equipped; }, 5));
    // Read before another frame moves the clock, so it is the same moment the seat saved as its
    // start.
    const std::string lay = Now();
    EXPECT_EQ(SavedData::GetInt("BedSeat0Active4", 0), 1);
    // Keys carry the seat and then the bed type: "BedSeat0Animal4" is seat 0 of the type 4 bed.
    // The value is the id the pet was seeded with, and the default -1 tells a missing key from id
    // 0.
    EXPECT_EQ(SavedData::GetInt("BedSeat0Animal4", -1), 0);
    // 0 marks a pet put in by the player, 1 a pet that walked in.
    EXPECT_EQ(SavedData::GetInt("BedSeat0Self4", -1), 0);
    EXPECT_EQ(SavedData::GetString("BedSeatStart04", ""), lay);
    // Two grown pets: ten seconds.
    EXPECT_EQ(SavedData::GetString("BedSeat04", ""), Text(*DateTime::Parse(lay, Timer::kStoredFormat) + engine::TimeSpan::FromSeconds(10)));
    EXPECT_FALSE(bed->hoverFeedback->canHover);
    // The countdown holds the sleeper, which is how a tap on the countdown can wake it.
    EXPECT_EQ(Bed()->timers[0]->GetComponent<Touchable>()->animalBehaviour.Get(), pet);
    EXPECT_NEAR(pet->transform()->position().x, bed->animalPositions[0]->transform()->position().x, 1e-3);

    // Nine of the ten seconds: still asleep, and no heart yet.
    Run(9);
    EXPECT_EQ(pet->state(), AnimalState::InBed);
    EXPECT_EQ(Events("getHeart"), 0);
    ASSERT_TRUE(RunUntil([&] { return pet->state() == AnimalState::Walking; }, 10));
    EXPECT_EQ(SavedData::GetInt("BedSeat0Active4", -1), 0);
    EXPECT_EQ(Events("getHeart", kBedHeart), 1);
    // The count stands at 100 without a reward, so 101 means one heart was paid for the player's
    // drop.
    EXPECT_EQ(GameDataManager::GetHeartNumber(), 101);
    EXPECT_TRUE(bed->IsSeatEmpty(0));
    EXPECT_TRUE(bed->hoverFeedback->canHover);
    // Leaving must undo what lying down did: the pet is back under the room's parent and its body
    // moves by physics again.
    EXPECT_EQ(pet->transform()->parent(), World::instance()->gameParent->transform());
    EXPECT_FALSE(pet->rb->isKinematic());
}

TEST_F(BedTest, OnlyAnExactlyEmptySleepMeterWalksInAndThenTheBedsRefuseItForAMinute) {
    SeedPet(AnimalTypes::pet001, 0, -8, -3);
    Start();
    AnimalBehaviour* pet = Pet(AnimalTypes::pet001);
    // Even 1e-7 is refused, so the meter is compared with exactly zero, without a tolerance.
    for (float meter : {1.0f, 0.01f, 1e-7f}) {
        Meters(pet)->sleepMeter = meter;
        Bump(pet);
        EXPECT_NE(pet->state(), AnimalState::InBed) << meter;
    }
    Meters(pet)->sleepMeter = 0;
    Bump(pet);
    ASSERT_EQ(pet->state(), AnimalState::InBed);
    // It walked in: it squats first, then jumps for 2/3 s.
    EXPECT_EQ(pet->jumpState, AnimalJumpState::Start);
    // The squat's length comes from the animation now playing; without a valid entry it counts as
    // zero.
    const float squat = pet->trackEntry.isValid() ? pet->trackEntry.duration() : 0.0f;
    // The squat plus 0.6 s ends just short of the 2/3 s jump, so the pet must still be on its way.
    Run(squat + 0.6);
    EXPECT_EQ(pet->animalBedState, AnimalBedState::Equipping);
    ASSERT_TRUE(RunUntil([&] { return pet->animalBedState == AnimalBedState::Equipped; }, 5));
    EXPECT_EQ(SavedData::GetInt("BedSeat0Self4", -1), 1);
    ASSERT_TRUE(RunUntil([&] { return pet->state() == AnimalState::Walking; }, 15));
    EXPECT_EQ(Events("getHeart", kBedHeart), 1);
    // The heart event is sent for a walk-in too, but the count stays at 100.
    EXPECT_EQ(GameDataManager::GetHeartNumber(), 100);
    EXPECT_EQ(Events("itemInteractive"), 0);

    // Every bed refuses it for 60 s, counted from when it started to leave.
    Meters(pet)->sleepMeter = 0;
    Bump(pet);
    EXPECT_EQ(pet->state(), AnimalState::Walking);
    Run(55);
    // The meter can change while frames run. Emptying it again leaves the cooldown as the only
    // reason for a refusal.
    Meters(pet)->sleepMeter = 0;
    Bump(pet);
    EXPECT_NE(pet->state(), AnimalState::InBed);
    // 55 + 6 = 61 s after it was walking again, so the minute is over however short the leaving
    // was.
    Run(6);
    Meters(pet)->sleepMeter = 0;
    Bump(pet);
    EXPECT_EQ(pet->state(), AnimalState::InBed);
}

TEST_F(BedTest, ATapOnThePetOrItsCountdownWakesItAndSavesTheEndAsNow) {
    // Land pets, because the hatch bed has no seat for a mermaid, and a different one for each way
    // of waking.
    const AnimalTypes first = PetOfKind(true, 0), second = PetOfKind(true, 1);
    SeedPet(first, 0, -8, -3);
    SeedPet(second, 1, 8, -3);
    Start();
    for (bool onCountdown : {false, true}) {
        AnimalBehaviour* pet = Pet(onCountdown ? second : first);
        pet->transform()->SetPosition(BedPoint());
        // Releases the pet directly, with no finger, which skips the drag that DropAt plays.
        World::OnAnimalRelease(pet, nullptr);
        ASSERT_TRUE(RunUntil([&] { return pet->animalBedState == AnimalBedState::Equipped; }, 5));
        // Kept before the tap, since the seat is needed for the keys and timers after the pet has
        // begun to leave.
        const int seat = pet->bedSeat;
        // Three seconds into a ten second sleep, so only the tap can explain the waking.
        Run(3);
        // No frame runs between this reading and the tap, so the saved end must match it exactly.
        const std::string now = Now();
        auto finger = std::make_shared<DarnTouch>(engine::Touch{}, World::instance()->gameCamera.Get());
        if (onCountdown) Bed()->timers[std::size_t(seat)]->GetComponent<Touchable>()->Touch(finger);
        else pet->OnTouch(finger);
        EXPECT_EQ(pet->animalBedState, AnimalBedState::Removing);
        // The planned end is overwritten with the present moment, so a later start would find this
        // sleep already over.
        EXPECT_EQ(SavedData::GetString("BedSeat" + std::to_string(seat) + "4", ""), now);
        EXPECT_FALSE(Bed()->timers[std::size_t(seat)]->showing);
        EXPECT_EQ(Bed()->timers[std::size_t(seat)]->GetComponent<Touchable>()->animalBehaviour.Get(), nullptr);
        ASSERT_TRUE(RunUntil([&] { return pet->state() == AnimalState::Walking; }, 10));
        // Out of the way of the next drop.
        World::instance()->ForceSetPostion(pet, {-12, World::GetYFromZ(-3), -3});
        Step(2);
    }
}

TEST_F(BedTest, TheMarksOfASeatCycleEveryTwoSeconds) {
    SeedPet(AnimalTypes::pet001, 0, -8, -3);
    Start();
    AnimalBehaviour* pet = Pet(AnimalTypes::pet001);
    pet->transform()->SetPosition(BedPoint());
    World::OnAnimalRelease(pet, nullptr);
    ASSERT_TRUE(RunUntil([&] { return pet->animalBedState == AnimalBedState::Equipped; }, 5));
    ZZZ* marks = Bed()->zzzs[0].Get();
    ASSERT_TRUE(marks->gameObject()->activeSelf());
    auto shown = [marks] {
        int n = 0;
        for (auto& m : marks->zObjectList) n += m->activeSelf() ? 1 : 0;
        return n;
    };
    std::vector<int> counts;
    // Each count is taken before its half second runs, so the samples fall at 0, 0.5, 1, 1.5 and 2
    // s. The fifth shows the cycle starting again at one mark.
    for (int i = 0; i < 5; ++i) {
        counts.push_back(shown());
        Run(0.5);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 0, 1}));
    // Marks belong to a seat: the empty second seat shows none.
    EXPECT_FALSE(Bed()->zzzs[1]->gameObject()->activeSelf());
}

TEST_F(BedTest, AMermaidFindsNoSeatInTheHatchBed) {
    const AnimalTypes mermaid = PetOfKind(false, 0);
    // Guards the seeding below against a pet table without mermaids.
    ASSERT_NE(mermaid, AnimalTypes::None);
    SeedPet(mermaid, 0, -8, -3);
    Start();
    AnimalBehaviour* pet = Pet(mermaid);
    pet->transform()->SetPosition(BedPoint());
    World::OnAnimalRelease(pet, nullptr);
    EXPECT_NE(pet->state(), AnimalState::InBed);
    EXPECT_TRUE(Bed()->IsSeatEmpty(0));
    EXPECT_TRUE(Bed()->IsSeatEmpty(1));
}

// One saved seat and what the next start must make of it.
struct RestoreCase {
    const char* what;
    int secondsLeft; // of the saved sleep
    int savedPetId; // in the seat record
    bool readableEnd;
    bool asleep; // after the start
    int bedHearts; // "getHeart" [16, 1] at load
};

// Joins the bed helpers with the case table at the end of this group.
class BedRestoreTest : public BedTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(BedRestoreTest, TheSeatsComeBackAtTheNextStart) {
    const RestoreCase c = GetParam();
    SeedPet(AnimalTypes::pet001, 0, -8, -3);
    const DateTime now = engine::Clock::now();
    // Writes by hand the record a sleeping pet leaves in seat 0 of the type 4 bed, before Start()
    // reads it.
    SavedData::SetInt("BedSeat0Active4", 1);
    SavedData::SetInt("BedSeat0Animal4", c.savedPetId);
    SavedData::SetInt("BedSeat0Self4", 0);
    // Four seconds slept and six left make up the ten second sleep of a single grown pet.
    SavedData::SetString("BedSeatStart04", Text(now - engine::TimeSpan::FromSeconds(4)));
    SavedData::SetString("BedSeat04", c.readableEnd ? Text(now + engine::TimeSpan::FromSeconds(c.secondsLeft)) : "soon");
    Start();
    AnimalBehaviour* pet = Pet(AnimalTypes::pet001);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->state() == AnimalState::InBed, c.asleep) << c.what;
    EXPECT_EQ(Bed()->IsSeatEmpty(0), !c.asleep) << c.what;
    // A seat that is not restored must also be freed in the save, or the next start would meet the
    // same record again.
    EXPECT_EQ(SavedData::GetInt("BedSeat0Active4", -1), c.asleep ? 1 : 0) << c.what;
    EXPECT_EQ(Bed()->hoverFeedback->canHover, !c.asleep) << c.what;
    EXPECT_EQ(Events("getHeart", kBedHeart), c.bedHearts) << c.what;
    // Only a restored sleeper has a countdown to follow; the other cases end here.
    if (!c.asleep) return;
    EXPECT_EQ(pet->animalBedState, AnimalBedState::Equipped);
    EXPECT_TRUE(Bed()->timers[0]->showing);
    // The countdown keeps its saved start and does not begin anew at load.
    EXPECT_EQ(Text(Bed()->timers[0]->startTime), Text(now - engine::TimeSpan::FromSeconds(4)));
    EXPECT_NEAR(pet->transform()->position().x, Bed()->animalPositions[0]->transform()->position().x, 1e-3);
    // It wakes when the rest of its countdown is over; restored at load, it earns no heart.
    Run(c.secondsLeft - 1);
    EXPECT_EQ(pet->state(), AnimalState::InBed);
    ASSERT_TRUE(RunUntil([&] { return pet->state() == AnimalState::Walking; }, 10));
    // The event is sent on waking as well, but the count below stays at 100.
    EXPECT_EQ(Events("getHeart", kBedHeart), 1);
    EXPECT_EQ(GameDataManager::GetHeartNumber(), 100);
}

// Only a record naming pet 0, the seeded one, can be restored. An end 30 s past and the text
// "soon" both count as a finished sleep and send one heart event. Id 7 belongs to no grown pet, so
// its seat is emptied without one.
INSTANTIATE_TEST_SUITE_P(Seats, BedRestoreTest,
                         ::testing::Values(RestoreCase{"before the end", 6, 0, true, true, 0},
                                           RestoreCase{"after the end", -30, 0, true, false, 1},
                                           RestoreCase{"an unreadable end is over", 6, 0, false, false, 1},
                                           RestoreCase{"a seat naming no grown pet is freed", 6, 7, true, false, 0}));

TEST_F(BedTest, ADragOverABedSwellsItOnlyWhileEverySeatIsFree) {
    SeedPet(AnimalTypes::pet001, 0, -8, -3);
    SeedPet(AnimalTypes::pet002, 1, 8, -3);
    Start();
    BedBehaviour* bed = Bed();
    HoverFeedback* hover = bed->hoverFeedback.Get();
    int starts = 0, ends = 0;
    hover->OnHoverStart.AddListener([&] { ++starts; });
    hover->OnHoverEnd.AddListener([&] { ++ends; });
    engine::GameObject* art = hover->scaleObejct.Get();
    World* room = World::instance();
    AnimalBehaviour* carried = Pet(AnimalTypes::pet002);
    // Sets the two fields that tell the room something is being dragged, so no finger is needed.
    // Letting go clears the handle too.
    auto hold = [&](bool on) {
        room->isDraggingObject = on;
        room->draggingObject = on ? carried->gameObject()->handle() : engine::ObjectHandle{};
    };
    // Held still over the bed, as a finger would hold it.
    carried->rb->SetIsKinematic(true);
    carried->transform()->SetPosition(BedPoint());
    hold(true);
    Run(0.5);
    // Over a free bed the start comes once, not on each of the frames in this half second.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 0);
    EXPECT_NEAR(art->transform()->localScale().x, 1.1f, 0.01f);
    hold(false);
    Run(0.5);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(art->transform()->localScale().x, 1.0f, 0.01f);

    // A seat taken: no swell, and the events come again on every frame over it.
    AnimalBehaviour* sleeper = Pet(AnimalTypes::pet001);
    sleeper->transform()->SetPosition(BedPoint());
    World::OnAnimalRelease(sleeper, nullptr);
    ASSERT_TRUE(RunUntil([&] { return sleeper->animalBedState == AnimalBedState::Equipped; }, 5));
    carried->rb->SetIsKinematic(true);
    carried->transform()->SetPosition(BedPoint());
    hold(true);
    // Cleared after the pose is set and before any frame, so the counts below cover exactly ten
    // frames.
    starts = ends = 0;
    Step(10);
    // With a seat taken each frame sends one start and one end, and the art keeps its normal size.
    EXPECT_EQ(starts, 10);
    EXPECT_EQ(ends, 10);
    EXPECT_NEAR(art->transform()->localScale().x, 1.0f, 0.01f);
    hold(false);
}

} // namespace

// A furniture bed taken from its box is one of the room's beds: a tired pet near it is sent there, and
// a walk-in by its relay lays the pet in it.
TEST_F(BedTest, AFurnitureBedPlacedFromItsBoxTakesTiredPets) {
    // The claimed flag must be saved before Start() for the room to place the bed by itself.
    SavedData::SetInt("Item_Pet_bed02_claimed", 1);
    SeedPet(AnimalTypes::pet001, 0, -8, -3);
    World* room = Start();
    BedBehaviour* furniture = nullptr;
    // Found by its type, so the order of the room's list does not matter here.
    for (const auto& handle : room->bedBehaviours)
        if (BedBehaviour* bed = handle.Get(); bed && bed->bedType == 2) furniture = bed;
    ASSERT_NE(furniture, nullptr) << "Pet_bed02 is not among the room's beds";
    // The hatch bed and this one.
    EXPECT_EQ(room->bedBehaviours.size(), 2u);
    // Placing it again (the room's next display) does not list it twice.
    room->AddBed(furniture);
    EXPECT_EQ(room->bedBehaviours.size(), 2u);

    const Vector3 at = furniture->transform()->position();
    EXPECT_EQ(room->ClosestEmptyBed(at + Vector3{0.5f, 0, 0}), furniture);
    AnimalBehaviour* pet = Pet(AnimalTypes::pet001);
    pet->transform()->SetPosition(at + Vector3{1.5f, 0, 0});
    AnimalAI* ai = Meters(pet);
    ai->state = AIState::Active;
    ai->TryGoTowardsBed();
    // The destination is a floor point: its y holds the bed's z. Both are compared with the bed's
    // local position, not its world position.
    EXPECT_NEAR(pet->destination.x, furniture->transform()->localPosition().x, 0.01f);
    EXPECT_NEAR(pet->destination.y, furniture->transform()->localPosition().z, 0.01f);

    // The walk-in needs an exactly empty meter, whatever the pet was sent here with.
    ai->sleepMeter = 0;
    engine::Collision c;
    c.gameObject = pet->gameObject();
    // Bump() always uses the hatch bed's relay, so the collision is built here for this bed.
    auto* relay = furniture->gameObject()->GetComponentInChildren<CollisionDetector>();
    ASSERT_NE(relay, nullptr);
    relay->OnCollisionEnter(c);
    EXPECT_EQ(pet->state(), AnimalState::InBed);
    // Checked before the seat is used as an index on the next line.
    ASSERT_GE(pet->bedSeat, 0);
    EXPECT_FALSE(furniture->IsSeatEmpty(pet->bedSeat));
    // The pet must lie in the bed whose relay it touched, not in the first bed of the list.
    EXPECT_TRUE(Bed()->IsSeatEmpty(0));
}
