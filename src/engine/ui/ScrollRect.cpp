/*
 * Moves a content rectangle behind a view rectangle by dragging, by wheel and by its own motion
 * each frame. The drag handlers place the content from where pointer and content stood when the
 * drag began, so OnDrag does nothing until OnBeginDrag has succeeded. LateUpdate pulls back
 * overshoot and coasts while no drag is on, samples the velocity while one is, and then reports
 * changes to the listeners. Limits and normalized positions both rest on viewBounds and
 * contentBounds, which are measured in the view's local space.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

namespace {
float& Axis(Vector2& v, int a) { return a == 0 ? v.x : v.y; }
float AxisOf(Vector2 v, int a) { return a == 0 ? v.x : v.y; }
float MinOf(const Rect& r, int a) { return a == 0 ? r.xMin() : r.yMin(); }
float MaxOf(const Rect& r, int a) { return a == 0 ? r.xMax() : r.yMax(); }
float SizeOf(const Rect& r, int a) { return a == 0 ? r.width : r.height; }
} // namespace

// Falls back to this object's own rectangle when no viewport is set, and is null if that is not a
// RectTransform either.
RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

Rect ScrollRect::viewBounds() const {
    RectTransform* v = viewRect();
    return v ? v->rect() : Rect();
}

Rect ScrollRect::contentBounds() const {
    RectTransform* c = content.Get();
    RectTransform* v = viewRect();
    if (!c || !v) return Rect();
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    Matrix4x4 toView = v->worldToLocalMatrix();
    Vector2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    // The box starts inside out, so the first corner sets both ends. Taking all four corners keeps
    // it right for rotated or scaled content.
    Vector2 mx{-mn.x, -mn.y};
    for (auto& w : corners) {
        Vector3 p = toView.MultiplyPoint3x4(w);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // Content smaller than the view counts as view-sized around its pivot, so it rests in place.
    Rect view = viewBounds();
    Vector2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        float excess = SizeOf(view, a) - (AxisOf(mx, a) - AxisOf(mn, a));
        if (excess > 0) {
            // With a view of 100, content of 60 and a pivot of 1, the excess of 40 all goes below
            // the low edge and the high edge stays.
            Axis(mn, a) -= excess * AxisOf(pivot, a);
            Axis(mx, a) += excess * (1 - AxisOf(pivot, a));
        }
    }
    return Rect(mn.x, mn.y, mx.x - mn.x, mx.y - mn.y);
}

// Gives the correction that closes any gap between content and view once the content has moved by
// delta; zero means no gap on an enabled axis.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view = viewBounds(), c = contentBounds();
    bool enabledAxis[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!enabledAxis[a]) continue;
        float mn = MinOf(c, a) + AxisOf(delta, a), mx = MaxOf(c, a) + AxisOf(delta, a);
        float minOffset = MinOf(view, a) - mn, maxOffset = MaxOf(view, a) - mx;
        if (a == 0) {
            // A view starting at 0 and content starting at 10 leave a gap on the left, and the
            // offset is -10. The small tolerance keeps rounding errors from counting as a gap.
            if (minOffset < -0.001f) Axis(offset, a) = minOffset;
            else if (maxOffset > 0.001f) Axis(offset, a) = maxOffset;
        } else {
            if (maxOffset > 0.001f) Axis(offset, a) = maxOffset;
            else if (minOffset < -0.001f) Axis(offset, a) = minOffset;
        }
    }
    return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    float s = overStretching < 0 ? -1.0f : 1.0f;
    // Grows ever more slowly and stays below viewSize: an overshoot of 100 in a view of 100 gives
    // about 35.5.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * s;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 now = c->anchoredPosition();
    // A disabled axis keeps its present value, whatever the drag, wheel or coasting asked for.
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    if (!(position == now)) c->SetAnchoredPosition(position);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData*) { m_velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData* eventData) {
    RectTransform* v = viewRect();
    RectTransform* c = content.Get();
    if (!eventData || !v || !c || !isActiveAndEnabled()) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, eventData->position, eventData->pressEventCamera(),
                                                                  local))
        return;
    m_pointerStartLocal = local;
    // Kept for the whole drag, so each OnDrag starts from the same pair and rounding does not add
    // up.
    m_contentStart = c->anchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData* eventData) {
    RectTransform* v = viewRect();
    RectTransform* c = content.Get();
    if (!m_dragging || !eventData || !v || !c || !isActiveAndEnabled()) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, eventData->position, eventData->pressEventCamera(),
                                                                  local))
        return;
    Vector2 position = m_contentStart + (local - m_pointerStartLocal);
    // The bounds show the content where it stands now, so the offset is asked for the step from
    // there and not for the whole drag.
    Vector2 offset = CalculateOffset(position - c->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect view = viewBounds();
        // The offset has just put the content back at the edge; subtracting the damped part lets
        // it out again. Dragged 100 too far in a view of 100, the offset is -100 and the content
        // rests about 35.5 past the edge.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData*) { m_dragging = false; }

void ScrollRect::OnScroll(PointerEventData* eventData) {
    RectTransform* c = content.Get();
    if (!eventData || !c || !isActiveAndEnabled()) return;
    Vector2 delta = eventData->scrollDelta;
    delta.y *= -1; // wheel up moves the content down into view
    if (vertical && !horizontal) {
        // The stronger direction drives the only open axis, so a sideways wheel also scrolls a
        // vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = c->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may overshoot here; LateUpdate brings it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
    eventData->Use();
}

void ScrollRect::OnDisable() {
    m_dragging = false;
    m_velocity = {};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    if (!m_dragging && dt > 0 && (!(offset == Vector2{}) || !(m_velocity == Vector2{}))) {
        Vector2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && AxisOf(offset, a) != 0) {
                float speed = AxisOf(m_velocity, a);
                float smooth = elasticity;
                // The target is the edge, which is the present position plus the overshoot. The
                // speed goes in as the current velocity and comes out updated, to be stored for
                // the next frame.
                Axis(position, a) = Mathf::SmoothDamp(AxisOf(c->anchoredPosition(), a),
                                                      AxisOf(c->anchoredPosition(), a) + AxisOf(offset, a), speed,
                                                      smooth, std::numeric_limits<float>::infinity(), dt);
                if (std::fabs(speed) < 1) speed = 0;
                Axis(m_velocity, a) = speed;
            } else if (inertia) {
                // The power of dt makes the slowdown independent of the frame rate: at a rate of
                // 0.25, half a second leaves half the velocity, in one frame or in many.
                Axis(m_velocity, a) *= std::pow(decelerationRate, dt);
                if (std::fabs(AxisOf(m_velocity, a)) < 1) Axis(m_velocity, a) = 0;
                Axis(position, a) += AxisOf(m_velocity, a) * dt;
            } else {
                Axis(m_velocity, a) = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // The coasting step may itself have passed an edge, so the new position is checked
            // again.
            offset = CalculateOffset(position - c->anchoredPosition());
            position += offset;
        }
        SetContentAnchoredPosition(position);
    }
    if (m_dragging && inertia && dt > 0) {
        Vector2 now = c->anchoredPosition();
        Vector2 newVelocity = (now - m_prevPosition) / dt;
        // Blending evens out jerky pointer steps: a frame of 0.02 seconds moves the velocity a
        // fifth of the way to the new sample.
        m_velocity = Vector2::Lerp(m_velocity, newVelocity, dt * 10);
    }
    Rect view = viewBounds(), bounds = contentBounds();
    if (!m_havePrev || !(view == m_prevView) || !(bounds == m_prevContent) || !(c->anchoredPosition() == m_prevPosition)) {
        // The first pass only records the state, so listeners hear nothing until something changes
        // after it.
        if (m_havePrev) onValueChanged.Invoke(normalizedPosition());
        m_havePrev = true;
        m_prevView = view;
        m_prevContent = bounds;
    }
    // Read after the listeners have run, so a move they make does not count as drag velocity in
    // the next frame.
    m_prevPosition = c->anchoredPosition();
}

float ScrollRect::horizontalNormalizedPosition() const {
    Rect view = viewBounds(), c = contentBounds();
    // With nothing hidden the division below would be by about zero, so the answer is just one end
    // or the other.
    if (c.width <= view.width + 1e-4f) return view.xMin() > c.xMin() ? 1.0f : 0.0f;
    return (view.xMin() - c.xMin()) / (c.width - view.width);
}

float ScrollRect::verticalNormalizedPosition() const {
    Rect view = viewBounds(), c = contentBounds();
    if (c.height <= view.height + 1e-4f) return view.yMin() > c.yMin() ? 1.0f : 0.0f;
    // 0 shows the bottom of the content and 1 the top. A view of 100 starting at 0 over content of
    // 300 starting at -50 gives 50 / 200 = 0.25.
    return (view.yMin() - c.yMin()) / (c.height - view.height);
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalizedAxis(v.x, 0);
    SetNormalizedAxis(v.y, 1);
}

void ScrollRect::SetNormalizedAxis(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c) return;
    Rect view = viewBounds(), bounds = contentBounds();
    float hidden = SizeOf(bounds, axis) - SizeOf(view, axis);
    // The getters turned round: with 200 units hidden and a view starting at 0, a value of 0.25
    // puts the content's low edge at -50.
    float wantedMin = MinOf(view, axis) - value * hidden;
    float delta = wantedMin - MinOf(bounds, axis);
    if (std::fabs(delta) > 0.01f) {
        Vector2 p = c->anchoredPosition();
        Axis(p, axis) += delta;
        // Set directly, so this also moves an axis that is disabled for the user.
        c->SetAnchoredPosition(p);
        // Otherwise leftover coasting would carry the content away from the place asked for.
        Axis(m_velocity, axis) = 0;
    }
}

} // namespace engine
