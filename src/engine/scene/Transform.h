#pragma once
#include <cstddef>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// Placement of an object relative to its parent, and the hierarchy as game code walks it. Every
// object has exactly one; it is created with the object and cannot be removed. Reads walk up the
// parent chain (no caches to go stale). Safe anywhere on the main thread.
class Transform : public Component {
public:
    Vector3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 p) { m_localPosition = p; }
    Quaternion localRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion q) { m_localRotation = q.normalized(); }
    Vector3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { m_localRotation = Quaternion::Euler(e); }
    Vector3 localScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s) { m_localScale = s; }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    // The scale along each axis as the world sees it (exact while no rotated parent skews it).
    Vector3 lossyScale() const;

    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().inverse() * world; }
    Vector3 TransformVector(Vector3 local) const;
    Vector3 InverseTransformVector(Vector3 world) const;
    void Translate(Vector3 delta) { SetLocalPosition(m_localPosition + delta); }
    void Rotate(Vector3 eulerDegrees) { SetLocalRotation(m_localRotation * Quaternion::Euler(eulerDegrees)); }

    // Hierarchy. Children are in sibling order and include inactive ones, and objects destroyed
    // this frame until the destroy flush (isDestroyed tells them apart).
    Transform* parent() const;
    // Keeps the world placement when `worldPositionStays`, else keeps the local values. nullptr
    // moves the object to its scene's root. Refuses (with a log line) to make an object its own
    // descendant or to attach to a destroyed object. Safe inside hooks.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    std::size_t childCount() const;
    Transform* GetChild(std::size_t index) const;
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Direct child by exact name, or a path of names "a/b/c" below this object (inactive included).
    Transform* Find(std::string_view path) const;
    // True for this object itself and its descendants.
    bool IsChildOf(const Transform* ancestor) const;

private:
    friend class Engine;
    Vector3 m_localPosition{0, 0, 0};
    Quaternion m_localRotation = Quaternion::identity();
    Vector3 m_localScale{1, 1, 1};
};

} // namespace engine
