/*
 * Finds one type's state in the current engine; operator[] default-makes it on first use.
 */
#include "foundation/ComponentSingletonRegistry.h"

#include "engine/scene/Engine.h"

ComponentSingletonRegistry::State& ComponentSingletonRegistry::Of(std::type_index type) {
    return engine::Engine::Current().Module<ComponentSingletonRegistry>().m_states[type];
}
