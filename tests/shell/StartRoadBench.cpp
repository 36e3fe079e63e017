// The start road as a player's first start meets it: the game run headless on a fresh data folder,
// from process start to the log line of "Main" loaded. Headless frames do not wait for the clock, so the
// 2-second pause on the launch screen costs only its 120 frames of work here (drawn like every other
// frame); "road_s" takes that share of the frames out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/TempDir.h"

namespace {

struct Road {
    double seconds = -1; // from starting the game to its "Main" line; negative when it never came
    long frames = 0; // the frame "Main" loaded in
};

Road RunToMain(const testsupport::TempDir& dir) {
    const std::string command = "env HOME='" + dir.Path().string() + "' XDG_CACHE_HOME='" + (dir / "cache").string() + "' XDG_DATA_HOME='" +
        (dir / "share").string() + "' '" PETGAME_BINARY "' --headless --data '" + (dir / "data").string() + "' 2>&1";
    const auto start = std::chrono::steady_clock::now();
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) return {};
    Road road;
    char line[4096];
    const std::string mark = "petgame: scene Main loaded at frame ";
    while (std::fgets(line, sizeof line, out) != nullptr) {
        const std::string text(line);
        if (const auto at = text.find(mark); road.seconds < 0 && at != std::string::npos) {
            road.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            road.frames = std::strtol(text.c_str() + at + mark.size(), nullptr, 10);
        }
    }
    if (::pclose(out) != 0) road.seconds = -1;
    return road;
}

// The pause's share of the frames: 2.0 s at 60 frames a second.
constexpr double kPauseFrames = 120;

// Reported beside the wall time: "frames" to Main, and "road_s", the wall time without the pause's
// share of the frames (the road's own cost, which a paced window run adds to the 2.0 s pause).
void BM_StartRoadToMain(benchmark::State& state) {
    double road = 0, frames = 0;
    for (auto _ : state) {
        testsupport::TempDir dir("petgame-start-bench");
        const Road run = RunToMain(dir);
        if (run.seconds < 0 || run.frames <= kPauseFrames) {
            state.SkipWithError("the game did not reach Main");
            return;
        }
        state.SetIterationTime(run.seconds);
        road += run.seconds * (1 - kPauseFrames / double(run.frames));
        frames += double(run.frames);
    }
    state.counters["road_s"] = benchmark::Counter(road, benchmark::Counter::kAvgIterations);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartRoadToMain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
