#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

UISystem::UISystem(Engine& engine) : m_engine(engine) {
    // Pointer dispatch reads this frame's touches, so the input module's hook must come first.
    m_engine.Module<InputSystem>();
    m_inputHook = m_engine.AddStageHook(FrameStage::Input, [this] { InputStage(); });
}

// Hooks die with the engine's shutdown; nothing to undo here.
UISystem::~UISystem() = default;

UISystem* UISystem::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->Module<UISystem>() : nullptr;
}

std::vector<Canvas*> UISystem::Canvases() const {
    std::vector<Canvas*> out;
    for (const auto& h : m_canvases)
        if (Canvas* c = h.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void UISystem::Register(Canvas* canvas) {
    ComponentHandle<Canvas> h(canvas);
    if (std::find(m_canvases.begin(), m_canvases.end(), h) == m_canvases.end()) m_canvases.push_back(h);
}

void UISystem::Unregister(Canvas* canvas) {
    ComponentHandle<Canvas> h(canvas);
    m_canvases.erase(std::remove(m_canvases.begin(), m_canvases.end(), h), m_canvases.end());
}

void UISystem::LayoutAll() {
    m_canvases.erase(std::remove_if(m_canvases.begin(), m_canvases.end(), [](const auto& h) { return !h.Get(); }),
                     m_canvases.end());
    for (Canvas* c : Canvases())
        if (c->isRootCanvas()) c->UpdateLayout();
}

void UISystem::InputStage() { LayoutAll(); }

} // namespace engine
