#pragma once
#include <string>
#include <variant>
#include <vector>

#include "engine/scene/MessageRegistry.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {

// A fixed argument content gives a call: none (the event's own value goes instead, when it has
// one), a flag, a whole number, a number or a text.
using PersistentArgument = std::variant<std::monostate, bool, int, float, std::string>;

// One call a widget's event makes because content set it up (a template's click list): the method
// its target's type declares under that name (MessageTable, as SendMessage finds it), on one
// component. Calls whose target is gone are skipped. Main thread.
struct PersistentCall {
    ComponentHandle<Component> target;
    std::string methodName;
    PersistentArgument argument;

    // Calls it now with its argument, or `eventValue` when it has none; a method the target does
    // not declare is logged, an exception leaving it is logged and goes no further.
    void Invoke(const MessageArg& eventValue) const;
};

// Every call of the list in order, on a copy (a call may change the list).
void InvokePersistentCalls(std::vector<PersistentCall> calls, const MessageArg& eventValue);

} // namespace engine
