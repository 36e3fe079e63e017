#pragma once
// The UI toolkit's pointer-event listener: EventTriggerListener::Get(go)->OnClick.Add(...).
#include "foundation/PointerEventListener.h"

class EventTriggerListener : public PointerEventListener {
public:
    using VoidDelegate1 = std::function<void(engine::GameObject* go, engine::PointerEventData* eventData)>;

    // The listener on `go`, added when missing (an existing one keeps its callbacks); none for none.
    static EventTriggerListener* Get(engine::GameObject* go) { return GetOn<EventTriggerListener>(go); }
};
