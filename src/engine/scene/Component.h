#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/SourceLocation.h"
#include "engine/scene/MessageRegistry.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"

namespace engine {

class GameObject;
class Transform;
class Engine;
namespace detail {
struct HookDetector;
}

// The base of everything attached to a scene object. The engine calls the hooks below at fixed
// points of the frame; an override never has to call the base. A component is created with
// GameObject::AddComponent<T>() and owned by its object; keep a ComponentHandle<T>, not a pointer.
//
// Hook order for one component: Awake (at creation when the object is active in the hierarchy,
// else at its first activation) → OnEnable → Start (once, in the start stage of a later frame,
// before the first Update) → FixedUpdate / Update / LateUpdate each frame while enabled and
// active → OnDisable whenever it stops being enabled-and-active → OnDestroy (children first).
class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return m_gameObject; }
    Transform* transform() const;
    // The object's name and tag.
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return m_enabled; }
    // Raises OnEnable/OnDisable when this changes whether the component runs. Safe inside hooks.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    ComponentId id() const { return m_id; }
    ComponentHandle<Component> handle() const;
    // True once Destroy was asked for (deferred or immediate): no more updates, messages or tasks.
    bool isDestroyed() const { return m_doomed; }
    // Unique for the run; hashCodeText is its stable decimal text (tween ids are built from it).
    std::int32_t instanceId() const { return m_instanceId; }
    std::string hashCodeText() const { return std::to_string(m_instanceId); }

    template <class T>
    T* GetComponent() const;

    // Tasks. The first step runs inside the call; the task belongs to this component and ends
    // when it is destroyed or its object deactivated. On an inactive object nothing starts: a log
    // line and an empty handle. Safe inside hooks and tasks.
    TaskHandle StartCoroutine(Task task, SourceLocation where = SourceLocation::current());
    // By a name from the type's message table (MessageTable::Coroutine).
    TaskHandle StartCoroutine(std::string_view name, const MessageArg& arg = {});
    void StopCoroutine(TaskHandle task);
    // Stops every task this component started under that name.
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();

    // Timed calls of a named handler (MessageTable::On) on this component, in scaled time, from the
    // timer stage. They go on while the component is disabled and end with its destruction.
    void Invoke(std::string_view name, float delay);
    void InvokeRepeating(std::string_view name, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view name) const;

    // Forwards to the object (see GameObject::SendMessage).
    void SendMessage(std::string_view name, const MessageArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
    void BroadcastMessage(std::string_view name, const MessageArg& arg = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}
    // On a camera's object: the camera is about to draw this frame (after late update, before the
    // frame's draw list is made), so what it changes shows in this frame's picture; a capture that
    // renders the camera itself runs here.
    virtual void OnPreRender() {}

private:
    friend class Engine;
    friend class GameObject;
    friend class ReceiverCall;
    friend struct detail::HookDetector;

    GameObject* m_gameObject = nullptr;
    ComponentId m_id;
    std::int32_t m_instanceId = 0;
    std::int64_t m_createdFrame = 0;
    std::vector<TaskId> m_tasks;
    std::uint8_t m_hooks = 0; // which per-frame hooks the type overrides (Engine::kHook*)
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enableRaised = false; // OnEnable ran and OnDisable has not yet
    bool m_doomed = false;
    bool m_queuedForStart = false;
    bool m_inCreationBatch = false; // Awake/OnEnable wait for the creation batch to close
    int m_hookDepth = 0; // >0 while one of its hooks runs: immediate destroy waits for the flush
};

namespace detail {
// Whether T (or a base between it and Component) overrides a per-frame hook, so update lists only
// hold components that do something there. A friend of Component, so it may name the protected
// hooks; a hook it cannot name is private or protected in T itself, hence overridden.
struct HookDetector {
#define PETGAME_DETECT_HOOK(Hook) \
    template <class T> \
    static constexpr bool Hook() { \
        if constexpr (requires { &T::Hook; }) { \
            return !std::is_same_v<decltype(&T::Hook), void (Component::*)()>; \
        } else { \
            return true; \
        } \
    }
    PETGAME_DETECT_HOOK(Start)
    PETGAME_DETECT_HOOK(Update)
    PETGAME_DETECT_HOOK(LateUpdate)
    PETGAME_DETECT_HOOK(FixedUpdate)
#undef PETGAME_DETECT_HOOK
};
} // namespace detail

template <class T>
ComponentHandle<T>::ComponentHandle(const T* component) : m_id(component ? component->id() : ComponentId{}) {}

template <class T>
T* ComponentHandle<T>::Get() const {
    Component* c = ResolveComponent(m_id);
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        return dynamic_cast<T*>(c);
    }
}

} // namespace engine

// Component's templates need the object's definition.
#include "engine/scene/GameObject.h"
