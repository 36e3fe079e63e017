// The shipped game on the road driver, in two stages over one persistent folder: the first start
// installs the packages, starts the save store and reaches "Main", where a tap on the HUD's settings
// button opens the settings panel; the quit and shutdown leave nothing alive; a minute later the second
// start finds the same player and counts the next session. The first stage's recorded tap, replayed from
// the same empty folder, seed and clock, opens the panel again and leaves the same save file.
#include <gtest/gtest.h>

#include <filesystem>

#include "economy/CommonUI.h"
#include "engine/platform/Files.h"
#include "engine/scene/GameObject.h"
#include "panels/GameSettingPanelScript.h"
#include "shell/GameSettingUtil.h"
#include "engine/prefs/Prefs.h"
#include "shell/SavedData.h"
#include "support/GameRoad.h"
#include "support/RoadDriver.h"
#include "support/TempDir.h"

namespace {

using testsupport::GameRoad;
using testsupport::RoadDriver;

class GameRestartRoad : public ::testing::Test {
protected:
    std::string SaveText() const {
        return engine::Files::ReadText(game.persistent() / SavedData::SAVED_DATA_FILE).value_or("<no save file>");
    }
    // Into "Main", with the page past its loading overlay.
    void Start(RoadDriver& road) {
        road.StartStage([this](engine::Engine& e) { game.Boot(e); });
        ASSERT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "Main"));
        road.Step(60);
    }
    // The player's first pet has grown, so the room shows its HUD (a fresh start hides it).
    void SeedGrownFirstPet() const {
        auto prefs = engine::Prefs::OpenFile(game.persistent() / engine::Prefs::kFileName);
        ASSERT_TRUE(prefs);
        prefs->SetInt("IsPetGrowUp_pet001", 1);
    }
    static engine::GameObject* HudButton() {
        CommonUI* hud = CommonUI::Instance();
        return hud ? hud->settingButton.Get() : nullptr;
    }

    testsupport::TempDir dir{"petgame-restart-road"};
    GameRoad game{dir.Path()};
};

TEST_F(GameRestartRoad, TheSecondStartFindsTheFirstsPlayerAndATapReplays) {
    const engine::DateTime start = *engine::DateTime::FromParts(2026, 4, 6, 8, 0, 0);
    RoadDriver road(start);
    SeedGrownFirstPet();
    Start(road);
    ASSERT_NE(HudButton(), nullptr);
    ASSERT_TRUE(road.Tap(HudButton()));
    road.Step(60);
    EXPECT_NE(GameSettingUtil::_script.Get(), nullptr) << "the settings button opened no panel";
    const std::string player = SavedData::player_id().value_or("");
    EXPECT_FALSE(player.empty());
    EXPECT_EQ(SavedData::session_num(), 1);
    EXPECT_TRUE(road.EndStage(GameRoad::TearDown));
    const std::string save1 = SaveText();

    road.Gap(60);
    Start(road);
    EXPECT_EQ(SavedData::player_id().value_or(""), player);
    EXPECT_EQ(SavedData::session_num(), 2);
    EXPECT_TRUE(road.EndStage(GameRoad::TearDown));

    std::filesystem::remove_all(game.persistent());
    std::filesystem::create_directories(game.persistent());
    road.wallClock().SetLocalNow(start);
    SeedGrownFirstPet();
    road.ReplayStage(0, [this](engine::Engine& e) { game.Boot(e); });
    EXPECT_NE(GameSettingUtil::_script.Get(), nullptr) << "the replayed tap opened no panel";
    EXPECT_EQ(SavedData::player_id().value_or(""), player);
    EXPECT_TRUE(road.EndStage(GameRoad::TearDown));
    EXPECT_EQ(SaveText(), save1);
}

} // namespace
