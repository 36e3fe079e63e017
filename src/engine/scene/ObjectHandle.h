#pragma once
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/Handle.h"

namespace engine {

class GameObject;
class Component;
class Scene;

struct GameObjectTag;
struct ComponentTag;
struct SceneTag;
using ObjectId = Handle<GameObjectTag>;
using ComponentId = Handle<ComponentTag>;
using SceneId = Handle<SceneTag>;

// Lookups in the running engine's registries. None (nullptr) once the thing is destroyed — including
// a deferred destroy that has not been flushed yet — or when no engine runs. Main thread only.
GameObject* ResolveObject(ObjectId id);
Component* ResolveComponent(ComponentId id);
Scene* ResolveScene(SceneId id);

// The one way to hold on to a scene object beyond the current call. Cheap to copy; never owns.
class ObjectHandle {
public:
    ObjectHandle() = default;
    ObjectHandle(const GameObject* object); // none for nullptr
    explicit ObjectHandle(ObjectId id) : m_id(id) {}

    // The object, or nullptr when it is gone. The pointer is good until the next destroy flush.
    GameObject* Get() const { return ResolveObject(m_id); }
    GameObject* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool isNone() const { return m_id.isNone(); }
    ObjectId id() const { return m_id; }
    friend bool operator==(const ObjectHandle& a, const ObjectHandle& b) { return a.m_id == b.m_id; }

private:
    ObjectId m_id;
};

// A typed reference to a component; resolves to none after the component (or its object) is destroyed.
template <class T>
class ComponentHandle {
public:
    ComponentHandle() = default;
    ComponentHandle(const T* component);
    template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
        ComponentHandle(const ComponentHandle<U>& other) : m_id(other.id()) {}

    // The component, or nullptr when it is gone. The pointer is good until the next destroy flush.
    T* Get() const;
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool isNone() const { return m_id.isNone(); }
    ComponentId id() const { return m_id; }
    // For handles rebuilt from a stored id; the caller vouches for the type (checked on Get).
    static ComponentHandle FromId(ComponentId id) {
        ComponentHandle h;
        h.m_id = id;
        return h;
    }
    friend bool operator==(const ComponentHandle& a, const ComponentHandle& b) { return a.m_id == b.m_id; }

private:
    ComponentId m_id;
};

// A loaded scene; none once it is unloaded.
class SceneHandle {
public:
    SceneHandle() = default;
    explicit SceneHandle(SceneId id) : m_id(id) {}
    Scene* Get() const { return ResolveScene(m_id); }
    Scene* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    SceneId id() const { return m_id; }
    friend bool operator==(const SceneHandle& a, const SceneHandle& b) { return a.m_id == b.m_id; }

private:
    SceneId m_id;
};

} // namespace engine

template <>
struct std::hash<engine::ObjectHandle> {
    std::size_t operator()(const engine::ObjectHandle& h) const noexcept { return std::hash<std::uint64_t>{}(h.id().Pack()); }
};
template <class T>
struct std::hash<engine::ComponentHandle<T>> {
    std::size_t operator()(const engine::ComponentHandle<T>& h) const noexcept { return std::hash<std::uint64_t>{}(h.id().Pack()); }
};
