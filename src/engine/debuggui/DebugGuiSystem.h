#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class DrawList;
class Engine;

// The debug GUI's per-engine work: once a frame, in the Render stage after the scene and the UI
// overlays, it runs a GUI pass over the registered drawers (in registration order) with this
// frame's pointer, then draws what they asked for on top of everything. Without a graphics context
// the pass still runs and lastDrawList() holds what would be drawn. One per engine
// (engine.Module<DebugGuiSystem>()). Main thread.
class DebugGuiSystem {
public:
    using DrawerId = std::uint64_t;

    explicit DebugGuiSystem(Engine& engine);
    ~DebugGuiSystem();
    DebugGuiSystem(const DebugGuiSystem&) = delete;
    DebugGuiSystem& operator=(const DebugGuiSystem&) = delete;

    // The module of the running engine, made on first use; null when no engine runs. Not owned.
    static DebugGuiSystem* Current();

    // The drawer makes DebugGui calls each pass; the system keeps it until RemoveDrawer. Safe inside
    // a pass (an added drawer runs from the next one).
    DrawerId AddDrawer(std::function<void()> drawer);
    void RemoveDrawer(DrawerId id);

    // Runs one pass now and draws it (the Render stage does this every frame).
    void RunPass();
    // What the last pass drew, in screen pixels (origin bottom-left); valid until the next pass.
    const DrawList& lastDrawList() const;
    // Whether the pointer was over a debug GUI element in the last pass.
    bool pointerOverGui() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};

} // namespace engine
