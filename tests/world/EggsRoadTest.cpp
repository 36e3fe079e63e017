// The eggs road, from an empty persistent folder through the game's start road (launcher, loading, "Main").
// Stage 1: the first egg, pet001, stands at the camera's x at depth -4.5; three counted taps hatch it; the
// newborn shows affection, gets hungry, the milk bottle is carried onto it and held there, it eats and,
// the room being in its tutorial mode, becomes ready to grow.
// Stage 2, half a minute later: it is back and ready; a tap grows it, its game opens and three gift boxes
// follow. The Tovra box gives the newborn tovra001 at the first free egg spot, the pet dress box's popup
// places the station, and pet002 is bought with hearts in the egg shop from the HUD: its egg stands at the
// first free spot, is hatched and fed once, and the stage ends in its first sleep.
// Stage 3, ten seconds later: pet002 sleeps its whole sleep again, takes two more meals and is ready at the
// start of its third sleep; a tap grows it (a mermaid, whose game opens; no boxes). tovra001 is fed once,
// is ready and grows: the camera goes to the person station's place and its box comes. pet001 is dropped
// on the bed, jumps in and lies down for ten seconds (two grown pets); the stage ends while it sleeps.
// Stage 4, three seconds later: pet001 lies in its seat with the rest of its countdown, wakes and walks
// on; its heart is reported, none flies (the sleep was restored at load); pet002, a mermaid, dropped on
// the bed finds no seat there.
// An outside reader checks the save file and the preferences after each stage; the replay of the recorded
// touches ends with the same save file and the same room. With PETGAME_RECORD_ROADS set to a folder, the
// four scripts are written there (eggs1.road .. eggs4.road) for the real runner, whose room roads run
// them on the same clock (--clock, moving on with the frames) and the same seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/EggsRoadStages.h"
#include "support/GameRoad.h"
#include "support/RoadDriver.h"
#include "support/RoadRecorder.h"
#include "support/TempDir.h"

namespace {

using testsupport::EggsRoadStages;
using testsupport::GameRoad;
using testsupport::RoadDriver;

class EggsRoadTest : public ::testing::Test {
protected:
    testsupport::TempDir dir{"petgame-eggs-road"};
    GameRoad game{dir.Path()};
    EggsRoadStages stages{game};
};

TEST_F(EggsRoadTest, AnEggHatchesGrowsAndBringsTheGirlTheStationsASecondPetAndASleepInBed) {
    const engine::DateTime start = *engine::DateTime::FromParts(2026, 6, 2, 17, 0, 0);
    RoadDriver road(start);
    // The bed's countdown runs on the wall clock.
    road.SetWallClockRunsWithFrames(true);
    std::vector<std::string> digests;
    for (int stage = 0; stage < 4; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage + 1));
        stages.Play(road, stage);
        if (HasFatalFailure()) return;
        digests.push_back(EggsRoadStages::Digest());
        ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
        stages.Check(stage);
    }
    const std::string save = stages.SaveText();
    const char* about[] = {
        "The egg road, stage 1, from a fresh data folder: the first egg tapped three times (each tap counted),\n"
        "the newborn shows affection, gets hungry, and the milk bottle is carried onto it and held there; it eats\n"
        "and, the room being in its tutorial mode, becomes ready to grow.",
        "The egg road, stage 2, half a minute later: a tap grows the newborn into pet001 (its game opens), three\n"
        "gift boxes follow (the Tovra newborn, the pet dress station through its popup); the egg shop from the HUD\n"
        "sells pet002 for hearts, its egg is hatched and fed once and sleeps.",
        "The egg road, stage 3, ten seconds later: pet002 sleeps, takes two more meals and grows (a mermaid);\n"
        "tovra001 is fed and grows; pet001 is carried onto the bed and lies down for ten seconds.",
        "The egg road, stage 4, three seconds later: pet001 lies in its seat with the rest of its countdown,\n"
        "wakes and walks on; pet002, a mermaid, carried onto the bed finds no seat there."};
    for (std::size_t stage = 0; stage < digests.size(); ++stage)
        testsupport::RecordRoad(road, stage, "eggs" + std::to_string(stage + 1) + ".road",
                                std::string(about[stage]) + "\nRecorded by the world tests' eggs road (PETGAME_RECORD_ROADS).");

    // The replay of the recorded touches from an empty folder again.
    std::filesystem::remove_all(game.persistent());
    std::filesystem::create_directories(game.persistent());
    road.wallClock().SetLocalNow(start);
    for (std::size_t stage = 0; stage < digests.size(); ++stage) {
        SCOPED_TRACE("replay of stage " + std::to_string(stage + 1));
        road.Gap(EggsRoadStages::kGaps[stage]);
        road.ReplayStage(stage, [this](engine::Engine& e) { game.Boot(e); });
        EXPECT_EQ(EggsRoadStages::Digest(), digests[stage]);
        ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    }
    EXPECT_EQ(stages.SaveText(), save);
}

} // namespace
