#pragma once
// Drag forwarding from a child to a scroll view: a cell of a bar or a chooser handles drags itself (so the
// scroll view above it would never see them), and these pass the drags on so a vertical swipe that
// starts on a cell still scrolls the list. DragScrollRect stops passing a drag on once the scroll view or
// itself is switched off mid-drag (a drag-out disables the grid), until the next begin-drag; the egg
// shop's dispatcher does the same without a listener; ScrollRectFix passes everything unconditionally.
// Main thread only.
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class ScrollRect;
}
class EventTriggerListener;

class DragScrollRect : public engine::Component,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler,
                       public engine::IPointerClickHandler {
public:
    engine::ComponentHandle<engine::ScrollRect> scrollRect;
    // Optional: a listener that hears the same drags and clicks after the scroll view.
    engine::ComponentHandle<EventTriggerListener> mInETL;
    bool m_DragEnabled = true;

    static const engine::FieldTable& Fields();

    void setScrollRect(engine::ScrollRect* view);

    void OnBeginDrag(engine::PointerEventData* eventData) override;
    void OnDrag(engine::PointerEventData* eventData) override;
    void OnEndDrag(engine::PointerEventData* eventData) override;
    void OnPointerClick(engine::PointerEventData* eventData) override;

protected:
    void Awake() override;
    void Start() override { Awake(); }
};

class ScrollRectEventDispatcher : public engine::Component,
                                  public engine::IBeginDragHandler,
                                  public engine::IDragHandler,
                                  public engine::IEndDragHandler {
public:
    engine::ComponentHandle<engine::ScrollRect> scrollRect;
    bool _dragEnabled = true;

    static const engine::FieldTable& Fields();

    void setScrollRect(engine::ScrollRect* view);

    void OnBeginDrag(engine::PointerEventData* eventData) override;
    void OnDrag(engine::PointerEventData* eventData) override;
    void OnEndDrag(engine::PointerEventData* eventData) override;

protected:
    void Awake() override;
    void Start() override { Awake(); }
};

class ScrollRectFix : public engine::Component,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler,
                      public engine::IScrollHandler {
public:
    engine::ComponentHandle<engine::ScrollRect> mainScroll;

    static const engine::FieldTable& Fields();

    void OnBeginDrag(engine::PointerEventData* eventData) override;
    void OnDrag(engine::PointerEventData* eventData) override;
    void OnEndDrag(engine::PointerEventData* eventData) override;
    void OnScroll(engine::PointerEventData* eventData) override;
};
