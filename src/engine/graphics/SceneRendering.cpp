/*
 * Fills one draw list per frame and draws it through the scene's cameras. The constructor hooks
 * RenderFrame to the Render stage; RenderFrame sets the shader time, runs the cameras' pre-render
 * hooks, calls Collect and then hands cameras and list to the renderer. Collect asks the claims
 * first, since their answer decides which renderers are left out, then goes through the renderers
 * and the draw sources. Cameras and renderers are held as handles that are checked at use, and
 * m_collecting bars changes to the source and claim maps while they are walked.
 */
#include "engine/graphics/SceneRendering.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {

template <class T>
void Forget(std::vector<ComponentHandle<T>>& list, const Component* c) {
    auto id = c->id();
    // The same pass drops handles whose object is gone, so dead entries do not pile up. remove_if
    // keeps the order of the rest, on which cameras() relies.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const ComponentHandle<T>& h) { return h.id() == id || !h; }),
               list.end());
}

// Draw sources and renderer claims: the frame's list is filled from these very maps while collecting,
// so they change only between fillings.
template <class F>
std::size_t AddEntry(std::map<std::size_t, F>& to, F entry, std::size_t& next, bool collecting, const char* what) {
    if (collecting) {
        LogError(std::string("SceneRendering: ") + what + " cannot be added while the frame's list is filled");
        return 0;
    }
    // Sources and claims share one counter that starts at 1, which leaves 0 to mean a refused
    // entry.
    const std::size_t id = next++;
    to.emplace(id, std::move(entry));
    return id;
}

template <class F>
void RemoveEntry(std::map<std::size_t, F>& from, std::size_t id, bool collecting, const char* what) {
    if (collecting) {
        LogError(std::string("SceneRendering: ") + what + " cannot be removed while the frame's list is filled");
        return;
    }
    from.erase(id);
}

} // namespace

SceneRendering::SceneRendering(Engine& engine) : m_engine(engine) {
    m_hook = engine.AddStageHook(FrameStage::Render, [this] { RenderFrame(); });
    engine.AddLiveCounter("scene cameras", [this] { return m_cameras.size(); });
    engine.AddLiveCounter("scene renderers", [this] { return m_renderers.size(); });
    // The callbacks may hold on to objects of the game, and the list keeps raw pointers to
    // materials and sprites, so both are dropped when shutdown begins and not left for the
    // destructor.
    engine.shuttingDown.Add([this] {
        m_sources.clear();
        m_claims.clear();
        m_claimed.clear();
        m_list.Clear();
    });
}

SceneRendering::~SceneRendering() = default;

SceneRendering* SceneRendering::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->Module<SceneRendering>() : nullptr;
}

SceneRendering::DrawSourceId SceneRendering::AddDrawSource(std::function<void(DrawList&)> addItems) {
    return AddEntry(m_sources, std::move(addItems), m_nextSource, m_collecting, "a draw source");
}

void SceneRendering::RemoveDrawSource(DrawSourceId id) { RemoveEntry(m_sources, id, m_collecting, "a draw source"); }

SceneRendering::DrawSourceId SceneRendering::AddRendererClaim(RendererClaim claim) {
    return AddEntry(m_claims, std::move(claim), m_nextSource, m_collecting, "a renderer claim");
}

void SceneRendering::RemoveRendererClaim(DrawSourceId id) { RemoveEntry(m_claims, id, m_collecting, "a renderer claim"); }

void SceneRendering::Register(Camera* camera) {
    // Forgetting first keeps a camera from being listed twice; one that registers again moves to
    // the end.
    Forget(m_cameras, camera);
    m_cameras.emplace_back(camera);
}

void SceneRendering::Unregister(Camera* camera) { Forget(m_cameras, camera); }

void SceneRendering::Register(RendererComponent* renderer) {
    Forget(m_renderers, renderer);
    m_renderers.emplace_back(renderer);
}

void SceneRendering::Unregister(RendererComponent* renderer) { Forget(m_renderers, renderer); }

std::vector<Camera*> SceneRendering::cameras() const {
    std::vector<Camera*> out;
    for (const auto& h : m_cameras)
        if (Camera* c = h.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

std::vector<RenderCamera> SceneRendering::renderCameras() const {
    std::vector<RenderCamera> out;
    for (Camera* c : cameras()) out.push_back(c->ToRenderCamera());
    return out;
}

void SceneRendering::Collect() {
    m_list.Clear();
    // Raised before the first callback runs. Each callback has its own try block, so one that
    // throws a std::exception is logged, the others still run and the flag is lowered at the end.
    m_collecting = true;
    m_claimed.clear();
    for (auto& [id, claim] : m_claims) {
        try {
            claim(m_claimed);
        } catch (const std::exception& e) {
            LogException(e.what(), "a renderer claim");
        }
    }
    // binary_search below needs this order, and std::less gives pointers to unrelated objects a
    // total order. A renderer claimed twice does no harm.
    std::sort(m_claimed.begin(), m_claimed.end(), std::less<>{});
    for (const auto& h : m_renderers) {
        RendererComponent* r = h.Get();
        if (!r || !r->isActiveAndEnabled()) continue;
        if (!m_claimed.empty() && std::binary_search(m_claimed.begin(), m_claimed.end(), r, std::less<>{})) continue;
        try {
            r->AddToDrawList(m_list);
        } catch (const std::exception& e) {
            LogException(e.what(), "drawing a renderer on '" + r->gameObject()->path() + "'");
        }
    }
    for (auto& [id, add] : m_sources) {
        try {
            add(m_list);
        } catch (const std::exception& e) {
            LogException(e.what(), "a draw source");
        }
    }
    m_collecting = false;
}

void SceneRendering::RenderFrame() {
    // Animated shaders (wind, water, twinkling paint) read the frame's time from the injected clock.
    float t = float(Time::timeAsDouble());
    // At t = 40 the shaders read (2, 40, 80, 120).
    Shader::SetGlobalVector("_Time", {t / 20.0f, t, 2.0f * t, 3.0f * t});
    // Every drawing camera's object hears that it is about to draw, in the cameras' depth order,
    // before the draw list is made: what the hooks change shows in this frame.
    std::vector<Camera*> inOrder = cameras();
    // A stable sort keeps cameras of equal depth in the order they were enabled.
    std::stable_sort(inOrder.begin(), inOrder.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // A pre-render hook may destroy or disable a camera that is still to come, so handles are kept
    // and each is checked again just before its turn.
    std::vector<ComponentHandle<Camera>> drawing(inOrder.begin(), inOrder.end());
    for (const auto& h : drawing)
        if (Camera* c = h.Get(); c && c->isActiveAndEnabled()) Engine::Current().SendPreRender(*c->gameObject());
    Collect();
    if (!GraphicsContext::Current()) {
        m_stats = {};
        return;
    }
    // Asked for again after the hooks, so cameras they moved, added or disabled are drawn as they
    // stand now.
    std::vector<RenderCamera> cameras = renderCameras();
    if (!m_screenShown) {
        // With the screen off only cameras that draw into a texture remain; when none does, the
        // stats are zeroed and the renderer is not called.
        std::erase_if(cameras, [](const RenderCamera& c) { return !c.targetTexture; });
        m_stats = cameras.empty() ? RenderStats{} : engine::Renderer::Render(cameras, m_list);
        return;
    }
    // This also holds for an empty camera list. The clear has to go to the screen, so the current
    // render target is set aside and put back afterwards.
    if (std::none_of(cameras.begin(), cameras.end(), [](const RenderCamera& c) { return !c.targetTexture; })) {
        const std::shared_ptr<RenderTexture> previous = Graphics::GetRenderTarget();
        Graphics::SetRenderTarget(nullptr);
        Graphics::Clear(true, true, kNoCameraColor);
        Graphics::SetRenderTarget(previous);
    }
    m_stats = engine::Renderer::Render(cameras, m_list);
}

} // namespace engine
