// The room's roads, each run by the real runner on the built content (RoadRunner.h) with the wall clock
// set by --clock and moving on with the frames, so every stage starts where the last one's frames and the
// time away left the clock, and the shared random generator on a fixed seed. The egg road starts from a
// fresh data folder and leaves a grown room; the roads after it start from a copy of that room.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "RoadRunner.h"
#include "engine/core/DateTime.h"

namespace {

namespace fs = std::filesystem;
using namespace roads;

double Number(const std::string& text) { return std::stod(text); }

// Sets one pair in the saved file as a player's earlier play would have left it.
void SetSaved(const fs::path& data, const std::string& key, const std::string& value) {
    const fs::path file = data / "saved_data.json";
    Json saved = Json::parse(ReadFile(file), nullptr, false);
    ASSERT_TRUE(saved.is_object() && saved["pairs"].is_array());
    bool found = false;
    for (Json& pair : saved["pairs"])
        if (pair["k"] == key) {
            pair["v"] = value;
            found = true;
        }
    if (!found) saved["pairs"].push_back({{"k", key}, {"v", value}});
    std::ofstream(file) << saved.dump(1, '\t');
}

class RoomRoads : public RoadFixture {
protected:
    // A stage that starts at `clock` and runs the road's recorded frames; the clock after it is kept.
    RoadRun Run(const std::string& stage, const std::string& road, RoadOptions options = {},
                const std::vector<std::string>& expectedErrors = {}) {
        const long frames = FramesOf(road);
        EXPECT_GT(frames, 0) << road << " has no frame count";
        options.clock = ClockText(m_clock);
        options.extra.insert(options.extra.end(), {"--seed", kRoadSeed});
        RoadRun run = Stage(stage, road, frames, options, expectedErrors);
        m_clock = After(m_clock, frames);
        return run;
    }
    void Away(double seconds) { m_clock = m_clock.AddSeconds(seconds); }

    // The egg road's four stages into this test's data folder.
    // When it goes through, the room it leaves is kept for the roads after it.
    std::vector<RoadRun> EggRoad() {
        const double gaps[] = {0, 30, 10, 3};
        std::vector<RoadRun> runs;
        for (int i = 0; i < 4; ++i) {
            Away(gaps[i]);
            const std::string n = std::to_string(i + 1);
            runs.push_back(Run("eggs" + n, "eggs" + n + ".road"));
        }
        if (!HasFailure()) {
            const fs::path keep = fs::path(PETGAME_ROADS_OUT) / "grown-room";
            fs::remove_all(keep);
            fs::copy(m_data, keep, fs::copy_options::recursive);
            Grown() = {keep, m_clock};
        }
        return runs;
    }
    static std::optional<std::pair<fs::path, engine::DateTime>>& Grown() {
        static std::optional<std::pair<fs::path, engine::DateTime>> grown;
        return grown;
    }
    // The room the egg road leaves (made once a process) copied into this test's data folder.
    void FromGrownRoom() {
        if (!Grown()) EggRoad();
        if (!Grown()) {
            ADD_FAILURE() << "the egg road did not go through";
            return;
        }
        fs::remove_all(m_data);
        fs::copy(Grown()->first, m_data, fs::copy_options::recursive);
        m_clock = Grown()->second;
    }
    std::string Pref(const std::string& key) const {
        auto prefs = Prefs();
        return prefs ? prefs->GetString(key, "") : std::string("<no prefs>");
    }
    int PrefInt(const std::string& key) const {
        auto prefs = Prefs();
        return prefs ? prefs->GetInt(key, 0) : -1;
    }

    engine::DateTime m_clock = kRoadStart;
};

// From a fresh folder: the first egg hatches and is fed with the milk bottle; half a minute later it grows
// into pet001 and brings its gifts, and pet002 is bought in the egg shop, hatched and fed; ten seconds
// later both grow and pet001 goes to bed; three seconds later it lies there still and wakes.
TEST_F(RoomRoads, AnEggHatchesGrowsAndASecondIsBoughtRaisedAndPutToBed) {
    const std::vector<RoadRun> runs = EggRoad();
    ASSERT_EQ(runs.size(), 4u);
    // Every stage ends on another room than the one before.
    for (std::size_t i = 1; i < runs.size(); ++i)
        EXPECT_TRUE(PicturesDiffer(runs[i - 1].screenshot, runs[i].screenshot)) << "stage " << i + 1;
    const testsupport::SavedPairs saved = Saved();
    EXPECT_EQ(saved["pet001"], "3") << "pet001 grown";
    EXPECT_EQ(saved["pet002"], "3") << "the bought pet002 grown";
    EXPECT_EQ(saved["AnimalId"], "2");
    EXPECT_EQ(saved["tovra001"], "3");
    EXPECT_EQ(saved["GamesUnlocked"], "1");
    EXPECT_EQ(saved["IsGetPetDress"], "1");
    EXPECT_EQ(saved["BedSeat0Active4"], "0") << "pet001 has woken";
    auto prefs = Prefs();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("IsOwnPet_pet002", 0), 1);
    EXPECT_EQ(prefs->GetInt("IsOwnGame_p002_jump", 0), 1);
    EXPECT_EQ(prefs->GetInt("IsPetGrowUp_pet002", 0), 1);
    EXPECT_NE(Find(runs.back().dump, "Main/World/gameParent/Hatch_bed01"), nullptr);
}

// Five hours later the room is as it was left; a hungry pet001 eats from the food box three times, each
// meal raising its meter by 0.4 (at most 1), and leaves trash whose tap pays a heart.
TEST_F(RoomRoads, AHungryPetIsFedAndItsTrashPaysAHeart) {
    FromGrownRoom();
    if (HasFailure()) return;
    const testsupport::SavedPairs before = Saved();
    Away(5 * 3600);
    SetSaved(m_data, "pet001HungerValue", "0.2");
    // Two pets meeting at one depth say so on the error channel, as the game always has.
    RoadRun run = Run("feed", "feed.road", {}, {"BeginCommunication"});
    const testsupport::SavedPairs after = Saved();
    for (const char* key : {"pet001", "pet002", "tovra001", "AnimalId", "IsGetPetDress", "MatchingMachine"})
        EXPECT_EQ(after[key], before[key]) << key << " kept over the relaunch";
    EXPECT_NEAR(Number(after["pet001HungerValue"]), 1.0, 0.01) << "three meals from 0.2";
    // The time away is charged once a pet type, at its first load; pet002's was when it grew, so five
    // hours later it has lost only the play's own ticks (1/720 every 5 s while active).
    EXPECT_NEAR(Number(after["pet002HungerValue"]), Number(before["pet002HungerValue"]), 0.01);
    EXPECT_LE(Number(after["pet002HungerValue"]), Number(before["pet002HungerValue"]));
    EXPECT_EQ(after["TrashList"], R"({"list":[]})") << "the trash was tapped away";
    // Offline in the background, the tracking client keeps its batch in the stored preferences.
    EXPECT_NE(Pref("BQJsonName").find(R"("$action":"background")"), std::string::npos) << Pref("BQJsonName");
    EXPECT_NE(Find(run.dump, "Main/World/gameParent/Animal_pet001"), nullptr);
}

// Twenty minutes after the egg road, with the jumper game's first two prizes won and claimed: pet001 is
// put on the trampoline, bounces and jumps out, and the heart it earns is tracked.
TEST_F(RoomRoads, APetPutOnTheTrampolineBouncesAndEarnsAHeart) {
    FromGrownRoom();
    if (HasFailure()) return;
    {
        auto prefs = Prefs();
        ASSERT_TRUE(prefs);
        prefs->SetInt("Get_Item_Count", 2);
        prefs->Save();
    }
    SetSaved(m_data, "Item_Pet_bed02_claimed", "1");
    SetSaved(m_data, "Item_Trampoline_claimed", "1");
    Away(1200);
    RoadOptions options;
    options.extra = {"--log-level", "log"};
    RoadRun run = Run("toy", "toy.road", options, {"BeginCommunication"});
    EXPECT_NE(run.dump.dump().find(R"("ToyTrampoline")"), std::string::npos) << "the trampoline stands in the room";
    std::size_t hearts = 0;
    for (std::size_t at = run.log.find("TRACK-BQ-EVENT"); at != std::string::npos; at = run.log.find("TRACK-BQ-EVENT", at + 1))
        if (run.log.substr(at, 80).find("getHeart") != std::string::npos) ++hearts;
    EXPECT_EQ(hearts, 1u) << "one heart for the pet put in the toy";
}

// The settings panel from the HUD: the sound switch stores the mute flag, the rate-us button sends the
// player to the store page through the host, and the close button puts the panel away.
TEST_F(RoomRoads, TheSettingsPanelMutesTheGameAndOpensTheStorePage) {
    FromGrownRoom();
    if (HasFailure()) return;
    Away(600);
    RoadOptions options;
    options.recordHost = true;
    // Opening the panel names the host's channel on the error channel, as the game always has.
    RoadRun run = Run("settings", "settings.road", options, {"GameSettingUtil: channel"});
    EXPECT_EQ(PrefInt("isSound2DMute"), 1);
    const std::vector<Json> rate = HostCalls(run, 23);
    ASSERT_EQ(rate.size(), 1u) << run.hostCalls.dump(1);
    EXPECT_NE(rate[0]["param"].get<std::string>().find("market://details?id=com.example.pethouse"), std::string::npos);
    EXPECT_EQ(run.dump.dump().find(R"("GameSettingPanelScript")"), std::string::npos) << "the panel closed";
}

// The daily bonus on the first three days it is due, each its own start: day 1 and, for a granted video,
// day 2; the rate-us panel behind it pays once the player is back from the store; the next day day 3
// pays 30 hearts and a video not watched to the end keeps day 4 back; the third day, offline, gives days
// 4 and 5, and the tracking batch that could not go out is kept.
TEST_F(RoomRoads, TheDailyBonusOverThreeDaysWithGrantedAndRefusedVideosTheRateUsPanelAndAnOfflineDay) {
    FromGrownRoom();
    if (HasFailure()) return;
    RoadOptions first;
    first.recordHost = true;
    m_clock = *engine::DateTime::FromParts(2026, 6, 3, 18, 0, 0);
    // The panel logs each day's state on the error channel, as the game always has.
    const std::vector<std::string> dailyLog = {"---------daily---"};
    RoadRun day1 = Run("day1", "bonus1.road", first, dailyLog);
    EXPECT_EQ(Pref("getted_items").find("neck_2") != std::string::npos, true) << Pref("getted_items");
    EXPECT_EQ(Pref("getted_items").find("hair_3") != std::string::npos, true) << "the granted video's day 2";
    EXPECT_EQ(PrefInt("Is_Reviewed_Store"), 1) << "the rate-us panel paid";
    EXPECT_FALSE(HostCalls(day1, 148).empty()) << "the rate-us panel asked the host for its reward settings";
    bool store = false;
    for (const Json& call : HostCalls(day1, 1))
        store = store || (call["param"].is_string() && call["param"].get<std::string>().find("details?id=") != std::string::npos);
    EXPECT_TRUE(store) << "the store page went to the host";

    RoadOptions second;
    second.host = HostSettings("refusing-host", R"({"rewardVideoEarned": false})");
    m_clock = *engine::DateTime::FromParts(2026, 6, 4, 18, 0, 0);
    RoadRun day2 = Run("day2", "bonus2.road", second, dailyLog);
    EXPECT_EQ(Pref("getted_items").find("hat_3"), std::string::npos) << "the unwatched video kept day 4 back";
    EXPECT_TRUE(PicturesDiffer(day1.screenshot, day2.screenshot));

    // The third day offline: day 4, and day 5 for the video; the unsent batch stays in the preferences.
    m_clock = *engine::DateTime::FromParts(2026, 6, 5, 18, 0, 0);
    // Offline, the game says so on the error channel; two pets meeting at one depth say so as well.
    Run("day3", "bonus3.road", {}, {"---------daily---", "Internet not reachable!", "BeginCommunication"});
    EXPECT_NE(Pref("getted_items").find("hat_3"), std::string::npos) << Pref("getted_items");
    EXPECT_NE(Pref("getted_items").find("dress_3"), std::string::npos) << Pref("getted_items");
    EXPECT_NE(Pref("BQJsonName").find(R"("$action":"enterMap")"), std::string::npos) << Pref("BQJsonName");
}

} // namespace
