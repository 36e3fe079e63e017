// One frame of a busy room: 10,000 updating components, 2,000 running tweens, 2,000 tasks (half
// resuming every frame, half in a long wait) and 500 objects created and destroyed each frame.
// Target: under 1 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/task/Task.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TweenManager.h"

namespace {

// Overriding Update is what puts this component in the per-frame update list, so 10,000 of them
// measure the cost of the update walk. The running sum gives the call a small real effect.
struct Meter : engine::Component {
    float value = 0;
    void Update() override { value += engine::Time::deltaTime(); }
};

// Two coroutines that do not finish by themselves. EveryFrame is resumed once a frame, while Long
// sits in an hour's wait, which is 216,000 frames at 60 per second, so it measures what a parked
// task costs.
struct Waiter : engine::Component {
    engine::Task EveryFrame() {
        for (;;) co_await engine::NextFrame{};
    }
    engine::Task Long() {
        for (;;) co_await engine::WaitForSeconds(3600);
    }
};

void BM_EngineFrame(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    engine::ManualFrameClock clock;
    // The engine must stand before the first Create, because Create takes no engine argument.
    engine::Engine engine(clock);
    std::vector<engine::GameObject*> groups;
    for (int g = 0; g < 100; ++g) {
        engine::GameObject* group = engine::GameObject::Create("group" + std::to_string(g));
        for (int i = 0; i < 100; ++i) engine::GameObject::Create("pet", group)->AddComponent<Meter>();
        groups.push_back(group);
    }
    engine::GameObject* taskHost = engine::GameObject::Create("tasks");
    for (int i = 0; i < 1000; ++i) {
        auto* w = taskHost->AddComponent<Waiter>();
        w->StartCoroutine(w->EveryFrame());
        w->StartCoroutine(w->Long());
    }
    // Sized once and not grown afterwards: the tween lambdas hold references to the elements, and
    // a reallocation would leave them dangling.
    std::vector<float> values(2000, 0.0f);
    for (float& v : values) {
        engine::Tweens()
            .To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    engine::GameObject* churn = engine::GameObject::Create("churn");
    std::int64_t frame = 0;
    std::vector<engine::GameObject*> made;
    made.reserve(500);
    for (auto _ : state) {
        made.clear();
        for (int i = 0; i < 500; ++i) {
            engine::GameObject* o = engine::GameObject::Create("spark", churn);
            o->AddComponent<Meter>();
            made.push_back(o);
        }
        // Destroy only marks the sparks. Their hooks and the free come in the flush inside
        // Frame(), so that cost is timed too.
        for (engine::GameObject* o : made) engine::GameObject::Destroy(o);
        // Microseconds, worked out from the frame number so that rounding does not add up: 16666,
        // 33333, 50000.
        clock.Set(++frame * 1000000 / 60);
        engine.Frame();
    }
    // After the flush this should read 10,102: 10,000 pets, 100 groups, the task host and the
    // churn parent. A larger number means sparks outlive their frame.
    state.counters["objects"] = double(engine.objectCount());
    state.counters["tasks"] = double(engine.tasks().count());
    state.counters["tweens"] = double(engine::Tweens().activeCount());
    engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// Destroying every second of n siblings and the frame's flush: linear in n, since a destroyed
// object keeps its place until the flush and each sibling list is compacted once.
void BM_DestroyEverySecondSibling(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    engine::ManualFrameClock clock;
    engine::Engine engine(clock);
    const int n = int(state.range(0));
    engine::GameObject* parent = engine::GameObject::Create("room");
    std::int64_t frame = 0;
    auto frameNow = [&] {
        clock.Set(++frame * 1000000 / 60);
        engine.Frame();
    };
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < n; ++i) engine::GameObject::Create("toy", parent)->AddComponent<Meter>();
        // The untimed frame lets the new toys start, so the timed part holds no first-frame work.
        frameNow();
        state.ResumeTiming();
        // Stepping by two hits every second toy only because childCount and the indices stay put
        // until the flush. With n = 4096 it marks 2048.
        for (std::size_t i = 0; i < parent->childCount(); i += 2) engine::GameObject::Destroy(parent->GetChild(i));
        frameNow();
        state.PauseTiming();
        // Clears the surviving half off the clock, so the next round begins with an empty parent.
        for (std::size_t i = 0; i < parent->childCount(); ++i) engine::GameObject::Destroy(parent->GetChild(i));
        frameNow();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_DestroyEverySecondSibling)->Arg(4096)->Arg(8192)->Arg(16384)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace
