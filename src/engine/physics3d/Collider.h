#pragma once
#include <vector>

#include "engine/physics3d/PhysicsDefs3D.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {

class FieldTable;

class Rigidbody;

struct PhysicMaterial {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
};

// A template names a material by its values.
template <>
struct FieldCodec<PhysicMaterial> {
    static void Write(const PhysicMaterial& v, Json& out) {
        detail::WriteFloatMembers(out, {{"dynamicFriction", v.dynamicFriction}, {"staticFriction", v.staticFriction}, {"bounciness", v.bounciness}});
    }
    static bool Read(const Json& in, PhysicMaterial& v) {
        return detail::ReadFloatMembers(in, {{"dynamicFriction", &v.dynamicFriction}, {"staticFriction", &v.staticFriction}, {"bounciness", &v.bounciness}});
    }
};

// A shape in the 3D world. On an object with a Rigidbody (or below one) it moves with that body;
// otherwise it is static and follows its transform. Enabled and active: in the world; otherwise not.
class Collider : public Component {
public:
    static const FieldTable& Fields(); // what templates name
    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);
    PhysicMaterial material() const { return m_material; }
    void SetMaterial(PhysicMaterial material);
    // The body this collider moves with, or null.
    Rigidbody* attachedRigidbody() const;
    // The nearest point on the collider (boxes and spheres; others answer their centre).
    Vector3 ClosestPoint(Vector3 point) const;

    Collider3DHandle worldHandle() const { return m_world; }
    // Engine side: puts the collider into the world again (its body or shape changed).
    void Rebuild();
    // Engine side: follows transform, scale and layer changes before a fixed step.
    void SyncBeforeStep();

protected:
    void OnEnable() override;
    void OnDisable() override;
    // The shape in the collider's own units; the base applies scale, offset and the rest.
    virtual void FillShape(ColliderDef3D& def) const = 0;
    // False while there is nothing to put into the world yet (a mesh collider before its mesh).
    virtual bool hasShape() const { return true; }
    // Shape values changed: update the world.
    void ShapeChanged();

private:
    ColliderDef3D MakeDef(Rigidbody* body) const;
    void Remove();

    bool m_isTrigger = false;
    PhysicMaterial m_material;
    Collider3DHandle m_world;
    ComponentHandle<Rigidbody> m_body;
    Vector3 m_lastPosition, m_lastScale, m_lastOffset;
    Quaternion m_lastRotation;
    int m_lastLayer = 0;
};

class SphereCollider : public Collider {
public:
    static const FieldTable& Fields(); // what templates name
    Vector3 center() const { return m_center; }
    void SetCenter(Vector3 c) {
        m_center = c;
        ShapeChanged();
    }
    float radius() const { return m_radius; }
    void SetRadius(float r) {
        m_radius = r;
        ShapeChanged();
    }

protected:
    void FillShape(ColliderDef3D& def) const override;

private:
    Vector3 m_center;
    float m_radius = 0.5f;
};

class BoxCollider : public Collider {
public:
    static const FieldTable& Fields(); // what templates name
    Vector3 center() const { return m_center; }
    void SetCenter(Vector3 c) {
        m_center = c;
        ShapeChanged();
    }
    Vector3 size() const { return m_size; }
    void SetSize(Vector3 s) {
        m_size = s;
        ShapeChanged();
    }

protected:
    void FillShape(ColliderDef3D& def) const override;

private:
    Vector3 m_center;
    Vector3 m_size{1, 1, 1};
};

class CapsuleCollider : public Collider {
public:
    static const FieldTable& Fields(); // what templates name
    Vector3 center() const { return m_center; }
    void SetCenter(Vector3 c) {
        m_center = c;
        ShapeChanged();
    }
    float radius() const { return m_radius; }
    void SetRadius(float r) {
        m_radius = r;
        ShapeChanged();
    }
    float height() const { return m_height; }
    void SetHeight(float h) {
        m_height = h;
        ShapeChanged();
    }
    int direction() const { return m_direction; }
    void SetDirection(int d) {
        m_direction = d;
        ShapeChanged();
    }

protected:
    void FillShape(ColliderDef3D& def) const override;

private:
    Vector3 m_center;
    float m_radius = 0.5f, m_height = 2.0f;
    int m_direction = 1;
};

// Triangles for ray hits with texture coordinates (the painting pages cast onto meshes).
class MeshCollider : public Collider {
public:
    static const FieldTable& Fields(); // what templates name
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles, std::vector<Vector2> uvs = {});
    const std::vector<Vector3>& vertices() const { return m_vertices; }
    const std::vector<int>& triangles() const { return m_triangles; }
    const std::vector<Vector2>& uvs() const { return m_uvs; }
    // Convex: collides as the hull of the vertices, and ray hits on it carry no texture coordinate.
    bool convex() const { return m_convex; }
    void SetConvex(bool convex);

protected:
    void FillShape(ColliderDef3D& def) const override;
    bool hasShape() const override { return m_convex ? !m_vertices.empty() : m_triangles.size() >= 3; }

private:
    bool m_convex = false;
    std::vector<Vector3> m_vertices;
    std::vector<int> m_triangles;
    std::vector<Vector2> m_uvs;
};

} // namespace engine
