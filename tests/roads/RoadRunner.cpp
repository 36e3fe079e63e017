/*
 * Starts the game as a child process on a scripted road, waits for it, and turns the files it
 * leaves into a RoadRun that tests can query. RoadFixture::Stage drives this: it calls RunRoad on
 * the fixture's data folder, then checks exit code, log and dump. Find, Component and HostCalls
 * read the parsed JSON afterwards. SetUp empties the data folder once per test, so stages see what
 * earlier ones saved and their order matters.
 */
#include "RoadRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/render/Texture2D.h"

extern char** environ;

namespace roads {
namespace {

namespace fs = std::filesystem;

// Lines every run logs on purpose: the shipped settings turn logging on and the launcher says so; and
// with no promotion service set (its default is a loopback address where nothing listens) the request
// helper logs each of the promotion manager's failed requests as an error.
const std::vector<std::string> kExpectedErrors = {"SettingAsset中日志已开启", "/promote_app/"};

} // namespace

// A file that cannot be opened gives an empty string, the same as an empty file; callers rely on
// this instead of checking first.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ClockText(engine::DateTime t) {
    // The ticks past the whole second, zero-padded to seven digits: 166660 ticks become
    // ".0166660". Without the padding they would read as a larger fraction.
    const std::int64_t fraction = t.ticks() % engine::TimeSpan::kTicksPerSecond;
    char digits[16];
    std::snprintf(digits, sizeof digits, ".%07lld", static_cast<long long>(fraction));
    return t.ToText(engine::DateFormat::DateTimeSeconds) + digits;
}

engine::DateTime After(engine::DateTime start, long frames) {
    // Multiplies before dividing, so the cut to whole microseconds falls on the total and doesn't
    // add up per frame: 100 frames give 1666666 µs, not 100 times 16666. The last factor turns
    // microseconds into ticks.
    return start.Add(engine::TimeSpan::FromTicks(std::int64_t(frames) * 1000000 / 60 * 10));
}

long FramesOf(const std::string& road) {
    std::istringstream lines(ReadFile(fs::path(PETGAME_ROADS_DIR) / road));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("# frames ", 0) == 0) return std::stol(line.substr(9));
    return 0;
}

RoadRun RunRoad(const std::string& name, const std::string& road, long frames, const fs::path& data,
                const RoadOptions& options) {
    const fs::path out = fs::path(PETGAME_ROADS_OUT) / name;
    fs::create_directories(out);
    // A record left by an earlier run of the same name must not be read back as this run's.
    fs::remove(out / "host-calls.json");
    RoadRun run;
    run.out = out;
    run.screenshot = out / "last.png";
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
                                     run.screenshot.string(),
                                     "--log-level",
                                     "warning"};
    if (!options.host.empty()) args.insert(args.end(), {"--host", options.host.string()});
    if (!options.clock.empty()) args.insert(args.end(), {"--clock", options.clock});
    if (options.recordHost) args.insert(args.end(), {"--host-record", (out / "host-calls.json").string()});
    args.insert(args.end(), options.extra.begin(), options.extra.end());
    // A window run: the same command on a virtual display, without --headless. The X client libraries
    // keep allocations until exit, so that one process runs without the leak checker.
    std::vector<std::string> env;
    // For a window run the inherited ASAN_OPTIONS is left out here because an extended one is
    // added below; otherwise the child would get the variable twice.
    for (char** e = environ; *e; ++e)
        if (!options.window || std::string_view(*e).rfind("ASAN_OPTIONS=", 0) != 0) env.emplace_back(*e);
    if (options.window) {
        // Removes "--headless" by position, so it must stay the second argument, and must go
        // before the xvfb-run words are put in front and shift everything.
        args.erase(args.begin() + 1);
        args.insert(args.begin(), {"xvfb-run", "-a", "-s", "-screen 0 1280x720x24"});
        const char* asan = std::getenv("ASAN_OPTIONS");
        // The inherited options are kept and detect_leaks=0 comes last, since the later setting
        // wins: "halt_on_error=1" becomes "halt_on_error=1:detect_leaks=0".
        env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0");
    }
    // These arrays only point into args and env, so neither may change from here until the spawn.
    // Both need the closing null pointer.
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const fs::path logFile = out / "log.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open of descriptor 1: standard error then shares that open file and its
    // offset, so the two streams don't overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The run goes back with exit code -1 and a null dump, which Stage reports as failures.
    if (spawned != 0) return run;
    int status = 0;
    // The output files are read only after the child has ended, when they are complete.
    waitpid(pid, &status, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Death by signal is reported the shell's way: signal 11 gives 139.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.log = ReadFile(logFile);
    // Missing or broken JSON gives a discarded value instead of an exception; is_object() and
    // is_array() are both false for it, which is what later checks test.
    run.dump = Json::parse(ReadFile(out / "dump.json"), nullptr, /*allow_exceptions=*/false);
    if (options.recordHost) run.hostCalls = Json::parse(ReadFile(out / "host-calls.json"), nullptr, false);
    return run;
}

std::vector<std::string> UnexpectedErrors(const std::string& log, const std::vector<std::string>& alsoExpected) {
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // Only a line that starts with one of these tags counts, so the further lines of a
        // multi-line message are ignored.
        if (line.rfind("[Error]", 0) != 0 && line.rfind("[Exception]", 0) != 0) continue;
        bool expected = false;
        for (const auto* list : {&kExpectedErrors, &alsoExpected})
            for (const std::string& e : *list) expected = expected || line.find(e) != std::string::npos;
        if (!expected) found.push_back(line);
    }
    return found;
}

// Walks one level per name: for "Main/World/gameParent", World is sought in the scene's objects
// and gameParent in World's children. Among siblings of the same name the last one wins. The
// result points into the dump, which must outlive it.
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

// Takes null so that a Find result can be passed straight in. A component without "fields" is
// returned whole, so null always means that none was found.
const Json* Component(const Json* object, const std::string& type) {
    if (!object) return nullptr;
    for (const Json& c : (*object)["components"])
        if (c["type"] == type) return c.contains("fields") ? &c["fields"] : &c;
    return nullptr;
}

// Returns copies, which stay valid after the run is gone. Without a readable record the result is
// empty.
std::vector<Json> HostCalls(const RoadRun& run, int action) {
    std::vector<Json> found;
    if (!run.hostCalls.is_array()) return found;
    for (const Json& call : run.hostCalls)
        if (call.value("action", -1) == action) found.push_back(call);
    return found;
}

bool PicturesDiffer(const fs::path& a, const fs::path& b, double share) {
    struct Picture {
        int width = 0, height = 0;
        std::vector<engine::Color32> pixels;
    };
    auto load = [](const fs::path& file) -> std::optional<Picture> {
        const std::string bytes = ReadFile(file);
        engine::Texture2D texture(1, 1);
        if (bytes.empty() || !texture.LoadImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
            return std::nullopt;
        return Picture{texture.width(), texture.height(), texture.GetPixels32()};
    };
    const auto first = load(a), second = load(b);
    // An unreadable picture counts as different, so a test for sameness can't pass on a missing
    // screenshot. Equal sizes also let the loop index both pixel lists together.
    if (!first || !second || first->width != second->width || first->height != second->height) return true;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < first->pixels.size(); ++i)
        if (first->pixels[i] != second->pixels[i]) ++differing;
    // Strictly more than the share: at 1280x720 and 0.01, 9216 differing pixels still pass as the
    // same and 9217 don't.
    return double(differing) > share * double(first->pixels.size());
}

// Works only while a test is running. The suite's name isn't included, so tests in different
// suites need different names to keep their folders apart.
std::string RoadFixture::TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

void RoadFixture::SetUp() {
    m_data = fs::path(PETGAME_ROADS_OUT) / TestName() / "data";
    fs::remove_all(m_data);
    fs::create_directories(m_data);
}

// The stage name becomes a folder beside "data", so it must not itself be "data". The checks don't
// stop the test; a failed run is still returned.
RoadRun RoadFixture::Stage(const std::string& stage, const std::string& road, long frames, const RoadOptions& options,
                           const std::vector<std::string>& expectedErrors) {
    RoadRun run = RunRoad(TestName() + "/" + stage, road, frames, m_data, options);
    std::printf("[ road     ] %s/%s: %ld frames in %.2f s\n", TestName().c_str(), stage.c_str(), frames, run.seconds);
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(UnexpectedErrors(run.log, expectedErrors), std::vector<std::string>{}) << stage;
    EXPECT_TRUE(run.dump.is_object()) << "no dump from " << stage;
    // Indexing a discarded value by key would throw, hence the guard after the check.
    if (run.dump.is_object()) {
        EXPECT_EQ(run.dump["activeScene"], "Main") << stage;
    }
    if (options.recordHost) {
        EXPECT_TRUE(run.hostCalls.is_array()) << "no host record from " << stage;
    }
    return run;
}

testsupport::SavedPairs RoadFixture::Saved() const {
    auto pairs = testsupport::ReadSavedPairs(m_data / "saved_data.json");
    EXPECT_TRUE(pairs) << "no readable saved_data.json";
    // After a failed read the test goes on with empty pairs.
    return pairs.value_or(testsupport::SavedPairs{});
}

std::unique_ptr<engine::Prefs> RoadFixture::Prefs() const {
    return engine::Prefs::OpenFile(m_data / "playerprefs.sqlite");
}

fs::path RoadFixture::HostSettings(const std::string& name, const std::string& json) const {
    const fs::path file = m_data.parent_path() / (name + ".json");
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // run is given the path.
    std::ofstream(file) << json;
    return file;
}

} // namespace roads
