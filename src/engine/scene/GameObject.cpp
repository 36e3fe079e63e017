/*
 * Carries out creation, messaging, lookup by name and destruction for scene objects, relying on
 * the Engine for ids, hooks and activity. Ownership runs downwards through unique_ptrs: an object
 * holds its components and children, and is itself held in its parent's child list or its scene's
 * root list. Message sending first takes a snapshot of ids or handles and resolves each one just
 * before its call, since a handler may destroy, add or deactivate what is still to come.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

GameObject::GameObject(std::string name, Engine& engine) : m_engine(&engine), m_name(std::move(name)) {}

// Popping from the back destroys the last attached component first; clear() on the vector would
// promise no such order.
GameObject::~GameObject() {
    // Children first, then components (the Transform last), as the hooks ran.
    m_children.clear();
    while (!m_components.empty()) m_components.pop_back();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) { return Create(std::move(name), parent, true); }

GameObject* GameObject::Create(std::string name, GameObject* parent, bool active) {
    return Engine::Current().NewObject(std::move(name), nullptr, parent, active);
}

// The back pointer is set before the engine sees the component, and the list owns it before
// OnAttached, so code run from there already finds it through GetComponent. The raw pointer is
// taken first because the move empties `component`.
Component* GameObject::Attach(std::unique_ptr<Component> component, std::uint8_t hooks) {
    Component* c = component.get();
    c->m_gameObject = this;
    m_engine->RegisterComponent(c, hooks);
    m_components.push_back(std::move(component));
    m_engine->OnAttached(c);
    return c;
}

Component* GameObject::ReplaceTransform(std::unique_ptr<Transform> transform, std::uint8_t hooks) {
    return m_engine->ReplaceTransform(this, std::move(transform), hooks);
}

GameObject* GameObject::CreateInScene(Scene& scene, std::string name, bool active) {
    return scene.m_engine->NewObject(std::move(name), &scene, nullptr, active);
}

// The list holding the unique_ptr that owns this object. Null when it has neither parent nor
// scene, so callers must check.
std::vector<std::unique_ptr<GameObject>>* GameObject::SiblingList() const {
    if (m_parent) return &m_parent->m_children;
    return m_scene ? &m_scene->m_roots : nullptr;
}

void GameObject::MoveUnder(GameObject* parent) { m_engine->Reparent(this, parent); }
void GameObject::RefreshActivity() { m_engine->UpdateActivity(this); }

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        LogError("A layer is a number from 0 to 31; '" + m_name + "' keeps layer " + std::to_string(m_layer));
        return;
    }
    m_layer = layer;
}

void GameObject::SetActive(bool active) {
    // Setting the same value again returns here and causes no activity update. Only the object's
    // own flag changes below; m_activeInHierarchy also depends on the parents.
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    RefreshActivity();
}

std::string GameObject::path() const {
    std::string path = m_name;
    // Walks upwards and puts each parent in front: "c", then "b/c", then "a/b/c".
    for (const GameObject* p = m_parent; p; p = p->m_parent) path = p->m_name + "/" + path;
    return path;
}

void GameObject::SendMessage(std::string_view name, const MessageArg& arg, SendMessageOptions options) const {
    bool received = false;
    if (!m_doomed && m_activeInHierarchy) {
        // Ids are copied because a handler may add or remove components, which would invalidate
        // iteration over m_components. Components added meanwhile get no call.
        std::vector<ComponentId> ids;
        for (auto& c : m_components) ids.push_back(c->m_id);
        for (ComponentId id : ids) {
            Component* c = m_engine->ResolveComponent(id);
            // Skips a component that an earlier handler destroyed.
            if (!c || c->m_gameObject != this) continue;
            if (const auto* handler = MessageRegistry::FindHandler(*c, name)) {
                received = true;
                m_engine->CallHook(c, "a message handler", [&] { (*handler)(*c, arg); });
            }
        }
    }
    // An inactive or destroyed object also ends up here with `received` false, so RequireReceiver
    // logs a miss for it too.
    if (!received && options == SendMessageOptions::RequireReceiver) {
        LogError("SendMessage " + std::string(name) + " has no receiver! (on '" + m_name + "')");
    }
}

void GameObject::BroadcastMessage(std::string_view name, const MessageArg& arg, SendMessageOptions options) const {
    std::vector<ObjectHandle> targets;
    auto collect = [&](GameObject& o) {
        targets.push_back(o.handle());
        return true;
    };
    // If this object is itself inactive, the visit stops at once and no target is collected, even
    // for active-flagged children.
    detail::VisitObjects(*this, false, collect);
    bool received = false;
    for (ObjectHandle h : targets) {
        GameObject* o = h.Get();
        // Checked again for each target, since an earlier handler may have destroyed or
        // deactivated it.
        if (!o || !o->m_activeInHierarchy) continue;
        // Receivers are looked for before sending, as SendMessage reports nothing back. With
        // DontRequireReceiver below, a broadcast nobody handles gives one log line instead of one
        // for each object.
        for (auto& c : o->m_components)
            if (MessageRegistry::FindHandler(*c, name)) received = true;
        o->SendMessage(name, arg, SendMessageOptions::DontRequireReceiver);
    }
    if (!received && options == SendMessageOptions::RequireReceiver) {
        LogError("BroadcastMessage " + std::string(name) + " has no receiver! (on '" + m_name + "')");
    }
}

void GameObject::BroadcastToAll(std::string_view name, const MessageArg& arg) {
    Engine& e = Engine::Current();
    // All handles are gathered before the first call, so handlers can change the scenes without
    // disturbing the walk. Objects they create are not included.
    std::vector<ObjectHandle> targets;
    e.ForEachObject(false, [&](GameObject& o) {
        targets.push_back(o.handle());
        return true;
    });
    for (ObjectHandle h : targets)
        if (GameObject* o = h.Get()) o->SendMessage(name, arg, SendMessageOptions::DontRequireReceiver);
}

namespace {
// Find's walk: active objects, and objects destroyed this frame that were active, until the flush.
template <class F>
bool FindWalk(GameObject& o, F& f) {
    // True means "keep looking": an inactive object drops its whole subtree without ending the
    // search.
    if (!o.activeInHierarchy()) return true;
    if (!f(o)) return false;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (!FindWalk(*o.GetChild(i), f)) return false;
    return true;
}
} // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    Engine& e = Engine::Current();
    std::string_view first = nameOrPath;
    std::string_view rest;
    // Splits at the first slash only: "root/child/grandchild" gives first "root" and rest
    // "child/grandchild". With a trailing slash, as in "root/", rest is empty and the search is
    // for the plain name.
    if (auto slash = nameOrPath.find('/'); slash != std::string_view::npos) {
        first = nameOrPath.substr(0, slash);
        rest = nameOrPath.substr(slash + 1);
    }
    GameObject* found = nullptr;
    auto match = [&](GameObject& o) {
        // Tested on every object the walk reaches, not just roots, so a path may start at any
        // depth.
        if (o.m_name != first) return true;
        if (rest.empty()) {
            found = &o;
            return false;
        }
        // When the rest of the path is missing or inactive under this object, the walk goes on, so
        // another object with the same first name can still match.
        Transform* t = o.transform()->Find(rest);
        if (t && t->gameObject()->activeInHierarchy()) {
            found = t->gameObject();
            return false;
        }
        return true;
    };
    auto visitScene = [&](const Scene& s) {
        for (std::size_t i = 0; i < s.rootCount(); ++i)
            if (!FindWalk(*s.GetRoot(i), match)) return false;
        return true;
    };
    for (Scene* s : e.loadedScenes())
        if (!visitScene(*s)) return found;
    // Reached only when no loaded scene gave a match, so those take precedence over kept objects.
    if (e.keptScene()) visitScene(*e.keptScene());
    return found;
}

void GameObject::Destroy(GameObject* object, float delay) {
    if (!object || object->m_doomed) return;
    Engine& e = *object->m_engine;
    // A delayed destroy passes the id, not the pointer, and marks nothing yet; the object stays in
    // full use until the time is up. Zero or negative delays go straight on.
    if (delay > 0) {
        e.DestroyLater(object->m_id, {}, delay);
        return;
    }
    e.DestroyObject(object, false);
}

void GameObject::Destroy(Component* component, float delay) {
    if (!component || component->m_doomed) return;
    Engine& e = *component->m_gameObject->m_engine;
    if (delay > 0) {
        e.DestroyLater({}, component->m_id, delay);
        return;
    }
    e.DestroyComponent(component, false);
}

// Has no m_doomed check, unlike Destroy, so an object already marked and waiting for the flush is
// still passed on.
void GameObject::DestroyImmediate(GameObject* object) {
    if (object) object->m_engine->DestroyObject(object, true);
}

void GameObject::DestroyImmediate(Component* component) {
    if (component && component->m_gameObject) component->m_gameObject->m_engine->DestroyComponent(component, true);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->m_doomed) return;
    if (object->m_parent) {
        LogWarning("DontDestroyOnLoad only works for root objects; '" + object->path() + "' is not one");
        return;
    }
    Engine& e = *object->m_engine;
    Scene* kept = e.keptScene();
    if (object->m_scene == kept) return;
    // Detach hands over ownership, which must go on to MoveToRoot; dropping `owned` would delete
    // the object.
    std::unique_ptr<GameObject> owned = e.Detach(object);
    if (!owned) return;
    e.MoveToRoot(object, kept, std::move(owned));
    // Scene pointer and kept flag are stored per object, so the whole subtree needs updating, not
    // only the root. The explicit stack avoids recursion, and visiting order doesn't matter.
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->m_scene = kept;
        o->m_kept = true;
        for (auto& c : o->m_children) stack.push_back(c.get());
    }
}

} // namespace engine

namespace engine {
// A null object gives the default id.
ObjectHandle::ObjectHandle(const GameObject* object) : m_id(object ? object->id() : ObjectId{}) {}
} // namespace engine
