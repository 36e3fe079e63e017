#include "engine/tween/TweenManager.h"

#include <benchmark/benchmark.h>

#include <vector>

// 2,000 running tweens stepped once a frame: the cost of the tween stage per frame (time = µs/frame).
static void BM_StepTwoThousandTweens(benchmark::State& state) {
    engine::TweenManager tweens;
    std::vector<float> values(2000, 0.0f);
    for (std::size_t i = 0; i < values.size(); ++i) {
        float* v = &values[i];
        tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5 + double(i % 7) * 0.1)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutSine);
    }
    tweens.Update(0.0, 0.0);
    for (auto _ : state) {
        tweens.Update(1.0 / 60.0, 1.0 / 60.0);
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_StepTwoThousandTweens)->Unit(benchmark::kMicrosecond);
