/*
 * Finds or adds an object's listener, so repeated calls for one object share a single listener and
 * its subscribers.
 */
#include "shell/CustomEventTriggerListener.h"

namespace Custom {

EventTriggerListener* EventTriggerListener::Get(engine::GameObject* go) {
    if (go == nullptr) return nullptr;
    if (auto* existing = go->GetComponent<EventTriggerListener>()) return existing;
    auto* listener = go->AddComponent<EventTriggerListener>();
    listener->OnRunaClick.Clear();
    return listener;
}

} // namespace Custom
