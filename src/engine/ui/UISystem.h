#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/ObjectHandle.h"

namespace engine {

class Canvas;
class Engine;

// The UI's per-engine work: every enabled canvas is laid out in the Input stage (after the input
// state is built, before pointer events are dispatched and before any Start reads a width), then
// the scene's event system processes the pointers. One per engine (engine.Module<UISystem>()).
// Main thread.
class UISystem {
public:
    explicit UISystem(Engine& engine);
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // The module of the running engine, made on first use; null when no engine runs. Not owned.
    static UISystem* Current();

    // Enabled canvases in the order they were enabled (stale ones dropped). Not owned; do not keep
    // the pointers past the current frame.
    std::vector<Canvas*> Canvases() const;
    // Lays out every root canvas now (the Input stage does this every frame).
    void LayoutAll();

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);

private:
    void InputStage();

    Engine& m_engine;
    std::vector<ComponentHandle<Canvas>> m_canvases;
    std::uint64_t m_inputHook = 0;
};

} // namespace engine
