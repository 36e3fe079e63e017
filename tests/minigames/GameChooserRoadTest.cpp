// The road through the game chooser on the shipped game: a seeded profile (both games owned, two grown
// land pets) starts in "Main"; the HUD's game button opens the chooser, whose jumper panel opens
// "p002_jump": jumps along the path with one deliberate fall revived on it, to the gift box of level 0,
// the win popup and its box back to "Main" with the level, the furniture item and its new-item flag
// stored; the room's camera moves to the new piece's anchor, where a gift box holds it. Then the chooser's basketball panel opens "p004_basketball"; there the autopilot misses three times once (new pets walk in, the score stays)
// and then fires when the barrel reaches a scoring angle until three baskets win the first trophy; the
// win popup shows "jiangbei01", a tap on it returns to "Main", which stores the trophy and flies it
// onto the shelf, where it stands at the flight's end. Two runs from the same folder contents, seed and clock take the same frames to the same state.
// The same roads one at a time feed the real runner's roads (tests/roads): the chooser with a locked
// game's tip and its close, the jumper to its win, basketball to its trophy, each from a freshly seeded
// folder on the runner's wall clock (moving on with the frames); with PETGAME_RECORD_ROADS set they write
// their scripts there (support/RoadRecorder.h).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "BasketballAutopilot.h"
#include "JumperAutopilot.h"
#include "economy/CommonUI.h"
#include "economy/PopupItemGetNew.h"
#include "engine/core/Clock.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "foundation/DynamicAsset.h"
#include "minigames/ChooseGame.h"
#include "minigames/GameWin.h"
#include "minigames/JumperControllerV2.h"
#include "room_objects/Giftbox.h"
#include "room_objects/ItemsDisplay.h"
#include "room_objects/Trophies.h"
#include "shell/GameDataManager.h"
#include "shell/SavedData.h"
#include "shell/YQDataMangager.h"
#include "support/GameRoad.h"
#include "support/RoadDriver.h"
#include "support/RoadRecorder.h"
#include "support/TempDir.h"
#include "world/World.h"

namespace {

using engine::GameObject;
using testsupport::GameRoad;
using testsupport::RoadDriver;
using testsupport::RoadMark;

// Two grown land pets (the first shows the HUD) and both games owned.
const std::vector<const char*> kTwoPetsBothGames = {"IsPetGrowUp_pet001", "IsOwnPet_pet001", "IsPetGrowUp_pet016", "IsOwnPet_pet016",
                                                    "IsOwnGame_p002_jump", "IsOwnGame_p004_basketball"};

class ChooserRoad : public ::testing::Test {
protected:
    void SeedProfile(const std::vector<const char*>& keys = kTwoPetsBothGames) const {
        {
            auto prefs = engine::Prefs::OpenFile(game.persistent() / engine::Prefs::kFileName);
            ASSERT_TRUE(prefs);
            for (const char* key : keys) prefs->SetInt(key, 1);
        }
        // The room shows the HUD's game button once the save file says the games are open.
        engine::Folders::SetPersistent(game.persistent());
        SavedData::ResetForTests();
        SavedData::SetInt("GamesUnlocked", 1);
        SavedData::Save();
        SavedData::ResetForTests();
    }

    static P004Basketball* Game() { return P004Basketball::instance(); }
    static bool RoomStarted() { return World::instance() != nullptr && World::inGame; }

    // Back from a jumper win: the camera shows the newest piece's anchor (limited to the room), where
    // its gift box waits.
    static void CheckNewestFurnitureShown() {
        World* room = World::instance();
        const ItemsDisplay* furniture = ItemsDisplay::instance();
        const int n = YQDataMangager::GetItemCount();
        ASSERT_TRUE(room && furniture && n >= 1 && n <= int(furniture->roomItems.size()));
        const RoomItem& newest = furniture->roomItems[std::size_t(n - 1)];
        ASSERT_TRUE(newest.itemRefPosition) << newest.name;
        const float x = newest.itemRefPosition->transform()->position().x;
        EXPECT_FLOAT_EQ(room->cameraX(), room->getScreenMinx(x));
        bool boxed = false;
        for (Giftbox* box : GameObject::FindObjectsOfType<Giftbox>())
            boxed = boxed ||
                (box->type == GiftboxType::ItemLevel && box->giftData.giftName == newest.name &&
                 std::fabs(box->transform()->position().x - x) < 1e-3f);
        EXPECT_TRUE(boxed) << newest.name << " waits in its box";
    }
    static GameObject* TapArea() {
        P004Basketball* g = Game();
        return g && g->cannon.Get() && g->cannon->cannonCollider2D.Get() ? g->cannon->cannonCollider2D->gameObject() : nullptr;
    }
    static bool ShotOver(P004Basketball* g) {
        GameObject* pet = g->currentPet();
        auto* bullet = pet ? pet->GetComponent<PetBullet>() : nullptr;
        return bullet != nullptr && !bullet->_enableTrigger;
    }

    // The moment a road is at, for the runner's pictures of it.
    void Mark(const RoadDriver& road, const std::string& name) { marks.push_back({road.frame(), name}); }

    // From the room's HUD to the open chooser.
    ChooseGame* OpenChooser(RoadDriver& road) {
        CommonUI* hud = CommonUI::Instance();
        EXPECT_TRUE(hud && hud->gameButton.Get() && hud->gameButton->activeInHierarchy()) << "the HUD's game button";
        Mark(road, "room");
        if (!hud || !road.Tap(hud->gameButton.Get())) return nullptr;
        road.Step(40);
        auto* chooser = GameObject::FindObjectOfType<ChooseGame>();
        EXPECT_NE(chooser, nullptr);
        if (chooser) Mark(road, "chooser");
        return chooser;
    }

    // From the room's HUD through the chooser's panel of `page` to its scene.
    bool OpenFromChooser(RoadDriver& road, PageNumber page) {
        ChooseGame* chooser = OpenChooser(road);
        if (chooser == nullptr) return false;
        for (const auto& p : chooser->pages())
            if (p.pageNumber == page) {
                EXPECT_TRUE(p.open);
                return road.Tap(p.touch1.Get());
            }
        ADD_FAILURE() << "no panel for page " << int(page);
        return false;
    }

    // The jumper's level 0: jumps along the path, one deliberate fall into a hole, revived on the path,
    // to the gift box; the win popup's box back to the room.
    void PlayJumper(RoadDriver& road) {
        if (!OpenFromChooser(road, PageNumber::P002)) return;
        EXPECT_TRUE(road.WaitFor([] { return JumperControllerV2::instance() && JumperControllerV2::instance()->finishedLoading(); }, 1500, "p002_jump"));
        JumperControllerV2* c = JumperControllerV2::instance();
        if (c == nullptr) return;
        const int itemsBefore = YQDataMangager::GetItemCount();
        bool fellOnce = false, marked = false;
        for (int guard = 0; guard < 4000 && c->jumperState != JumperState::WIN && !HasFailure(); ++guard) {
            if (c->jumperState != JumperState::GAMEPLAY || c->jumping || c->queuedInput != 0) {
                road.Step();
                continue;
            }
            if (c->score() == 5 && !marked) {
                Mark(road, "playing");
                marked = true;
            }
            int side = jumpertest::PathSide(c);
            if (!fellOnce && c->score() >= 5 && jumpertest::HoleSide(c) != 0) {
                side = jumpertest::HoleSide(c);
                fellOnce = true;
            }
            EXPECT_NE(side, 0) << "the path goes on at row " << c->animalY + 1;
            // A touch far to one side of the play area, away from the buttons: the position rule decides.
            const engine::Vector2 at{side > 0 ? float(game.screenWidth) - 60.0f : 60.0f, float(game.screenHeight) * 0.6f};
            road.Down(at);
            road.Up(at);
        }
        EXPECT_TRUE(fellOnce);
        EXPECT_EQ(c->reviveCount, 1);
        EXPECT_EQ(c->jumperState, JumperState::WIN);
        EXPECT_EQ(SavedData::GetInt(JumperControllerV2::kLevelKey, 0), 1);
        EXPECT_EQ(YQDataMangager::GetItemCount(), itemsBefore + 1);
        EXPECT_TRUE(YQDataMangager::IsGetNewItem());
        EXPECT_TRUE(road.WaitFor([] { return GameObject::FindObjectOfType<GameWin>() != nullptr; }, 400, "the jumper's win popup"));
        road.Step(60);
        Mark(road, "won");
        auto* popup = GameObject::FindObjectOfType<GameWin>();
        if (popup == nullptr) return;
        EXPECT_TRUE(road.Tap(popup->boxIcon.Get()));
        EXPECT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "back in Main from the jumper"));
        EXPECT_TRUE(road.WaitFor(RoomStarted, 300, "the room's start"));
        CheckNewestFurnitureShown();
        road.Step(240);
        EXPECT_EQ(YQDataMangager::GetItemCount(), itemsBefore + 1);
        EXPECT_EQ(SavedData::GetInt(JumperControllerV2::kLevelKey, 0), 1);
    }

    // A stage's start: a new process up to the room, and the wall clock's time as it started.
    void StartInTheRoom(RoadDriver& road) {
        marks.clear();
        stageStart = engine::Clock::now();
        road.StartStage([this](engine::Engine& e) { game.Boot(e); });
        EXPECT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "Main"));
        road.Step(90);
    }
    // The stage's end state, after which the stage ends.
    std::string EndState(RoadDriver& road) {
        std::ostringstream state;
        CommonUI* hud = CommonUI::Instance();
        state << GameDataManager::GetP004TrophyIndex() << '|' << engine::Prefs::Shared().GetInt(P004Basketball::kScoreKey, 0) << '|'
              << SavedData::GetInt(JumperControllerV2::kLevelKey, 0) << '|' << YQDataMangager::GetItemCount() << '|'
              << (hud && hud->heartText ? hud->heartText->text : std::string("-"));
        EXPECT_TRUE(road.EndStage(GameRoad::TearDown));
        return state.str();
    }

    // One stage: the road from "Main" to the jumper's gift, then to the basketball trophy and back.
    // Answers the end state.
    std::string Play(RoadDriver& road) {
        StartInTheRoom(road);
        PlayJumper(road);
        if (HasFailure()) return "jumper";
        if (!PlayBasketball(road)) return "basketball";
        return EndState(road);
    }

    // From the room through the chooser's basketball panel to the first trophy standing on the shelf.
    bool PlayBasketball(RoadDriver& road) {
        if (!OpenFromChooser(road, PageNumber::P004)) return false;
        EXPECT_TRUE(road.WaitFor([] { return Game() && Game()->finishedLoading(); }, 1500, "p004_basketball"));
        P004Basketball* g = Game();
        if (g == nullptr) return false;

        // Three shots at the lowest aim, each the moment the barrel starts to sweep.
        for (int miss = 0; miss < 3; ++miss) {
            EXPECT_TRUE(road.WaitFor([g] { return basketballtest::Aiming(g); }, 1200, "the cannon aims"));
            EXPECT_TRUE(road.Tap(TapArea()));
            EXPECT_TRUE(road.WaitFor([g] { return ShotOver(g); }, 600, "the miss ends"));
            if (miss == 0) Mark(road, "playing");
        }
        EXPECT_TRUE(road.WaitFor([g] { return g->reviveCount == 1; }, 300, "new pets"));
        EXPECT_EQ(g->_currentScore, 0);
        EXPECT_EQ(g->_petList.size(), 3u);

        // Then a tap whenever the shot would drop through the hoop (the click lands with the lift).
        while (!g->won() && !HasFailure()) {
            const int before = g->_currentScore;
            EXPECT_TRUE(road.WaitFor([g] { return basketballtest::ShotWouldScore(g, 3.0f / 60.0f); }, 1500, "a scoring angle"));
            EXPECT_TRUE(road.Tap(TapArea()));
            EXPECT_TRUE(road.WaitFor([g, before] { return g->_currentScore > before; }, 600, "the basket"));
        }
        EXPECT_EQ(g->_currentScore, 3);
        EXPECT_TRUE(road.WaitFor([] { return GameObject::FindObjectOfType<GameWin>() != nullptr; }, 300, "the win popup"));
        road.Step(60);
        Mark(road, "won");
        auto* popup = GameObject::FindObjectOfType<GameWin>();
        if (popup == nullptr) return false;
        auto* icon = popup->giftIcon.Get() ? popup->giftIcon->GetComponent<DynamicAsset>() : nullptr;
        EXPECT_TRUE(icon && icon->spriteName() == "jiangbei01");
        EXPECT_EQ(GameDataManager::GetP004TrophyIndex(), 1);
        EXPECT_TRUE(road.Tap(popup->giftIcon.Get()));
        EXPECT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "back in Main"));
        EXPECT_TRUE(road.WaitFor(RoomStarted, 300, "the room's start"));
        Mark(road, "flight");
        // The trophy flies onto the shelf and stands there at the flight's end.
        Trophies* shelf = World::instance() ? World::instance()->trophies.Get() : nullptr;
        if (shelf == nullptr || shelf->trophies.empty()) return false;
        GameObject* first = shelf->trophies[0].Get();
        auto* overlay = GameObject::FindObjectOfType<PopupItemGetNew>();
        GameObject* flying = overlay ? overlay->FlyObject.Get() : nullptr;
        EXPECT_TRUE(flying && flying->GetComponent<DynamicAsset>()->spriteName() == "jiangbei01");
        EXPECT_FALSE(first->activeSelf()) << "it stands once it has flown";
        EXPECT_TRUE(road.WaitFor([] { return GameObject::FindObjectOfType<PopupItemGetNew>() == nullptr; }, 300, "the trophy's flight"));
        EXPECT_TRUE(first->activeSelf());
        EXPECT_FALSE(World::instance()->popupActive);
        road.Step(120);
        EXPECT_EQ(GameDataManager::GetP004TrophyIndex(), 1);
        EXPECT_FALSE(GameDataManager::P004GetNewTrophy()) << "the room has flown the new trophy in";
        return !HasFailure();
    }

    // The chooser alone: a tap on the locked hat design's panel shows its tip and opens nothing; the close
    // button, once it shows, puts the chooser away.
    void PlayChooser(RoadDriver& road) {
        ChooseGame* chooser = OpenChooser(road);
        if (chooser == nullptr) return;
        const ChooseGame::GamePage* hats = nullptr;
        for (const auto& p : chooser->pages())
            if (p.pageNumber == PageNumber::P003) hats = &p;
        ASSERT_TRUE(hats);
        EXPECT_FALSE(hats->open);
        road.Step(1);
        ASSERT_TRUE(road.Tap(hats->touch1.Get()));
        road.Step(45);
        EXPECT_TRUE(chooser->unlockGameTip->activeSelf()) << "the locked game's tip shows";
        Mark(road, "tip");
        EXPECT_TRUE(road.WaitFor([chooser] { return chooser->CloseButton.Get() && chooser->CloseButton->activeInHierarchy(); }, 200, "the close button"));
        road.Step(20);
        EXPECT_TRUE(GameRoad::MainIsActive()) << "a locked game loads nothing";
        ASSERT_TRUE(road.Tap(chooser->CloseButton.Get()));
        EXPECT_TRUE(road.WaitFor([] { return GameObject::FindObjectOfType<ChooseGame>() == nullptr; }, 120, "the chooser goes"));
        road.Step(60);
        EXPECT_EQ(engine::Prefs::Shared().GetInt("IsOwnGame_p003_hatdiy", -1), -1) << "a locked game stays locked";
        EXPECT_FALSE(World::instance()->popupActive) << "the room takes touches again";
    }

    std::vector<RoadMark> marks;
    engine::DateTime stageStart;
    testsupport::TempDir dir{"petgame-chooser-road"};
    GameRoad game{dir.Path()};
};

TEST_F(ChooserRoad, TheJumperGiftThenTheFirstBasketballTrophyTheSameWayTwice) {
    const engine::DateTime start = *engine::DateTime::FromParts(2026, 6, 1, 9, 0, 0);
    RoadDriver road(start);
    SeedProfile();
    const std::string first = Play(road);
    ASSERT_FALSE(HasFailure());

    std::filesystem::remove_all(game.persistent());
    std::filesystem::create_directories(game.persistent());
    road.wallClock().SetLocalNow(start);
    SeedProfile();
    const std::string second = Play(road);
    EXPECT_EQ(first, second);
    ASSERT_EQ(road.stageFrames().size(), 2u);
    EXPECT_EQ(road.stageFrames()[0], road.stageFrames()[1]);
}

// The roads the runner plays, one a stage from a freshly seeded folder, on the wall clock running with the
// frames as the runner's does.
class RunnerRoads : public ChooserRoad {
protected:
    void SetUp() override { road.SetWallClockRunsWithFrames(true); }

    // One road from the room of a seeded profile, played by `play`; the first fields of the end state it
    // leaves; and, with PETGAME_RECORD_ROADS, its script for the runner as `file`, said to do `about`.
    void Road(const std::vector<const char*>& profile, const std::function<void()>& play, const std::string& endStarts,
              const std::string& file, const std::string& about) {
        SeedProfile(profile);
        StartInTheRoom(road);
        play();
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(EndState(road).rfind(endStarts, 0), 0u) << "the end state starts " << endStarts;
        testsupport::RecordRoad(road, 0, file,
                                about +
                                    "\nRecorded by tests/minigames/GameChooserRoadTest.cpp (PETGAME_RECORD_ROADS) against the fixed 1/60 s\n"
                                    "step with the runner's seed 12345: the same every run.",
                                stageStart, marks);
    }

    RoadDriver road{*engine::DateTime::FromParts(2026, 6, 1, 9, 0, 0)};
};

// The end states: the trophy index, the basketball score, the jumper's level and the furniture count.
TEST_F(RunnerRoads, TheChooserShowsALockedGamesTipAndCloses) {
    Road(
        {"IsPetGrowUp_pet001", "IsOwnPet_pet001", "IsOwnGame_p002_jump", "IsOwnGame_p004_basketball"}, [this] { PlayChooser(road); }, "0|0|0|0|",
        "chooser.road",
        "The game chooser from the room's HUD, on a profile with one grown pet and the jumper and basketball owned:\n"
        "the game button opens the chooser; a tap on the hat design's panel, which is locked, shows the \"not yet\"\n"
        "tip; the close button, once it shows, puts the chooser away and the room takes touches again.");
}

TEST_F(RunnerRoads, TheJumperIsWonFromTheRoom) {
    Road(
        kTwoPetsBothGames, [this] { PlayJumper(road); }, "0|0|1|1|", "jumper.road",
        "The jumper from the room to its first win and the prize back in the room, on a profile with two grown\n"
        "pets and both games owned. The HUD's game button, the chooser's jumper panel; in \"p002_jump\" level 0\n"
        "is played one jump at a time, each a tap far to the side the path goes on (right or left) once the last\n"
        "jump has landed, with one jump into a hole past the fifth row, revived at once on the path. The gift box\n"
        "ends the level and the win popup shows; a tap on its prize returns to \"Main\", where the room's camera\n"
        "shows the new piece's gift box.");
}

TEST_F(RunnerRoads, BasketballIsWonFromTheRoom) {
    Road(
        kTwoPetsBothGames, [this] { PlayBasketball(road); }, "1|3|0|0|", "basketball.road",
        "Basketball from the room to the first trophy, on a profile with two grown pets and both games owned.\n"
        "The HUD's game button, the chooser's basketball panel; in \"p004_basketball\" three shots the moment\n"
        "the barrel starts its sweep all miss, and new pets walk in; then three taps timed to the sweep's scoring\n"
        "angle make three baskets and win the first trophy. A tap on the win popup's trophy returns to \"Main\",\n"
        "where the trophy flies onto the shelf.");
}

} // namespace
