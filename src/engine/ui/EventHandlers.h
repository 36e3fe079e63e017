#pragma once

namespace engine {

class BaseEventData;
class PointerEventData;

// What a component implements to receive UI events: derive from the interfaces (next to
// Component) and override the methods. The event system calls them only on enabled components of
// active objects; code may call them directly too. The data pointer is owned by the event system
// and stays readable after the call.
class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};

class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(PointerEventData* eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(PointerEventData* eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData* eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData* eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData* eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData* eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData* eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData* eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData* eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
public:
    virtual void OnScroll(PointerEventData* eventData) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSelect(BaseEventData* eventData) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDeselect(BaseEventData* eventData) = 0;
};

// Every pointer event in one base, for components that want them all (the game's listeners).
class EventTrigger : public IPointerEnterHandler, public IPointerExitHandler, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler, public IInitializePotentialDragHandler, public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IScrollHandler, public ISelectHandler {
public:
    void OnPointerEnter(PointerEventData*) override {}
    void OnPointerExit(PointerEventData*) override {}
    void OnPointerDown(PointerEventData*) override {}
    void OnPointerUp(PointerEventData*) override {}
    void OnPointerClick(PointerEventData*) override {}
    void OnInitializePotentialDrag(PointerEventData*) override {}
    void OnBeginDrag(PointerEventData*) override {}
    void OnDrag(PointerEventData*) override {}
    void OnEndDrag(PointerEventData*) override {}
    void OnScroll(PointerEventData*) override {}
    void OnSelect(BaseEventData*) override {}
};

} // namespace engine
