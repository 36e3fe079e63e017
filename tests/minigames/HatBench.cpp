// The hat design page's frame with ornaments on the hat: every ornament asks the 2D physics each frame
// whether it still lies over the hat or another ornament (one box overlap query each), so the cost
// grows with their number. Measured with 20 and with 200, the most the page allows, on the shipped scene.
#include <benchmark/benchmark.h>

#include "content/SceneResourcesManager.h"
#include "economy/ScrollBaseLayer.h"
#include "economy/ScrollItemUtil.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "foundation/RunaHelper.h"
#include "minigames/HatsController.h"
#include "minigames/PostcardStamp.h"
#include "shell/LoadingScene.h"
#include "shell/PBase.h"
#include "shell/SoundManagerScope.h"
#include "shell/TrackingScope.h"
#include "support/ShippedBenchEngine.h"

namespace {

using engine::GameObject;

ScrollItemUtil* Cell(ScrollBaseLayer* bar, int index) {
    if (bar == nullptr) return nullptr;
    for (ScrollItemUtil* cell : bar->items())
        if (cell->getUserTag() == index) return cell;
    return nullptr;
}

void BM_HatPageWithOrnaments(benchmark::State& state) {
    testsupport::ShippedBenchEngine world(PETGAME_BENCH_CONTENT_DIR, "hat");
    if (!world.ready) {
        state.SkipWithError("the built packages did not install");
        return;
    }
    engine::Device::SetScreen(1334, 750, 160);
    shelltest::StartSoundManager();
    shelltest::StartTrackingToNowhere("bench");
    PBase::FillPageNames();
    LoadingScene::Register();
    const engine::AsyncOperationPtr load = SceneResourcesManager::LoadSceneAsync("p003_hatdiy", engine::LoadSceneMode::Single);
    for (int i = 0; i < 300 && load && !load->isDone(); ++i) world.Frame();
    for (int i = 0; i < 3; ++i) world.Frame();
    HatsController* page = HatsController::instance.Get();
    if (page == nullptr) {
        state.SkipWithError("the hat page did not load");
        return;
    }
    // A free base, one accessory, then the ornament step, as a player gets there.
    GameObject* base = RunaHelper::FindGameObjectByName(page->parentHats.Get(), "Hats0");
    if (base == nullptr) {
        state.SkipWithError("no first hat base");
        return;
    }
    base->GetComponent<engine::Button>()->onClick.Invoke();
    for (int i = 0; i < 120; ++i) world.Frame();
    if (ScrollItemUtil* accessory = Cell(page->m_scroll.Get(), 1)) page->OnItemCustomClick(accessory);
    page->OnNext();
    for (int i = 0; i < 60; ++i) world.Frame();
    ScrollItemUtil* cell = Cell(page->m_scroll1.Get(), 1);
    GameObject* image = cell ? RunaHelper::FindGameObjectByNameInAllChildren(cell->gameObject(), "Sprite") : nullptr;
    if (image == nullptr) {
        state.SkipWithError("no ornament cell");
        return;
    }
    // A grid of overlapping neighbours over the hat: each lies over another ornament, so none flies away.
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) page->CreateTouchStamp({-5 + 0.5f * float(i % 20), -2.5f + 0.5f * float(i / 20), 0}, image);
    // Past their pop-in (the scale tweens remake each outline while they run): the resting frame.
    for (int i = 0; i < 180; ++i) world.Frame();

    for (auto _ : state) world.Frame();
    state.counters["ornaments"] = double(page->stamps().size());
    shelltest::StopSoundManager();
    BrindlecapHelper::ResetForTests();
}
BENCHMARK(BM_HatPageWithOrnaments)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
