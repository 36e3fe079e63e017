// Storing the queued show and click reports into the preferences file and reading them back at the
// next start, up to the queue's cap of 2,000. The stored text is every report joined, so both grow
// with the queue.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "app_frame/PromoteManager.h"
#include "engine/prefs/Prefs.h"

namespace {

// A report as the manager queues it (its field order and a typical length).
std::string Report(int i) {
    const std::string n = std::to_string(i);
    return R"({"appKey":"com.example.pethouse","udid":"desktop-0000","appId":"com.example.pethouse",)"
           R"("promoteAppId":"com.example.game)" +
        n + R"(","deviceType":"IOS","channel":"GOOGLE_PLAY","version":"1.0.0","actionType":"show",)"
            R"("adSource":"moregame","adShowType":"icon","pictureId":"pic)" +
        n + R"(","adLocation":"moregame_butt_main_entry","time":"2026-12-28 10:00:00","zone":"+00:00",)"
            R"("launchTime":"1798452000000.000","session":"3"})";
}

struct QueueFile {
    explicit QueueFile(int entries) {
        folder = std::filesystem::temp_directory_path() / ("petgame-report-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        engine::Prefs::SetShared(engine::Prefs::OpenFile(folder / engine::Prefs::kFileName));
        PromoteManager::ResetForTests();
        for (int i = 0; i < entries; ++i) PromoteManager::mReportLog.push_back(Report(i));
    }
    ~QueueFile() {
        PromoteManager::ResetForTests();
        engine::Prefs::SetShared(engine::Prefs::InMemory());
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
};

void BM_StoreReportQueue(benchmark::State& state) {
    QueueFile file(int(state.range(0)));
    for (auto _ : state) PromoteManager::SaveReportLog();
    state.counters["stored_bytes"] = double(engine::Prefs::Shared().GetString(PromoteManager::MORE_GAME_REPORT_EVENT).size());
}
BENCHMARK(BM_StoreReportQueue)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_ReloadReportQueue(benchmark::State& state) {
    QueueFile file(int(state.range(0)));
    PromoteManager::SaveReportLog();
    for (auto _ : state) {
        PromoteManager::mReportLog.clear();
        PromoteManager::InitReportLog();
        benchmark::DoNotOptimize(PromoteManager::mReportLog.size());
    }
    if (PromoteManager::mReportLog.size() != std::size_t(state.range(0))) state.SkipWithError("the queue came back short");
}
BENCHMARK(BM_ReloadReportQueue)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
