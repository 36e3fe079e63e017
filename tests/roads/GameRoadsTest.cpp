// The mini-game and page roads through the real runner: the game chooser, the jumper and basketball to
// their wins and their rewards back in the room, and a colouring page painted, saved, left and restored.
// Each road starts from a fresh data folder seeded the way an earlier visit would have left it (grown pets
// and owned games in the stored preferences, the open games in the save file), runs its script against
// the fixed frame step with the runner's seed 12345 and the wall clock from a fixed start, and is checked
// from outside: the scene it ends in, its dump, the saved file, the preferences, the picture files and the
// log. Pictures of the road's stages (written while it runs) are compared only for "changed as expected".
// The scripts come from the in-process roads that recorded them (support/RoadRecorder.h), with the frames
// they ran, the wall clock they started at and the frames of their stages in the header, which the runs
// here take, so a road recorded anew needs no edit here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "RoadRunner.h"
#include "engine/render/ImageCodec.h"

namespace {

namespace fs = std::filesystem;
using roads::Json;
using roads::RoadRun;

// Leaving a mini game settles its play time, which the game logs as an error line with both times.
const std::vector<std::string> kMiniGameErrors = {"curTime = "};

// A player who has raised two pets (the first grown pet shows the HUD) and owns both mini games.
const std::vector<std::string> kGrownPets = {"IsPetGrowUp_pet001", "IsOwnPet_pet001", "IsPetGrowUp_pet016", "IsOwnPet_pet016"};

struct Shot {
    long frame;
    std::string name;
};

// A recorded road's header: "# frames N", "# clock TIME" and the "# at F NAME" moments.
struct Recorded {
    std::string road;
    long frames = 0;
    std::string clock;
    std::vector<Shot> moments;

    explicit Recorded(const std::string& file) : road(file) {
        std::istringstream lines(roads::ReadFile(fs::path(PETGAME_ROADS_DIR) / file));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string hash, key;
            words >> hash >> key;
            if (hash != "#") continue;
            if (key == "frames") words >> frames;
            if (key == "clock") std::getline(words >> std::ws, clock);
            if (Shot at{}; key == "at" && words >> at.frame >> at.name) moments.push_back(at);
        }
        EXPECT_GT(frames, 0) << file << " says how many frames it runs";
        EXPECT_FALSE(clock.empty()) << file << " says when its clock starts";
    }
    // The frame after which the road shows `name`.
    long At(const std::string& name) const {
        for (const Shot& s : moments)
            if (s.name == name) return s.frame;
        ADD_FAILURE() << road << " marks no " << name;
        return 1;
    }
    // Pictures of the named moments, and of the last frame as `last` when it is named.
    std::vector<Shot> Shots(const std::vector<std::string>& names, const std::string& last = "") const {
        std::vector<Shot> shots;
        for (const std::string& name : names) shots.push_back({At(name), name});
        if (!last.empty()) shots.push_back({frames, last});
        return shots;
    }
};

class GameRoads : public roads::RoadFixture {
protected:
    // Stored preferences and save pairs as the road's earlier visits would have left them.
    void Seed(const std::vector<std::string>& flags, const std::vector<std::pair<std::string, int>>& numbers = {}) {
        {
            auto prefs = Prefs();
            ASSERT_TRUE(prefs);
            for (const std::string& key : flags) prefs->SetInt(key, 1);
            for (const auto& [key, value] : numbers) prefs->SetInt(key, value);
            prefs->Save();
        }
        // The room shows the HUD's game button once the save file says the games are open.
        std::ofstream(m_data / "saved_data.json") << R"({"pairs":[{"k":"GamesUnlocked","v":"1"}]})";
    }

    // One run of `road` for `frames` frames that ends in `scene`, with the frames in `shots` written as
    // pictures beside the run's dump (Picture names them).
    RoadRun Run(const std::string& stage, const std::string& road, long frames, const std::string& scene, const std::vector<Shot>& shots,
                const std::string& clock, bool window = false) {
        EXPECT_TRUE(std::all_of(shots.begin(), shots.end(), [frames](const Shot& s) { return s.frame >= 1 && s.frame <= frames; }));
        roads::RoadOptions options;
        options.clock = clock;
        options.window = window;
        // The window's context is named at the info level.
        if (window) options.extra = {"--log-level", "log"};
        options.extra.insert(options.extra.end(), {"--seed", "12345"});
        fs::create_directories(Out(stage));
        for (const Shot& shot : shots) {
            fs::remove(Picture(stage, shot.name));
            options.extra.insert(options.extra.end(), {"--screenshot-at", std::to_string(shot.frame) + ":" + Picture(stage, shot.name).string()});
        }
        RoadRun run = roads::RunRoad(TestName() + "/" + stage, road, frames, m_data, options);
        std::printf("[ road     ] %s/%s: %ld frames in %.2f s\n", TestName().c_str(), stage.c_str(), frames, run.seconds);
        EXPECT_EQ(run.exitCode, 0) << run.log;
        EXPECT_EQ(roads::UnexpectedErrors(run.log, kMiniGameErrors), std::vector<std::string>{}) << stage;
        EXPECT_TRUE(run.dump.is_object()) << "no dump from " << stage;
        if (run.dump.is_object()) {
            EXPECT_EQ(run.dump["activeScene"], scene) << stage;
        }
        if (window) {
            EXPECT_NE(run.log.find("render: window context"), std::string::npos) << stage << " ran without a window\n"
                                                                                 << run.log;
        }
        return run;
    }
    static fs::path Out(const std::string& stage) { return fs::path(PETGAME_ROADS_OUT) / TestName() / stage; }
    static fs::path Picture(const std::string& stage, const std::string& name) { return Out(stage) / (name + ".png"); }
    // Two stages' pictures show a different page or a popup come or gone.
    static void ExpectChanged(const std::string& stage, const std::string& from, const std::string& to, double share = 0.01) {
        EXPECT_TRUE(roads::PicturesDiffer(Picture(stage, from), Picture(stage, to), share)) << stage << ": " << from << " -> " << to;
    }
    // A stored whole number, -1 when it is not stored.
    int Pref(const std::string& key) const {
        auto prefs = Prefs();
        return prefs ? prefs->GetInt(key, -1) : -1;
    }
};

// A PNG file decoded, or none.
std::optional<engine::image::DecodedImage> ReadPng(const fs::path& file) {
    const std::string bytes = roads::ReadFile(file);
    engine::image::DecodedImage image;
    if (bytes.empty() || !engine::image::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image) || image.fromJpeg)
        return std::nullopt;
    return image;
}
bool IsPng(const fs::path& file) { return ReadPng(file).has_value(); }

// The share of pixels that differ between two same-sized pictures inside a rectangle given in screen
// pixels from the top left (1 when either cannot be read).
double ShareDiffering(const fs::path& a, const fs::path& b, int left, int top, int right, int bottom) {
    const auto first = ReadPng(a), second = ReadPng(b);
    if (!first || !second || first->width != second->width || first->height != second->height) return 1;
    std::size_t differing = 0, all = 0;
    for (int y = top; y < bottom && y < first->height; ++y)
        for (int x = left; x < right && x < first->width; ++x, ++all) {
            const std::size_t at = (std::size_t(first->height - 1 - y) * std::size_t(first->width) + std::size_t(x)) * 4;
            differing += std::equal(first->pixels.begin() + long(at), first->pixels.begin() + long(at) + 3, second->pixels.begin() + long(at)) ? 0 : 1;
        }
    return all ? double(differing) / double(all) : 1;
}

// A window run on a virtual display, where one can be made: xvfb-run installed and its display starting
// (a machine without the X server, or where none can start, skips the window runs instead of failing).
bool CanOpenWindows() {
    static const bool can = std::system("command -v xvfb-run >/dev/null 2>&1 && xvfb-run -a -s '-screen 0 64x64x24' true >/dev/null 2>&1") == 0;
    return can;
}

// The HUD's game button opens the chooser; the locked hat design's panel only shows its tip; the close
// button puts the chooser away and leaves the room as it was.
TEST_F(GameRoads, TheChooserOpensShowsTheLockedTipAndCloses) {
    Seed({kGrownPets[0], kGrownPets[1], "IsOwnGame_p002_jump", "IsOwnGame_p004_basketball"});
    const Recorded road("chooser.road");
    const RoadRun tip = Run("tip", road.road, road.At("tip"), "Main", road.Shots({"room", "chooser", "tip"}), road.clock);
    const Json* window = roads::Find(tip.dump, "Main/World/PopupUI/game_window(Clone)");
    ASSERT_NE(window, nullptr) << "the chooser is open";
    EXPECT_NE(roads::Component(window, "ChooseGame"), nullptr);
    EXPECT_NE(roads::Find(tip.dump, "Main/World/PopupUI/game_window(Clone)/frame/unlockGameTip"), nullptr) << "the locked game's tip shows";
    ExpectChanged("tip", "room", "chooser");
    ExpectChanged("tip", "chooser", "tip", 0.005);

    const RoadRun closed = Run("closed", road.road, road.frames, "Main", {{road.At("tip"), "tip"}, {road.frames, "room"}}, road.clock);
    EXPECT_EQ(roads::Find(closed.dump, "Main/World/PopupUI/game_window(Clone)"), nullptr) << "the chooser went";
    EXPECT_NE(roads::Find(closed.dump, "Main/World/GameUI/CommonUI(Clone)/gameButtonRoot/gameButton"), nullptr);
    ExpectChanged("closed", "tip", "room");
    EXPECT_EQ(Pref("IsOwnGame_p003_hatdiy"), -1) << "a locked game stays locked";
}

// The jumper's level 0 to its gift, the win popup's prize and the room showing the new furniture's box;
// in a window the same script plays the same game.
class JumperRoad : public GameRoads, public ::testing::WithParamInterface<bool> {};

TEST_P(JumperRoad, TheJumperIsWonAndItsPrizeBoxWaitsInTheRoom) {
    const bool window = GetParam();
    if (window && !CanOpenWindows()) GTEST_SKIP() << "no virtual display can be made (xvfb-run)";
    Seed({kGrownPets[0], kGrownPets[1], kGrownPets[2], kGrownPets[3], "IsOwnGame_p002_jump", "IsOwnGame_p004_basketball"});
    const Recorded road("jumper.road");
    const RoadRun run = Run("jumper", road.road, road.frames, "Main", road.Shots({"room", "chooser", "playing", "won"}, "prize"), road.clock, window);
    ExpectChanged("jumper", "room", "chooser");
    ExpectChanged("jumper", "chooser", "playing");
    ExpectChanged("jumper", "playing", "won");
    ExpectChanged("jumper", "won", "prize");
    EXPECT_EQ(Saved()["MinigameLevel"], "1") << "level 0 won";
    EXPECT_EQ(Pref("Get_Item_Count"), 1) << "the first jumper furniture";
    // The camera went to the new piece's anchor, where its gift box waits.
    const Json* box = roads::Find(run.dump, "Main/World/gameParent/GiftBox(Clone)");
    const Json* camera = roads::Find(run.dump, "Main/World/Main Camera");
    ASSERT_TRUE(box && camera);
    EXPECT_NE(roads::Component(box, "Giftbox"), nullptr);
    EXPECT_FLOAT_EQ((*box)["position"][0].get<float>(), (*camera)["position"][0].get<float>());
    EXPECT_EQ(roads::Find(run.dump, "Main/World/Trophies/trophy01"), nullptr) << "no trophy from the jumper";
}

INSTANTIATE_TEST_SUITE_P(HeadlessAndInAWindow, JumperRoad, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Window" : "Headless"; });

// The start road in a window: the launcher, the loading scene and the room with the first egg.
TEST_F(GameRoads, TheStartRoadReachesTheRoomInAWindow) {
    if (!CanOpenWindows()) GTEST_SKIP() << "no virtual display can be made (xvfb-run)";
    const RoadRun run = Run("start", "start.road", 300, "Main", {{1, "first"}, {300, "room"}}, "2026-06-01 09:00:00", true);
    EXPECT_NE(roads::Find(run.dump, "Main/World/gameParent/AnimalBaby_pet001"), nullptr) << "the first egg is in the room";
    EXPECT_EQ(Saved()["babyType0"], "Egg");
    ExpectChanged("start", "first", "room");
}

// Three misses bring new pets, three baskets win the first trophy, which flies onto the room's shelf.
TEST_F(GameRoads, BasketballIsWonAndItsTrophyStandsOnTheShelf) {
    Seed({kGrownPets[0], kGrownPets[1], kGrownPets[2], kGrownPets[3], "IsOwnGame_p002_jump", "IsOwnGame_p004_basketball"});
    const Recorded road("basketball.road");
    const RoadRun run = Run("basketball", road.road, road.frames, "Main", road.Shots({"room", "playing", "won", "flight"}, "shelf"), road.clock);
    ExpectChanged("basketball", "room", "playing");
    ExpectChanged("basketball", "playing", "won");
    ExpectChanged("basketball", "won", "flight");
    EXPECT_EQ(Pref("P004TrophyIndex"), 1);
    EXPECT_EQ(Pref("P004Score"), 3) << "three baskets";
    EXPECT_EQ(Pref("P004GetNewTrophy"), 0) << "the room has flown the new trophy in";
    EXPECT_NE(roads::Find(run.dump, "Main/World/Trophies/trophy01"), nullptr) << "the trophy stands on the shelf";
    EXPECT_EQ(Saved()["MinigameLevel"], "<missing>") << "no jumper level from basketball";
}

// A colouring page painted and saved, the painting shown in the room's frame, and the same page reopened
// by a new process as it was saved.
TEST_F(GameRoads, AColouringPageIsPaintedSavedShownInTheRoomAndReopenedAsSaved) {
    Seed({kGrownPets[0], kGrownPets[1], kGrownPets[2], kGrownPets[3], "IsOwnGame_p005_choosepic"}, {{"GameHeartNumber", 100}});
    const Recorded paint("colouring.road");
    Run("paint", paint.road, paint.frames, "p005_choosepic", paint.Shots({"room", "pictures", "blank", "zoomed", "saved", "photo", "frame"}, "thumbnail"),
        paint.clock);
    ExpectChanged("paint", "room", "pictures");
    ExpectChanged("paint", "pictures", "blank");
    ExpectChanged("paint", "blank", "zoomed");
    ExpectChanged("paint", "saved", "photo");
    ExpectChanged("paint", "photo", "frame");
    ExpectChanged("paint", "pictures", "thumbnail");
    const fs::path drawings = m_data / "213Drawing";
    for (const char* file : {"SavedDraw.png", "Icons/linepic003.png", "Icons/linepic003_board.png", "Rigs/linepic003_Board/linepic003.png"})
        EXPECT_TRUE(IsPng(drawings / file)) << file;
    std::size_t albumPictures = 0;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(m_data / "Album", ec)) albumPictures += IsPng(entry.path()) ? 1 : 0;
    EXPECT_EQ(albumPictures, 1u) << "Save put one picture into the album";
    EXPECT_EQ(Pref("GameHeartNumber"), 105) << "the room paid 5 hearts for the new painting";
    EXPECT_EQ(Pref("IsDrawed"), 0) << "the room took the new painting";

    const Recorded reopen("colouring_reopen.road");
    const RoadRun reopened = Run("reopen", reopen.road, reopen.frames, "p005_draw", reopen.Shots({}, "reopened"), reopen.clock);
    EXPECT_NE(roads::Find(reopened.dump, "p005_draw/P005Draw"), nullptr);
    // The board's frame on the screen (the Next button, which shows once something is painted, stands
    // below it): the painting comes back as it was saved, not as it was first opened.
    const int board[4] = {90, 103, 1017, 610};
    EXPECT_LT(ShareDiffering(Picture("paint", "saved"), Picture("reopen", "reopened"), board[0], board[1], board[2], board[3]), 0.02);
    EXPECT_GT(ShareDiffering(Picture("paint", "blank"), Picture("reopen", "reopened"), board[0], board[1], board[2], board[3]), 0.004);
}

} // namespace
