#pragma once
#include <vector>

#include "engine/physics2d/PhysicsDefs2D.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {

class FieldTable;

class Rigidbody2D;

struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0.0f;
};

// A template names a material by its values.
template <>
struct FieldCodec<PhysicsMaterial2D> {
    static void Write(const PhysicsMaterial2D& v, Json& out) {
        detail::WriteFloatMembers(out, {{"friction", v.friction}, {"bounciness", v.bounciness}});
    }
    static bool Read(const Json& in, PhysicsMaterial2D& v) {
        return detail::ReadFloatMembers(in, {{"friction", &v.friction}, {"bounciness", &v.bounciness}});
    }
};

// A shape in the 2D world. With a Rigidbody2D on its object or above it, it moves with that body;
// otherwise it is static and follows its transform. One collider may stand on several shapes (a
// concave outline is cut into convex pieces); queries and messages always name the collider.
class Collider2D : public Component {
public:
    // Its shapes go with it, whether or not its hooks ever ran.
    ~Collider2D() override;
    static const FieldTable& Fields(); // what templates name
    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);
    Vector2 offset() const { return m_offset; }
    void SetOffset(Vector2 offset);
    PhysicsMaterial2D sharedMaterial() const { return m_material; }
    void SetSharedMaterial(PhysicsMaterial2D material);
    Rigidbody2D* attachedRigidbody() const;
    // World bounds of the collider's shapes (zero size when it is not in the world).
    Rect bounds() const;
    bool OverlapPoint(Vector2 point) const;

    const std::vector<Collider2DHandle>& worldHandles() const { return m_shapes; }
    void Rebuild();
    void SyncBeforeStep();

protected:
    void OnEnable() override;
    void OnDisable() override;
    // The collider's shapes in its own units (before scale and offset); several for cut outlines.
    virtual std::vector<ColliderDef2D> MakeShapes() const = 0;
    void ShapeChanged() {
        if (!m_shapes.empty() || isActiveAndEnabled()) Rebuild();
    }

private:
    void Remove();

    bool m_isTrigger = false;
    Vector2 m_offset;
    PhysicsMaterial2D m_material;
    std::vector<Collider2DHandle> m_shapes;
    ComponentHandle<Rigidbody2D> m_body;
    Vector3 m_lastPosition, m_lastScale;
    float m_lastAngle = 0;
    Vector2 m_lastOffset;
    int m_lastLayer = 0;
};

class BoxCollider2D : public Collider2D {
public:
    static const FieldTable& Fields(); // what templates name
    Vector2 size() const { return m_size; }
    void SetSize(Vector2 s) {
        m_size = s;
        ShapeChanged();
    }

protected:
    std::vector<ColliderDef2D> MakeShapes() const override;

private:
    Vector2 m_size{1, 1};
};

class CircleCollider2D : public Collider2D {
public:
    static const FieldTable& Fields(); // what templates name
    float radius() const { return m_radius; }
    void SetRadius(float r) {
        m_radius = r;
        ShapeChanged();
    }

protected:
    std::vector<ColliderDef2D> MakeShapes() const override;

private:
    float m_radius = 0.5f;
};

// Any simple outline; concave ones are cut into convex pieces of at most eight corners.
class PolygonCollider2D : public Collider2D {
public:
    static const FieldTable& Fields(); // what templates name
    const std::vector<Vector2>& points() const { return m_points; }
    void SetPoints(std::vector<Vector2> points) {
        m_points = std::move(points);
        ShapeChanged();
    }

protected:
    std::vector<ColliderDef2D> MakeShapes() const override;

private:
    std::vector<Vector2> m_points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

class EdgeCollider2D : public Collider2D {
public:
    static const FieldTable& Fields(); // what templates name
    const std::vector<Vector2>& points() const { return m_points; }
    void SetPoints(std::vector<Vector2> points) {
        m_points = std::move(points);
        ShapeChanged();
    }

protected:
    std::vector<ColliderDef2D> MakeShapes() const override;

private:
    std::vector<Vector2> m_points{{-0.5f, 0}, {0.5f, 0}};
};

// Ear clipping of a simple polygon into triangles (indices into `outline`), either winding.
std::vector<int> TriangulateOutline(const std::vector<Vector2>& outline);

} // namespace engine
