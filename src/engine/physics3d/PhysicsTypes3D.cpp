/*
 * Tells the template system which component fields can be named and how to read and write them.
 * Each Fields function builds its table once, on first call, and answers the same one afterwards.
 * Entries go through the components' getters and setters, so a value loaded from a template
 * reaches the physics world just as one set from code does. RegisterPhysics3DTypes ties the
 * component types to their template names and has to run before templates can use them.
 */
#include "engine/physics3d/PhysicsTypes3D.h"

#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/templates/ComponentTypes.h"

namespace engine {

namespace {

// A collision mesh written out in full (the painting pages' boards are a few quads).
struct MeshShape {
    // Default empty, so a shape with no arrays is valid and leaves a mesh collider with nothing to
    // put into the world.
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::vector<Vector2> uv;
    static const FieldTable& Fields() {
        // The quoted names are what templates spell, so renaming one breaks the templates that use
        // it. Note that "uv" here fills what MeshCollider calls uvs.
        static const FieldTable t = FieldTable::Of<MeshShape>()
                                        .Add("vertices", &MeshShape::vertices)
                                        .Add("triangles", &MeshShape::triangles)
                                        .Add("uv", &MeshShape::uv);
        return t;
    }
};

// Copies all three arrays out of the collider, so changing the result does not touch the collider.
MeshShape ShapeOf(const MeshCollider& c) { return {c.vertices(), c.triangles(), c.uvs()}; }
// Hands over all three arrays in one SetMesh call, so the world is updated once and never with a
// half-replaced mesh. The shape is taken by value so that its arrays can be moved on.
void SetShapeOf(MeshCollider& c, MeshShape s) { c.SetMesh(std::move(s.vertices), std::move(s.triangles), std::move(s.uv)); }

} // namespace

const FieldTable& Collider::Fields() {
    using C = Collider;
    // Fields shared by all collider types; the tables below take them in through Inherit, so a
    // field added here appears in each of them.
    static const FieldTable t = FieldTable::Of<C>()
                                    .AddProperty("isTrigger", &C::isTrigger, &C::SetIsTrigger)
                                    .AddProperty("material", &C::material, &C::SetMaterial);
    return t;
}

const FieldTable& SphereCollider::Fields() {
    using C = SphereCollider;
    static const FieldTable t = FieldTable::Of<C>()
                                    .Inherit<Collider>()
                                    .AddProperty("center", &C::center, &C::SetCenter)
                                    .AddProperty("radius", &C::radius, &C::SetRadius);
    return t;
}

const FieldTable& BoxCollider::Fields() {
    using C = BoxCollider;
    // Setters run one at a time, and for a collider already in the world each call updates the
    // shape again.
    static const FieldTable t = FieldTable::Of<C>()
                                    .Inherit<Collider>()
                                    .AddProperty("center", &C::center, &C::SetCenter)
                                    .AddProperty("size", &C::size, &C::SetSize);
    return t;
}

const FieldTable& CapsuleCollider::Fields() {
    using C = CapsuleCollider;
    // The direction is stored as given, and is limited to 0 to 2 only when the shape is filled in.
    static const FieldTable t = FieldTable::Of<C>()
                                    .Inherit<Collider>()
                                    .AddProperty("center", &C::center, &C::SetCenter)
                                    .AddProperty("radius", &C::radius, &C::SetRadius)
                                    .AddProperty("height", &C::height, &C::SetHeight)
                                    .AddProperty("direction", &C::direction, &C::SetDirection);
    return t;
}

const FieldTable& MeshCollider::Fields() {
    // The mesh is one property and not three, because its arrays only make sense together. Convex
    // and mesh may be set in either order, as each setter checks again whether there is a shape to
    // show.
    static const FieldTable t = FieldTable::Of<MeshCollider>()
                                    .Inherit<Collider>()
                                    .AddProperty("convex", &MeshCollider::convex, &MeshCollider::SetConvex)
                                    .AddProperty("mesh", &ShapeOf, &SetShapeOf);
    return t;
}

const FieldTable& Rigidbody::Fields() {
    using R = Rigidbody;
    // Stands alone without Inherit, since a Rigidbody shares no fields with the colliders.
    static const FieldTable t =
        FieldTable::Of<R>()
            .AddProperty("mass", &R::mass, &R::SetMass)
            .AddProperty("drag", &R::drag, &R::SetDrag)
            .AddProperty("angularDrag", &R::angularDrag, &R::SetAngularDrag)
            .AddProperty("useGravity", &R::useGravity, &R::SetUseGravity)
            .AddProperty("isKinematic", &R::isKinematic, &R::SetIsKinematic)
            .AddProperty("detectCollisions", &R::detectCollisions, &R::SetDetectCollisions)
            .AddProperty("constraints", &R::constraints, &R::SetConstraints)
            .AddProperty("collisionDetectionMode", &R::collisionDetectionMode, &R::SetCollisionDetectionMode)
            .AddProperty("interpolation", &R::interpolation, &R::SetInterpolation);
    return t;
}

// Collider itself is not registered because it is abstract and cannot be created. A new collider
// type needs both its own Fields table and a line here.
void RegisterPhysics3DTypes() {
    ComponentTypes::Register<Rigidbody>("Rigidbody");
    ComponentTypes::Register<SphereCollider>("SphereCollider");
    ComponentTypes::Register<BoxCollider>("BoxCollider");
    ComponentTypes::Register<CapsuleCollider>("CapsuleCollider");
    ComponentTypes::Register<MeshCollider>("MeshCollider");
}

} // namespace engine
