// Spreading colour into the transparent pixels of a 1024 x 1024 atlas page with a shape in the middle.
#include <benchmark/benchmark.h>

#include "painting/Texture2DIO.h"

namespace {

void BM_FixTransparency1024(benchmark::State& state) {
    const int size = 1024;
    auto page = engine::Texture2D::Create(size, size);
    std::vector<engine::Color32> px(std::size_t(size) * size, engine::Color32(0, 0, 0, 0));
    for (int y = 256; y < 768; ++y)
        for (int x = 256; x < 768; ++x) px[std::size_t(y) * size + x] = engine::Color32(200, 120, 40, 255);
    page->SetPixels32(px);
    for (auto _ : state) {
        auto fixed = Texture2DIO::FixTransparency(*page);
        benchmark::DoNotOptimize(fixed);
    }
}
BENCHMARK(BM_FixTransparency1024)->Unit(benchmark::kMillisecond);

} // namespace
