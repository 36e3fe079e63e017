// The start road as a player's first start meets it: the game run headless on a fresh data folder,
// from process start to the log line of "Main" loaded. Headless frames do not wait for the clock, so the
// 2-second pause on the launch screen costs only its 120 frames of work here; the figure is the road's
// own cost (the package install, the launch screen, the bridge and tracking start, the scene loads).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "support/TempDir.h"

namespace {

// Seconds from starting the game to its "Main" line; negative when it never came.
double SecondsToMain(const testsupport::TempDir& dir) {
    const std::string command = "env HOME='" + dir.Path().string() + "' XDG_CACHE_HOME='" + (dir / "cache").string() + "' XDG_DATA_HOME='" +
        (dir / "share").string() + "' '" PETGAME_BINARY "' --headless --data '" + (dir / "data").string() + "' 2>&1";
    const auto start = std::chrono::steady_clock::now();
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) return -1;
    double seconds = -1;
    char line[4096];
    while (std::fgets(line, sizeof line, out) != nullptr) {
        if (seconds < 0 && std::string(line).find("petgame: scene Main loaded") != std::string::npos)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const int status = ::pclose(out);
    return status == 0 ? seconds : -1;
}

void BM_StartRoadToMain(benchmark::State& state) {
    for (auto _ : state) {
        testsupport::TempDir dir("petgame-start-bench");
        const double seconds = SecondsToMain(dir);
        if (seconds < 0) {
            state.SkipWithError("the game did not reach Main");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartRoadToMain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
