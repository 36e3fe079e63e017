// The roads around a session rather than in it, each run by the real runner on the built content
// (RoadRunner.h) on a fixed --clock and --seed and read from outside through the saved file, the scene
// dump, the log and the host record: a grown room quit and relaunched hours later, the day's bonus while
// no reward video is ready, and the parental gate in front of the room's more-games button, with a
// loopback promotion service that the run's own streaming assets name.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "RoadRunner.h"
#include "engine/core/DateTime.h"
#include "engine/render/Texture2D.h"
#include "support/RecordingServer.h"

namespace {

namespace fs = std::filesystem;
using namespace roads;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// One meter tick: what five seconds of play take from a full meter.
constexpr double kTick = 1.0 / 720;
// Minutes away that empty a full meter.
constexpr double kEmptyingMinutes = 3000;

double Number(const std::string& text) { return std::stod(text); }

// Unix seconds of the local time (the room's trash times).
std::int64_t UnixSeconds(engine::DateTime t) { return (t.ticks() - engine::DateTime::kUnixEpochTicks) / engine::TimeSpan::kTicksPerSecond; }

// The frame the log names for "Main" having loaded (the runner's own line at log level), or -1.
long MainLoadedFrame(const std::string& log) {
    std::smatch m;
    static const std::regex line(R"(petgame: scene Main loaded at frame (\d+))");
    return std::regex_search(log, m, line) ? std::stol(m[1]) : -1;
}

// The room's objects that stay where they are put (everything under gameParent and itemsParent but the
// characters), by name: their positions in a dump.
std::multimap<std::string, Json> StandingObjects(const Json& dump) {
    std::multimap<std::string, Json> found;
    for (const char* parent : {"Main/World/gameParent", "Main/World/itemsParent"}) {
        const Json* level = Find(dump, parent);
        if (!level || !level->contains("children")) continue;
        for (const Json& child : (*level)["children"]) {
            const std::string name = child["name"];
            if (name.rfind("Animal_", 0) == 0 || name.rfind("Tovra_", 0) == 0) continue;
            found.emplace(name, child["position"]);
        }
    }
    return found;
}

// The pieces of trash lying in the room of a dump.
std::size_t TrashInRoom(const Json& dump) {
    const Json* trash = Find(dump, "Main/World/trashParent");
    return trash && trash->contains("children") ? (*trash)["children"].size() : 0;
}

class LifecycleRoads : public RoadFixture {
protected:
    // A stage that starts at the fixture's clock and runs `frames` frames; the clock after it is kept.
    // Logged at log level, so the runner's own lines (the frame "Main" loaded at) are in the log.
    RoadRun Run(const std::string& stage, const std::string& road, long frames, RoadOptions options = {},
                const std::vector<std::string>& expectedErrors = {}) {
        options.clock = ClockText(m_clock);
        options.extra.insert(options.extra.end(), {"--seed", kRoadSeed, "--log-level", "log"});
        RoadRun run = Stage(stage, road, frames, options, expectedErrors);
        m_clock = After(m_clock, frames);
        return run;
    }
    void Away(double seconds) { m_clock = m_clock.AddSeconds(seconds); }

    // The data folder as an earlier play left it: the pairs in the saved file, in order.
    void WriteSaved(const Pairs& pairs) const {
        Json list = Json::array();
        for (const auto& [k, v] : pairs) list.push_back({{"k", k}, {"v", v}});
        std::ofstream(m_data / "saved_data.json") << Json{{"pairs", list}}.dump(1, '\t');
    }

    // A room with two grown pets and the Tovra girl, the pet dress station, the matching machine and a
    // bed won in the jumper game, last played at `lastTime`; pet001's meters were loaded before.
    void SeedGrownRoom(engine::DateTime lastTime, const Pairs& more = {}) {
        Pairs pairs = {{"AnimalId", "2"},
                       {"TovraId", "1"},
                       {"tutorialMode", "1"},
                       {"GamesUnlocked", "1"},
                       {"LastTime", lastTime.ToText(engine::DateFormat::DateTimeSeconds)},
                       {"pet001", "3"},
                       {"pet001Number", "0"},
                       {"pet001x", "-6.00"},
                       {"pet001y", "-1.84"},
                       {"pet001z", "-4.97"},
                       {"pet001HungerValue", "0.8"},
                       {"pet001SleepValue", "0.9"},
                       {"pet001OfflineLoadHappened", "1"},
                       {"pet002", "3"},
                       {"pet002Number", "1"},
                       {"pet002x", "4.00"},
                       {"pet002y", "-3.08"},
                       {"pet002z", "-8.35"},
                       {"tovra001", "3"},
                       {"tovra001Number", "0"},
                       {"tovra001x", "12.00"},
                       {"tovra001y", "-3.12"},
                       {"tovra001z", "-8.48"},
                       {"IsGetPetDress", "1"},
                       {"MatchingMachine", "1"},
                       {"MatchingMachineUnlocked", "1"},
                       {"Item_Pet_bed02_claimed", "1"}};
        pairs.insert(pairs.end(), more.begin(), more.end());
        WriteSaved(pairs);
        auto prefs = Prefs();
        ASSERT_TRUE(prefs);
        prefs->SetInt("Get_Item_Count", 1);
        prefs->SetInt("IsPetGrowUp_pet001", 1);
        prefs->SetInt("IsPetGrowUp_pet002", 1);
        prefs->Save();
    }

    engine::DateTime m_clock = *engine::DateTime::FromParts(2026, 6, 2, 17, 0, 0);
};

// A room the player left at noon: pet001 grown and played with before (its meters loaded once, so its
// time away was charged then), pet002 and the Tovra girl grown since but never loaded (no meters yet),
// the pet dress station, the matching machine, a bed won in the jumper game, a coin gift waiting and a
// pet's trash a minute old.
//
// Five hours later the game starts, plays 15 s and is stopped (the window loses the focus, then the
// runner's end quits it): pet002 pays the five hours once, at its meters' first load, on top of the
// play's ticks; pet001 pays only the ticks, its time away having been charged at its first load long
// ago; the Tovra girl pays only the ticks as well, as her reference time ("tovraLastTime") is never
// written, so her time away is always none. Three hours later a relaunch finds every key of the save,
// the characters where they were saved and every standing object where the last run left it, but not
// the trash, whose ten minutes ran out meanwhile. Two hours after that, 15 s of play ended by the back key
// (the host confirms the quit and the game ends itself), the meters fall by the play's ticks alone: five
// hours away charge nothing, as every type's one charge has been made.
TEST_F(LifecycleRoads, AGrownRoomIsQuitAndRelaunchedHoursLaterWithItsSaveItsPlacesAndItsMetersAsTheTimeAwaySays) {
    const engine::DateTime left = m_clock.AddHours(-5);
    const std::string trash = R"({"list":[{"x":2.5,"z":-9.2,"type":0,"coinAmount":1,"addStartTime":)" +
        std::to_string(UnixSeconds(m_clock) - 60) + "}]}";
    SeedGrownRoom(left, {{"GiftList", R"({"list":[{"x":5.85,"y":-3.82,"z":-10.5,"type":0,"coinAmount":10,"giftName":""}]})"}, {"TrashList", trash}});
    if (HasFailure()) return;
    // ---- five hours later: 15 s of play, then the focus goes and the game is quit ----
    // Two characters meeting at one depth say so on the error channel, as the game always has.
    const std::vector<std::string> meeting = {"BeginCommunication"};
    RoadRun play = Run("play", "lifecycle-play.road", 900, {}, meeting);
    if (HasFailure()) return;
    const testsupport::SavedPairs played = Saved();
    const long mainFrame = MainLoadedFrame(play.log);
    ASSERT_GT(mainFrame, 0) << "no frame for Main in the log";
    // pet001: a whole number of ticks from each meter, nothing for the five hours.
    const double ticks = (0.8 - Number(played["pet001HungerValue"])) / kTick;
    EXPECT_GE(ticks, 1.5);
    EXPECT_NEAR(ticks, std::round(ticks), 1e-3) << played["pet001HungerValue"];
    EXPECT_NEAR((0.9 - Number(played["pet001SleepValue"])) / kTick, ticks, 1e-3) << played["pet001SleepValue"];
    // pet002: the same ticks, and once the time from the saved "LastTime" to its meters' first load,
    // which comes a little after "Main" has loaded.
    for (const char* key : {"pet002HungerValue", "pet002SleepValue"}) {
        const double charged = 1.0 - Number(played[key]) - std::round(ticks) * kTick;
        const double secondsAfterFiveHours = charged * kEmptyingMinutes * 60 - 5 * 3600;
        EXPECT_GE(secondsAfterFiveHours, mainFrame / 60.0) << key << " " << played[key];
        EXPECT_LE(secondsAfterFiveHours, mainFrame / 60.0 + 1.0) << key << " " << played[key];
    }
    EXPECT_EQ(played["pet002OfflineLoadHappened"], "1");
    // The Tovra girl: the ticks alone.
    EXPECT_NEAR((1.0 - Number(played["tovra001tovraHungerValue"])) / kTick, std::round(ticks), 1e-3);
    EXPECT_NEAR((1.0 - Number(played["tovra001tovraSleepValue"])) / kTick, std::round(ticks), 1e-3);
    EXPECT_EQ(played["tovra001tovraOfflineLoadHappened"], "1");
    EXPECT_EQ(played["TrashList"], trash) << "a minute-old trash stays";
    const auto lastTime = engine::DateTime::Parse(played["LastTime"], engine::DateFormat::General);
    ASSERT_TRUE(lastTime) << played["LastTime"];
    EXPECT_LE((m_clock - *lastTime).totalSeconds(), 2.0) << "the room wrote the time each second to the end";

    // ---- three hours later: the relaunch, looked at as soon as the room is up ----
    Away(3 * 3600);
    RoadRun relaunch = Run("relaunch", "lifecycle-relaunch.road", mainFrame + 3);
    if (HasFailure()) return;
    const testsupport::SavedPairs back = Saved();
    // The play's own counters and clock move on; the trash ran out; every other key is as it was.
    const std::vector<std::string> moving = {"LastTime", "session_num", "total_play_time", "TrashList"};
    for (const std::string& key : played.order) {
        EXPECT_TRUE(back.Has(key)) << key << " lost over the relaunch";
        if (std::find(moving.begin(), moving.end(), key) == moving.end()) {
            EXPECT_EQ(back[key], played[key]) << key;
        }
    }
    EXPECT_EQ(Number(back["session_num"]), Number(played["session_num"]) + 1);
    EXPECT_EQ(back["TrashList"], R"({"list":[]})") << "the trash's ten minutes ran out while the game was away";
    EXPECT_EQ(TrashInRoom(play.dump), 1u);
    EXPECT_EQ(TrashInRoom(relaunch.dump), 0u) << "no trash in the room";
    for (const char* name : {"Animal_pet001", "Animal_pet002", "Tovra_tovra001"}) {
        const Json* character = Find(relaunch.dump, std::string("Main/World/gameParent/") + name);
        ASSERT_NE(character, nullptr) << name;
        const std::string key = std::string(name).substr(std::string(name).find('_') + 1);
        EXPECT_NEAR((*character)["position"][0].get<double>(), Number(played[key + "x"]), 0.1) << name;
        EXPECT_NEAR((*character)["position"][2].get<double>(), Number(played[key + "z"]), 0.1) << name;
    }
    const auto standing = StandingObjects(play.dump);
    EXPECT_GE(standing.count("Pet_dress(Clone)"), 1u);
    EXPECT_GE(standing.count("Compound(Clone)"), 1u) << "the matching machine";
    EXPECT_GE(standing.count("Pet_bed02(Clone)"), 1u) << "the won bed";
    EXPECT_GE(standing.count("GiftBox(Clone)"), 1u) << "the waiting coin gift";
    EXPECT_EQ(StandingObjects(relaunch.dump), standing);

    // ---- two hours later: 15 s of play again ----
    Away(2 * 3600);
    RoadOptions quitting;
    quitting.recordHost = true;
    RoadRun quit = Run("later", "lifecycle-back.road", 1200, quitting, meeting);
    if (HasFailure()) return;
    EXPECT_EQ(HostCalls(quit, 16).size(), 1u) << "the back key asked the host to quit";
    EXPECT_NE(quit.log.find("petgame: ran 901 frames"), std::string::npos) << "the game ended itself after the back key";
    const testsupport::SavedPairs later = Saved();
    const double laterTicks = (Number(back["pet001HungerValue"]) - Number(later["pet001HungerValue"])) / kTick;
    EXPECT_GE(laterTicks, 1.5);
    for (const char* key : {"pet001HungerValue", "pet001SleepValue", "pet002HungerValue", "pet002SleepValue",
                            "tovra001tovraHungerValue", "tovra001tovraSleepValue"}) {
        const double fall = (Number(back[key]) - Number(later[key])) / kTick;
        EXPECT_NEAR(fall, std::round(laterTicks), 1e-3) << key << ": the ticks of 15 s of play and nothing for the time away";
    }
}


// The day's bonus, due for a player who started the game two days ago, while the host has no reward video
// ready: day 1 pays its neck piece; One More shows its waiting look and a tap on it asks the host to play
// nothing, so day 2 stays for another time; "Lose it" closes the panel.
TEST_F(LifecycleRoads, TheDailyBonusOffersNoVideoWhileNoneIsReady) {
    SeedGrownRoom(m_clock.AddMinutes(-10));
    if (HasFailure()) return;
    {
        auto prefs = Prefs();
        ASSERT_TRUE(prefs);
        prefs->SetString("_install_time_", m_clock.AddDays(-2).ToText(engine::DateFormat::DateTimeSeconds));
        prefs->Save();
    }
    RoadOptions options;
    options.host = HostSettings("no-video-host", R"({"rewardVideoReady": false})");
    options.recordHost = true;
    // The panel logs the day's state on the error channel, as the game always has.
    RoadRun run = Run("bonus", "bonus-novideo.road", 900, options, {"---------daily---"});
    if (HasFailure()) return;
    auto prefs = Prefs();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetString("getted_items", ""), "#neck_2") << "day 1 and nothing more";
    EXPECT_FALSE(HostCalls(run, 52).empty()) << "the button asked whether a video is ready";
    EXPECT_TRUE(HostCalls(run, 51).empty()) << "no video was asked to play";
    EXPECT_EQ(run.dump.dump().find(R"("DailyBonusMainScript")"), std::string::npos) << "the panel closed";
}

constexpr const char* kEntryPath = "/promote_app/more/icon_info/v1";

// The room's more-games button, which the room shows once the promotion service has answered, behind the
// parental gate. A loopback service offers one game; the run's streaming assets are a folder of the
// test's own (the shipped packages linked in) whose settings overlay names the service, served by the
// host stand-in.
class GateRoads : public LifecycleRoads {
protected:
    void SetUp() override {
        LifecycleRoads::SetUp();
        auto json = [](std::string body) {
            auto answer = testsupport::ScriptedAnswer::Status(200, std::move(body));
            answer.contentType = "application/json";
            return answer;
        };
        m_server.Route("POST", kEntryPath,
                       json(R"({"act":1,"msg":"ok","data":{"appInfo":[{"markType":"ad","roundAngle":20,"highIconUrl":")" +
                            m_server.Url("/icons/high.png") + R"(","lowIconUrl":")" + m_server.Url("/icons/low.png") +
                            R"(","appLaunchUrl":"https://games.example.com/app","appName":"Game"}]}})"));
        m_server.Route("POST", "/promote_app/cross/ad_info/v1", json(""));
        m_server.Route("POST", "/v2/promo", json(R"({"act":1,"msg":"ok","data":null})"));
        engine::Texture2D icon(128, 128);
        icon.Fill(engine::Color(0.9f, 0.5f, 0.2f, 1.0f));
        const auto png = icon.EncodeToPNG();
        auto picture = testsupport::ScriptedAnswer::Status(200, std::string(png.begin(), png.end()));
        picture.contentType = "image/png";
        m_server.Route("GET", "/icons/*", picture);

        const fs::path shipped = fs::path(PETGAME_ROADS_CONTENT) / "streaming";
        const fs::path streaming = m_data.parent_path() / "streaming";
        fs::remove_all(streaming);
        fs::create_directories(streaming);
        fs::create_directory_symlink(shipped / "AssetBundle", streaming / "AssetBundle");
        Json overlay = Json::parse(ReadFile(shipped / "settingasset.json"), nullptr, false);
        ASSERT_TRUE(overlay.is_object());
        for (const char* key : {"PromoteBaseUrl", "PromoteReportBaseUrl", "MoreGameManageBaseUrl", "PromotionInfoHost"})
            overlay[key] = m_server.Url("");
        std::ofstream(streaming / "settingasset.json") << overlay.dump(4);
        m_host.host = HostSettings("promotion-host", Json{{"streamingAssets", streaming.string()}}.dump());
        m_host.recordHost = true;
    }

    // The gate's open panel in a dump, or none.
    static const Json* Gate(const Json& dump) { return Find(dump, "Main/World/PopupUI/ParentControlL(Clone)"); }
    // The text of a Text component on the object at `path`.
    static std::string TextAt(const Json& dump, const std::string& path) {
        const Json* text = Component(Find(dump, path), "Text");
        return text && text->contains("text") ? (*text)["text"].get<std::string>() : "<no text>";
    }
    // The gate's words ("three     seven     three") as the digits a parent presses ("373").
    static std::string Digits(const std::string& words) {
        static const std::vector<std::string> names = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
        std::istringstream in(words);
        std::string digits;
        for (std::string word; in >> word;) {
            const auto at = std::find(names.begin(), names.end(), word);
            digits += at == names.end() ? '?' : char('0' + (at - names.begin()));
        }
        return digits;
    }

    testsupport::RecordingServer m_server;
    RoadOptions m_host;
};

// Ten minutes after the last play the room's more-games button shows the service's icon (its show
// reported to the host); a tap asks the gate in landscape first. Three wrong digits shake it and clear the
// entries, the words stay, the next press starts a new answer and nothing reaches the host; the same road on from the same room, with the three
// digits the words ask for, closes the gate and only then opens the host's more-games page (25) and
// reports the click (146).
TEST_F(GateRoads, TheMoreGamesButtonOpensItsPageOnlyPastTheParentalGate) {
    const engine::DateTime start = m_clock;
    SeedGrownRoom(start.AddMinutes(-10));
    if (HasFailure()) return;
    // Opening the settings panel names the host's channel on the error channel, as the game always has.
    const std::vector<std::string> channel = {"GameSettingUtil: channel"};
    RoadRun wrong = Run("wrong", "gate-wrong.road", 760, m_host, channel);
    if (HasFailure()) return;
    ASSERT_FALSE(m_server.Requests("POST", kEntryPath).empty()) << "the game asked the service for its entries";
    EXPECT_FALSE(m_server.Requests("GET", "/icons/high.png").empty()) << "the icon was fetched";
    EXPECT_FALSE(HostCalls(wrong, 145).empty()) << "the button's show reported";
    ASSERT_NE(Gate(wrong.dump), nullptr) << "the gate stays open after a wrong answer";
    const std::string gate = "Main/World/PopupUI/ParentControlL(Clone)/body/";
    EXPECT_EQ(Digits(TextAt(wrong.dump, gate + "targetTexts")), "373")
        << "the gate asks other digits than gate-right.road presses: " << TextAt(wrong.dump, gate + "targetTexts");
    // The wrong three were cleared once the body had shaken; the digit pressed after them stands alone.
    EXPECT_EQ(TextAt(wrong.dump, gate + "slots/slot0/digit") + "|" + TextAt(wrong.dump, gate + "slots/slot1/digit") + "|" +
                  TextAt(wrong.dump, gate + "slots/slot2/digit"),
              "5| | ");
    EXPECT_TRUE(HostCalls(wrong, 25).empty()) << "a wrong answer opens nothing";
    EXPECT_TRUE(HostCalls(wrong, 146).empty());

    // The same room again, the same road on to the right answer.
    fs::remove_all(m_data);
    fs::create_directories(m_data);
    m_clock = start;
    SeedGrownRoom(start.AddMinutes(-10));
    if (HasFailure()) return;
    RoadRun right = Run("right", "gate-right.road", 1000, m_host, channel);
    if (HasFailure()) return;
    EXPECT_EQ(Gate(right.dump), nullptr) << "the right answer closes the gate";
    EXPECT_EQ(HostCalls(right, 25).size(), 1u) << right.hostCalls.dump(1);
    const std::vector<Json> clicks = HostCalls(right, 146);
    ASSERT_EQ(clicks.size(), 1u) << right.hostCalls.dump(1);
    EXPECT_EQ(clicks[0]["param"], "moregame_butt_main_entry");
}

} // namespace
