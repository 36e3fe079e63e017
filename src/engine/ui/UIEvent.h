#pragma once
#include <functional>

#include "engine/scene/MulticastCallback.h"
#include "engine/ui/PersistentCall.h"

namespace engine {

// A widget's event (a button's click, a slider's change): listeners in the order added, changes
// during an invoke apply from the next one. Calls content set up (`persistentCalls`, from a
// template) run first, with the event's value when they have no argument of their own. Main
// thread; safe inside listeners.
template <class... Args>
class UIEvent {
public:
    using Id = typename MulticastCallback<Args...>::Id;

    Id AddListener(std::function<void(Args...)> fn) { return m_callback.Add(std::move(fn)); }
    // With a key that RemoveListener(key) finds again (the subscriber, usually).
    Id AddListener(const void* key, std::function<void(Args...)> fn) { return m_callback.Add(key, std::move(fn)); }
    template <class T>
    Id AddListener(T* component, void (T::*method)(Args...)) { return m_callback.Add(component, method); }
    bool RemoveListener(Id id) { return m_callback.Remove(id); }
    bool RemoveListener(const void* key) { return m_callback.Remove(key); }
    template <class T>
    bool RemoveListener(T* component, void (T::*method)(Args...)) { return m_callback.Remove(component, method); }
    void RemoveAllListeners() { m_callback.Clear(); }
    std::size_t listenerCount() const { return m_callback.count(); }
    void Invoke(Args... args) {
        if (!persistentCalls.empty()) InvokePersistentCalls(persistentCalls, EventValue(args...));
        m_callback.Raise(args...);
    }

    std::vector<PersistentCall> persistentCalls;

private:
    static MessageArg EventValue() { return {}; }
    template <class First, class... Rest>
    static MessageArg EventValue(const First& value, const Rest&...) {
        return MessageArg(value);
    }
    MulticastCallback<Args...> m_callback;
};

} // namespace engine
