#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/graphics/SceneRendering.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/LayoutController.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InterfaceLookup.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {
template <class T>
void Add(std::vector<ComponentHandle<T>>& list, T* c) {
    ComponentHandle<T> h(c);
    list.erase(std::remove(list.begin(), list.end(), h), list.end());
    list.push_back(h);
}
template <class T>
void Drop(std::vector<ComponentHandle<T>>& list, T* c) {
    ComponentHandle<T> h(c);
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e == h || !e.Get(); }), list.end());
}
template <class T>
std::vector<T*> Live(const std::vector<ComponentHandle<T>>& list) {
    std::vector<T*> out;
    for (const auto& h : list)
        if (T* c = h.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}
} // namespace

UISystem::UISystem(Engine& engine) : m_engine(engine) {
    // Pointer dispatch reads this frame's touches, so the input module's hook must come first.
    m_engine.Module<InputSystem>();
    m_inputHook = m_engine.AddStageHook(FrameStage::Input, [this] { InputStage(); });
    // The scene renderer's Render hook comes first, so overlays draw over every camera.
    m_engine.Module<SceneRendering>().AddDrawSource([this](DrawList& list) { AddCameraCanvases(list); });
    m_engine.Module<SceneRendering>().AddRendererClaim(
        [this](std::vector<const RendererComponent*>& out) { AddOverlayRenderers(out); });
    m_renderHook = m_engine.AddStageHook(FrameStage::Render, [this] { RenderOverlays(); });
}

// Hooks die with the engine's shutdown; nothing to undo here.
UISystem::~UISystem() = default;

UISystem* UISystem::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->Module<UISystem>() : nullptr;
}

std::vector<Canvas*> UISystem::canvases() const { return Live(m_canvases); }


void UISystem::Register(Canvas* c) { Add(m_canvases, c); }
void UISystem::Unregister(Canvas* c) { Drop(m_canvases, c); }
void UISystem::Register(BaseRaycaster* r) { Add(m_raycasters, r); }
void UISystem::Unregister(BaseRaycaster* r) { Drop(m_raycasters, r); }
void UISystem::Register(EventSystem* e) { Add(m_eventSystems, e); }
void UISystem::Unregister(EventSystem* e) { Drop(m_eventSystems, e); }

std::vector<BaseRaycaster*> UISystem::raycasters() const { return Live(m_raycasters); }

EventSystem* UISystem::currentEventSystem() const {
    auto live = Live(m_eventSystems);
    return live.empty() ? nullptr : live.back();
}

void UISystem::LayoutAll() {
    m_canvases.erase(std::remove_if(m_canvases.begin(), m_canvases.end(), [](const auto& h) { return !h.Get(); }),
                     m_canvases.end());
    for (Canvas* c : canvases())
        if (c->isRootCanvas()) c->UpdateLayout();
    // Fitters size their own rects first, children before parents (a parent may fit to children
    // that fitted themselves); then layout groups place their children, parents first.
    for (Canvas* c : canvases()) {
        if (!c->isRootCanvas()) continue;
        // Every frame asks it of every component under every canvas, and few are fitters or groups:
        // the answers are remembered per type (types never change), so most components cost no cast.
        static InterfaceLookup<ILayoutSelfController> selfControllers;
        static InterfaceLookup<ILayoutController> controllers;
        std::vector<Component*> all = c->gameObject()->GetComponentsInChildren<Component>();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (auto* f = selfControllers.Find(*it); f && (*it)->enabled()) f->SetLayout();
        for (Component* comp : all)
            if (auto* l = controllers.Find(comp); l && comp->enabled() && !selfControllers.Find(comp)) l->SetLayout();
    }
}

void UISystem::AddCameraCanvases(DrawList& list) const {
    for (Canvas* c : canvases()) {
        if (!c->isRootCanvas()) continue;
        auto cam = c->worldCamera();
        if (c->renderMode == RenderMode::ScreenSpaceOverlay || (!cam && c->renderMode == RenderMode::ScreenSpaceCamera))
            continue;
        AddCanvasToDrawList(*c, list, cam ? &*cam : nullptr);
    }
}

void UISystem::AddOverlayCanvases(DrawList& list) const {
    for (Canvas* c : canvases())
        if (c->isRootCanvas() && c->drawsAsOverlay()) AddCanvasToDrawList(*c, list, nullptr);
}

void UISystem::AddOverlayRenderers(std::vector<const RendererComponent*>& out) const {
    for (Canvas* c : canvases())
        if (c->isRootCanvas()) engine::AddOverlayRenderers(*c, out);
}

void UISystem::RenderOverlays() {
    GraphicsContext* ctx = GraphicsContext::Current();
    if (!ctx) return;
    DrawList list;
    AddOverlayCanvases(list);
    if (list.items().empty()) return;
    // Overlays are drawn on the screen only, so not at all while nobody sees it.
    if (const SceneRendering* rendering = SceneRendering::Current(); rendering && !rendering->screenShown()) return;
    Renderer::RenderWithCamera(OverlayCamera(ctx->width(), ctx->height()), list);
}

void UISystem::InputStage() {
    LayoutAll();
    if (EventSystem* es = currentEventSystem()) es->Process();
}

} // namespace engine
