#pragma once
// The shared frame of the pointer-event listeners: a component on a UI object with one multicast
// callback per pointer event. Each handler raises its callback with (the listener's object, the event
// data as received, none included) and nothing else: no timing, threshold or filtering. The event
// system calls the handlers only on enabled listeners of active objects; code may call them directly
// (a scroll view forwarding its drags, a simulated release), and then they raise even when disabled.
// Main thread.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MulticastCallback.h"

namespace engine {
class PointerEventData;  // the UI event system's pointer event; listeners only pass it on
}

class PointerEventListener : public engine::Component {
public:
    using Callback = engine::MulticastCallback<engine::GameObject*, engine::PointerEventData*>;

    Callback OnClick;
    Callback OnDown;
    Callback OnEnter;
    Callback OnExit;
    Callback OnUp;
    Callback OnDragging;
    Callback OnBeginDragging;
    Callback OnEndDragging;
    Callback OnInitializePotentialDragging;
    // The parameterless click event editable in scenes; raised after OnClick, also when OnClick is empty.
    engine::MulticastCallback<> OnRunaClick;

    virtual void OnPointerClick(engine::PointerEventData* eventData) {
        Raise(OnClick, eventData);
        OnRunaClick.Raise();
    }
    virtual void OnPointerDown(engine::PointerEventData* eventData) { Raise(OnDown, eventData); }
    virtual void OnPointerEnter(engine::PointerEventData* eventData) { Raise(OnEnter, eventData); }
    virtual void OnDrag(engine::PointerEventData* eventData) { Raise(OnDragging, eventData); }
    virtual void OnEndDrag(engine::PointerEventData* eventData) { Raise(OnEndDragging, eventData); }
    virtual void OnBeginDrag(engine::PointerEventData* eventData) { Raise(OnBeginDragging, eventData); }
    virtual void OnInitializePotentialDrag(engine::PointerEventData* eventData) {
        Raise(OnInitializePotentialDragging, eventData);
    }
    virtual void OnPointerExit(engine::PointerEventData* eventData) { Raise(OnExit, eventData); }
    virtual void OnPointerUp(engine::PointerEventData* eventData) { Raise(OnUp, eventData); }

protected:
    // The listener of type T on `go`, added when missing; none without an object.
    template <class T>
    static T* GetOn(engine::GameObject* go) {
        return go == nullptr ? nullptr : go->GetOrAddComponent<T>();
    }

private:
    void Raise(Callback& callback, engine::PointerEventData* eventData) {
        if (!callback.Empty()) callback.Raise(gameObject(), eventData);
    }
};
