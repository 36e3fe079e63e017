// The catalogue's first build (1,274 rows in two groups) and the lookups after it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "tables/ScrollItemsConfig.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

void BM_CatalogueFirstBuild(benchmark::State& state) {
    for (auto _ : state) {
        auto groups = ScrollItemsConfig::BuildDetached();
        benchmark::DoNotOptimize(groups);
    }
}
BENCHMARK(BM_CatalogueFirstBuild)->Unit(benchmark::kMicrosecond);

// One row by key, as the game looks rows up: inside a running engine, a frame every 1,000 lookups.
// Argument 0: no A/B group (the language group, which reads the settings); 1: group "b".
void BM_CatalogueTem(benchmark::State& state) {
    engine::ManualFrameClock clock;
    engine::Engine engine(clock);
    std::int64_t frame = 0;
    ScrollItemsConfigWrap::CurGroup = std::string(state.range(0) != 0 ? "b" : "");
    std::vector<std::string> keys;
    for (const ScrollItemsConfig& row : ScrollItemsConfig::Dic()) keys.push_back(row.key);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScrollItemsConfigWrap::Tem(keys[i]));
        i = i + 1 == keys.size() ? 0 : i + 1;
        if (i % 1000 == 0) {
            clock.Set(++frame * 1000000 / 60);
            engine.Frame();
        }
    }
    ScrollItemsConfigWrap::CurGroup.clear();
    engine.Shutdown();
}
BENCHMARK(BM_CatalogueTem)->ArgName("group_b")->Arg(0)->Arg(1);

} // namespace
