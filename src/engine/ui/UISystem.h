#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/ObjectHandle.h"

namespace engine {

class BaseRaycaster;
class Canvas;
class Engine;
class EventSystem;
class DrawList;
class RendererComponent;

// The UI's per-engine work: every enabled canvas is laid out in the Input stage (after the input
// state is built, before pointer events are dispatched and before any Start reads a width), then
// the scene's event system processes the pointers. Camera-space canvases are drawn through the
// scene renderer's list; overlay canvases are drawn on top of everything after it, with the renderers
// inside them (which the scene's cameras leave to them). One per engine (engine.Module<UISystem>()).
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
    std::vector<Canvas*> canvases() const;
    // Lays out every root canvas now (the Input stage does this every frame).
    void LayoutAll();

    // Enabled raycasters on active objects, in the order they were enabled. Not owned.
    std::vector<BaseRaycaster*> raycasters() const;
    // The most recently enabled event system still enabled; null when none is. Not owned.
    EventSystem* currentEventSystem() const;

    // Components join and leave as they are enabled and disabled.
    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    void Register(BaseRaycaster* raycaster);
    void Unregister(BaseRaycaster* raycaster);
    void Register(EventSystem* eventSystem);
    void Unregister(EventSystem* eventSystem);

    // Adds every camera-space canvas to a frame's list (the scene renderer's draw source does this).
    void AddCameraCanvases(DrawList& list) const;
    // Adds every overlay canvas to a list drawn with OverlayCamera after all cameras.
    void AddOverlayCanvases(DrawList& list) const;
    // The renderers inside overlay canvases, which those canvases draw (the scene renderer's claim).
    void AddOverlayRenderers(std::vector<const RendererComponent*>& out) const;

private:
    void InputStage();
    void RenderOverlays();

    Engine& m_engine;
    std::vector<ComponentHandle<Canvas>> m_canvases;
    std::vector<ComponentHandle<BaseRaycaster>> m_raycasters;
    std::vector<ComponentHandle<EventSystem>> m_eventSystems;
    std::uint64_t m_inputHook = 0;
    std::uint64_t m_renderHook = 0;
};

} // namespace engine
