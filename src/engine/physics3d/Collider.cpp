/*
 * Keeps each collider component's counterpart in the 3D physics world in step with the component.
 * Enabling builds a definition from the shape, transform, layer and nearest accepted parent body
 * and hands it to the world; disabling takes it out. Setters funnel into ShapeChanged, which swaps
 * the definition, while SyncBeforeStep compares the transform with the values stored at the last
 * sync and pushes only what changed. An empty world handle means the collider is not in the world,
 * and nearly every path tests it first.
 */
#include "engine/physics3d/Collider.h"

#include <algorithm>

#include "engine/physics3d/PhysicsModule3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const { return m_world.isNone() ? nullptr : m_body.Get(); }

ColliderDef3D Collider::MakeDef(Rigidbody* body) const {
    ColliderDef3D def;
    FillShape(def); // shape, centre and sizes in the collider's own units
    Vector3 scale = transform()->lossyScale();
    def.scale = scale;
    Vector3 localCenter = def.center;
    if (body) {
        // Offset from the body's origin, in the body's frame, in world units (bodies carry no scale).
        Vector3 world = transform()->TransformPoint(localCenter);
        // With an unrotated body at (10, 0, 0) and a collider centre at world (12, 1, 0), the
        // offset is (2, 1, 0).
        def.center = body->transform()->rotation().inverse() * (world - body->transform()->position());
    } else {
        // The pose set for a static collider has no scale, so the scale goes into the offset here:
        // centre (1, 0, 0) under scale (2, 1, 1) becomes (2, 0, 0).
        def.center = Vector3::Scale(localCenter, scale);
    }
    def.isTrigger = m_isTrigger;
    def.friction = m_material.dynamicFriction;
    def.bounciness = m_material.bounciness;
    def.layer = gameObject()->layer();
    // Queries and contact events carry this key back, and it is resolved to the component through
    // its id, so a destroyed collider resolves to null.
    def.userKey = id().Pack();
    return def;
}

void Collider::Rebuild() {
    auto* module = PhysicsModule3D::Current();
    if (!module) return;
    // Must come before m_world is overwritten, or the old shape would stay in the world with no
    // handle to destroy it. It also covers the early return below.
    Remove();
    if (!isActiveAndEnabled() || !hasShape()) return;
    Rigidbody* body = gameObject()->GetComponentInParent<Rigidbody>(false);
    // A body that refuses colliders counts as no body, so the collider becomes static.
    if (body && !body->acceptsColliders()) body = nullptr;
    m_body = body;
    m_world = module->world().CreateCollider(body ? body->worldHandle() : Body3DHandle{}, MakeDef(body));
    // The definition holds no position or rotation of the object, so a static collider gets them
    // separately.
    if (!body) module->world().SetColliderPose(m_world, transform()->position(), transform()->rotation());
    // Starting values for SyncBeforeStep, so that the next step reacts only to later changes.
    m_lastPosition = transform()->position();
    m_lastRotation = transform()->rotation();
    m_lastScale = transform()->lossyScale();
    m_lastLayer = gameObject()->layer();
    m_lastOffset = body ? body->transform()->InverseTransformPoint(transform()->position()) : Vector3{};
    // Safe to repeat on every rebuild, since tracking ignores an id it already holds. Remove does
    // not untrack; SyncBeforeStep skips colliders without a world handle.
    module->Track(this);
}

void Collider::Remove() {
    auto* module = PhysicsModule3D::Current();
    if (!module || m_world.isNone()) return;
    module->world().DestroyCollider(m_world); // queues exits for what it touched
    m_world = {};
    m_body = {};
}

void Collider::OnEnable() { Rebuild(); }

void Collider::OnDisable() { Remove(); }

void Collider::ShapeChanged() {
    auto* module = PhysicsModule3D::Current();
    if (!module) return;
    // A collider that had no shape when enabled enters the world here, such as a mesh collider
    // given its mesh later.
    if (m_world.isNone()) {
        if (isActiveAndEnabled() && hasShape()) Rebuild();
        return;
    }
    if (!hasShape()) {
        Remove();
        return;
    }
    // The handle that SetShape answers replaces the stored one, so copies taken earlier through
    // worldHandle should not be kept across a shape change.
    m_world = module->world().SetShape(m_world, MakeDef(m_body.Get()));
}

void Collider::SetIsTrigger(bool trigger) {
    if (m_isTrigger == trigger) return;
    m_isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetMaterial(PhysicMaterial material) {
    m_material = material;
    ShapeChanged();
}

Vector3 Collider::ClosestPoint(Vector3 point) const {
    auto* module = PhysicsModule3D::Current();
    // Outside the world there is no shape to ask, so the object's own position is the answer.
    return module && !m_world.isNone() ? module->world().ClosestPoint(m_world, point) : transform()->position();
}

void Collider::SyncBeforeStep() {
    auto* module = PhysicsModule3D::Current();
    if (!module || m_world.isNone()) return;
    Rigidbody* body = m_body.Get();
    // A handle that was set but no longer resolves means the body was destroyed, unlike an empty
    // one, which marks a static collider. Rebuild then looks for another parent body or goes
    // static.
    if (!m_body.isNone() && !body) {
        Rebuild(); // the body went away under us
        return;
    }
    Vector3 scale = transform()->lossyScale();
    int layer = gameObject()->layer();
    // Scale and layer are part of the definition, so a change in either needs a new one.
    if (!(scale == m_lastScale) || layer != m_lastLayer) {
        m_lastScale = scale;
        m_lastLayer = layer;
        ShapeChanged();
    }
    if (body) {
        // A collider on a child rides the body; it only needs work when the child moved on the body.
        if (body->transform() == transform()) return;
        // Measured in the body's local space, so the child is compared by its place on the body
        // and not in the world.
        Vector3 offset = body->transform()->InverseTransformPoint(transform()->position());
        if (!(offset == m_lastOffset)) {
            m_lastOffset = offset;
            ShapeChanged();
        }
        return;
    }
    Vector3 p = transform()->position();
    Quaternion r = transform()->rotation();
    if (!(p == m_lastPosition) || !(r == m_lastRotation)) {
        m_lastPosition = p;
        m_lastRotation = r;
        module->world().SetColliderPose(m_world, p, r);
    }
}

void SphereCollider::FillShape(ColliderDef3D& def) const {
    def.shape = ColliderShape3D::Sphere;
    def.center = m_center;
    def.radius = m_radius;
}

void BoxCollider::FillShape(ColliderDef3D& def) const {
    def.shape = ColliderShape3D::Box;
    def.center = m_center;
    def.size = m_size;
}

void CapsuleCollider::FillShape(ColliderDef3D& def) const {
    def.shape = ColliderShape3D::Capsule;
    def.center = m_center;
    def.radius = m_radius;
    def.height = m_height;
    // Keeps the axis index valid for the world: 5 becomes 2 and -1 becomes 0. The getter still
    // answers the value as set.
    def.direction = std::clamp(m_direction, 0, 2);
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles, std::vector<Vector2> uvs) {
    m_vertices = std::move(vertices);
    m_triangles = std::move(triangles);
    m_uvs = std::move(uvs);
    // One call after all three arrays are in place, so the world never sees new triangles over old
    // vertices. An empty mesh takes the collider out.
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (convex == m_convex) return;
    m_convex = convex;
    ShapeChanged();
}

void MeshCollider::FillShape(ColliderDef3D& def) const {
    def.shape = m_convex ? ColliderShape3D::ConvexMesh : ColliderShape3D::Mesh;
    // The definition owns its arrays, so each shape update copies the whole mesh.
    def.vertices = m_vertices;
    def.triangles = m_triangles;
    def.uvs = m_uvs;
}

} // namespace engine
