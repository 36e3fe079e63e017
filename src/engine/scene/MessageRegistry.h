#pragma once
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "engine/core/Log.h"
#include "engine/task/Task.h"

namespace engine {

class Component;

// Whether a message nobody handles is an error worth a log line.
enum class SendMessageOptions {
    RequireReceiver,
    DontRequireReceiver
};

// The optional argument of a message or a task started by name: empty, or any copyable value
// (an object handle, a string, a list). Handlers that take a typed argument get a log line and no
// call when the value has another type.
using MessageArg = std::any;

// Named handlers per component type: the table SendMessage, BroadcastMessage, Invoke and
// StartCoroutine-by-name look names up in. A component type lists its names once:
//
//     static void DeclareMessages(MessageTable<Pet>& t) {
//         t.On("OnNotifyInitialize", &Pet::OnNotifyInitialize);
//         t.Coroutine("InitPress", &Pet::InitPress);
//     }
//
// The engine reads the table the first time the type is added to an object; derived types find
// their bases' names (the most derived registration of a name wins). Main thread only.
class MessageRegistry {
public:
    using Handler = std::function<void(Component&, const MessageArg&)>;
    using TaskFactory = std::function<Task(Component&, const MessageArg&)>;
    using Matches = bool (*)(const Component&);

    // The handler of `name` for this component's type, or nullptr. Pointers stay valid for the run.
    static const Handler* FindHandler(const Component& c, std::string_view name);
    static const TaskFactory* FindTask(const Component& c, std::string_view name);

    static void AddHandler(std::string name, std::type_index type, Matches matches, Handler handler);
    static void AddTask(std::string name, std::type_index type, Matches matches, TaskFactory factory);
};

template <class T>
class MessageTable {
public:
    void On(std::string name, void (T::*method)()) {
        MessageRegistry::AddHandler(std::move(name), typeid(T), &Is,
                                    [method](Component& c, const MessageArg&) { (static_cast<T&>(c).*method)(); });
    }
    void On(std::string name, void (T::*method)(const MessageArg&)) {
        MessageRegistry::AddHandler(std::move(name), typeid(T), &Is,
                                    [method](Component& c, const MessageArg& a) { (static_cast<T&>(c).*method)(a); });
    }
    template <class A>
    requires(!std::is_same_v<std::decay_t<A>, MessageArg>) void On(std::string name, void (T::*method)(A)) {
        std::string copy = name;
        MessageRegistry::AddHandler(std::move(name), typeid(T), &Is, [method, copy](Component& c, const MessageArg& a) {
            using V = std::decay_t<A>;
            if (const V* v = std::any_cast<V>(&a)) {
                (static_cast<T&>(c).*method)(*v);
            } else {
                LogError("Message " + copy + " was sent with an argument of the wrong type");
            }
        });
    }
    void Coroutine(std::string name, Task (T::*method)()) {
        MessageRegistry::AddTask(std::move(name), typeid(T), &Is,
                                 [method](Component& c, const MessageArg&) { return (static_cast<T&>(c).*method)(); });
    }
    template <class A>
    void Coroutine(std::string name, Task (T::*method)(A)) {
        std::string copy = name;
        MessageRegistry::AddTask(std::move(name), typeid(T), &Is, [method, copy](Component& c, const MessageArg& a) -> Task {
            using V = std::decay_t<A>;
            if (const V* v = std::any_cast<V>(&a)) return (static_cast<T&>(c).*method)(*v);
            LogError("Task " + copy + " was started with an argument of the wrong type");
            return Task();
        });
    }

private:
    static bool Is(const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }
};

namespace detail {
template <class X>
X MessageTableClass(void (*)(MessageTable<X>&));

template <class T>
concept DeclaresMessages = requires { MessageTableClass(&T::DeclareMessages); };

// Reads T's message table once per declaring class.
template <class T>
void EnsureMessagesDeclared() {
    if constexpr (DeclaresMessages<T>) {
        using X = decltype(MessageTableClass(&T::DeclareMessages));
        static const bool once = [] {
            MessageTable<X> table;
            X::DeclareMessages(table);
            return true;
        }();
        (void)once;
    }
}
} // namespace detail

} // namespace engine
