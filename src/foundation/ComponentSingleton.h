#pragma once
// A component of which one instance per type T exists, made on demand as a child of the kept-alive
// object "Boot", with its start-up in Init. Once an instance of T has been destroyed (quitting, a scene
// unload, DestroySelf, or a destroyed duplicate) Instance answers none for the rest of the run, so code
// that can run late (quit, teardown) tests the answer. A subclass passes itself:
//
//     class DynamicAssetManager : public ComponentSingleton<DynamicAssetManager> {
//     protected:
//         void Init() override { ... }
//     };
//
// Main thread only.
#include <string>
#include <typeindex>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "foundation/ComponentSingletonRegistry.h"
#include "foundation/SimpleTypeName.h"

template <class T>
class ComponentSingleton : public engine::Component {
public:
    // The instance, found among the active objects or made under "Boot" on first use; none once an
    // instance of T has been destroyed. The object owns the component; keep a handle, not the pointer,
    // across frames.
    static T* Instance() {
        State& state = GetState();
        if (T* live = Live(state)) return live;
        if (state.applicationIsQuitting) return nullptr;
        // At the end of the run a destroy hook may ask for a manager whose own object is already gone
        // from the lookup; making a fresh one then would start its work during teardown.
        if (engine::Engine* running = engine::Engine::TryCurrent(); running && running->isShuttingDown())
            return nullptr;
        for (T* found : engine::GameObject::FindObjectsOfType<T>()) {
            if (found->isDestroyed()) continue; // going at the end of this frame: absent already
            state.mInstance = found;
            return found;
        }
        // Adding the component runs its creation hook (and Init) at once, at the scene root.
        engine::GameObject* object = engine::GameObject::Create(SimpleTypeName<T>());
        object->AddComponent<T>();
        engine::GameObject* parent = state.parent.Get();
        if (parent == nullptr) {
            parent = engine::GameObject::Find("Boot");
            if (parent == nullptr) parent = engine::GameObject::Create("Boot");
            state.parent = parent;
        }
        engine::GameObject::DontDestroyOnLoad(parent);
        object->transform()->SetParent(parent->transform());
        return Live(state);
    }

    // Only forces creation: Instance()->Startup().
    void Startup() {}

    // Dispose, forget the instance and destroy its object (at the end of the frame). The type cannot
    // be made again in this run.
    void DestroySelf() {
        Dispose();
        State& state = GetState();
        state.mInstance = {};
        // The destruction hook would say so at the end of the frame; until then the type must not
        // come back either.
        state.applicationIsQuitting = true;
        engine::GameObject::Destroy(gameObject());
    }

protected:
    // Start-up of the single instance; runs inside its creation (a duplicate runs it too).
    virtual void Init() {}
    // Called only by DestroySelf.
    virtual void Dispose() {}
    // For subclasses with work of their own at creation (after Init) and at destruction.
    virtual void OnSingletonAwake() {}
    virtual void OnSingletonDestroy() {}

    void Awake() final {
        State& state = GetState();
        if (Live(state) == nullptr) state.mInstance = static_cast<T*>(this);
        if (Live(state) != static_cast<T*>(this)) {
            engine::Transform* parent = transform()->parent();
            const int siblings = parent ? parent->childCount() : 0;
            engine::LogWarning("Destroy unused instances of " + SimpleTypeName<T>() + "   Boot has/have " +
                               std::to_string(siblings) + " child(ren)");
            engine::GameObject::Destroy(gameObject());
        }
        if (engine::Transform* parent = transform()->parent()) engine::GameObject::DontDestroyOnLoad(parent->gameObject());
        Init();
        OnSingletonAwake();
    }

    void OnDestroy() final {
        OnSingletonDestroy();
        GetState().applicationIsQuitting = true;
    }

private:
    using State = ComponentSingletonRegistry::State;
    static State& GetState() { return ComponentSingletonRegistry::Of(std::type_index(typeid(T))); }
    static T* Live(const State& state) { return dynamic_cast<T*>(state.mInstance.Get()); }
};
