#include "engine/ui/RectTransform.h"

namespace engine {

void RectTransform::Awake() {
    // Placed before it woke (a template sets its fields first): that placement stands.
    if (m_placed) return;
    // A new UI element takes its local position as its anchored position, so an object made at
    // the parent's origin starts exactly at its anchors.
    m_appliedParent = parent();
    m_appliedReference = {0, 0};
    m_placed = true;
    Apply(anchoredPosition());
}

Rect RectTransform::parentRect() const {
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
    return Rect();
}

Rect RectTransform::rect() const { return RectIn(parentRect()); }

Rect RectTransform::RectIn(const Rect& pr) const {
    Vector2 size{pr.width * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x,
                 pr.height * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y};
    return Rect(-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y);
}

Vector2 RectTransform::anchorReference() const { return AnchorReferenceIn(parentRect()); }

Vector2 RectTransform::AnchorReferenceIn(const Rect& pr) const {
    Vector2 a{m_anchorMin.x + (m_anchorMax.x - m_anchorMin.x) * m_pivot.x,
              m_anchorMin.y + (m_anchorMax.y - m_anchorMin.y) * m_pivot.y};
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::Adopt() const {
    if (m_placed && m_appliedParent == parent()) return;
    // Reparented: the local position stays, measured from the new anchors. Never placed (a
    // template setting fields before Awake): the local position is the anchored position, as
    // Awake would take it.
    m_appliedReference = m_placed ? anchorReference() : Vector2{0, 0};
    m_appliedParent = parent();
    m_placed = true;
}

Vector2 RectTransform::anchoredPosition() const {
    Adopt();
    Vector3 lp = localPosition();
    return Vector2(lp.x, lp.y) - m_appliedReference;
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

void RectTransform::Apply(Vector2 anchored) { ApplyIn(anchored, parentRect()); }

void RectTransform::ApplyIn(Vector2 anchored, const Rect& parentRect) {
    m_appliedParent = parent();
    m_appliedReference = AnchorReferenceIn(parentRect);
    m_placed = true;
    Vector3 lp = localPosition();
    SetLocalPosition({m_appliedReference.x + anchored.x, m_appliedReference.y + anchored.y, lp.z});
}

void RectTransform::ApplyChildren() { ApplyChildrenWithin(rect()); }

// Each element is handed its parent's rect instead of working out the whole chain above it again:
// the same sums on the same values, once per element.
void RectTransform::ApplyChildrenWithin(const Rect& own) {
    for (std::size_t i = 0; i < childCount(); ++i)
        if (auto* c = dynamic_cast<RectTransform*>(GetChild(i))) c->ResolveWithin(own);
}

void RectTransform::ResolveLayout() { ResolveWithin(parentRect()); }

void RectTransform::ResolveWithin(const Rect& parentRect) {
    ApplyIn(anchoredPosition(), parentRect);
    ApplyChildrenWithin(RectIn(parentRect));
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Adopt();
    Apply(v);
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    SetAnchoredPosition({v.x, v.y});
    Vector3 lp = localPosition();
    SetLocalPosition({lp.x, lp.y, v.z});
}

void RectTransform::SetAnchorMin(Vector2 v) {
    Vector2 a = anchoredPosition();
    m_anchorMin = v;
    Apply(a);
    ApplyChildren();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    Vector2 a = anchoredPosition();
    m_anchorMax = v;
    Apply(a);
    ApplyChildren();
}

void RectTransform::SetPivot(Vector2 v) {
    Vector2 a = anchoredPosition();
    m_pivot = v;
    Apply(a);
    ApplyChildren();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    Vector2 a = anchoredPosition();
    m_sizeDelta = v;
    Apply(a); // a span of anchors moves the reference point with the pivot
    ApplyChildren();
}

Vector2 RectTransform::offsetMin() const {
    Vector2 a = anchoredPosition();
    return {a.x - m_sizeDelta.x * m_pivot.x, a.y - m_sizeDelta.y * m_pivot.y};
}

Vector2 RectTransform::offsetMax() const {
    Vector2 a = anchoredPosition();
    return {a.x + m_sizeDelta.x * (1 - m_pivot.x), a.y + m_sizeDelta.y * (1 - m_pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 d = v - offsetMin();
    Vector2 a = anchoredPosition();
    m_sizeDelta -= d;
    Apply({a.x + d.x * (1 - m_pivot.x), a.y + d.y * (1 - m_pivot.y)});
    ApplyChildren();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 d = v - offsetMax();
    Vector2 a = anchoredPosition();
    m_sizeDelta += d;
    Apply({a.x + d.x * m_pivot.x, a.y + d.y * m_pivot.y});
    ApplyChildren();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect pr = parentRect();
    Vector2 s = m_sizeDelta;
    if (axis == Axis::Horizontal)
        s.x = size - pr.width * (m_anchorMax.x - m_anchorMin.x);
    else
        s.y = size - pr.height * (m_anchorMax.y - m_anchorMin.y);
    SetSizeDelta(s);
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0};
    corners[1] = {r.xMin(), r.yMax(), 0};
    corners[2] = {r.xMax(), r.yMax(), 0};
    corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    Matrix4x4 m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint3x4(corners[i]);
}

} // namespace engine
