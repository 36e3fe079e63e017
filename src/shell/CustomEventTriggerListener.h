#pragma once
// The game's own pointer-event listener for UI objects and sprites the event system reaches. Besides
// raising its events it marks, for the whole game, which listener object the finger is pressing, so the
// room's touch router leaves a touch alone while a UI element is held. The marker is set and cleared
// before the matching event is raised, so a subscriber already sees the new state. Main thread only.
#include "engine/scene/ObjectHandle.h"
#include "foundation/PointerEventListener.h"

namespace Custom {

class EventTriggerListener : public PointerEventListener {
public:
    using VoidDelegate1 = std::function<void(engine::GameObject* go, engine::PointerEventData* eventData)>;

    // The listener on go; added when missing, with an empty OnRunaClick. An existing one is answered as it
    // is. None for none.
    static EventTriggerListener* Get(engine::GameObject* go);

    // The object whose listener last got a pointer-down and not yet the matching up or exit; none when that
    // object is gone.
    static engine::GameObject* currentSelectedGameObject() { return s_selected.Get(); }
    static void SetCurrentSelectedGameObject(engine::GameObject* go) {
        s_selected = go ? go->handle() : engine::ObjectHandle();
    }

    void OnPointerDown(engine::PointerEventData* eventData) override {
        SetCurrentSelectedGameObject(gameObject());
        PointerEventListener::OnPointerDown(eventData);
    }
    void OnPointerUp(engine::PointerEventData* eventData) override {
        SetCurrentSelectedGameObject(nullptr);
        PointerEventListener::OnPointerUp(eventData);
    }
    void OnPointerExit(engine::PointerEventData* eventData) override {
        SetCurrentSelectedGameObject(nullptr);
        PointerEventListener::OnPointerExit(eventData);
    }

private:
    // A handle, not a pointer: the pressed object may be destroyed while held.
    static inline engine::ObjectHandle s_selected;
};

} // namespace Custom
