#pragma once
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/GuardedCall.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

// Delivery of one UI event. A handler counts only when its component is enabled and not destroyed
// and its object is active. Handlers are collected (as handles) before the first call and each is
// checked again just before its own call, so one that destroys or disables others (or itself) is
// skipped instead of called. Each call is a guarded call (GuardedCall.h): the handler's component
// is not freed while its handler runs, even by DestroyImmediate, and an exception it throws is
// logged with the component and the event and the other handlers still run. Main thread; safe
// inside handlers.
namespace ExecuteEvents {

// The handler interface's name, as exception logs show it ("engine::IPointerClickHandler").
template <class H>
const std::string& HandlerName() {
    static const std::string name = TypeName(typeid(H));
    return name;
}

template <class H>
bool IsLive(H* h) {
    auto* c = dynamic_cast<Component*>(h);
    return c && !c->isDestroyed() && c->isActiveAndEnabled();
}

template <class H>
bool CanHandle(const GameObject* go) {
    if (!go || go->isDestroyed() || !go->activeInHierarchy()) return false;
    for (std::size_t i = 0; i < go->componentCount(); ++i)
        if (H* h = dynamic_cast<H*>(go->GetComponentAt(i)); h && IsLive(h)) return true;
    return false;
}

// The first object from `root` up its parents that has a live handler of type H; null if none.
template <class H>
GameObject* GetEventHandler(GameObject* root) {
    for (GameObject* o = root; o; o = o->parent())
        if (CanHandle<H>(o)) return o;
    return nullptr;
}

// Calls fn(handler) on every live H of `target`. Answers whether any was called.
template <class H, class F>
bool Execute(GameObject* target, F&& fn) {
    if (!CanHandle<H>(target)) return false;
    std::vector<ComponentHandle<Component>> handlers;
    for (std::size_t i = 0; i < target->componentCount(); ++i)
        if (dynamic_cast<H*>(target->GetComponentAt(i))) handlers.emplace_back(target->GetComponentAt(i));
    bool any = false;
    for (auto& handle : handlers) {
        Component* c = handle.Get();
        H* h = dynamic_cast<H*>(c);
        if (!h || !IsLive(h)) continue;
        GuardedCall(c, HandlerName<H>(), [&] { fn(*h); });
        any = true;
    }
    return any;
}

// Execute on the first object up the chain that handles H; answers that object or null.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* root, F&& fn) {
    GameObject* target = GetEventHandler<H>(root);
    if (target) Execute<H>(target, fn);
    return target;
}

} // namespace ExecuteEvents
} // namespace engine
