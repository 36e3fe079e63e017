#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"

namespace engine {

// A component type that templates can name: how to add one to an object and which fields it declares.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Component*(GameObject&)> add;
    const FieldTable* fields = nullptr; // none for types without declared fields
    // The component as the record its field table was built for: its own type's address, which is
    // not the Component part's when another base comes first.
    void* (*record)(Component&) = nullptr;
};

// Component types by the names templates use. A type is registered once (at start-up or before its
// first template), by its own name as content spells it:
//
//     engine::ComponentTypes::Register<Spinner>("Spinner");
//
// Registering a name again replaces the entry. Main thread; the entries live for the run.
class ComponentTypes {
public:
    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "templates hold components");
        ComponentType entry;
        entry.name = std::move(name);
        entry.type = typeid(T);
        entry.add = [](GameObject& object) -> Component* { return object.AddComponent<T>(); };
        entry.record = [](Component& c) -> void* { return static_cast<T*>(&c); };
        if constexpr (Reflected<T>) entry.fields = &T::Fields();
        Add(std::move(entry));
    }
    // The entry for a name, or none.
    static const ComponentType* Find(std::string_view name);
    // The entry for the component's exact type, or none.
    static const ComponentType* Of(const Component& component);
    static void Clear(); // tests

private:
    static void Add(ComponentType entry);
};

} // namespace engine
