/*
 * Runs method calls set up as data, finding each handler by name on its target at the moment of
 * the call. A failing call is logged and contained, so the ones after it in the list still run.
 */
#include "engine/ui/PersistentCall.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

void PersistentCall::Invoke(const MessageArg& eventValue) const {
    Component* c = target.Get();
    // A missing target or empty name is skipped silently; only an unknown name gets a warning.
    if (!c || c->isDestroyed() || methodName.empty()) return;
    const MessageRegistry::Handler* handler = MessageRegistry::FindHandler(*c, methodName);
    if (!handler) {
        LogWarning("UI event: " + c->gameObject()->name() + " has no method " + methodName + " to call");
        return;
    }
    const MessageArg arg = std::visit(
        [&](const auto& fixed) -> MessageArg {
            // decay_t strips the const and reference, without which the comparison with monostate
            // would not match.
            if constexpr (std::is_same_v<std::decay_t<decltype(fixed)>, std::monostate>) return eventValue;
            else return MessageArg(fixed);
        },
        argument);
    try {
        (*handler)(*c, arg);
    } catch (const std::exception& e) {
        LogException("UI event: " + methodName + " on " + c->gameObject()->name() + " failed: " + e.what());
    } catch (...) {
        LogException("UI event: " + methodName + " on " + c->gameObject()->name() + " failed");
    }
}

void InvokePersistentCalls(std::vector<PersistentCall> calls, const MessageArg& eventValue) {
    for (const PersistentCall& call : calls) call.Invoke(eventValue);
}

} // namespace engine
