/*
 * Turns pointer positions into a clamped value and shows it through the anchors of the fill and
 * handle rects. A press or drag goes from FollowPointer to SetNormalizedValue and on to Set, which
 * every change of the value passes through. Set stores, updates the visuals, then notifies, so a
 * listener reads the new value with the rects already moved.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Slider::SetMinValue(float v) {
    m_min = v;
    Set(m_value, true);
}

void Slider::SetMaxValue(float v) {
    m_max = v;
    Set(m_value, true);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

// Swapped limits still work because both signs cancel: min 10, max 0 and value 7.5 give -2.5 / -10
// = 0.25.
float Slider::normalizedValue() const {
    // An empty range has no position to show; returning 0 avoids dividing by zero.
    if (std::fabs(m_max - m_min) < 1e-6f) return 0;
    return Mathf::Clamp01((m_value - m_min) / (m_max - m_min));
}

void Slider::SetNormalizedValue(float v) { SetValue(m_min + (m_max - m_min) * Mathf::Clamp01(v)); }

void Slider::Set(float v, bool notify) {
    float lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != m_value;
    m_value = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = (direction == Direction::BottomToTop || direction == Direction::TopToBottom) ? 1 : 0;
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        // RightToLeft at t = 0.25 gives anchors from x = 0.75 to 1, filling the right quarter.
        if (reverse) (axis ? mn.y : mn.x) = 1 - t;
        else (axis ? mx.y : mx.x) = t;
        fill->SetAnchorMin(mn);
        fill->SetAnchorMax(mx);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        float at = reverse ? 1 - t : t;
        (axis ? mn.y : mn.x) = at;
        (axis ? mx.y : mx.x) = at;
        handle->SetAnchorMin(mn);
        handle->SetAnchorMax(mx);
    }
}

void Slider::FollowPointer(PointerEventData& eventData) {
    RectTransform* area = rectTransform();
    if (RectTransform* fill = fillRect.Get())
        if (auto* parent = dynamic_cast<RectTransform*>(fill->parent())) area = parent;
    if (!area) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, eventData.pressEventCamera(),
                                                                  local))
        return;
    Rect r = area->rect();
    int axis = (direction == Direction::BottomToTop || direction == Direction::TopToBottom) ? 1 : 0;
    float size = axis ? r.height : r.width;
    if (size <= 0) return;
    float t = axis ? (local.y - r.y) / size : (local.x - r.x) / size;
    // A pointer 50 units into a 200-wide RightToLeft area gives 0.25, flipped to 0.75.
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData* eventData) {
    Selectable::OnPointerDown(eventData);
    // The base returns nothing, so the check is repeated to keep a refused press from moving the
    // value.
    if (isInteractable() && eventData) FollowPointer(*eventData);
}

void Slider::OnPointerUp(PointerEventData* eventData) { Selectable::OnPointerUp(eventData); }

void Slider::OnInitializePotentialDrag(PointerEventData* eventData) {
    if (eventData) eventData->useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData* eventData) {
    if (isInteractable() && eventData) FollowPointer(*eventData);
}

} // namespace engine
