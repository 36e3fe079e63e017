#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class FieldTable;

class RectTransform;

// A scroll view: the content follows the finger inside the viewport (its own rect when no viewport
// is set), keeps moving with inertia after release, and springs back (elastic) or stops (clamped)
// at its edges. Time comes from the frame's unscaled delta, so fixed steps give exact runs. The drag
// and scroll handlers and LateUpdate are virtual for game scroll views that forward or override
// them. Disabling it stops following the finger at once. Main thread.
class ScrollRect : public Component, public IInitializePotentialDragHandler, public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IScrollHandler {
public:
    static const FieldTable& Fields(); // what templates name
    enum class MovementType {
        Unrestricted = 0,
        Elastic = 1,
        Clamped = 2
    };

    ComponentHandle<RectTransform> content;
    ComponentHandle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    UIEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return m_velocity; }
    void SetVelocity(Vector2 v) { m_velocity = v; }
    // 0 = left / bottom, 1 = right / top of the content shown.
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(v, 0); }
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(v, 1); }
    void StopMovement() { m_velocity = {}; }
    bool isDragging() const { return m_dragging; }

    void OnInitializePotentialDrag(PointerEventData* eventData) override;
    void OnBeginDrag(PointerEventData* eventData) override;
    void OnDrag(PointerEventData* eventData) override;
    void OnEndDrag(PointerEventData* eventData) override;
    void OnScroll(PointerEventData* eventData) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

    // The viewport's and the content's bounds in viewport space.
    Rect viewBounds() const;
    Rect contentBounds() const;
    // How far the content must move to sit inside the view if it moved by delta first.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);

private:
    RectTransform* viewRect() const;
    void SetNormalizedAxis(float value, int axis);
    static float RubberDelta(float overStretching, float viewSize);

    Vector2 m_velocity;
    Vector2 m_pointerStartLocal;
    Vector2 m_contentStart;
    Vector2 m_prevPosition;
    bool m_dragging = false;
    bool m_havePrev = false;
    Rect m_prevView, m_prevContent;
};

} // namespace engine
