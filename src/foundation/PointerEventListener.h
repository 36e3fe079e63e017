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
#include "engine/ui/EventHandlers.h"

class PointerEventListener : public engine::Component,
                             public engine::IPointerClickHandler,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler,
                             public engine::IPointerEnterHandler,
                             public engine::IPointerExitHandler,
                             public engine::IInitializePotentialDragHandler,
                             public engine::IBeginDragHandler,
                             public engine::IDragHandler,
                             public engine::IEndDragHandler {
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

    void OnPointerClick(engine::PointerEventData* eventData) override {
        Raise(OnClick, eventData);
        OnRunaClick.Raise();
    }
    void OnPointerDown(engine::PointerEventData* eventData) override { Raise(OnDown, eventData); }
    void OnPointerEnter(engine::PointerEventData* eventData) override { Raise(OnEnter, eventData); }
    void OnDrag(engine::PointerEventData* eventData) override { Raise(OnDragging, eventData); }
    void OnEndDrag(engine::PointerEventData* eventData) override { Raise(OnEndDragging, eventData); }
    void OnBeginDrag(engine::PointerEventData* eventData) override { Raise(OnBeginDragging, eventData); }
    void OnInitializePotentialDrag(engine::PointerEventData* eventData) override {
        Raise(OnInitializePotentialDragging, eventData);
    }
    void OnPointerExit(engine::PointerEventData* eventData) override { Raise(OnExit, eventData); }
    void OnPointerUp(engine::PointerEventData* eventData) override { Raise(OnUp, eventData); }

protected:
    // The listener of type T on `go`, added when missing; none without an object.
    template <class T>
    static T* GetOn(engine::GameObject* go) {
        return go == nullptr ? nullptr : go->GetOrAddComponent<T>();
    }

private:
    void Raise(Callback& callback, engine::PointerEventData* eventData) {
        if (!callback.empty()) callback.Raise(gameObject(), eventData);
    }
};
