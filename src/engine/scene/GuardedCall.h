#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace engine {

class Component;
class Engine;

// The one path for every call from the engine into game code outside the frame hooks: UI event
// handlers, contact receivers, tween and animation callbacks, listeners and invokes.
//
// While a receiver's call runs its hook counter is raised, so a DestroyImmediate of the receiver
// (or of its object) inside the call frees nothing before the call returns: the receiver is marked
// at once and freed by the destroy flush. An exception leaving the call is logged with the
// receiver's type, its object's name and `what` as its origin, and goes no further, so the rest of
// the batch goes on. A null receiver (a plain function listener) only gets the exception guard.
// Main thread only; calls may nest.
class ReceiverCall {
public:
    explicit ReceiverCall(Component* receiver);
    ~ReceiverCall();
    ReceiverCall(const ReceiverCall&) = delete;
    ReceiverCall& operator=(const ReceiverCall&) = delete;

private:
    Component* m_receiver;
};

// A type's readable name ("engine::Button"), as logs show it.
std::string TypeName(const std::type_info& type);

// Logs an exception that left a call into `receiver` (or into a plain listener when null).
void ReportCallException(const Component* receiver, std::string_view what, const char* message);

// Runs f() as a guarded call into `receiver`; false when it threw.
template <class F>
bool GuardedCall(Component* receiver, std::string_view what, F&& f) {
    ReceiverCall scope(receiver);
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception& e) {
        ReportCallException(receiver, what, e.what());
    } catch (...) {
        ReportCallException(receiver, what, "unknown exception");
    }
    return false;
}

// A batch that hands out pointers to several objects at once (a contact batch, the tween stage, a
// gesture's events). While one is open, DestroyImmediate of any object frees nothing: the object is
// marked at once and freed by the destroy flush, so whatever the batch still holds stays readable.
// Main thread only; batches may nest. Without a running engine it does nothing.
class CallBatch {
public:
    CallBatch();
    ~CallBatch();
    CallBatch(const CallBatch&) = delete;
    CallBatch& operator=(const CallBatch&) = delete;

private:
    Engine* m_engine;
};

} // namespace engine
