#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {

class Camera;
class Engine;
class RendererComponent;

// Draws the scene in the engine's Render stage: every enabled renderer on an active object that no
// claim draws elsewhere, and every draw source (UI canvases, effects) fill one draw list, which is
// drawn through the enabled cameras by depth. A frame without a camera that draws to the screen
// clears the screen to kNoCameraColor first, so the screen shows what is loaded, never what the last
// camera left there. Without a graphics context the list is still filled (tests read it) and nothing
// is drawn. One per engine (engine.Module<SceneRendering>()). Main thread.
class SceneRendering {
public:
    using DrawSourceId = std::size_t;
    // The screen's colour where no camera draws: the graphics context's first clear.
    static constexpr Color kNoCameraColor{0.0f, 0.0f, 0.0f, 1.0f};

    explicit SceneRendering(Engine& engine);
    ~SceneRendering();
    SceneRendering(const SceneRendering&) = delete;
    SceneRendering& operator=(const SceneRendering&) = delete;

    // The module of the running engine, made on first use; null when no engine runs. Not owned.
    static SceneRendering* Current();

    // Something that adds its own items to every frame's list (a canvas adds its widgets). The
    // callback runs inside Collect; it may not add or remove sources. Answers an id for removal.
    // Safe inside updates and callbacks.
    DrawSourceId AddDrawSource(std::function<void(DrawList&)> addItems);
    void RemoveDrawSource(DrawSourceId id);

    // Something that draws some renderers itself, not through the cameras (an overlay canvas draws the
    // renderers inside it among its widgets, on the screen over every camera). At the start of every
    // Collect it appends them to the vector it is given, and the cameras' list leaves them out. It may
    // not add or remove claims. Answers an id for removal. Safe inside updates and callbacks.
    using RendererClaim = std::function<void(std::vector<const RendererComponent*>&)>;
    DrawSourceId AddRendererClaim(RendererClaim claim);
    void RemoveRendererClaim(DrawSourceId id);

    // Refills list() from the renderers and sources, as the Render stage does.
    void Collect();
    // The list the last Collect filled; valid until the next Collect.
    const DrawList& list() const { return m_list; }
    // Enabled cameras on active objects in the order they were enabled. Not owned.
    std::vector<Camera*> cameras() const;
    // Those cameras as the renderer takes them, in the same order.
    std::vector<RenderCamera> renderCameras() const;
    // What the last frame drew (zeros without a context).
    const RenderStats& lastStats() const { return m_stats; }

    // Collect, then draw through the cameras when a context exists. The Render stage calls this.
    void RenderFrame();

    // Whether anyone can see or read the screen's picture (on unless turned off). Off, the frames still
    // run the cameras' pre-render hooks and fill the list, and cameras drawing into textures draw as
    // ever, but nothing is drawn to the screen, the canvases' overlays neither: a headless run that
    // writes no picture of its frames turns it off, so the software rasteriser does not paint frames
    // nobody looks at. Safe anywhere.
    void SetScreenShown(bool shown) { m_screenShown = shown; }
    bool screenShown() const { return m_screenShown; }

    // Components join and leave as they are enabled and disabled.
    void Register(Camera* camera);
    void Unregister(Camera* camera);
    void Register(RendererComponent* renderer);
    void Unregister(RendererComponent* renderer);

private:
    Engine& m_engine;
    std::vector<ComponentHandle<Camera>> m_cameras;
    std::vector<ComponentHandle<RendererComponent>> m_renderers;
    std::map<DrawSourceId, std::function<void(DrawList&)>> m_sources;
    std::map<DrawSourceId, RendererClaim> m_claims;
    std::vector<const RendererComponent*> m_claimed; // this Collect's, sorted
    DrawSourceId m_nextSource = 1;
    bool m_collecting = false;
    bool m_screenShown = true;
    DrawList m_list;
    RenderStats m_stats;
    std::uint64_t m_hook = 0;
};

} // namespace engine
