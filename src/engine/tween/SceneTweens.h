#pragma once
#include "engine/tween/TweenManager.h"

namespace engine {

class Engine;

// The engine's tween manager as an engine module: stepped in the frame's tween stage by the frame's
// scaled and unscaled time, and emptied (kill actions run, while objects still exist) when the engine
// shuts down. Reports the live tweens as "tweens". Main thread only.
class SceneTweens {
public:
    explicit SceneTweens(Engine& engine);
    ~SceneTweens();
    SceneTweens(const SceneTweens&) = delete;
    SceneTweens& operator=(const SceneTweens&) = delete;

    TweenManager& manager() { return m_tweens; }

private:
    Engine& m_engine;
    TweenManager m_tweens;
};

// The running engine's tween manager (made on first use). The engine owns it; safe inside callbacks.
TweenManager& Tweens();

} // namespace engine
