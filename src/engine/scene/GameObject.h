#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/MessageRegistry.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/scene/Scene.h"

namespace engine {

class Transform;
class Scene;
class Engine;

// A scene object: a name, a tag, a layer, an active flag, a Transform and components. Owned by its
// parent, or by its scene when at the root; everything else refers to it by ObjectHandle. Pointers
// handed out stay valid until the object is destroyed (for a deferred Destroy: until that frame's
// flush). Main thread only.
class GameObject {
public:
    // A new, active, empty object at the root of the active scene, or under `parent` (local
    // placement reset). The scene/parent owns it. Safe inside hooks and callbacks.
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    // The same, starting inactive when `active` is false (no creation hooks until activated).
    static GameObject* Create(std::string name, GameObject* parent, bool active);

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void SetLayer(int layer);

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    // Runs Awake/OnEnable or OnDisable on the subtree whose activity changes (pre-order), and stops the
    // tasks of everything that becomes inactive. Safe inside hooks.
    void SetActive(bool active);

    Transform* transform() const { return m_transform; }
    // The scene it belongs to; nullptr once destroyed.
    Scene* scene() const { return m_scene; }
    ObjectId id() const { return m_id; }
    ObjectHandle handle() const { return ObjectHandle(m_id); }
    bool isDestroyed() const { return m_doomed; }
    // Unique for the run; hashCodeText is its stable decimal text (tween ids are built from it).
    std::int32_t instanceId() const { return m_instanceId; }
    std::string hashCodeText() const { return std::to_string(m_instanceId); }

    // Hierarchy (the Transform offers the same with placement).
    GameObject* parent() const { return m_parent; }
    std::size_t childCount() const { return m_children.size(); }
    GameObject* GetChild(std::size_t index) const { return index < m_children.size() ? m_children[index].get() : nullptr; }
    // The names from the root down to this object, joined with "/".
    std::string path() const;

    // Components. AddComponent<T> constructs T (its constructor must not touch the engine), attaches
    // it and runs Awake and OnEnable before returning when the object is active in the hierarchy.
    // Adding a Transform-derived type replaces the Transform, keeping its placement. The object owns
    // the result. Safe inside hooks (creation inside creation runs nested).
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetOrAddComponent();
    // Depth first, this object first, then each child's subtree in order. Inactive objects count only
    // when asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object, then its parent, and so on up.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    std::size_t componentCount() const { return m_components.size(); }
    Component* GetComponentAt(std::size_t index) const {
        return index < m_components.size() ? m_components[index].get() : nullptr;
    }

    // Calls the named handler on every component of this object that has one, in component order,
    // while the object is active in the hierarchy. With RequireReceiver a miss is logged.
    void SendMessage(std::string_view name, const MessageArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
    // The same on this object and every active descendant, pre-order.
    void BroadcastMessage(std::string_view name, const MessageArg& arg = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
    // The same on every active object of every loaded scene; objects that do not handle the name are
    // skipped silently.
    static void BroadcastToAll(std::string_view name, const MessageArg& arg = {});

    // Searches over the loaded scenes (kept objects included). Find also sees an object destroyed
    // this frame until the flush, as its parent's child list does; the other searches skip it.
    // The first active object with this exact name, or with this path "root/child/grandchild".
    static GameObject* Find(std::string_view nameOrPath);
    // The first active object with a component of type T (derived types included), enabled or not.
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    // Destruction. Destroy marks the object and its subtree at once (handles go stale; no more
    // updates, messages, events or searches) and runs OnDisable/OnDestroy (children first) in the
    // end-of-frame flush. Until the flush the object keeps its place in its parent's children, so
    // `for (i = 0; i < childCount; ++i) Destroy(GetChild(i))` destroys them all, and the calling
    // code may go on using the pointer. A delay counts scaled seconds. Destroying twice does
    // nothing. Safe inside hooks, tasks and callbacks.
    static void Destroy(GameObject* object, float delay = 0.0f);
    static void Destroy(Component* component, float delay = 0.0f);
    static void Destroy(ObjectHandle object, float delay = 0.0f) { Destroy(object.Get(), delay); }
    // The same, with hooks run, the object out of its parent's children and memory freed before
    // returning. When a component of the subtree is inside a call from the engine (a hook, a
    // handler, a task step) or a call batch is open (CallBatch), it acts as Destroy: marked now,
    // hooks and free in the flush.
    static void DestroyImmediate(GameObject* object);
    static void DestroyImmediate(Component* component);
    // Keeps a root object across single scene loads (it moves to the kept scene). Children
    // cannot be kept alone: that is logged and ignored.
    static void DontDestroyOnLoad(GameObject* object);

private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    friend class Scene;

    GameObject(std::string name, Engine& engine);
    Component* Attach(std::unique_ptr<Component> component, std::uint8_t hooks);
    Component* ReplaceTransform(std::unique_ptr<Transform> transform, std::uint8_t hooks);
    // For Scene and Transform: a root made in a given scene, the list this object sits in (its
    // parent's children or its scene's roots), a move under another parent, activity after a move.
    static GameObject* CreateInScene(Scene& scene, std::string name, bool active);
    std::vector<std::unique_ptr<GameObject>>* SiblingList() const;
    void MoveUnder(GameObject* parent);
    void RefreshActivity();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Engine* m_engine;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_doomed = false;
    bool m_kept = false; // lives in the kept scene
    std::size_t m_flushSlot = 0; // set while the destroy flush releases it
    ObjectId m_id;
    std::int32_t m_instanceId = 0;
    Scene* m_scene = nullptr;
    GameObject* m_parent = nullptr;
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    std::vector<std::unique_ptr<GameObject>> m_children;
};

namespace detail {
// Pre-order over o's subtree; destroyed objects (waiting in their parent's list for the flush) are
// passed over, inactive ones unless asked for. `f` answers false to stop.
template <class F>
bool VisitObjects(const GameObject& o, bool includeInactive, F& f) {
    if (o.isDestroyed() || (!includeInactive && !o.activeInHierarchy())) return true;
    if (!f(const_cast<GameObject&>(o))) return false;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (!VisitObjects(*o.GetChild(i), includeInactive, f)) return false;
    return true;
}

std::uint8_t HookFlags(bool start, bool update, bool lateUpdate, bool fixedUpdate);
template <class T>
std::uint8_t HookFlagsOf() {
    return HookFlags(HookDetector::Start<T>(), HookDetector::Update<T>(), HookDetector::LateUpdate<T>(),
                     HookDetector::FixedUpdate<T>());
}
} // namespace detail

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    detail::EnsureMessagesDeclared<T>();
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    if constexpr (std::is_base_of_v<Transform, T>) {
        ReplaceTransform(std::move(owned), detail::HookFlagsOf<T>());
    } else {
        Attach(std::move(owned), detail::HookFlagsOf<T>());
    }
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
        return m_transform;
    } else {
        for (auto& c : m_components)
            if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : m_components)
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetOrAddComponent() {
    if (T* t = GetComponent<T>()) return t;
    return AddComponent<T>();
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (m_doomed || (!includeInactive && !m_activeInHierarchy)) return;
    for (auto& c : m_components) {
        if (T* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (auto& child : m_children) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* o = this; o; o = o->m_parent) {
        if (!includeInactive && !o->m_activeInHierarchy) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}

} // namespace engine

#include "engine/scene/Transform.h"

namespace engine {

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    Engine::Current().ForEachObject(includeInactive, [&](GameObject& o) {
        if (found) return false;
        found = o.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    Engine::Current().ForEachObject(includeInactive, [&](GameObject& o) {
        for (std::size_t i = 0; i < o.componentCount(); ++i)
            if (T* t = dynamic_cast<T*>(o.GetComponentAt(i))) out.push_back(t);
        return true;
    });
    return out;
}

} // namespace engine
