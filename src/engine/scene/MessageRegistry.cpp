/*
 * Stores named message handlers and task factories in two separate tables of the same shape, and
 * finds the one that fits a component's dynamic type. Registration fills a list per name; lookup
 * scans that list once per type and name, then answers from a cache until the next registration
 * clears it.
 */
#include "engine/scene/MessageRegistry.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
namespace {

template <class F>
struct Table {
    struct Entry {
        std::type_index type;
        MessageRegistry::Matches matches;
        // Held by pointer so that the function's address survives growth of the list; callers and
        // the cache keep that address.
        std::unique_ptr<F> fn;
    };
    std::map<std::string, std::vector<Entry>, std::less<>> byName;
    std::map<std::pair<std::type_index, std::string>, const F*> cache;

    void Add(std::string name, std::type_index type, MessageRegistry::Matches matches, F fn) {
        auto& list = byName[name];
        for (auto& e : list) {
            // Registering the same type and name again replaces the function in place, so pointers
            // already given out see the new one.
            if (e.type == type) {
                *e.fn = std::move(fn);
                cache.clear();
                return;
            }
        }
        list.push_back(Entry{type, matches, std::make_unique<F>(std::move(fn))});
        cache.clear();
    }

    const F* Find(const Component& c, std::string_view name) {
        std::type_index type = typeid(c);
        auto key = std::make_pair(type, std::string(name));
        if (auto it = cache.find(key); it != cache.end()) return it->second;
        const F* found = nullptr;
        if (auto it = byName.find(name); it != byName.end()) {
            // The most derived declaration wins: the exact type, else the latest matching base.
            for (auto& e : it->second) {
                if (e.type == type) {
                    found = e.fn.get();
                    break;
                }
                // No break here: a later match overrides an earlier one. If Base and then Derived
                // registered the name, a subclass of Derived without its own entry gets Derived's,
                // so bases should register first.
                if (e.matches(c)) found = e.fn.get();
            }
        }
        // Misses are cached as null too, which spares repeated scans for components that don't
        // handle the name.
        cache.emplace(std::move(key), found);
        return found;
    }
};

Table<MessageRegistry::Handler>& Handlers() {
    static Table<MessageRegistry::Handler> t;
    return t;
}
Table<MessageRegistry::TaskFactory>& Tasks() {
    static Table<MessageRegistry::TaskFactory> t;
    return t;
}

} // namespace

const MessageRegistry::Handler* MessageRegistry::FindHandler(const Component& c, std::string_view name) {
    return Handlers().Find(c, name);
}
const MessageRegistry::TaskFactory* MessageRegistry::FindTask(const Component& c, std::string_view name) {
    return Tasks().Find(c, name);
}
void MessageRegistry::AddHandler(std::string name, std::type_index type, Matches matches, Handler handler) {
    Handlers().Add(std::move(name), type, matches, std::move(handler));
}
void MessageRegistry::AddTask(std::string name, std::type_index type, Matches matches, TaskFactory factory) {
    Tasks().Add(std::move(name), type, matches, std::move(factory));
}

} // namespace engine
