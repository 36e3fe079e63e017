#include "engine/tween/SceneTweens.h"

#include "engine/scene/Engine.h"

namespace engine {

SceneTweens::SceneTweens(Engine& engine) : m_engine(engine) {
    // Exact microsecond deltas: frame sums land on tween durations.
    engine.AddStageHook(FrameStage::Tweens, [this] {
        // Callbacks and setters reach objects through raw pointers the stage still holds; nothing
        // they destroy at once is freed before the stage is over.
        CallBatch batch;
        m_tweens.Update(double(m_engine.deltaUs()) * 1e-6, double(m_engine.unscaledDeltaUs()) * 1e-6);
    });
    engine.shuttingDown.Add([this] { m_tweens.KillAll(); });
    engine.AddLiveCounter("tweens", [this] { return m_tweens.activeCount(); });
}

SceneTweens::~SceneTweens() = default;

TweenManager& Tweens() { return Engine::Current().Module<SceneTweens>().manager(); }

} // namespace engine
