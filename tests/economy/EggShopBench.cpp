// Opening the egg shop on the real template: the window made from "Prefab/UI/Illustrations", its 24 cells
// built from the pet table (each a copy of the cell template with its pictures, badge and handlers), and
// the first frame in which they are laid out and drawn. The window is removed again outside the timing.
#include <benchmark/benchmark.h>

#include "HudFixture.h"
#include "economy/EggShop.h"
#include "shell/PopupWindowFactory.h"
#include "tables/PetConfigWrap.h"

namespace {

class ShopBench : public hudtest::HudFixture {
public:
    ShopBench() {
        SetUpTestSuite();
        SetUp();
    }
    ~ShopBench() override {
        TearDown();
        TearDownTestSuite();
    }
    void TestBody() override {}

    void Run(benchmark::State& state) {
        MakeHud();
        PetConfigWrap::CurGroup.clear();
        Step();
        std::size_t cells = 0;
        for (auto _ : state) {
            EggShop* shop = PopupWindowFactory::Create<EggShop>();
            if (shop == nullptr) {
                state.SkipWithError("no egg shop template");
                break;
            }
            shop->Show();
            Step();
            state.PauseTiming();
            cells = shop->_shopItems.size();
            engine::GameObject::DestroyImmediate(shop->gameObject());
            PopupWindowBase::ClearOnLoading();
            Step();
            state.ResumeTiming();
        }
        state.counters["cells"] = double(cells);
    }
};

void BM_EggShopOpen(benchmark::State& state) { ShopBench().Run(state); }

BENCHMARK(BM_EggShopOpen)->Unit(benchmark::kMillisecond);

} // namespace
