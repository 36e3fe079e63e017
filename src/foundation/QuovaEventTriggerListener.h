#pragma once
// The base library's pointer-event listener, used by the common panels and the press-feedback click.
#include "engine/ui/Graphic.h"
#include "foundation/PointerEventListener.h"

namespace Quova::MODULE {

class EventTriggerListener : public PointerEventListener {
public:
    using Handler = std::function<void(engine::GameObject*, engine::PointerEventData*)>;

    // The listener on `go`, added when missing (an existing one keeps its callbacks); none for none.
    static EventTriggerListener* Get(engine::GameObject* go) { return GetOn<EventTriggerListener>(go); }

    // Replaces the down and up callbacks whole (either may be empty).
    void SetCommonClick(Handler down, Handler up) {
        OnDown.Clear();
        OnUp.Clear();
        if (down) OnDown.Add(std::move(down));
        if (up) OnUp.Add(std::move(up));
    }

    // Destroys the listener on `go`, if it has one.
    static void Remove(engine::GameObject* go) {
        if (go == nullptr) return;
        if (auto* listener = go->GetComponent<EventTriggerListener>()) engine::GameObject::Destroy(listener);
    }
    static void Remove(std::nullptr_t) {}
    // Destroys the listener on the graphic's object, if it has one.
    static void Remove(engine::Graphic* graphic) {
        if (graphic != nullptr) Remove(graphic->gameObject());
    }
};

} // namespace Quova::MODULE
