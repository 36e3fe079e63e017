// The dress-up and hat roads through the real runner, on one data folder seeded as a player with a grown
// pet and girl would have left it (support/DressRoadSeed.h): the pet sent from its dress station to the
// dress-up page, dressed, photographed, rated and paid; a hat designed and kept, flying to the pet
// station; the drawn hat found at the end of the dress-up page's pet hats and worn; and the girl sent
// from her station, dressed, rated and paid. Each road was recorded by the in-process dress station road
// (minigames/DressStationRoadTest.cpp, PETGAME_RECORD_ROADS) and plays here with the wall clock and the
// frame count its header names and the shared random generator on the recorder's seed. The checks read
// only what a run leaves: the dump, the saved file, the stored preferences, the host record, the log,
// the hat picture and pictures of the road's stages compared only for a change.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "RoadRunner.h"
#include "support/DressRoadSeed.h"
#include "support/KeptHatPicture.h"

namespace {

namespace fs = std::filesystem;
using namespace roads;

// Leaving a page settles its play time, which the game logs as an error line with both times.
const std::vector<std::string> kPageErrors = {"curTime = "};

// The text after "# key " in a recorded road's header, or empty.
std::string Header(const std::string& road, const std::string& key) {
    std::istringstream lines(ReadFile(fs::path(PETGAME_ROADS_DIR) / road));
    const std::string head = "# " + key + " ";
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(head, 0) == 0) return line.substr(head.size());
    return {};
}

// The frames of a road's touches, in order.
std::vector<long> TouchFrames(const std::string& road) {
    std::vector<long> frames;
    std::istringstream lines(ReadFile(fs::path(PETGAME_ROADS_DIR) / road));
    for (std::string line; std::getline(lines, line);) {
        long frame = 0;
        char kind[16] = {};
        if (std::sscanf(line.c_str(), "%ld %15s", &frame, kind) == 2 && std::string(kind) == "touch") frames.push_back(frame);
    }
    return frames;
}

// The first active object of that name anywhere in the dump's scene, or none.
const Json* FindNamed(const Json& objects, const std::string& name) {
    if (!objects.is_array()) return nullptr;
    for (const Json& object : objects) {
        if (object.value("name", "") == name) return &object;
        if (object.contains("children"))
            if (const Json* found = FindNamed(object["children"], name)) return found;
    }
    return nullptr;
}
const Json* FindInScene(const Json& dump, const std::string& scene, const std::string& name) {
    if (!dump.is_object()) return nullptr;
    for (const Json& s : dump["scenes"])
        if (s["name"] == scene) return FindNamed(s["objects"], name);
    return nullptr;
}

class DressRoads : public RoadFixture {
protected:
    void SetUp() override {
        RoadFixture::SetUp();
        auto prefs = Prefs();
        ASSERT_TRUE(prefs);
        testsupport::DressRoadSeed::WritePrefs(*prefs);
        testsupport::DressRoadSeed::WriteSaveFile(m_data / "saved_data.json");
    }

    // One recorded road for the frames and from the clock its header names, with pictures of the frames
    // in `shots` kept beside the run's dump (Picture names them).
    RoadRun Play(const std::string& stage, const std::string& road, const std::vector<long>& shots, RoadOptions options = {}) {
        const long frames = std::stol("0" + Header(road, "frames"));
        EXPECT_GT(frames, 0) << road << " names no frame count";
        options.clock = Header(road, "clock");
        options.extra.insert(options.extra.end(), {"--seed", "12345"});
        for (long at : shots) {
            fs::remove(Picture(stage, at));
            options.extra.insert(options.extra.end(), {"--screenshot-at", std::to_string(at) + ":" + Picture(stage, at).string()});
        }
        fs::create_directories(Picture(stage, 0).parent_path());
        return RunRoad(TestName() + "/" + stage, road, frames, m_data, options);
    }
    // A road that ends in the room, with the checks every run must pass.
    RoadRun PlayToTheRoom(const std::string& stage, const std::string& road, const std::vector<long>& shots,
                          RoadOptions options = {}) {
        RoadRun run = Play(stage, road, shots, options);
        std::printf("[ road     ] %s/%s: %.2f s\n", TestName().c_str(), stage.c_str(), run.seconds);
        EXPECT_EQ(run.exitCode, 0) << run.log;
        EXPECT_EQ(UnexpectedErrors(run.log, kPageErrors), std::vector<std::string>{}) << stage;
        EXPECT_EQ(run.dump.is_object() ? run.dump["activeScene"] : Json(), "Main") << stage;
        return run;
    }
    fs::path Picture(const std::string& stage, long frame) const {
        return fs::path(PETGAME_ROADS_OUT) / TestName() / stage / ("frame" + std::to_string(frame) + ".png");
    }
    std::string Pref(const std::string& key) const {
        auto prefs = Prefs();
        return prefs ? prefs->GetString(key, "<none>") : std::string("<no prefs>");
    }
    int PrefInt(const std::string& key) const {
        auto prefs = Prefs();
        return prefs ? prefs->GetInt(key, -1) : -2;
    }
};

// The pet's visit to the dress-up page and back with its outfit and its stars' hearts; then the hat,
// kept as slot 1 and flown to the pet station; then the drawn hat as the last of the page's pet hats,
// worn by the pet; then the girl's visit.
TEST_F(DressRoads, APetDressedRatedAndPaidThenAHatKeptAndWornFromTheDressUpBarThenTheGirlDressed) {
    // ---- dress.road ----
    const std::vector<long> dressTouches = TouchFrames("dress.road");
    ASSERT_GE(dressTouches.size(), 6u);
    // The room before the station's tap, the page once dressed (the first Next), and the end.
    const long inRoom = dressTouches.front(), dressed = dressTouches[dressTouches.size() / 2];
    RoadOptions recording;
    recording.recordHost = true;
    RoadRun dress = PlayToTheRoom("dress", "dress.road", {inRoom, dressed}, recording);
    if (HasFailure()) return;
    EXPECT_TRUE(PicturesDiffer(Picture("dress", inRoom), Picture("dress", dressed))) << "the page never showed";
    EXPECT_TRUE(PicturesDiffer(Picture("dress", dressed), dress.screenshot)) << "never back in the room";
    // The pet is back in the room, wearing what the page saved.
    EXPECT_NE(Find(dress.dump, "Main/World/gameParent/Animal_pet001"), nullptr);
    EXPECT_EQ(Pref("ChoosedNpcName"), "pet001");
    EXPECT_EQ(PrefInt("IsDressSuccess"), 0) << "the room read and cleared it";
    EXPECT_EQ(PrefInt("GameInP001PetType"), 0);
    const std::string outfit = Pref("wirtedress_pet001");
    for (const char* category : {"phair", "poutfit", "peyes"}) {
        EXPECT_NE(outfit.find(std::string("#dress_pet001_") + category), std::string::npos) << outfit;
        // Each category's art number, kept as its decimal text.
        EXPECT_GT(std::atoi(Pref(std::string("dress_pet001_") + category).c_str()), 0) << category;
    }
    // 100 hearts, ten for the day's share and two stars' two.
    EXPECT_EQ(PrefInt("GameHeartNumber"), testsupport::DressRoadSeed::kHearts + 10 + 2);
    int shares = 0, mails = 0;
    for (const Json& call : HostCalls(dress, 8)) shares += call.value("param", "").find("screenshot.png") != std::string::npos;
    for (const Json& call : HostCalls(dress, 2)) mails += call.value("param", "").find("screenshot.png") != std::string::npos;
    EXPECT_EQ(shares, 1) << dress.hostCalls.dump(1);
    EXPECT_EQ(mails, 1);
    int album = 0;
    if (fs::exists(m_data / "Album"))
        for (const auto& entry : fs::recursive_directory_iterator(m_data / "Album"))
            album += entry.is_regular_file() && entry.path().extension() == ".png";
    EXPECT_EQ(album, 1) << "the album holds the photo";
    testsupport::SavedPairs saved = Saved();
    EXPECT_EQ(saved["pet001"], "3");
    EXPECT_EQ(saved["IsGetPetDress"], "1");

    // ---- hat.road ----
    const std::vector<long> hatTouches = TouchFrames("hat.road");
    ASSERT_GE(hatTouches.size(), 6u);
    const long onPage = hatTouches[hatTouches.size() / 2];
    RoadRun hat = PlayToTheRoom("hat", "hat.road", {onPage});
    if (HasFailure()) return;
    EXPECT_TRUE(PicturesDiffer(Picture("hat", onPage), hat.screenshot));
    EXPECT_TRUE(PicturesDiffer(dress.screenshot, hat.screenshot));
    EXPECT_EQ(PrefInt("Hatnum"), 1);
    EXPECT_EQ(PrefInt("HatIndex"), 2);
    // The room took the kept hat for its fly-in (not the hearts alone of a visit without a hat).
    EXPECT_EQ(Pref("AddHeart_005"), "false");
    EXPECT_EQ(PrefInt("GameHeartNumber"), testsupport::DressRoadSeed::kHearts + 12 + 5) << "the hat pays five on its arrival";
    testsupport::ExpectAKeptHatPicture(m_data / "Hat1.png");
    EXPECT_FALSE(fs::exists(m_data / "Hat2.png"));

    // ---- hatbar.road ----
    const std::vector<long> barTouches = TouchFrames("hatbar.road");
    ASSERT_GE(barTouches.size(), 3u);
    const long beforeWearing = barTouches.back() - 1;
    RoadRun bar = Play("hatbar", "hatbar.road", {beforeWearing});
    std::printf("[ road     ] %s/hatbar: %.2f s\n", TestName().c_str(), bar.seconds);
    EXPECT_EQ(bar.exitCode, 0) << bar.log;
    EXPECT_EQ(UnexpectedErrors(bar.log, kPageErrors), std::vector<std::string>{});
    ASSERT_TRUE(bar.dump.is_object());
    EXPECT_EQ(bar.dump["activeScene"], "p001_dress");
    // The bar's drawn hat after the catalogue's 32, and only the one.
    EXPECT_NE(FindInScene(bar.dump, "p001_dress", "phat_33"), nullptr) << "no cell for the drawn hat";
    EXPECT_EQ(FindInScene(bar.dump, "p001_dress", "phat_34"), nullptr);
    const Json* worn = FindInScene(bar.dump, "p001_dress", "phatImg");
    ASSERT_NE(worn, nullptr) << "the pet wears no drawn hat";
    EXPECT_NE(Component(worn, "SpriteRenderer"), nullptr);
    EXPECT_TRUE(PicturesDiffer(Picture("hatbar", beforeWearing), bar.screenshot, 0.001)) << "the hat never went on";
    // Leaving nothing finished, the page keeps the saved outfit as it was.
    EXPECT_EQ(Pref("wirtedress_pet001"), outfit);

    // ---- dressgirl.road ----
    const std::vector<long> girlTouches = TouchFrames("dressgirl.road");
    ASSERT_GE(girlTouches.size(), 6u);
    const long girlInRoom = girlTouches.front(), girlDressed = girlTouches[girlTouches.size() / 2];
    RoadRun girl = PlayToTheRoom("dressgirl", "dressgirl.road", {girlInRoom, girlDressed});
    if (HasFailure()) return;
    EXPECT_TRUE(PicturesDiffer(Picture("dressgirl", girlInRoom), Picture("dressgirl", girlDressed))) << "the page never showed";
    EXPECT_TRUE(PicturesDiffer(Picture("dressgirl", girlDressed), girl.screenshot)) << "never back in the room";
    const std::string name = Pref("ChoosedNpcName");
    ASSERT_EQ(name.rfind("Atovra_", 0), 0u) << "the person station chose " << name;
    // Under her model's name, her template's last letter.
    const std::string model = name.substr(name.size() - 1);
    for (const char* category : {"hair", "cloth", "bottoms"})
        EXPECT_NE(Pref("wirtedress_" + model).find(std::string("#dress_") + model + "_" + category), std::string::npos)
            << "the girl's outfit was saved: " << Pref("wirtedress_" + model);
    EXPECT_EQ(PrefInt("IsDressSuccess"), 0);
    EXPECT_EQ(PrefInt("GameInP001TovraType"), 0) << "the room read and cleared it";
    EXPECT_EQ(PrefInt("GameHeartNumber"), testsupport::DressRoadSeed::kHearts + 17 + 2) << "her two stars";
    EXPECT_EQ(Pref("wirtedress_pet001"), outfit) << "the pet's outfit stays";
    EXPECT_EQ(Saved()["tovra001"], "3");
}

} // namespace
