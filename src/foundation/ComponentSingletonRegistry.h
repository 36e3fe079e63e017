#pragma once
// What every ComponentSingleton type remembers: its instance, whether it may still be made, and the
// "Boot" object it lives under. Kept per engine (a module), so a new engine (the next run of a test)
// starts with every type creatable again. Main thread.
#include <typeindex>
#include <unordered_map>

#include "engine/scene/ObjectHandle.h"

class ComponentSingletonRegistry {
public:
    struct State {
        engine::ComponentHandle<engine::Component> mInstance;
        bool applicationIsQuitting = false;
        engine::ObjectHandle parent;
    };

    // The state of one type in the current engine (made on first use). The reference lives as long as
    // the engine.
    static State& Of(std::type_index type);

private:
    std::unordered_map<std::type_index, State> m_states;
};
