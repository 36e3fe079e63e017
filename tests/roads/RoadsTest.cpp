// The start roads, each run by the real runner on the built content from a fresh data folder and
// checked from outside (RoadRunner.h). A road that goes on over several runs (a quit and a relaunch)
// shares its data folder between them.
#include "RoadRunner.h"

#include "support/MiniGameWins.h"

namespace {

using namespace roads;
using Roads = RoadFixture;

// A fresh start reaches the room with the first egg at its place; a relaunch on the same folder keeps
// the egg and counts a second session.
TEST_F(Roads, StartToTheRoomAndRelaunch) {
    RoadRun first = Stage("start", "start.road", 300);
    const Json* egg = Find(first.dump, "Main/World/gameParent/AnimalBaby_pet001");
    ASSERT_NE(egg, nullptr) << "the first egg is not in the room";
    EXPECT_NE(Component(egg, "AnimalBabyBehaviour"), nullptr);
    EXPECT_NE(Find(first.dump, "Main/MainPage"), nullptr);
    testsupport::SavedPairs saved = Saved();
    EXPECT_EQ(saved["babyType0"], "Egg");
    EXPECT_EQ(saved["AnimalId"], "1");
    EXPECT_EQ(saved["session_num"], "1");
    auto prefs = Prefs();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("IsOwnPet_pet001", 0), 1);

    RoadRun second = Stage("relaunch", "start.road", 300);
    EXPECT_NE(Find(second.dump, "Main/World/gameParent/AnimalBaby_pet001"), nullptr);
    saved = Saved();
    EXPECT_EQ(saved["babyType0"], "Egg");
    EXPECT_EQ(saved["AnimalId"], "1") << "the relaunch made another first egg";
    EXPECT_EQ(saved["session_num"], "2");
}

// Three counted taps hatch the first egg; the newborn is what the room keeps.
TEST_F(Roads, TheFirstEggHatches) {
    RoadRun run = Stage("hatch", "hatch.road", 700);
    testsupport::SavedPairs saved = Saved();
    EXPECT_EQ(saved["babyType0"], "Newborn");
    EXPECT_NE(Find(run.dump, "Main/World/gameParent/AnimalBaby_pet001"), nullptr);
}

// The whole room road's six stages as the world tests' road recorded them (room1.road .. room6.road),
// one run each on one data folder, with the mini games' results written into the preferences before the
// fifth. Each stage runs on the recorder's wall clock (--clock: where the last stage's frames and the time
// away left it) and seed, so every touch finds its target as it did there: the runner ends with the wins
// the road made (the trampoline taken, the machine's pet016 egg) and the fifth start plays the trophy and
// furniture news the preferences announce, once. Two characters that start a conversation log the fixed
// draw order they give themselves, at error level.
TEST_F(Roads, TheWholeRoomRoadsStagesRun) {
    const double gaps[] = {0, 30, 10, 3, 60, 60};
    engine::DateTime clock = kRoadStart;
    for (int stage = 1; stage <= 6; ++stage) {
        const std::string road = "room" + std::to_string(stage) + ".road";
        SCOPED_TRACE(road);
        const long frames = FramesOf(road);
        ASSERT_GT(frames, 0) << "no frame count";
        if (stage == 5) {
            auto prefs = Prefs();
            ASSERT_TRUE(prefs);
            testsupport::WriteMiniGameWins(*prefs);
        }
        clock = clock.AddSeconds(gaps[stage - 1]);
        RoadOptions options;
        options.clock = ClockText(clock);
        options.extra = {"--seed", kRoadSeed};
        RoadRun run = Stage("room" + std::to_string(stage), road, frames, options, {"BeginCommunication....."});
        clock = After(clock, frames);
        if (HasFailure()) return;
        if (stage == 1) {
            EXPECT_NE(Find(run.dump, "Main/World/gameParent/AnimalBaby_pet001"), nullptr);
            EXPECT_EQ(Saved()["AnimalId"], "1");
        }
    }
    auto prefs = Prefs();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("P004GetNewTrophy", -1), 0);
    EXPECT_EQ(prefs->GetInt("Is_Get_New_Item", -1), 0);
    EXPECT_EQ(prefs->GetInt("IsOwnPet_pet001", 0), 1);
    EXPECT_EQ(prefs->GetInt("IsOwnPet_pet016", 0), 1) << "the machine's pair matched";
    const testsupport::SavedPairs saved = Saved();
    EXPECT_EQ(saved["session_num"], "6");
    EXPECT_EQ(saved["pet002"], "3");
    EXPECT_EQ(saved["pet016"], "0") << "pet016's egg";
    EXPECT_EQ(saved["Item_Trampoline_claimed"], "1");
    EXPECT_EQ(saved["MatchingMachine"], "1");
}

} // namespace
