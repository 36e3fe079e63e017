/*
 * Passes pointer events that land on a child on to the scroll view it belongs to. A begin-drag
 * arms a flag, drag moves go through while the flag holds and both ends are live, and the first
 * move that finds one end switched off clears it for the rest of that gesture. The end of a drag
 * is forwarded whatever the flag says. DragScrollRect also feeds an optional listener, and
 * ScrollRectFix keeps no flag at all.
 */
#include "economy/DragScrollRect.h"

#include "engine/scene/GameObject.h"
#include "engine/templates/LinkFields.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/EventTriggerListener.h"

namespace {

// Forwarding goes on only while both ends are live: a scroll view switched off mid-drag (the drag-out)
// or a forwarder switched off stops it.
bool BothLive(const engine::ScrollRect* view, const engine::Component& self) {
    // Dereferences view without a test, so callers must have ruled out null first.
    return view->isActiveAndEnabled() && self.isActiveAndEnabled();
}

} // namespace

const engine::FieldTable& DragScrollRect::Fields() {
    using T = DragScrollRect;
    static const engine::FieldTable t =
        engine::FieldTable::Of<T>().Add("scrollRect", &T::scrollRect).Add("mInETL", &T::mInETL);
    return t;
}

void DragScrollRect::Awake() {
    // A view that is already linked wins over the search through the parents. Start repeats this
    // step, so a forwarder put under its view only after Awake still gets a link.
    if (scrollRect.Get() == nullptr) scrollRect = gameObject()->GetComponentInParent<engine::ScrollRect>(true);
}

void DragScrollRect::setScrollRect(engine::ScrollRect* view) { scrollRect = view; }

void DragScrollRect::OnBeginDrag(engine::PointerEventData* eventData) {
    engine::ScrollRect* view = scrollRect.Get();
    if (view == nullptr) return;
    m_DragEnabled = true;
    view->OnBeginDrag(eventData);
    // The listener is looked up after the view has handled the event, so one destroyed by that
    // handling is not called.
    if (EventTriggerListener* listener = mInETL.Get()) listener->OnBeginDrag(eventData);
}

void DragScrollRect::OnDrag(engine::PointerEventData* eventData) {
    engine::ScrollRect* view = scrollRect.Get();
    if (!m_DragEnabled || view == nullptr) return;
    // Clearing the flag is a latch: if both ends come back on during the same gesture, its later
    // moves are still dropped until OnBeginDrag raises the flag.
    if (!BothLive(view, *this)) {
        m_DragEnabled = false;
        return;
    }
    view->OnDrag(eventData);
    if (EventTriggerListener* listener = mInETL.Get()) listener->OnDrag(eventData);
}

void DragScrollRect::OnEndDrag(engine::PointerEventData* eventData) {
    engine::ScrollRect* view = scrollRect.Get();
    if (view == nullptr) return;
    // Sent even after OnDrag has cleared the flag, so a view that got the begin also gets the end.
    view->OnEndDrag(eventData);
    if (EventTriggerListener* listener = mInETL.Get()) listener->OnEndDrag(eventData);
}

void DragScrollRect::OnPointerClick(engine::PointerEventData* eventData) {
    EventTriggerListener* listener = mInETL.Get();
    // The click goes to the listener alone, yet it still needs a linked view.
    if (scrollRect.Get() != nullptr && listener != nullptr) listener->OnPointerClick(eventData);
}

const engine::FieldTable& ScrollRectEventDispatcher::Fields() {
    using T = ScrollRectEventDispatcher;
    static const engine::FieldTable t = engine::FieldTable::Of<T>().Add("scrollRect", &T::scrollRect);
    return t;
}

void ScrollRectEventDispatcher::Awake() {
    if (scrollRect.Get() == nullptr) scrollRect = gameObject()->GetComponentInParent<engine::ScrollRect>(true);
}

void ScrollRectEventDispatcher::setScrollRect(engine::ScrollRect* view) { scrollRect = view; }

void ScrollRectEventDispatcher::OnBeginDrag(engine::PointerEventData* eventData) {
    engine::ScrollRect* view = scrollRect.Get();
    if (view == nullptr) return;
    _dragEnabled = true;
    view->OnBeginDrag(eventData);
}

void ScrollRectEventDispatcher::OnDrag(engine::PointerEventData* eventData) {
    engine::ScrollRect* view = scrollRect.Get();
    if (!_dragEnabled || view == nullptr) return;
    // Same latch as in DragScrollRect::OnDrag, kept in this component's own flag.
    if (!BothLive(view, *this)) {
        _dragEnabled = false;
        return;
    }
    view->OnDrag(eventData);
}

void ScrollRectEventDispatcher::OnEndDrag(engine::PointerEventData* eventData) {
    if (engine::ScrollRect* view = scrollRect.Get()) view->OnEndDrag(eventData);
}

const engine::FieldTable& ScrollRectFix::Fields() {
    using T = ScrollRectFix;
    static const engine::FieldTable t = engine::FieldTable::Of<T>().Add("mainScroll", &T::mainScroll);
    return t;
}

void ScrollRectFix::OnBeginDrag(engine::PointerEventData* eventData) {
    // There is no parent search in this class: while mainScroll is unset, events are dropped
    // silently.
    if (engine::ScrollRect* view = mainScroll.Get()) view->OnBeginDrag(eventData);
}

void ScrollRectFix::OnDrag(engine::PointerEventData* eventData) {
    if (engine::ScrollRect* view = mainScroll.Get()) view->OnDrag(eventData);
}

void ScrollRectFix::OnEndDrag(engine::PointerEventData* eventData) {
    if (engine::ScrollRect* view = mainScroll.Get()) view->OnEndDrag(eventData);
}

void ScrollRectFix::OnScroll(engine::PointerEventData* eventData) {
    if (engine::ScrollRect* view = mainScroll.Get()) view->OnScroll(eventData);
}
