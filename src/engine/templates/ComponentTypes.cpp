/*
 * Keeps one process-wide list of component types, which Add fills and which Find and Of search
 * from front to back, by name or by type.
 */
#include "engine/templates/ComponentTypes.h"

#include <memory>
#include <vector>

namespace engine {

namespace {
// Each entry has its own allocation, so pointers from Find and Of survive growth of the list;
// Clear ends them.
std::vector<std::unique_ptr<ComponentType>>& Entries() {
    static std::vector<std::unique_ptr<ComponentType>> entries;
    return entries;
}
} // namespace

void ComponentTypes::Add(ComponentType entry) {
    for (auto& e : Entries()) {
        if (e->name == entry.name) {
            *e = std::move(entry);
            return;
        }
    }
    Entries().push_back(std::make_unique<ComponentType>(std::move(entry)));
}

const ComponentType* ComponentTypes::Find(std::string_view name) {
    for (auto& e : Entries())
        if (e->name == name) return e.get();
    return nullptr;
}

const ComponentType* ComponentTypes::Of(const Component& component) {
    // An object of a derived class does not match its base's entry.
    const std::type_index type = typeid(component);
    for (auto& e : Entries())
        if (e->type == type) return e.get();
    return nullptr;
}

void ComponentTypes::Clear() { Entries().clear(); }

} // namespace engine
