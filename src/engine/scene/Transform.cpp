/*
 * Derives world placement on demand by walking the parent chain, using the local position,
 * rotation and scale as the stored state. World setters go the other way: they convert the value
 * into the parent's space and store the local result, so they depend on the inverse conversions.
 * Hierarchy queries and edits go through the owning GameObject, whose parent link and sibling list
 * are the real structure. SetParent joins the two halves by reading world values before the move
 * and writing them back after it.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// A zero divisor gives 0 instead of infinity or NaN, so a flattened axis cannot spoil later math:
// (4, 6, 2) by (2, 0, 1) gives (2, 0, 2).
Vector3 SafeDivide(Vector3 a, Vector3 b) {
    auto d = [](float x, float y) { return y != 0.0f ? x / y : 0.0f; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

} // namespace

Transform* Transform::parent() const {
    GameObject* p = gameObject()->parent();
    return p ? p->transform() : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    // Each level scales, then rotates, then moves, going outward. With scale 2, no rotation,
    // position (3, 0, 0) and no parent, (1, 0, 0) becomes (5, 0, 0).
    for (const Transform* t = this; t; t = t->parent())
        p = t->m_localPosition + t->m_localRotation * Vector3::Scale(t->m_localScale, p);
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Transform* p = parent();
    // The recursion undoes the outermost ancestor first. Each level then removes position,
    // rotation and scale, the reverse of TransformPoint, so (5, 0, 0) in that example returns to
    // (1, 0, 0).
    Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    return SafeDivide(m_localRotation.inverse() * (inParent - m_localPosition), m_localScale);
}

Vector3 Transform::TransformVector(Vector3 local) const {
    Vector3 v = local;
    for (const Transform* t = this; t; t = t->parent()) v = t->m_localRotation * Vector3::Scale(t->m_localScale, v);
    return v;
}

Vector3 Transform::InverseTransformVector(Vector3 world) const {
    Transform* p = parent();
    Vector3 inParent = p ? p->InverseTransformVector(world) : world;
    return SafeDivide(m_localRotation.inverse() * inParent, m_localScale);
}

Vector3 Transform::position() const {
    Transform* p = parent();
    // The conversion starts at the parent because the local position is already in the parent's
    // space; this object's own rotation and scale do not affect it.
    return p ? p->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vector3 world) {
    Transform* p = parent();
    m_localPosition = p ? p->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    Quaternion q = m_localRotation;
    for (const Transform* t = parent(); t; t = t->parent()) q = t->m_localRotation * q;
    return q;
}

void Transform::SetRotation(Quaternion world) {
    Transform* p = parent();
    // Normalizing keeps rounding errors from building up when rotations are set repeatedly.
    m_localRotation = (p ? p->rotation().inverse() * world : world).normalized();
}

Vector3 Transform::lossyScale() const {
    Vector3 s = m_localScale;
    for (const Transform* t = parent(); t; t = t->parent()) s = Vector3::Scale(t->m_localScale, s);
    return s;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    // Parent matrices are multiplied on the left, so a point meets the local transform first and
    // the root's last.
    Matrix4x4 m = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
    for (const Transform* t = parent(); t; t = t->parent())
        m = Matrix4x4::TRS(t->m_localPosition, t->m_localRotation, t->m_localScale) * m;
    return m;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return const_cast<Transform*>(t);
}

std::size_t Transform::childCount() const { return gameObject()->childCount(); }

Transform* Transform::GetChild(std::size_t index) const {
    GameObject* c = gameObject()->GetChild(index);
    return c ? c->transform() : nullptr;
}


int Transform::siblingIndex() const {
    GameObject* o = gameObject();
    auto* list = o->SiblingList();
    if (!list) return 0;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == o) return int(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* o = gameObject();
    auto* list = o->SiblingList();
    if (!list || list->empty()) return;
    int from = siblingIndex();
    // Out-of-range indices land on the nearest end, which is how SetAsLastSibling can pass a huge
    // number.
    int to = std::clamp(index, 0, int(list->size()) - 1);
    if (from == to) return;
    auto owned = std::move((*list)[std::size_t(from)]);
    list->erase(list->begin() + from);
    // `to` is the final position, counted after the removal: moving A from 0 to 2 in A B C D
    // leaves B C D, then gives B C A D.
    list->insert(list->begin() + to, std::move(owned));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        // The last name leaves an empty path, which ends the loop. A path that is empty from the
        // start returns this object.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (std::size_t i = 0; i < t->childCount() && !next; ++i)
            if (t->GetChild(i)->gameObject()->name() == name) next = t->GetChild(i);
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    if (!ancestor) return false;
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* o = gameObject();
    if (o->m_doomed) return;
    GameObject* target = newParent ? newParent->gameObject() : nullptr;
    if (target == o->m_parent) return;
    if (target && target->m_doomed) {
        LogError("Cannot attach '" + o->name() + "' to an object that is being destroyed");
        return;
    }
    // IsChildOf counts the object itself, so this also refuses parenting an object to itself.
    if (newParent && newParent->IsChildOf(this)) {
        LogError("Cannot make '" + o->name() + "' a child of its own descendant '" + target->name() + "'");
        return;
    }
    // World values must be read before MoveUnder, because afterwards the parent chain gives
    // different ones.
    Vector3 p = position();
    Quaternion q = rotation();
    Vector3 s = lossyScale();
    o->MoveUnder(target);
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(q);
        Transform* np = parent();
        // Dividing by the new parent's scale keeps the world scale: 6 under a parent of 2 becomes
        // 3 locally. An axis the parent scales to zero becomes 0.
        m_localScale = np ? SafeDivide(s, np->lossyScale()) : s;
    }
    o->RefreshActivity();
}

} // namespace engine
