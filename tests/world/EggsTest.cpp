// Eggs and newborns over whole runs in a small room on the shipped content, under the fixed frame clock:
// an egg ready on its first frame, the counted taps and the hatch, a reload at a crack stage, the
// countdown lengths, the newborn's feeding cycle with the tutorial's short first cycle, growth into a pet
// and the Tovra newborn's single first meal; and the stored values that cannot be trusted.
#include <gtest/gtest.h>

#include <algorithm>

#include "PetRoomFixture.h"
#include "engine/core/Clock.h"
#include "engine/scene/Transform.h"
#include "shell/Common.h"
#include "shell/GameDataManager.h"
#include "shell/SavedData.h"
#include "shell/Timer.h"
#include "shell/TrackingScope.h"
#include "economy/Hint.h"
#include "engine/animator/Animator.h"
#include "world/AnimalBabyBehaviour.h"
#include "world/MindBubble.h"
#include "world/TovraBabyBehaviour.h"
#include "world/ZZZ.h"

namespace {

using engine::Vector3;

class EggsTest : public pettest::PetRoomFixture {
protected:
    void SetUp() override {
        PetRoomFixture::SetUp();
        shelltest::StartTrackingToNowhere("eggs");
        room->timersEggHatch = {30, 60, 120};
        room->newbornInfo.assign(30, NewbornData{3, 15});
        // The room reads its tutorial flag when it starts; these runs begin after the first newborn's.
        SavedData::SetInt("tutorialMode", 1);
        World::tutorialMode = false;
    }

    // An egg (or newborn) made as the room's loader makes it, with its record.
    AnimalBabyBehaviour* MakeBaby(AnimalTypes type, int id, AnimalLifeTypes life = AnimalLifeTypes::Egg) {
        engine::GameObject* obj = Common::InstantiatePrefab(room->getPetPrefabPath(type), {0, 0, -4.5f}, view);
        if (obj == nullptr) return nullptr;
        AnimalData record(type, life);
        record.id = id;
        room->GiveBabyRecord(obj, record);
        return obj->GetComponent<AnimalBabyBehaviour>();
    }
    TovraBabyBehaviour* MakeTovraBaby(TovraTypes type, int id) {
        engine::GameObject* obj = Common::InstantiatePrefab("Prefab/TovraBaby", {2, 0, -4.5f}, view);
        if (obj == nullptr) return nullptr;
        TovraData record(type, TovraLifeTypes::Newborn);
        record.id = id;
        room->GiveBabyRecord(obj, record);
        return obj->GetComponent<TovraBabyBehaviour>();
    }
    void Tap(NewbornBase* baby) { baby->OnTouch(Finger({960, 540})); }
    // Taps each half second apart (each counts) until the egg has that many counted taps.
    void TapTo(AnimalBabyBehaviour* egg, int count) {
        while (egg->tapToHatchCounter < count) {
            Tap(egg);
            Advance(0.5);
        }
    }
    int EggClickParticles(const AnimalBabyBehaviour* egg) const {
        int n = 0;
        for (std::size_t i = 0; i < egg->gameObject()->childCount(); ++i)
            if (egg->gameObject()->GetChild(i)->name().find("egg_click") != std::string::npos) ++n;
        return n;
    }
    static int Events(const std::string& name, const std::string& params = {}) { return shelltest::TrackedEvents(name, params); }
};

TEST_F(EggsTest, ANewEggIsReadyOnItsFirstFrameNeverShowsItsCountdownAndReportsReadinessOnce) {
    AnimalBabyBehaviour* egg = MakeBaby(AnimalTypes::pet001, 0);
    ASSERT_NE(egg, nullptr);
    Step();
    EXPECT_EQ(Events("petEgg", R"("v1":"3","v2":"pet001")"), 1);
    EXPECT_EQ(egg->type, AnimalLifeTypes::Egg);
    EXPECT_EQ(egg->state, AnimalBabyState::CanGrow);
    EXPECT_EQ(SavedData::GetInt("babyState0", -1), 2);
    EXPECT_EQ(SavedData::GetString("babyType0", ""), "Egg");
    EXPECT_EQ(SavedData::GetInt("EggHatching0", 0), 1);
    ASSERT_NE(egg->timer.Get(), nullptr);
    EXPECT_FALSE(egg->timer.Get()->gameObject()->activeSelf());
    EXPECT_FALSE(egg->timer.Get()->IsEggDone());
    ASSERT_NE(egg->eggAnimator, nullptr);
    EXPECT_EQ(egg->eggAnimator->PlayingAniName, "aniEggHatch0");
    Advance(2);

    // Loaded again: ready at once again, but the readiness is not reported twice.
    engine::GameObject::Destroy(egg->gameObject());
    Step();
    AnimalBabyBehaviour* again = MakeBaby(AnimalTypes::pet001, 0);
    Step(3);
    EXPECT_EQ(again->state, AnimalBabyState::CanGrow);
    EXPECT_EQ(Events("petEgg", R"("v1":"3","v2":"pet001")"), 1) << "the first report only";
}

// Every egg, of a land pet or a mermaid, carries its tap hint, listed with the room's hint manager among
// the egg hints and hidden until it plays.
TEST_F(EggsTest, EveryEggCarriesItsTapHint) {
    // The room's scene holds the manager; this test room is built without one.
    if (HintManager::instance() == nullptr) engine::GameObject::Create("HintManager")->AddComponent<HintManager>();
    Step();
    ASSERT_NE(HintManager::instance(), nullptr);
    const std::size_t before = HintManager::instance()->eggHints.size();
    for (AnimalTypes type : {AnimalTypes::pet001, AnimalTypes::pet002}) {
        AnimalBabyBehaviour* egg = MakeBaby(type, type == AnimalTypes::pet001 ? 0 : 1);
        ASSERT_NE(egg, nullptr);
        Step();
        Hint* hint = egg->gameObject()->GetComponentInChildren<Hint>();
        ASSERT_NE(hint, nullptr) << int(type);
        EXPECT_EQ(hint->type, HintType::HintTapEgg);
        EXPECT_EQ(hint->animationClip, "HintTapEgg");
        ASSERT_NE(hint->animator.Get(), nullptr);
        EXPECT_EQ(hint->transform()->localScale().x, 0.0f);
        hint->animator.Get()->Play("HintTapEgg");
        EXPECT_EQ(hint->animator.Get()->currentStateName(), "HintTapEgg");
    }
    EXPECT_EQ(HintManager::instance()->eggHints.size(), before + 2);
}

// An egg in view: its hint stays invisible through the first wait, then bounces once above the egg and is
// gone again; once the egg has hatched the newborn carries no tap hint.
TEST_F(EggsTest, AnEggsHintShowsOnlyWhileItPlaysAboveTheEggAndStopsWhenItHatches) {
    if (HintManager::instance() == nullptr) engine::GameObject::Create("HintManager")->AddComponent<HintManager>();
    AnimalBabyBehaviour* egg = MakeBaby(AnimalTypes::pet001, 0);
    ASSERT_NE(egg, nullptr);
    Step();
    Hint* hint = egg->gameObject()->GetComponentInChildren<Hint>();
    ASSERT_NE(hint, nullptr);
    const engine::Transform* shown = hint->transform();
    auto visible = [&] { return shown->localScale().x > 0.01f && hint->gameObject()->activeInHierarchy(); };
    // The wait (5 s) and the longest interval (11 s), a frame at a time.
    float firstShown = -1, lastShown = -1, highest = -1e9f;
    for (int frame = 1; frame <= 17 * 60; ++frame) {
        Step();
        if (!visible()) continue;
        if (firstShown < 0) firstShown = frame / 60.0f;
        lastShown = frame / 60.0f;
        highest = std::max(highest, shown->position().y);
    }
    ASSERT_GT(firstShown, 0) << "the hint never played";
    EXPECT_GE(firstShown, 5 + 8 - 0.1f);
    EXPECT_LE(lastShown - firstShown, 1.5f) << "shown only while its clip plays";
    EXPECT_GT(highest, egg->transform()->position().y + 1.5f) << "above the egg";
    EXPECT_FALSE(visible()) << "hidden again after the clip";

    TapTo(egg, 3);
    Step();
    ASSERT_EQ(egg->type, AnimalLifeTypes::Newborn);
    EXPECT_FALSE(hint->gameObject()->activeInHierarchy());
    for (int frame = 0; frame < 20 * 60; ++frame) {
        Step();
        ASSERT_FALSE(visible()) << "a tap hint over the newborn after " << frame << " frames";
    }
    EXPECT_EQ(HintManager::instance()->state, HintManState::None) << "nothing took the manager's turn";
}

TEST_F(EggsTest, QuickTapsCountOneStageEachWithItsParticleAndTheLastTapHatchesTheNextFrame) {
    AnimalBabyBehaviour* egg = MakeBaby(AnimalTypes::pet001, 0);
    Step();
    const int before = EggClickParticles(egg);
    for (int i = 0; i < 10; ++i) {
        Tap(egg);
        Step(2);
    }
    EXPECT_EQ(egg->tapToHatchCounter, 1);
    EXPECT_EQ(SavedData::GetInt("tapToHatchCounter0", 0), 1);
    EXPECT_EQ(EggClickParticles(egg) - before, 10);
    EXPECT_EQ(egg->eggAnimator->PlayingAniName, "aniEggHatch1");

    TapTo(egg, 2);
    Tap(egg);
    EXPECT_EQ(egg->tapToHatchCounter, 3);
    EXPECT_EQ(egg->type, AnimalLifeTypes::Egg);
    Step();
    EXPECT_EQ(egg->type, AnimalLifeTypes::Newborn);
    EXPECT_EQ(SavedData::GetString("babyType0", ""), "Newborn");
    EXPECT_EQ(SavedData::GetInt("pet001", -1), 1);
    EXPECT_EQ(Events("petEgg", R"("v1":"4","v2":"pet001")"), 1);
}

TEST_F(EggsTest, AnEggLoadedAtCrackStageTwoLoopsThatStageAndHatchesWithOneMoreTap) {
    SavedData::SetInt("pet001", 0);
    SavedData::SetInt("tapToHatchCounter0", 2);
    SavedData::SetInt("babyState0", 2);
    SavedData::SetInt("EggHatching0", 1);
    SavedData::SetString("Egg0", engine::Clock::now().AddSeconds(30).ToText(Timer::kStoredFormat));
    AnimalBabyBehaviour* egg = MakeBaby(AnimalTypes::pet001, 0);
    Step();
    EXPECT_EQ(egg->state, AnimalBabyState::CanGrow);
    Advance(3);
    EXPECT_EQ(egg->eggAnimator->PlayingAniName, "aniEggHatch2");
    Tap(egg);
    Step();
    EXPECT_EQ(egg->type, AnimalLifeTypes::Newborn);
}

TEST_F(EggsTest, TheCountdownLengthComesFromTheTableByIdWithTheNoAdsCapAndTheDefaultBeyondIt) {
    room->timersEggHatch = {30, 301, 300};
    room->noAdsTimerValue = 200;
    struct Case {
        bool noAds;
        int id;
        float seconds;
    };
    for (const Case& c : {Case{false, 0, 30}, Case{false, 1, 301}, Case{true, 1, 200}, Case{true, 2, 300}, Case{true, 0, 30},
                          Case{false, 3, 172800}, Case{false, -1, 172800}}) {
        SCOPED_TRACE(c.id);
        room->noAds = c.noAds;
        EXPECT_EQ(AnimalBabyBehaviour::HatchSeconds(*room, c.id), c.seconds);
    }
    // A new egg stores the end of its countdown in the fixed date form.
    room->noAds = false;
    MakeBaby(AnimalTypes::pet002, 1);
    Step();
    EXPECT_EQ(SavedData::GetString("Egg1", ""), engine::Clock::now().AddSeconds(301).ToText(Timer::kStoredFormat));
    EXPECT_EQ(SavedData::GetString("EggStart1", ""), engine::Clock::now().ToText(Timer::kStoredFormat));
}

TEST_F(EggsTest, StoredValuesThatCannotBeTrustedGiveSafeEggs) {
    // An end date nobody can read counts as over; a crack stage beyond the stages is kept within them.
    SavedData::SetInt("EggHatching0", 1);
    SavedData::SetString("Egg0", "not a date");
    SavedData::SetInt("tapToHatchCounter0", 99);
    SavedData::SetInt("babyState0", 7);
    AnimalBabyBehaviour* egg = MakeBaby(AnimalTypes::pet001, 0);
    Step();
    EXPECT_LE(egg->timer.Get()->targetTime, engine::Clock::now());
    EXPECT_EQ(egg->tapToHatchCounter, 3);
    EXPECT_GE(CountLogs(engine::LogType::Warning, "Egg0"), 1);
    EXPECT_GE(CountLogs(engine::LogType::Warning, "babyState0"), 1);

    // A saved egg with a negative id is loaded, and its countdown takes the default length.
    SavedData::SetInt("pet003", 0);
    SavedData::SetInt("pet003Number", -1);
    room->LoadData();
    Step();
    EXPECT_EQ(SavedData::GetString("Egg-1", ""), engine::Clock::now().AddSeconds(172800).ToText(Timer::kStoredFormat));

    // The newborn row of the next free id is clamped into the rows, also before any id was given.
    room->newbornInfo = {{2, 5}, {4, 9}};
    for (int next : {0, 1, 2, 50}) {
        const NewbornData* row = NewbornBase::RowFor(next);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->feedingCount, next >= 2 ? 4 : 2) << next;
    }
}

TEST_F(EggsTest, ANewbornEatsSleepsAndIsHungryAgainUntilItsMealsAreTakenAndIsReadyAtTheStartOfItsThirdSleep) {
    AnimalBabyBehaviour* baby = MakeBaby(AnimalTypes::pet001, 0);
    Step();
    TapTo(baby, 2);
    Tap(baby);
    Step();
    ASSERT_EQ(baby->type, AnimalLifeTypes::Newborn);
    EXPECT_EQ(baby->state, AnimalBabyState::ShowAffection);
    EXPECT_EQ(room->newbornsHatched.size(), 1u);
    Advance(2.9);
    EXPECT_NE(baby->status, AnimalBabyStatus::Hungry);
    Advance(0.2);
    EXPECT_EQ(baby->status, AnimalBabyStatus::Hungry);
    ASSERT_NE(baby->mindBubble.Get(), nullptr);
    EXPECT_TRUE(baby->mindBubble.Get()->IsShowing());

    for (int meal = 1; meal <= 3; ++meal) {
        SCOPED_TRACE(meal);
        ASSERT_EQ(baby->status, AnimalBabyStatus::Hungry);
        baby->ChangeStatus(AnimalBabyStatus::Eat);
        EXPECT_EQ(SavedData::GetInt("feedToGrowCounter0", 0), meal);
        Advance(5.9);
        EXPECT_EQ(baby->eatState, AnimalBabyEatState::Eating);
        Advance(0.2);
        EXPECT_EQ(baby->eatState, AnimalBabyEatState::EatingEnd);
        Advance(2);
        if (meal == 3) break;
        EXPECT_EQ(baby->status, AnimalBabyStatus::Sleep);
        EXPECT_TRUE(baby->zzz.Get()->gameObject()->activeSelf());
        Advance(15);
        EXPECT_EQ(baby->status, AnimalBabyStatus::Hungry);
    }
    // The third sleep begins and ends at once: ready to grow, awake, no marks.
    EXPECT_EQ(baby->state, AnimalBabyState::CanGrow);
    EXPECT_EQ(baby->status, AnimalBabyStatus::Idle);
    EXPECT_EQ(baby->eatState, AnimalBabyEatState::None);
    EXPECT_FALSE(baby->zzz.Get()->gameObject()->activeSelf());
    EXPECT_EQ(baby->newbornAnimator->PlayingAniName, "aniAwake");
    EXPECT_TRUE(baby->mindBubble.Get()->CanGrowUp());
    EXPECT_EQ(Events("petEgg", R"("v1":"5","v2":"pet001")"), 1);
}

TEST_F(EggsTest, InTutorialModeTheFirstNewbornIsReadyEightSecondsAfterItsFirstMealAndTheNextTakesTheFullCycle) {
    SavedData::SetInt("tutorialMode", 0);
    SavedData::SetString("babyType0", "Newborn");
    SavedData::SetInt("babyStatus0", int(AnimalBabyStatus::Hungry));
    SavedData::SetString("babyType1", "Newborn");
    SavedData::SetInt("babyStatus1", int(AnimalBabyStatus::Hungry));
    AnimalBabyBehaviour* first = MakeBaby(AnimalTypes::pet001, 0, AnimalLifeTypes::Newborn);
    AnimalBabyBehaviour* second = MakeBaby(AnimalTypes::pet002, 1, AnimalLifeTypes::Newborn);
    Step();
    ASSERT_EQ(first->status, AnimalBabyStatus::Hungry);
    first->ChangeStatus(AnimalBabyStatus::Eat);
    Advance(7.9);
    EXPECT_EQ(first->state, AnimalBabyState::CanInteract);
    Advance(0.2);
    EXPECT_EQ(first->state, AnimalBabyState::CanGrow);
    EXPECT_FALSE(World::tutorialMode);
    EXPECT_EQ(SavedData::GetInt("tutorialMode", 0), 1);

    second->ChangeStatus(AnimalBabyStatus::Eat);
    Advance(8.1);
    EXPECT_EQ(second->state, AnimalBabyState::CanInteract);
    EXPECT_EQ(second->status, AnimalBabyStatus::Sleep);
}

TEST_F(EggsTest, AReadyNewbornGrowsIntoAPetOnATapAndOpensItsGame) {
    SavedData::SetString("babyType0", "Newborn");
    SavedData::SetInt("babyState0", int(AnimalBabyState::CanGrow));
    SavedData::SetInt("pet001", 1);
    AnimalBabyBehaviour* baby = MakeBaby(AnimalTypes::pet001, 0, AnimalLifeTypes::Newborn);
    Step();
    ASSERT_EQ(baby->state, AnimalBabyState::CanGrow);
    Tap(baby);
    Step();
    ASSERT_EQ(room->animals.size(), 1u);
    EXPECT_EQ(room->animals[0].Get()->gameObject()->name(), "Animal_pet001");
    EXPECT_TRUE(room->newbornsHatched.empty());
    EXPECT_TRUE(room->babyAnimals.empty());
    EXPECT_EQ(SavedData::GetInt("pet001", 0), 3);
    EXPECT_EQ(SavedData::GetString("babyType0", ""), "Adult");
    EXPECT_EQ(SavedData::GetInt("GamesUnlocked", 0), 1);
    EXPECT_TRUE(GameDataManager::IsPetGrowUp("pet001"));
    EXPECT_EQ(Events("petEgg", R"("v1":"6","v2":"pet001")"), 1);

    // The first pet to grow brings its three boxes a quarter of a second apart.
    const auto kinds = [this] {
        std::vector<int> out;
        for (const GiftData& g : room->listGifts.list) out.push_back(g.type);
        return out;
    };
    Advance(0.2);
    EXPECT_TRUE(kinds().empty());
    Advance(0.1);
    EXPECT_EQ(kinds(), (std::vector<int>{int(GiftboxType::Tovra)}));
    Advance(0.25);
    EXPECT_EQ(kinds(), (std::vector<int>{int(GiftboxType::Tovra), int(GiftboxType::Coins)}));
    Advance(0.25);
    EXPECT_EQ(kinds(), (std::vector<int>{int(GiftboxType::Tovra), int(GiftboxType::Coins), int(GiftboxType::PetDress)}));

    // The second brings none (the room's own upkeep adds the matching machine's box once two pets are grown).
    SavedData::SetString("babyType1", "Newborn");
    SavedData::SetInt("babyState1", int(AnimalBabyState::CanGrow));
    SavedData::SetInt("pet002", 1);
    AnimalBabyBehaviour* second = MakeBaby(AnimalTypes::pet002, 1, AnimalLifeTypes::Newborn);
    Step();
    Tap(second);
    Advance(1);
    EXPECT_EQ(room->animals.size(), 2u);
    std::vector<int> after = kinds();
    std::erase(after, int(GiftboxType::MatchingMachine));
    EXPECT_EQ(after.size(), 3u);
}

TEST_F(EggsTest, TheFirstTovraNewbornGrowsReadyAfterOneMealAndASecondNeedsItsFullCount) {
    SavedData::SetString("tovrababyType0", "Newborn");
    SavedData::SetInt("tovrababyStatus0", int(AnimalBabyStatus::Hungry));
    TovraBabyBehaviour* first = MakeTovraBaby(TovraTypes::tovra001, 0);
    ASSERT_NE(first, nullptr);
    Step();
    ASSERT_EQ(first->status, AnimalBabyStatus::Hungry);
    first->ChangeStatus(AnimalBabyStatus::Eat);
    EXPECT_EQ(SavedData::GetInt("tovrafeedToGrowCounter0", 0), 1);
    Advance(8.1);
    EXPECT_EQ(first->state, AnimalBabyState::CanGrow);
    EXPECT_EQ(SavedData::GetInt("tovrababyState0", 0), 2);

    SavedData::SetString("tovrababyType1", "Newborn");
    SavedData::SetInt("tovrababyStatus1", int(AnimalBabyStatus::Hungry));
    TovraBabyBehaviour* second = MakeTovraBaby(TovraTypes::tovra002, 1);
    Step();
    second->ChangeStatus(AnimalBabyStatus::Eat);
    Advance(8.1);
    EXPECT_EQ(second->status, AnimalBabyStatus::Sleep);
    EXPECT_EQ(second->state, AnimalBabyState::CanInteract);
}

} // namespace
