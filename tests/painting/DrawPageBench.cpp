// The drawing page's completion on the largest line picture ("linepic202", seven parts): what the first
// Next does in one frame once the frame has grown - the picture's thumbnail, the board's thumbnail and the
// photo captured, the painted pages and the board read back, and every file encoded and written. Headless
// GL on llvmpipe, on the built packages.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "content/SceneResourcesManager.h"
#include "engine/platform/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/templates/ProjectLayers.h"
#include "painting/P005Draw.h"
#include "support/RenderTestSupport.h"
#include "support/ShippedBenchEngine.h"

namespace {

void BM_CompleteTheLargestPicture(benchmark::State& state) {
    if (!rendertest::TryContext(1280, 720)) {
        state.SkipWithError("no headless GL context");
        return;
    }
    testsupport::ShippedBenchEngine world(PETGAME_BENCH_CONTENT_DIR, "draw");
    if (!world.ready) {
        state.SkipWithError("the built packages did not install");
        return;
    }
    engine::Device::SetScreen(1280, 720, 160);
    engine::ProjectLayers::LoadFromResources();
    engine::Prefs::Shared().SetString(P005Draw::kChosenKey, "linepic202");
    const engine::AsyncOperationPtr load = SceneResourcesManager::LoadSceneAsync("p005_draw", engine::LoadSceneMode::Single);
    for (int i = 0; i < 600 && load && !load->isDone(); ++i) world.Frame();
    P005Draw* page = P005Draw::instance.Get();
    for (int i = 0; i < 900 && page && !page->canPaint; ++i) world.Frame();
    if (page == nullptr || !page->canPaint) {
        state.SkipWithError("the drawing page did not open");
        return;
    }
    page->CompleteDraw();
    world.Frame();
    const std::string folder = (world.root / "bench-213Drawing").string();
    std::size_t bytes = 0;
    for (auto _ : state) {
        page->CompleteTextures();
        auto photo = page->SaveTextures(folder);
        benchmark::DoNotOptimize(photo);
    }
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) bytes += std::filesystem::file_size(e.path());
    state.counters["files_kB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_CompleteTheLargestPicture)->Unit(benchmark::kMillisecond);

} // namespace
