// The catalogue's first build (1,274 rows in two groups) and the lookups after it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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

void BM_CatalogueTem(benchmark::State& state) {
    ScrollItemsConfigWrap::CurGroup = std::string(state.range(0) != 0 ? "b" : "");
    std::vector<std::string> keys;
    for (const ScrollItemsConfig& row : ScrollItemsConfig::Dic()) keys.push_back(row.key);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScrollItemsConfigWrap::Tem(keys[i]));
        i = i + 1 == keys.size() ? 0 : i + 1;
    }
    ScrollItemsConfigWrap::CurGroup.clear();
}
BENCHMARK(BM_CatalogueTem)->Arg(0)->Arg(1);

} // namespace
