// The game's roads, each run by the real runner (`petgame --headless --script`) on the built content
// from a fresh data folder, and checked from outside: the exit code, the log on standard error, the
// scene dump the runner writes at the end, the saved file and the stored preferences. A road that
// goes on over several runs (a quit and a relaunch) shares its data folder between them. Each run's
// dump, screenshot and log stay under the build folder's roads/out for a look after a failure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/Prefs.h"
#include "support/SavedFileReader.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Lines every run logs on purpose: the shipped settings turn logging on and the launcher says so; and
// with no promotion service set (its default is a loopback address where nothing listens) the request
// helper logs each of the promotion manager's failed requests as an error.
const std::vector<std::string> kExpectedErrors = {"SettingAsset中日志已开启", "/promote_app/"};

struct RoadRun {
    int exitCode = -1;
    std::string log;
    Json dump;
    fs::path data;
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One road run: `petgame --headless --frames N --data DATA --script ROAD --dump ... --screenshot ...`.
RoadRun RunRoad(const std::string& name, const std::string& road, long frames, const fs::path& data) {
    const fs::path out = fs::path(PETGAME_ROADS_OUT) / name;
    fs::create_directories(out);
    RoadRun run;
    run.data = data;
    std::vector<std::string> args = {PETGAME_EXE,
                                     "--headless",
                                     "--frames",
                                     std::to_string(frames),
                                     "--data",
                                     data.string(),
                                     "--script",
                                     (fs::path(PETGAME_ROADS_DIR) / road).string(),
                                     "--dump",
                                     (out / "dump.json").string(),
                                     "--screenshot",
                                     (out / "last.png").string(),
                                     "--log-level",
                                     "warning"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const fs::path logFile = out / "log.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.log = ReadFile(logFile);
    run.dump = Json::parse(ReadFile(out / "dump.json"), nullptr, /*allow_exceptions=*/false);
    return run;
}

// The error lines of a run's log that no road expects.
std::vector<std::string> UnexpectedErrors(const std::string& log) {
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[Error]", 0) != 0 && line.rfind("[Exception]", 0) != 0) continue;
        bool expected = false;
        for (const std::string& e : kExpectedErrors) expected = expected || line.find(e) != std::string::npos;
        if (!expected) found.push_back(line);
    }
    return found;
}

// The dumped object at a path of names from a scene ("Main/World/gameParent/AnimalBaby_pet001"), or none.
const Json* Find(const Json& dump, const std::string& path) {
    std::vector<std::string> names;
    std::istringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');) names.push_back(part);
    if (names.size() < 2 || !dump.is_object()) return nullptr;
    const Json* level = nullptr;
    for (const Json& scene : dump["scenes"])
        if (scene["name"] == names[0]) level = &scene["objects"];
    for (std::size_t i = 1; level && i < names.size(); ++i) {
        const Json* next = nullptr;
        for (const Json& object : *level)
            if (object["name"] == names[i]) next = &object;
        if (!next) return nullptr;
        if (i + 1 == names.size()) return next;
        level = next->contains("children") ? &(*next)["children"] : nullptr;
    }
    return nullptr;
}

// The fields of the object's first component of that type, or none.
const Json* Component(const Json* object, const std::string& type) {
    if (!object) return nullptr;
    for (const Json& c : (*object)["components"])
        if (c["type"] == type) return c.contains("fields") ? &c["fields"] : &c;
    return nullptr;
}

class Roads : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_data = fs::path(PETGAME_ROADS_OUT) / test / "data";
        fs::remove_all(m_data);
        fs::create_directories(m_data);
    }
    // Runs one stage of the road on the shared data folder and checks what every run must leave.
    RoadRun Stage(const std::string& stage, const std::string& road, long frames) {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        RoadRun run = RunRoad(test + "/" + stage, road, frames, m_data);
        EXPECT_EQ(run.exitCode, 0) << run.log;
        EXPECT_EQ(UnexpectedErrors(run.log), std::vector<std::string>{}) << stage;
        EXPECT_TRUE(run.dump.is_object()) << "no dump from " << stage;
        if (run.dump.is_object()) {
            EXPECT_EQ(run.dump["activeScene"], "Main") << stage;
        }
        return run;
    }
    testsupport::SavedPairs Saved() const {
        auto pairs = testsupport::ReadSavedPairs(m_data / "saved_data.json");
        EXPECT_TRUE(pairs) << "no readable saved_data.json";
        return pairs.value_or(testsupport::SavedPairs{});
    }
    std::unique_ptr<engine::Prefs> Prefs() const { return engine::Prefs::OpenFile(m_data / "playerprefs.sqlite"); }

    fs::path m_data;
};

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

} // namespace
