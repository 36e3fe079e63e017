#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Transform.h"

namespace engine {

class FieldTable;

// The placement of a UI element inside its parent's rectangle: anchors (fractions of the parent
// rect), a pivot (fraction of its own rect), a position relative to the anchors and a size on top of
// the anchored span. The rectangle is computed from the parent chain on every read, so widths are
// right the moment they are asked for (a Start reading them sees the resolved layout). The local
// position is kept in step with the anchored position; code that moves the Transform directly
// moves the anchored position with it. Main thread; every operation is safe inside hooks.
class RectTransform : public Transform {
public:
    static const FieldTable& Fields(); // what templates name
    enum class Axis {
        Horizontal = 0,
        Vertical = 1
    };

    Vector2 anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 v);
    Vector2 pivot() const { return m_pivot; }
    // Keeps the anchored position, so the rect moves around its new pivot point.
    void SetPivot(Vector2 v);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 v);
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 v);
    // The lower-left and upper-right corners relative to the anchors' lower-left and upper-right.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);
    // Size along one axis, keeping anchors (a span of anchors subtracts the parent's share).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in local space (the pivot is the origin).
    Rect rect() const;
    // The parent's rect, or an empty rect at the origin when the parent is not a RectTransform.
    Rect parentRect() const;
    // World-space corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    void GetLocalCorners(Vector3 corners[4]) const;

    // Places this element and every RectTransform below it from their anchored positions (the
    // canvases call it each frame and when the screen changes).
    void ResolveLayout();

protected:
    void Awake() override;

private:
    Vector2 anchorReference() const; // the parent-space point the anchored position is measured from
    // The same from a parent rect already known: a layout pass hands each element its parent's rect
    // instead of every element working out the whole chain above it again.
    Vector2 AnchorReferenceIn(const Rect& parent) const;
    Rect RectIn(const Rect& parent) const;
    void Adopt() const; // take over a direct SetLocalPosition or a new parent
    void Apply(Vector2 anchored); // local position from an anchored position
    void ApplyIn(Vector2 anchored, const Rect& parentRect);
    void ApplyChildren();
    void ApplyChildrenWithin(const Rect& own);
    void ResolveWithin(const Rect& parentRect);

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100, 100};
    // The reference point and parent the local position was last placed against.
    mutable Vector2 m_appliedReference;
    mutable const Transform* m_appliedParent = nullptr;
    mutable bool m_placed = false;
};

} // namespace engine
