/*
 * Turns touches, mouse hover and scrolling into calls on the UI's event handlers. Process is the
 * frame's entry: it handles hover first, then takes each touch through a fresh raycast and on to
 * press, drag or release, then releases vanished fingers and finally sends the scroll. A finger's
 * event data lives in m_pointers from its press to its release, and the steps pass their state
 * along in it. Handlers may destroy objects or disable this component, so targets are looked up
 * again and the component is checked again after handlers have run.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <set>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
// How many finished gestures keep their event data, so that pointers handed to handlers stay
// readable for a while after the release.
constexpr std::size_t kKeptGestures = 32;

// Topmost first: across raycasters by camera depth (overlay canvases over every camera) and their
// priorities, then sorting layer, sorting order, draw depth within one canvas, distance.
bool HitBefore(const RaycastResult& a, const RaycastResult& b) {
    BaseRaycaster* ma = a.module.Get();
    BaseRaycaster* mb = b.module.Get();
    // Raycasters are compared when both still exist and differ; otherwise the order rests on the
    // values stored in the hits.
    if (ma != mb && ma && mb) {
        auto ca = ma->eventCamera(), cb = mb->eventCamera();
        // A raycaster without an event camera belongs to an overlay, which is painted over the
        // cameras' pictures, so its hits come first.
        if (ca.has_value() != cb.has_value()) return !ca.has_value();
        if (ca && cb && ca->depth != cb->depth) return ca->depth > cb->depth;
        if (ma->sortOrderPriority() != mb->sortOrderPriority()) return ma->sortOrderPriority() > mb->sortOrderPriority();
        if (ma->renderOrderPriority() != mb->renderOrderPriority())
            return ma->renderOrderPriority() > mb->renderOrderPriority();
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Draw depths count within one canvas, so they say nothing between hits of different
    // raycasters.
    if (ma == mb && a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}

std::optional<RenderCamera> CameraOf(const RaycastResult& r) {
    BaseRaycaster* m = r.module.Get();
    return m ? m->eventCamera() : std::nullopt;
}
} // namespace

EventSystem* EventSystem::Current() {
    auto* s = UISystem::Current();
    return s ? s->currentEventSystem() : nullptr;
}

void EventSystem::OnEnable() {
    if (auto* s = UISystem::Current()) s->Register(this);
}

void EventSystem::OnDisable() {
    // UI input is off: gestures in flight are dropped without further events.
    for (auto& [id, d] : m_pointers) Retire(d);
    // The data has moved to the finished list by now, so a handler that disables this component in
    // the middle of a gesture can go on reading its event.
    m_pointers.clear();
    m_lastHit.clear();
    m_hoverData.reset();
    if (auto* s = UISystem::Current()) s->Unregister(this);
}

// Replaces the contents of results with the hits of all registered raycasters, topmost first;
// without a UI system it is left empty.
void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    auto* s = UISystem::Current();
    if (!s) return;
    for (BaseRaycaster* r : s->raycasters()) r->Raycast(eventData, results);
    std::stable_sort(results.begin(), results.end(), HitBefore);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    PointerEventData d;
    d.position = screenPoint;
    std::vector<RaycastResult> out;
    RaycastAll(d, out);
    return out;
}

PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it == m_pointers.end() ? nullptr : it->second.get();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // A negative id means the mouse and casts a ray right now. A finger is answered from its last
    // raycast in Process, and is false once it has been released.
    if (pointerId < 0) {
        Vector3 m = Input::mousePosition();
        return !RaycastAll(Vector2(m.x, m.y)).empty();
    }
    auto it = m_lastHit.find(pointerId);
    return it != m_lastHit.end() && it->second;
}

void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData* eventData) {
    if (m_selecting) return; // a select handler selecting again would loop
    if (ObjectHandle(go) == m_selected) return;
    m_selecting = true;
    BaseEventData local;
    BaseEventData* data = eventData ? eventData : &local;
    GameObject* old = m_selected.Get();
    ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    // Deselect handlers still see the old object as selected, while select handlers already see
    // the new one.
    m_selected = ObjectHandle(go);
    ExecuteEvents::Execute<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(data); });
    m_selecting = false;
}

void EventSystem::UpdateRaycast(PointerEventData& d) const {
    std::vector<RaycastResult> results;
    RaycastAll(d, results);
    // A miss stores an empty result, so the previous frame's hit does not linger as the target.
    d.pointerCurrentRaycast = results.empty() ? RaycastResult{} : results.front();
}

void EventSystem::Retire(DataPtr d) {
    m_finished.push_back(std::move(d));
    while (m_finished.size() > kKeptGestures) m_finished.pop_front();
}

// Moves the hover from the old target to the new one, sending exits from the old target upward and
// then enters from the new one upward. Going from button A to button B in the same panel exits A
// and enters B, while the panel gets neither event. A null target exits everything hovered.
void EventSystem::ExitAndEnter(PointerEventData& d, GameObject* newEnter) {
    auto sendExit = [&](GameObject* go) {
        ExecuteEvents::Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(&d); });
    };
    // With no old target to climb from, the hovered list is the record of what still needs an
    // exit.
    if (!newEnter || !d.pointerEnter()) {
        // The list is moved out first, so handlers see it empty and cannot disturb the loop by
        // changing it.
        std::vector<ObjectHandle> hovered = std::move(d.hovered);
        d.hovered.clear();
        for (auto& h : hovered) sendExit(h.Get());
        if (!newEnter) {
            d.SetPointerEnter(nullptr);
            return;
        }
    }
    if (d.pointerEnter() == newEnter) return;
    // Objects above both the old and new target stay entered.
    std::set<GameObject*> newChain;
    for (GameObject* t = newEnter; t; t = t->parent()) newChain.insert(t);
    GameObject* common = nullptr;
    for (GameObject* t = d.pointerEnter(); t; t = t->parent())
        if (newChain.count(t)) {
            common = t;
            break;
        }
    for (GameObject* t = d.pointerEnter(); t && t != common; t = t->parent()) {
        ObjectHandle h(t);
        // The object leaves the hovered list before its exit handler runs, so the handler sees the
        // list without it.
        d.hovered.erase(std::remove(d.hovered.begin(), d.hovered.end(), h), d.hovered.end());
        sendExit(t);
    }
    // The new target and its camera are stored before the enter handlers run, because those read
    // them from the event.
    d.SetPointerEnter(newEnter);
    d.SetEnterEventCamera(CameraOf(d.pointerCurrentRaycast));
    ObjectHandle enterHandle(newEnter);
    for (GameObject* t = newEnter; t && t != common; t = t->parent()) {
        d.hovered.emplace_back(t);
        ExecuteEvents::Execute<IPointerEnterHandler>(t, [&](IPointerEnterHandler& h) { h.OnPointerEnter(&d); });
        if (!enterHandle.Get()) break; // an enter handler destroyed the target
    }
}

// Starts a gesture on whatever the raycast hit: resets the click and drag state, settles selection
// and hover, sends the down event, then fixes the press and drag targets used until the release.
void EventSystem::Press(PointerEventData& d) {
    GameObject* over = d.pointerCurrentRaycast.gameObject();
    d.eligibleForClick = true;
    d.delta = {0, 0};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    d.SetPressEventCamera(CameraOf(d.pointerCurrentRaycast));
    // Pressing anywhere but on the selected object clears the selection. The press itself selects
    // nothing; that is left to the handlers.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != currentSelectedGameObject())
        SetSelectedGameObject(nullptr, &d);
    if (d.pointerEnter() != over) ExitAndEnter(d, over);

    ObjectHandle overHandle(over);
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(&d); });
    // A down handler may have destroyed the object, so the pointer is read again from its handle.
    over = overHandle.Get();
    // Something that handles clicks but not downs still has to become the press target, or Release
    // would find nothing to click.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    d.SetPointerPress(pressed);
    d.SetRawPointerPress(over);
    d.clickTime = Time::unscaledTime();
    d.clickCount = 1;
    // The drag target is chosen at the press and kept, so a drag goes on reaching it after the
    // finger has left it.
    d.SetPointerDrag(ExecuteEvents::GetEventHandler<IDragHandler>(over));
    if (GameObject* drag = d.pointerDrag())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(&d); });
}

void EventSystem::Drag(PointerEventData& d) {
    if (!d.isPointerMoving() || !d.pointerDrag()) return;
    if (!d.dragging) {
        float t = float(pixelDragThreshold);
        // Squared lengths are compared. With a threshold of 10, a finger 6 and 7 pixels away gives
        // 85 against 100 and waits; at 6 and 8 it gives 100 and the drag begins.
        if (d.useDragThreshold && (d.pressPosition - d.position).sqrMagnitude() < t * t) return;
        ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag(), [&](IBeginDragHandler& h) { h.OnBeginDrag(&d); });
        d.dragging = true;
    }
    // A drag taken over by something else (a scroll view under a button) ends the press.
    if (d.pointerPress() != d.pointerDrag()) {
        // The up event goes out now and the press target is cleared, so Release has no press left
        // to finish or click.
        ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress(), [&](IPointerUpHandler& h) { h.OnPointerUp(&d); });
        d.eligibleForClick = false;
        d.SetPointerPress(nullptr);
        d.SetRawPointerPress(nullptr);
    }
    ExecuteEvents::Execute<IDragHandler>(d.pointerDrag(), [&](IDragHandler& h) { h.OnDrag(&d); });
}

// Ends a gesture in a fixed order: end of drag, up, click, then the exits. The targets are cleared
// after the click, so handlers can still read them.
void EventSystem::Release(PointerEventData& d) {
    GameObject* over = d.pointerCurrentRaycast.gameObject();
    ObjectHandle overHandle(over);
    if (d.dragging && d.pointerDrag())
        ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag(), [&](IEndDragHandler& h) { h.OnEndDrag(&d); });
    ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress(), [&](IPointerUpHandler& h) { h.OnPointerUp(&d); });
    // Looked up after the end and up handlers, which may have destroyed the object under the
    // finger.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(overHandle.Get());
    // A click needs the finger to lift over the object that took the press. A drag handled by that
    // same object does not cancel it.
    if (d.pointerPress() && d.pointerPress() == clickHandler && d.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(d.pointerPress(),
                                                     [&](IPointerClickHandler& h) { h.OnPointerClick(&d); });
    d.eligibleForClick = false;
    d.SetPointerPress(nullptr);
    d.SetRawPointerPress(nullptr);
    d.SetPointerDrag(nullptr);
    d.dragging = false;
    // A lifted finger hovers over nothing, so everything it had entered gets its exit.
    ExitAndEnter(d, nullptr);
}

void EventSystem::ProcessHover(bool fingersDown) {
    auto* input = InputSystem::Current();
    std::optional<Vector2> at = input ? input->mouseHoverPosition() : std::nullopt;
    if (!at || fingersDown) {
        // Fingers suspend the mouse hover: what it had entered is exited, but the data is kept
        // while the mouse still has a position.
        if (m_hoverData && m_hoverData->pointerEnter()) ExitAndEnter(*m_hoverData, nullptr);
        if (!at) m_hoverData.reset();
        return;
    }
    if (!m_hoverData) {
        m_hoverData = std::make_shared<PointerEventData>();
        m_hoverData->pointerId = -1;
        // Starting at the current position makes the first delta zero instead of a jump from the
        // origin.
        m_hoverData->position = *at;
    }
    // This copy keeps the data alive if an enter or exit handler disables the component, which
    // resets m_hoverData.
    DataPtr d = m_hoverData;
    d->Reset();
    d->delta = *at - d->position;
    d->position = *at;
    UpdateRaycast(*d);
    ExitAndEnter(*d, d->pointerCurrentRaycast.gameObject());
}

void EventSystem::Process() {
    // A gesture walks raw chains of objects (enter and exit paths, press targets) between handler
    // calls; nothing a handler destroys at once is freed before the frame's flush.
    CallBatch batch;
    // A handler may destroy this component, so the handle is asked before any member is touched
    // again.
    ComponentHandle<EventSystem> self(this);
    // Tracked pointers count as fingers too, since one may have vanished from the touches without
    // having been released yet.
    ProcessHover(!Input::touches().empty() || !m_pointers.empty());
    if (!self.Get() || !isActiveAndEnabled()) return; // an enter or exit handler turned UI input off
    std::set<int> seen;
    for (const Touch& t : Input::touches()) {
        bool pressed = t.phase == TouchPhase::Began;
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        seen.insert(t.fingerId);
        auto it = m_pointers.find(t.fingerId);
        if (pressed) {
            if (it != m_pointers.end()) Retire(it->second);
            auto d = std::make_shared<PointerEventData>();
            d->pointerId = t.fingerId;
            d->position = t.position;
            it = m_pointers.insert_or_assign(t.fingerId, d).first;
        } else if (it == m_pointers.end()) {
            continue; // went down while UI input was off: not ours
        }
        // Holding a share keeps the data alive when a handler disables the component and the map
        // is cleared.
        DataPtr d = it->second;
        d->Reset();
        d->delta = pressed ? Vector2{} : t.position - d->position;
        d->position = t.position;
        d->scrollDelta = {};
        UpdateRaycast(*d);
        // Recorded before the handlers run, so IsPointerOverGameObject answers them for this
        // frame.
        m_lastHit[t.fingerId] = d->pointerCurrentRaycast.isValid();
        if (pressed) Press(*d);
        if (released) {
            Release(*d);
        } else {
            ExitAndEnter(*d, d->pointerCurrentRaycast.gameObject());
            Drag(*d);
        }
        if (!self.Get() || !isActiveAndEnabled()) return; // a handler turned UI input off
        if (released) {
            // Erased by id, because a handler that turned the component off and on again would
            // have cleared the map and left the iterator invalid.
            m_pointers.erase(t.fingerId);
            m_lastHit.erase(t.fingerId);
            Retire(d);
        }
    }
    // A finger that vanished without ending is released where it was last seen.
    for (auto it = m_pointers.begin(); it != m_pointers.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        DataPtr d = it->second;
        it = m_pointers.erase(it);
        m_lastHit.erase(d->pointerId);
        d->delta = {};
        // The finger has not moved, but the UI under it may have, so the release uses a fresh hit.
        UpdateRaycast(*d);
        Release(*d);
        Retire(d);
        if (!self.Get() || !isActiveAndEnabled()) return;
    }
    ProcessScroll();
}

void EventSystem::ProcessScroll() {
    Vector2 scroll = Input::mouseScrollDelta();
    if (scroll.sqrMagnitude() == 0) return;
    // Each scroll gets fresh data, held in a member so it stays readable after the call until the
    // next scroll replaces it.
    m_scrollData = std::make_shared<PointerEventData>();
    Vector3 m = Input::mousePosition();
    m_scrollData->pointerId = -1;
    m_scrollData->position = {m.x, m.y};
    m_scrollData->scrollDelta = scroll;
    UpdateRaycast(*m_scrollData);
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(m_scrollData->pointerCurrentRaycast.gameObject(),
                                                    [&](IScrollHandler& h) { h.OnScroll(m_scrollData.get()); });
}

} // namespace engine
