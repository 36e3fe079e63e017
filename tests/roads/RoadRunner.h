#pragma once
// Runs the game's roads through the real runner (`petgame --headless --script`) on the built content and
// reads what a run leaves behind from outside: the exit code, the log on standard error, the scene dump
// the runner writes at the end, the saved file, the stored preferences and, on request, the calls the
// game made to the host stand-in. Each run's dump, screenshot, host record and log stay under the build
// folder's roads/out/<test>/<stage> for a look after a failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/prefs/Prefs.h"
#include "support/SavedFileReader.h"

namespace roads {

using Json = nlohmann::json;

struct RoadRun {
    int exitCode = -1;
    std::string log;
    Json dump;
    Json hostCalls; // the host record, when the run wrote one
    std::filesystem::path out; // the stage's output folder (dump, last.png, log.txt)
    std::filesystem::path screenshot;
    double seconds = 0; // the run's wall time
};

// What a run takes besides the road: the host's settings file, the wall clock's start (a local time,
// "yyyy-MM-dd HH:mm:ss"), more options, and whether it runs in a window on a virtual display
// (`xvfb-run`, which must be installed) instead of headless.
struct RoadOptions {
    std::filesystem::path host;
    std::string clock;
    bool recordHost = false;
    bool window = false;
    std::vector<std::string> extra;
};

std::string ReadFile(const std::filesystem::path& file);

// One run: `petgame --headless --frames N --data DATA --script ROAD --dump ... --screenshot ...`, the road
// named relative to tests/roads; output under roads/out/<name>.
RoadRun RunRoad(const std::string& name, const std::string& road, long frames, const std::filesystem::path& data,
                const RoadOptions& options = {});

// The roads recorded in process (the world tests' road driver) start on this wall clock and seed, the
// clock moving on with the frames; their runs here are given the same (--clock, --seed).
constexpr const char* kRoadSeed = "12345";
inline const engine::DateTime kRoadStart = *engine::DateTime::FromParts(2026, 6, 2, 17, 0, 0);
// The clock's face as --clock takes it, to the tenth of a microsecond.
std::string ClockText(engine::DateTime t);
// Where a run of `frames` frames leaves the wall clock: each frame moves it on by its whole microseconds.
engine::DateTime After(engine::DateTime start, long frames);

// The frames a recorded road runs, from its "# frames N" line (the road named relative to tests/roads);
// 0 when it has none.
long FramesOf(const std::string& road);

// The error lines of a run's log that no road expects (beyond the ones every run logs, `alsoExpected`).
std::vector<std::string> UnexpectedErrors(const std::string& log, const std::vector<std::string>& alsoExpected = {});

// The dumped object at a path of names from a scene ("Main/World/gameParent/AnimalBaby_pet001"), or none.
const Json* Find(const Json& dump, const std::string& path);
// The fields of the object's first component of that type, or none.
const Json* Component(const Json* object, const std::string& type);
// The host record's calls with that action id.
std::vector<Json> HostCalls(const RoadRun& run, int action);

// True when two PNG files differ in more than `share` of their pixels (or either cannot be read).
bool PicturesDiffer(const std::filesystem::path& a, const std::filesystem::path& b, double share = 0.01);

// A road's data folder, fresh for each test, shared by its stages (a quit and a relaunch).
class RoadFixture : public ::testing::Test {
protected:
    void SetUp() override;
    // Runs one stage of the road on the shared data folder and checks what every run must leave: exit
    // code 0, no unexpected error lines, a dump with "Main" active. Logs the stage's wall time.
    RoadRun Stage(const std::string& stage, const std::string& road, long frames, const RoadOptions& options = {},
                  const std::vector<std::string>& expectedErrors = {});
    testsupport::SavedPairs Saved() const;
    std::unique_ptr<engine::Prefs> Prefs() const;
    // Writes a host settings file into the test's folder and answers its path.
    std::filesystem::path HostSettings(const std::string& name, const std::string& json) const;
    static std::string TestName();

    std::filesystem::path m_data;
};

} // namespace roads
