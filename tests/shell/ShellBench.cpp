// The save store's full save of a 2,000-key store against a bare write and read-back of the same text
// (and against the same written flushed, the disk's share of a save), building and batching 1,000
// tracking events, a frame of the call scheduler with 1,000 entries, and the page base's refresh of 200
// catalogue cells.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "shell/BrindlecapHelper.h"
#include "shell/DataManagerShortcuts.h"
#include "shell/PBase.h"
#include "shell/SavedData.h"
#include "shell/TimerTool.h"
#include "support/TempDir.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

void FillStore() {
    SavedData::ResetForTests();
    SavedData::Init();
    for (int i = 0; i < 2000; ++i) SavedData::SetString("pet" + std::to_string(i) + "HungerValue", std::to_string(i * 0.37) + "_" + std::string(i % 40, 'v'));
}

// One save after `range(0)` of the 2,000 values changed: a few (as in play, one second after the first
// change) or all of them (as the first save after a load).
void BM_SaveStore2000Keys(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    testsupport::TempDir dir{"petgame-bench"};
    engine::Folders::SetPersistent(dir.Path());
    FillStore();
    SavedData::Save();
    const int changed = static_cast<int>(state.range(0));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (int i = 0; i < changed; ++i) SavedData::SetString("pet" + std::to_string(i) + "HungerValue", std::to_string(round) + "_" + std::string(i % 40, 'v'));
        state.ResumeTiming();
        SavedData::Save();
    }
    state.counters["bytes"] = static_cast<double>(SavedData::ComposeText().size());
    SavedData::ResetForTests();
    engine::Folders::SetPersistent({});
}
BENCHMARK(BM_SaveStore2000Keys)->Arg(10)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_BareWriteAndReadBack(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    testsupport::TempDir dir{"petgame-bench"};
    engine::Folders::SetPersistent(dir.Path());
    FillStore();
    const std::string text = SavedData::ComposeText();
    const auto path = dir / "bare.json";
    for (auto _ : state) {
        engine::Files::WriteText(path, text);
        benchmark::DoNotOptimize(engine::Files::ReadText(path));
    }
    SavedData::ResetForTests();
    engine::Folders::SetPersistent({});
}
BENCHMARK(BM_BareWriteAndReadBack)->Unit(benchmark::kMillisecond);

// The same with the file flushed to disk as the save does it (written beside, flushed, renamed; the
// folder is not flushed): the part of a save's wall time that is the disk's.
void BM_DurableWriteAndReadBack(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    testsupport::TempDir dir{"petgame-bench"};
    engine::Folders::SetPersistent(dir.Path());
    FillStore();
    const std::string text = SavedData::ComposeText();
    const auto path = dir / "bare.json";
    for (auto _ : state) {
        engine::Files::AtomicWriteText(path, text, /*syncFolder=*/false);
        benchmark::DoNotOptimize(engine::Files::ReadText(path));
    }
    SavedData::ResetForTests();
    engine::Folders::SetPersistent({});
}
BENCHMARK(BM_DurableWriteAndReadBack)->Unit(benchmark::kMillisecond);

void BM_Build1000Events(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    engine::ManualFrameClock clock;
    auto engine = std::make_unique<engine::Engine>(clock);
    engine::Prefs::SetShared(engine::Prefs::InMemory());
    engine::Prefs::Shared().SetInt("_BQ_INSTALL", 2);
    engine::Device::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    BrindlecapHelper::Init("http://127.0.0.1:9/", "bench", "0123456789abcdef");
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) BrindlecapHelper::Track("getHeart", {std::int64_t{5}, std::int64_t{i}, std::string("Main")});
        benchmark::DoNotOptimize(BrindlecapHelper::SEND_JSON.size());
        BrindlecapHelper::SEND_JSON.clear();
    }
    engine->Shutdown();
    engine.reset();
    BrindlecapHelper::ResetForTests();
    engine::Prefs::SetShared(nullptr);
}
BENCHMARK(BM_Build1000Events)->Unit(benchmark::kMillisecond);

// One frame of the scheduler over 1,000 repeating entries, half on game time and half on real time, with
// phases spread over their half-second loop so about one in thirty is due in each frame.
void BM_TimerToolWalk1000(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    engine::ManualFrameClock clock;
    auto engine = std::make_unique<engine::Engine>(clock);
    int calls = 0;
    for (int i = 0; i < 1000; ++i) TimerTool::Add(
        0.0005f * float(i), 0.5f, [&calls] { ++calls; }, i % 2 == 1);
    std::int64_t frame = 0;
    for (auto _ : state) {
        clock.Set(++frame * 1000000 / 60);
        engine->Frame();
    }
    state.counters["calls/frame"] = double(calls) / double(frame);
    engine->Shutdown();
    engine.reset();
}
BENCHMARK(BM_TimerToolWalk1000)->Unit(benchmark::kMicrosecond);

// refreshItems over 200 registered cells (free, video and heart kinds in turn, each with its lock
// children), as a hat or drawing page refreshes its cells after a reward video closed.
void BM_RefreshItems200(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    engine::ManualFrameClock clock;
    auto engine = std::make_unique<engine::Engine>(clock);
    engine::Prefs::SetShared(engine::Prefs::InMemory());
    std::vector<std::string> keys[3];
    for (const ScrollItemsConfig& row : ScrollItemsConfigWrap::Dic()) {
        const int kind = row.getType == 0 ? 0 : row.getType == 1 ? 1
            : row.getType == 3                                   ? 2
                                                                 : -1;
        if (kind >= 0) keys[kind].push_back(row.key);
    }
    PBase::m_scrollItemList.clear();
    for (int i = 0; i < 200; ++i) {
        const auto& pool = keys[i % 3];
        engine::GameObject* cell = engine::GameObject::Create("Cell" + std::to_string(i));
        engine::GameObject::Create("AdBtn", cell);
        engine::GameObject* buy = engine::GameObject::Create("BuyBtn", cell);
        engine::GameObject::Create("Text", buy)->AddComponent<engine::Text>();
        engine::GameObject::Create("tip", cell);
        DataManagerShortcuts::SaveUserData(cell, "item_key", pool[std::size_t(i / 3) % pool.size()]);
        PBase::m_scrollItemList.push_back(cell);
    }
    for (auto _ : state) PBase::refreshItems();
    PBase::m_scrollItemList.clear();
    engine->Shutdown();
    engine.reset();
    engine::Prefs::SetShared(nullptr);
}
BENCHMARK(BM_RefreshItems200)->Unit(benchmark::kMicrosecond);

} // namespace
