#pragma once
// The package managers' single instances: one component per type on its own object under the
// kept-alive "Boot". A small stand-in until the shared single-instance component is available to
// this folder; it only finds or makes the instance. Main thread only.
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectHandle.h"
#include <string>

template <class T>
class ContentSingleton : public engine::Component {
public:
    // The instance, made on first use (and again in a new engine). Owned by its object.
    static T& Instance() {
        if (T* existing = s_instance.Get()) return *existing;
        engine::GameObject* boot = engine::GameObject::Find("Boot");
        if (!boot) {
            boot = engine::GameObject::Create("Boot");
            engine::GameObject::DontDestroyOnLoad(boot);
        }
        engine::GameObject* holder = engine::GameObject::Create(std::string(T::kObjectName), boot);
        T* made = holder->AddComponent<T>();
        s_instance = engine::ComponentHandle<T>(made);
        return *made;
    }
    static bool Exists() { return s_instance.Get() != nullptr; }

private:
    static inline engine::ComponentHandle<T> s_instance;
};
