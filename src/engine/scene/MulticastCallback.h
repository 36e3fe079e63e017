#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/MutableList.h"
#include "engine/scene/GuardedCall.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {

// A list of listeners raised in the order they were added (a C#-style event). Changes made while a
// raise runs apply from the next raise: a listener added then is not called by it, one removed then
// is still called by it — unless it is bound to a component that has been destroyed meanwhile,
// which is never called again and is dropped. Raising an empty list does nothing. Each listener is
// a guarded call (GuardedCall.h): one bound to a component is not freed while it runs, and an
// exception a listener throws is logged and the other listeners are still called. Main thread only.
template <class... Args>
class MulticastCallback {
public:
    using Fn = std::function<void(Args...)>;
    using Id = std::uint64_t;

    // A listener removed later by its id.
    Id Add(Fn fn) { return Push(Key{}, std::move(fn), ComponentId{}); }
    // A listener that "remove the last match" finds again by `key` (e.g. the subscribing object).
    Id Add(const void* key, Fn fn) { return Push(Key{key, {}}, std::move(fn), ComponentId{}); }
    // A component method; skipped and dropped once the component is destroyed.
    template <class T>
    Id Add(T* component, void (T::*method)(Args...)) {
        ComponentId owner;
        if constexpr (std::is_base_of_v<Component, T>) owner = component->id();
        return Push(
            MakeKey(component, method), [component, method](Args... a) { (component->*method)(a...); }, owner);
    }

    bool Remove(Id id) {
        return m_list.RemoveLastIf([id](const Entry& e) { return e.id == id; });
    }
    // Removes the most recently added listener with this key or this component method.
    bool Remove(const void* key) {
        Key k{key, {}};
        return m_list.RemoveLastIf([&](const Entry& e) { return e.key == k; });
    }
    template <class T>
    bool Remove(T* component, void (T::*method)(Args...)) {
        Key k = MakeKey(component, method);
        return m_list.RemoveLastIf([&](const Entry& e) { return e.key == k; });
    }
    // Replaces every listener by this one (a field assigned whole); an empty fn clears.
    void Set(Fn fn) {
        Clear();
        if (fn) Add(std::move(fn));
    }
    void Clear() { m_list.Clear(); }
    bool empty() const { return m_list.empty(); }
    std::size_t count() const { return m_list.size(); }

    // Calls every listener present when the raise begins. Listeners may add, remove, clear or raise
    // again (nested raises see the list as it is then).
    void Raise(Args... args) {
        std::vector<std::pair<std::shared_ptr<Fn>, ComponentId>> snapshot;
        bool dead = false;
        m_list.ForEach([&](Entry& e) {
            if (!e.owner.isNone() && !ResolveComponent(e.owner)) {
                dead = true;
                return;
            }
            snapshot.emplace_back(e.fn, e.owner);
        });
        if (dead) m_list.RemoveIf([](const Entry& e) { return !e.owner.isNone() && !ResolveComponent(e.owner); });
        for (auto& entry : snapshot) { // not a structured binding: the call below captures it (Clang 14)
            const std::shared_ptr<Fn>& fn = entry.first;
            const ComponentId& owner = entry.second;
            Component* receiver = owner.isNone() ? nullptr : ResolveComponent(owner);
            if (!owner.isNone() && !receiver) continue;
            GuardedCall(receiver, "a listener", [&] { (*fn)(args...); });
        }
    }
    void operator()(Args... args) { Raise(args...); }

private:
    struct Key {
        const void* object = nullptr;
        std::string method; // bytes of the member pointer; empty for plain keys
        bool operator==(const Key& o) const { return object && object == o.object && method == o.method; }
    };
    struct Entry {
        Id id;
        Key key;
        std::shared_ptr<Fn> fn;
        ComponentId owner;
    };
    template <class T, class M>
    static Key MakeKey(T* object, M method) {
        std::string bytes(sizeof(M), '\0');
        std::memcpy(bytes.data(), &method, sizeof(M));
        return Key{object, std::move(bytes)};
    }
    Id Push(Key key, Fn fn, ComponentId owner) {
        Id id = ++m_nextId;
        m_list.Add(Entry{id, std::move(key), std::make_shared<Fn>(std::move(fn)), owner});
        return id;
    }

    MutableList<Entry> m_list;
    Id m_nextId = 0;
};

} // namespace engine
