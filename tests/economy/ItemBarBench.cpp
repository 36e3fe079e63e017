// A category change on the largest categories of the item bar: the old cells destroyed, the new ones
// made from the real cell template, their states refreshed, and the frame in which they first draw their
// icons and badges. "deco" (50+1) on the hat page's bar, "hair" (44+3) on the dress-up page's.
// The bar's own fixture runs outside a test here; its checks only print should the content be missing.
#include <benchmark/benchmark.h>

#include "ItemBarFixture.h"

namespace {

class BarBench : public itembartest::ItemBarFixture {
public:
    BarBench() {
        SetUpTestSuite();
        SetUp();
    }
    ~BarBench() override {
        TearDown();
        TearDownTestSuite();
    }
    void TestBody() override {}

    void Run(benchmark::State& state, const std::string& category, bool dressBar) {
        ScrollBaseLayer* bar = dressBar ? page->MakeDressBar(itembartest::ItemBarTestPage::PersonCategories())
                                        : page->MakeHatBar(category);
        Step(2);
        for (auto _ : state) {
            bar->LoadItemsWithCategory(category);
            Step();
        }
        state.counters["cells"] = double(bar->items().size());
    }
};

void BM_CategoryChangeDeco(benchmark::State& state) { BarBench().Run(state, "deco", false); }
void BM_CategoryChangeHair(benchmark::State& state) { BarBench().Run(state, "hair", true); }

BENCHMARK(BM_CategoryChangeDeco)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryChangeHair)->Unit(benchmark::kMillisecond);

} // namespace
