// A grown pet's needs in a small room on the shipped content under the fixed clock: its food and sleep
// meters (ticks by state, the long frame, the empty-meter bubbles and the bed search, the time away
// charged once per type, the saved texts), its thought bubble (display times, pulse, taps), and its
// meals (both raises, the third meal's trash, a Baby's growth).
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <string>
#include <vector>

#include "PetRoomFixture.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "foundation/DynamicAsset.h"
#include "room_objects/ToyBase.h"
#include "room_objects/Touchable.h"
#include "shell/SavedData.h"
#include "shell/Timer.h"
#include "world/AIManager.h"
#include "world/AnimalAI.h"
#include "world/BedBehaviour.h"
#include "world/MindBubble.h"

namespace {

using engine::Vector3;

constexpr float kTick = 1.0f / 720.0f;

class PetNeedsTest : public pettest::PetRoomFixture {
protected:
    void SetUp() override {
        PetRoomFixture::SetUp();
        wallClock().SetLocalNow(*engine::DateTime::FromParts(2026, 3, 14, 9, 30, 0));
        engine::GameObject::Create("AIManager")->AddComponent<AIManager>();
    }

    // A pet whose meters have loaded (0.1 s after their start), standing still in Waiting.
    AnimalBehaviour* LoadedPet(AnimalTypes type = AnimalTypes::pet001, float x = 0, float z = -5,
                               AnimalLifeTypes life = AnimalLifeTypes::Adult) {
        AnimalBehaviour* pet = MakePet(type, x, z, life);
        if (pet == nullptr) return nullptr;
        Step(8);
        pet->SetState(AnimalState::Waiting);
        pet->waitTime = 1000;
        return pet;
    }
    static AnimalAI* Meters(AnimalBehaviour* pet) { return pet->animalAI.Get(); }
    static MindBubble* Bubble(AnimalBehaviour* pet) { return pet->mindBubble.Get(); }
    static std::string LocalText(engine::DateTime t) { return t.ToText(engine::DateFormat::General); }
    engine::DateTime Now() const { return engine::Clock::now(); }

    // Eats one whole meal: from TryEat until the pet walks again.
    bool Meal(AnimalBehaviour* pet) {
        pet->SetState(AnimalState::Waiting);
        pet->waitTime = 1000;
        pet->TryEat();
        if (pet->state() != AnimalState::Eating) return false;
        return RunUntil([&] { return pet->state() != AnimalState::Eating; }, 20);
    }
};

// ---- meters ----

TEST_F(PetNeedsTest, BothTemplatesCarryMetersAndABubbleThatStartsHidden) {
    for (AnimalTypes type : {AnimalTypes::pet001, AnimalTypes::pet002}) {
        SCOPED_TRACE(AnimalTypeName(type));
        AnimalBehaviour* pet = LoadedPet(type, type == AnimalTypes::pet001 ? -3.0f : 3.0f);
        ASSERT_NE(pet, nullptr);
        ASSERT_NE(Meters(pet), nullptr);
        EXPECT_EQ(Meters(pet)->behaviour.Get(), pet);
        // Never saved: full meters, no bubble.
        EXPECT_EQ(Meters(pet)->foodMeter, 1.0f);
        EXPECT_EQ(Meters(pet)->sleepMeter, 1.0f);
        MindBubble* bubble = Bubble(pet);
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->animal.Get(), pet);
        EXPECT_EQ(bubble->gameObject()->tag(), "MindBubble");
        EXPECT_EQ(bubble->displayTime, 3.0f);
        EXPECT_FALSE(bubble->IsShowing());
        EXPECT_EQ(bubble->transform()->localScale().x, 0.0f);
        ASSERT_NE(bubble->myCollider.Get(), nullptr);
        EXPECT_FALSE(bubble->myCollider.Get()->enabled());
        Touchable* target = bubble->GetComponent<Touchable>();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->type, TouchableTypes::MindBubble);
        EXPECT_EQ(target->mindBubble.Get(), bubble);
        ASSERT_NE(bubble->iconPlaceholder.Get(), nullptr);
        EXPECT_NE(bubble->background.Get(), nullptr);
        EXPECT_NE(bubble->goPostcard.Get(), nullptr);
    }
    ASSERT_NE(AIManager::instance(), nullptr);
    EXPECT_EQ(AIManager::instance()->LiveAIs().size(), 2u);
}

TEST_F(PetNeedsTest, EachTickLowersTheMetersTheStateUses) {
    AnimalBehaviour* pet = LoadedPet();
    ASSERT_NE(pet, nullptr);
    AnimalAI* ai = Meters(pet);
    struct Row {
        AnimalState state;
        AIState seen;
        bool food, sleep;
    };
    const Row rows[] = {
        {AnimalState::Waiting, AIState::Active, true, true},
        {AnimalState::Eating, AIState::Eating, false, true},
        {AnimalState::InBed, AIState::Sleeping, true, false},
        {AnimalState::Dragging, AIState::Paused, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.state));
        pet->SetState(row.state);
        ai->foodMeter = ai->sleepMeter = 0.5f;
        ai->UpdateMeters();
        EXPECT_EQ(ai->state, row.seen);
        EXPECT_FLOAT_EQ(ai->foodMeter, row.food ? 0.5f - kTick : 0.5f);
        EXPECT_FLOAT_EQ(ai->sleepMeter, row.sleep ? 0.5f - kTick : 0.5f);
        // Both written at every tick, as doubles.
        EXPECT_DOUBLE_EQ(SavedData::GetDouble("pet001HungerValue", -1), double(ai->foodMeter));
        EXPECT_DOUBLE_EQ(SavedData::GetDouble("pet001SleepValue", -1), double(ai->sleepMeter));
        EXPECT_NE(SavedData::GetString("pet001HungerValue", "").find('.'), std::string::npos);
    }
    // An active pet empties both in 720 ticks, an hour of play, and not before.
    pet->SetState(AnimalState::Waiting);
    ai->foodMeter = ai->sleepMeter = 1;
    for (int i = 0; i < 719; ++i) ai->UpdateMeters();
    EXPECT_GT(ai->foodMeter, 0.0f);
    EXPECT_GT(ai->sleepMeter, 0.0f);
    ai->UpdateMeters();
    EXPECT_EQ(ai->foodMeter, 0.0f);
    EXPECT_EQ(ai->sleepMeter, 0.0f);
}

TEST_F(PetNeedsTest, ALongFrameTicksOnceAndCarriesItsOvershoot) {
    AnimalBehaviour* pet = LoadedPet();
    ASSERT_NE(pet, nullptr);
    AnimalAI* ai = Meters(pet);
    ai->meterUpdateTimer = 5;
    ai->foodMeter = 1;
    ai->Tick(7);
    EXPECT_FLOAT_EQ(ai->meterUpdateTimer, 3);
    EXPECT_FLOAT_EQ(ai->foodMeter, 1 - kTick);
    ai->Tick(2.5f);
    EXPECT_FLOAT_EQ(ai->foodMeter, 1 - kTick);
    ai->Tick(0.5f);
    EXPECT_FLOAT_EQ(ai->foodMeter, 1 - 2 * kTick);
    EXPECT_FLOAT_EQ(ai->meterUpdateTimer, 5);
    // In the room the first tick comes 5 s after the start.
    AnimalBehaviour* other = MakePet(AnimalTypes::pet003, 4, -5);
    ASSERT_NE(other, nullptr);
    Step(60 * 5 - 2);
    EXPECT_EQ(SavedData::HasKey("pet003HungerValue"), false);
    Step(3);
    EXPECT_TRUE(SavedData::HasKey("pet003HungerValue"));
}

TEST_F(PetNeedsTest, AnEmptyFoodMeterShowsItsBubbleOnAboutHalfTheTicks) {
    AnimalBehaviour* pet = LoadedPet();
    ASSERT_NE(pet, nullptr);
    AnimalAI* ai = Meters(pet);
    MindBubble* bubble = Bubble(pet);
    int shown = 0;
    for (int i = 0; i < 40; ++i) {
        bubble->Hide();
        ai->foodMeter = 0;
        ai->UpdateMeters();
        EXPECT_EQ(ai->foodMeter, 0.0f);
        if (bubble->IsShowing()) {
            ++shown;
            EXPECT_EQ(bubble->bubleType, MindBubbleType::AdultFeed);
            // Shown to stay until the pet eats.
            EXPECT_EQ(bubble->customTime, std::numeric_limits<float>::max());
        }
    }
    EXPECT_GT(shown, 8);
    EXPECT_LT(shown, 32);
    // A raise hides it again.
    ai->IncreaseMeter(AIInteractionType::Food);
    EXPECT_FALSE(bubble->IsShowing());
    EXPECT_FLOAT_EQ(ai->foodMeter, 0.4f);
}

TEST_F(PetNeedsTest, AnEmptySleepMeterAlwaysShowsSleepyAndSendsThePetToTheNearestFreeBed) {
    std::vector<Timer*> takenSeats;
    auto makeBed = [&](float x, float z, bool taken) {
        engine::GameObject* obj = engine::GameObject::Create("bed", view);
        obj->transform()->SetLocalPosition({x, pettest::FloorY(z), z});
        auto* bed = obj->AddComponent<BedBehaviour>();
        auto* seat = engine::GameObject::Create("seat", obj)->AddComponent<Timer>();
        if (taken) takenSeats.push_back(seat);
        bed->timers.emplace_back(seat);
        room->bedBehaviours.emplace_back(bed);
    };
    makeBed(3, -4, true);
    makeBed(9, -3, false);
    makeBed(-15, -6, false);
    AnimalBehaviour* pet = LoadedPet();
    ASSERT_NE(pet, nullptr);
    // A bed restores its seats from the save store on its first frame (none saved: all free); a taken
    // seat shows its countdown after that.
    for (Timer* seat : takenSeats) seat->showing = true;
    AnimalAI* ai = Meters(pet);
    ai->foodMeter = 0;
    ai->sleepMeter = 0;
    ai->UpdateMeters();
    // Whatever the food draw, the sleepy bubble comes last.
    EXPECT_TRUE(Bubble(pet)->IsShowing());
    EXPECT_EQ(Bubble(pet)->iconPlaceholder.Get()->gameObject()->GetComponent<DynamicAsset>()->spriteName(), "emoji_sleep");
    EXPECT_EQ(pet->state(), AnimalState::Walking);
    EXPECT_FLOAT_EQ(pet->destination.x, 9);
    EXPECT_FLOAT_EQ(pet->destination.y, -3);
    // In a toy or in bed the pet shows nothing and the meter stays at 0.
    for (AnimalState s : {AnimalState::InToy, AnimalState::InBed}) {
        Bubble(pet)->Hide();
        pet->SetState(s);
        ai->sleepMeter = 0;
        ai->state = AIState::Active;
        ai->ShowPopup(AIInteractionType::Sleep);
        EXPECT_FALSE(Bubble(pet)->IsShowing());
    }
}

TEST_F(PetNeedsTest, TimeAwayIsChargedOncePerTypeAndNeverForAClockSetBack) {
    // 3000 minutes away empty a full meter at the type's first load.
    SavedData::SetString("LastTime", LocalText(Now().AddMinutes(-3000)));
    AnimalBehaviour* pet = LoadedPet();
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(Meters(pet)->foodMeter, 0.0f);
    EXPECT_EQ(Meters(pet)->sleepMeter, 0.0f);
    EXPECT_EQ(SavedData::GetInt("pet001OfflineLoadHappened", 0), 1);
    // At load the bubble shows without a draw, the sleepy one last.
    EXPECT_TRUE(Bubble(pet)->IsShowing());
    engine::GameObject::DestroyImmediate(pet->gameObject());

    // Later loads of the type charge nothing, however long the game was closed.
    SavedData::SetDouble("pet001HungerValue", 0.75);
    SavedData::SetDouble("pet001SleepValue", 0.5);
    SavedData::SetString("LastTime", LocalText(Now().AddMinutes(-100000)));
    pet = LoadedPet();
    EXPECT_FLOAT_EQ(Meters(pet)->foodMeter, 0.75f);
    EXPECT_FLOAT_EQ(Meters(pet)->sleepMeter, 0.5f);

    // Half the time, in the room's own date form, takes half a meter.
    SavedData::SetString("LastTime", Now().AddMinutes(-1500).ToText(engine::DateFormat::DateTimeSeconds));
    AnimalBehaviour* second = LoadedPet(AnimalTypes::pet002, 4);
    EXPECT_NEAR(Meters(second)->foodMeter, 0.5f, 1e-5);
    // A clock set back, and a text that is no date, charge nothing.
    SavedData::SetString("LastTime", LocalText(Now().AddMinutes(600)));
    EXPECT_FLOAT_EQ(Meters(LoadedPet(AnimalTypes::pet003, -4))->foodMeter, 1.0f);
    SavedData::SetString("LastTime", "not a date");
    EXPECT_FLOAT_EQ(Meters(LoadedPet(AnimalTypes::pet004, 8))->sleepMeter, 1.0f);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "not a date"), 1);
}

TEST_F(PetNeedsTest, QuittingWritesTheToiletTimeoutAndTheManagerSkipsDestroyedMeters) {
    AnimalBehaviour* pet = LoadedPet();
    AnimalBehaviour* other = LoadedPet(AnimalTypes::pet002, 4);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(AIManager::instance()->LiveAIs().size(), 2u);
    engine::GameObject::DestroyImmediate(pet->gameObject());
    const auto live = AIManager::instance()->LiveAIs();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0], Meters(other));
    EXPECT_EQ(AIManager::instance()->AIList.size(), 1u);
    engine().SendApplicationQuit();
    EXPECT_DOUBLE_EQ(SavedData::GetDouble("ToiletTimeout", 0), 300.0);
    // Written to the file at once.
    const auto file = engine::Files::ReadText(engine::Folders::persistent() / SavedData::SAVED_DATA_FILE);
    ASSERT_TRUE(file);
    EXPECT_NE(file->find("ToiletTimeout"), std::string::npos);
}

// ---- bubbles ----

class MindBubbleTest : public PetNeedsTest {
protected:
    MindBubble* LoneBubble() {
        auto* bubble = engine::GameObject::Create("bubble")->AddComponent<MindBubble>();
        bubble->displayTime = 3;
        return bubble;
    }
    // The frames until the bubble hides, at most `limit`.
    int FramesShown(MindBubble* bubble, int limit) {
        int frames = 0;
        while (bubble->IsShowing() && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(MindBubbleTest, DisplayTimesByKind) {
    MindBubble* bubble = LoneBubble();
    Step();
    ASSERT_EQ(MindBubble::iconinfo.size(), 8u);
    EXPECT_EQ(MindBubble::iconinfo[1].iconname, "food");
    EXPECT_EQ(MindBubble::iconinfo[7].iconname, "emoji_sleep");

    bubble->Show(MindBubbleState::Heart, 1.5f, false, -1);
    EXPECT_EQ(bubble->bubleType, MindBubbleType::Communicate);
    EXPECT_NEAR(FramesShown(bubble, 600), 90, 1);

    // A feeding bubble for a newborn stays until hidden.
    bubble->Show(MindBubbleState::BabyEat, 0, false, -1);
    EXPECT_EQ(bubble->bubleType, MindBubbleType::Feed);
    EXPECT_EQ(FramesShown(bubble, 600), 600);

    // Sleepy keeps the kind of the last bubble but never hides by time.
    bubble->Show(MindBubbleState::Happy, 0, false, -1);
    bubble->Show(MindBubbleState::Sleepy, -1, false, -1);
    EXPECT_EQ(bubble->bubleType, MindBubbleType::Communicate);
    EXPECT_EQ(FramesShown(bubble, 900), 900);

    // 0 takes the bubble's own display time.
    bubble->Show(MindBubbleState::AdultEat, 0, false, -1);
    EXPECT_EQ(bubble->bubleType, MindBubbleType::AdultFeed);
    EXPECT_NEAR(FramesShown(bubble, 600), 180, 1);

    bubble->Show(MindBubbleState::Growup, 0, false, -1);
    EXPECT_TRUE(bubble->CanGrowUp());
    EXPECT_EQ(FramesShown(bubble, 600), 600);
}

TEST_F(MindBubbleTest, AShownBubblePulsesAndAHiddenOneShrinksWithoutTakingTaps) {
    AnimalBehaviour* pet = LoadedPet();
    ASSERT_NE(pet, nullptr);
    MindBubble* bubble = Bubble(pet);
    bubble->Show(MindBubbleState::Poop, -1, false, -1);
    // The icon at its own scale, the postcard off.
    EXPECT_FLOAT_EQ(bubble->iconPlaceholder.Get()->transform()->localScale().x, 0.6f);
    EXPECT_FALSE(bubble->goPostcard.Get()->activeSelf());
    Step(120);
    float low = 10, high = 0;
    for (int i = 0; i < 240; ++i) {
        Step();
        const float s = bubble->transform()->localScale().x;
        low = std::min(low, s);
        high = std::max(high, s);
        EXPECT_TRUE(bubble->myCollider.Get()->enabled());
    }
    EXPECT_GE(low, 1.75f - 1e-3f);
    EXPECT_LE(high, 2.25f + 1e-3f);
    EXPECT_LT(low, 1.85f);
    EXPECT_GT(high, 2.15f);

    bubble->Hide();
    Step();
    EXPECT_GT(bubble->transform()->localScale().x, 0.5f);
    EXPECT_FALSE(bubble->myCollider.Get()->enabled());
    Step(120);
    EXPECT_NEAR(bubble->transform()->localScale().x, 0.0f, 1e-3f);

    // A tap on a grown pet's bubble does nothing: no drag, the bubble as it was.
    bubble->Show(MindBubbleState::Happy, -1, false, -1);
    const AnimalState before = pet->state();
    bubble->GetComponent<Touchable>()->Touch(Finger(ScreenOf(bubble->transform()->position())));
    Step();
    EXPECT_EQ(pet->state(), before);
    EXPECT_FALSE(room->isDraggingObject);
    EXPECT_TRUE(bubble->IsShowing());
}

// ---- meals ----

TEST_F(PetNeedsTest, AMealRaisesTheFoodMeterAtItsStartAndItsEnd) {
    AnimalBehaviour* pet = LoadedPet();
    ASSERT_NE(pet, nullptr);
    AnimalAI* ai = Meters(pet);
    ai->foodMeter = 0;
    pet->TryEat();
    EXPECT_EQ(pet->state(), AnimalState::Eating);
    EXPECT_FLOAT_EQ(ai->foodMeter, 0.4f);
    EXPECT_EQ(ai->state, AIState::Active);
    // The happy bubble, for the bubble's own time.
    EXPECT_TRUE(Bubble(pet)->IsShowing());
    EXPECT_EQ(Bubble(pet)->bubleType, MindBubbleType::Communicate);
    EXPECT_TRUE(pet->rb.Get()->isKinematic());
    ASSERT_TRUE(RunUntil([&] { return pet->state() != AnimalState::Eating; }, 20));
    EXPECT_EQ(pet->state(), AnimalState::Walking);
    EXPECT_FLOAT_EQ(ai->foodMeter, 0.8f);
    EXPECT_EQ(pet->trashFeedTimes, 1);
    // Capped at 1 each time.
    ai->foodMeter = 0.9f;
    ASSERT_TRUE(Meal(pet));
    EXPECT_FLOAT_EQ(ai->foodMeter, 1.0f);
    // Leaving a bed raises the sleep meter once.
    ai->sleepMeter = 0.1f;
    pet->SetState(AnimalState::InBed);
    pet->SetState(AnimalState::Walking);
    EXPECT_FLOAT_EQ(ai->sleepMeter, 0.5f);
}

TEST_F(PetNeedsTest, TheThirdMealLeavesTrashOfTheFirstKindAtThePetsSpotUnlessAToyStandsThere) {
    // Any template stands in for the trash art here.
    room->trashPaths = {"Particals/linshi/main/pet_tail001", "Particals/linshi/main/pet_tail002",
                        "Particals/linshi/main/pet_tail003", "Particals/linshi/main/pet_tail001"};
    room->trashParent = engine::GameObject::Create("trash")->handle();
    AnimalBehaviour* pet = LoadedPet(AnimalTypes::pet001, 2, -5);
    ASSERT_NE(pet, nullptr);
    ASSERT_TRUE(Meal(pet));
    ASSERT_TRUE(Meal(pet));
    EXPECT_TRUE(room->listTrash.list.empty());
    const Vector3 spot = Pos(pet);
    ASSERT_TRUE(Meal(pet));
    EXPECT_EQ(pet->trashFeedTimes, 0);
    ASSERT_EQ(room->listTrash.list.size(), 1u);
    const TrashData& trash = room->listTrash.list[0];
    EXPECT_EQ(trash.type, 0);
    EXPECT_EQ(trash.coinAmount, 1);
    EXPECT_NEAR(trash.x, spot.x, 0.05f);
    EXPECT_NEAR(trash.z, World::GetZFromY(spot.y), 0.05f);
    EXPECT_EQ(trash.addStartTime, GameUtil::GetTimeStampL());
    ASSERT_NE(trash.go.Get(), nullptr);
    EXPECT_EQ(trash.go.Get()->transform()->parent(), room->trashParent.Get()->transform());
    const std::string saved = SavedData::GetJSON("TrashList", "").value_or("");
    EXPECT_NE(saved.find("\"addStartTime\""), std::string::npos);
    EXPECT_EQ(saved.find("\"go\""), std::string::npos);

    // Over a toy no trash is made (the room logs the refusal as an error), and the count still starts
    // again.
    failOnErrorLogs = false;
    pet->transform()->SetPosition(Pos(pet) + Vector3{6, 0, 0});
    engine::GameObject* toy = engine::GameObject::Create("toy");
    toy->transform()->SetPosition({Pos(pet).x, Pos(pet).y, 0});
    toy->AddComponent<engine::BoxCollider2D>()->SetSize({3, 3});
    toy->AddComponent<Touchable>()->type = TouchableTypes::Toy;
    Step();
    pet->SetState(AnimalState::Waiting);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Meal(pet));
    EXPECT_EQ(pet->trashFeedTimes, 0);
    EXPECT_EQ(room->listTrash.list.size(), 1u);
}

TEST_F(PetNeedsTest, ABabyFedThreeTimesShowsGrowupAndATapGrowsItToAnAdultInTwoSeconds) {
    AnimalBehaviour* pet = LoadedPet(AnimalTypes::pet001, 0, -5, AnimalLifeTypes::Baby);
    ASSERT_NE(pet, nullptr);
    pet->babyHungerTime = 1000;
    EXPECT_NEAR(pet->transform()->localScale().x, 0.8f, 1e-5f);
    ASSERT_TRUE(Meal(pet));
    ASSERT_TRUE(Meal(pet));
    EXPECT_FALSE(pet->CanGrowUp());
    ASSERT_TRUE(Meal(pet));
    EXPECT_EQ(SavedData::GetInt("babyFeedCounter" + std::to_string(pet->animalData.id), 0), 3);
    ASSERT_TRUE(pet->CanGrowUp());
    EXPECT_EQ(Bubble(pet)->bubleType, MindBubbleType::GrowUp);

    // The tap on the pet grows it rather than picking it up.
    pet->SetState(AnimalState::Waiting);
    pet->waitTime = 1000;
    pet->OnTouch(Finger(ScreenOf(Pos(pet))));
    EXPECT_TRUE(pet->canGrow);
    EXPECT_FALSE(Bubble(pet)->IsShowing());
    EXPECT_FALSE(room->isDraggingObject);
    Step(60);
    EXPECT_EQ(pet->animalData.lifeType, AnimalLifeTypes::Baby);
    EXPECT_GT(pet->transform()->localScale().x, 0.85f);
    EXPECT_LT(pet->transform()->localScale().x, 0.95f);
    Step(62);
    EXPECT_EQ(pet->animalData.lifeType, AnimalLifeTypes::Adult);
    EXPECT_FLOAT_EQ(pet->transform()->localScale().x, 1.0f);
    EXPECT_EQ(SavedData::GetInt("pet001", 0), 3);
    EXPECT_EQ(SavedData::GetInt("GamesUnlocked", 0), 1);
}

} // namespace

namespace {

// A toy that keeps the touches handed to it.
class RecordingToy : public ToyBase {
public:
    std::vector<DarnTouchRef> touches;
    void OnTouch(const DarnTouchRef& touch) override { touches.push_back(touch); }
};

class PetTrashTest : public PetNeedsTest {
protected:
    void UseTrashTemplates(int n) {
        room->trashPaths.assign(std::size_t(n), "Particals/linshi/main/pet_tail001");
        if (!room->trashParent) room->trashParent = engine::GameObject::Create("trash")->handle();
        room->listTrash.list.clear();
    }
};

TEST_F(PetTrashTest, AWaitingPetDropsTrashWhenItsTimerRunsOutAndKeepsTryingOverAToy) {
    UseTrashTemplates(4);
    AnimalBehaviour* pet = LoadedPet(AnimalTypes::pet001, -2, -5);
    ASSERT_NE(pet, nullptr);
    pet->trashTimer = 0.05f;
    Step(2);
    EXPECT_TRUE(room->listTrash.list.empty());
    Step(2);
    ASSERT_EQ(room->listTrash.list.size(), 1u);
    EXPECT_GE(pet->trashTimer, pet->trashTimeMin - 0.1f);

    // Over a bed nothing is made and the timer stays run out, so every waiting frame tries again.
    failOnErrorLogs = false;
    engine::GameObject* bed = engine::GameObject::Create("bed");
    bed->transform()->SetPosition({Pos(pet).x, Pos(pet).y, 0});
    bed->AddComponent<engine::BoxCollider2D>()->SetSize({3, 3});
    bed->AddComponent<Touchable>()->type = TouchableTypes::Bed;
    pet->trashTimer = 0;
    Step(5);
    EXPECT_EQ(room->listTrash.list.size(), 1u);
    EXPECT_LE(pet->trashTimer, 0.0f);
}

TEST_F(PetNeedsTest, SomeKindsTrailTailParticlesJustBehindThem) {
    AnimalBehaviour* plain = LoadedPet(AnimalTypes::pet001, -4);
    AnimalBehaviour* tailed = LoadedPet(AnimalTypes::pet013, 4);
    ASSERT_NE(tailed, nullptr);
    EXPECT_EQ(plain->AnimalFollowParticle.Get(), nullptr);
    engine::GameObject* tail = tailed->AnimalFollowParticle.Get();
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->parent(), tailed->gameObject());
    EXPECT_TRUE(tail->activeSelf());
    Step();
    const float z = tailed->transform()->localPosition().z - 0.001f;
    EXPECT_FLOAT_EQ(tail->transform()->localPosition().z, z);
    EXPECT_FLOAT_EQ(tail->transform()->localPosition().x, 0);
}

TEST_F(PetNeedsTest, ATapOnAPetInAToyGoesToTheToyWithASparkle) {
    AnimalBehaviour* pet = LoadedPet();
    ASSERT_NE(pet, nullptr);
    auto* toy = engine::GameObject::Create("toy")->AddComponent<RecordingToy>();
    pet->UseToy(toy);
    ASSERT_EQ(pet->state(), AnimalState::InToy);
    const std::size_t before = view->transform()->childCount();
    DarnTouchRef finger = Finger(ScreenOf(Pos(pet)));
    pet->OnTouch(finger);
    EXPECT_EQ(pet->touch, finger);
    ASSERT_EQ(toy->touches.size(), 1u);
    EXPECT_EQ(toy->touches[0], finger);
    EXPECT_FALSE(room->isDraggingObject);
    ASSERT_EQ(view->transform()->childCount(), before + 1);
    engine::Transform* sparkle = view->transform()->GetChild(before);
    EXPECT_NE(sparkle->gameObject()->name().find("click_pet"), std::string::npos);
    EXPECT_EQ(sparkle->localPosition(), pet->transform()->localPosition());
}

TEST_F(PetNeedsTest, AHungryBabyAsksForFoodAgainAfterThirtyToNinetySeconds) {
    AnimalBehaviour* pet = LoadedPet(AnimalTypes::pet001, 0, -5, AnimalLifeTypes::Baby);
    ASSERT_NE(pet, nullptr);
    EXPECT_GE(pet->babyHungerTime, 30.0f);
    EXPECT_LE(pet->babyHungerTime, 90.0f);
    pet->babyHungerTime = 1;
    pet->babyHungerTimer = 0;
    Step(58);
    EXPECT_FALSE(Bubble(pet)->IsShowing());
    Step(3);
    EXPECT_TRUE(Bubble(pet)->IsShowing());
    EXPECT_EQ(Bubble(pet)->bubleType, MindBubbleType::AdultFeed);
    EXPECT_LT(pet->babyHungerTimer, 0.05f);
    EXPECT_GE(pet->babyHungerTime, 30.0f);
    EXPECT_LE(pet->babyHungerTime, 90.0f);
}

} // namespace
