/*
 * Describes the 2D physics components to the template system. Each Fields() pairs a property name
 * with the getter and setter that read and apply it, and RegisterPhysics2DTypes makes the concrete
 * types known by name. The collider shapes build on the table of Collider2D, so a property added
 * there reaches all four of them.
 */
#include "engine/physics2d/PhysicsTypes2D.h"

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/templates/ComponentTypes.h"

namespace engine {

const FieldTable& Collider2D::Fields() {
    using C = Collider2D;
    // Built on the first call and shared from then on. The names are what templates refer to, so
    // renaming one breaks data that uses it.
    static const FieldTable t = FieldTable::Of<C>()
                                    .AddProperty("isTrigger", &C::isTrigger, &C::SetIsTrigger)
                                    .AddProperty("offset", &C::offset, &C::SetOffset)
                                    .AddProperty("sharedMaterial", &C::sharedMaterial, &C::SetSharedMaterial);
    return t;
}

const FieldTable& BoxCollider2D::Fields() {
    using C = BoxCollider2D;
    // Inherit brings in isTrigger, offset and sharedMaterial, leaving just the shape's own
    // property to add here.
    static const FieldTable t =
        FieldTable::Of<C>().Inherit<Collider2D>().AddProperty("size", &C::size, &C::SetSize);
    return t;
}

const FieldTable& CircleCollider2D::Fields() {
    using C = CircleCollider2D;
    static const FieldTable t =
        FieldTable::Of<C>().Inherit<Collider2D>().AddProperty("radius", &C::radius, &C::SetRadius);
    return t;
}

const FieldTable& PolygonCollider2D::Fields() {
    using C = PolygonCollider2D;
    static const FieldTable t =
        FieldTable::Of<C>().Inherit<Collider2D>().AddProperty("points", &C::points, &C::SetPoints);
    return t;
}

const FieldTable& EdgeCollider2D::Fields() {
    using C = EdgeCollider2D;
    static const FieldTable t =
        FieldTable::Of<C>().Inherit<Collider2D>().AddProperty("points", &C::points, &C::SetPoints);
    return t;
}

const FieldTable& Rigidbody2D::Fields() {
    using R = Rigidbody2D;
    // Starts from an empty table, with no Inherit, so each body property has to be listed here.
    static const FieldTable t =
        FieldTable::Of<R>()
            .AddProperty("bodyType", &R::bodyType, &R::SetBodyType)
            .AddProperty("simulated", &R::simulated, &R::SetSimulated)
            .AddProperty("gravityScale", &R::gravityScale, &R::SetGravityScale)
            .AddProperty("drag", &R::drag, &R::SetDrag)
            .AddProperty("angularDrag", &R::angularDrag, &R::SetAngularDrag)
            .AddProperty("constraints", &R::constraints, &R::SetConstraints)
            .AddProperty("collisionDetectionMode", &R::collisionDetectionMode, &R::SetCollisionDetectionMode);
    return t;
}

// Collider2D itself is not registered; it serves as the shared base of the four shapes.
void RegisterPhysics2DTypes() {
    ComponentTypes::Register<Rigidbody2D>("Rigidbody2D");
    ComponentTypes::Register<BoxCollider2D>("BoxCollider2D");
    ComponentTypes::Register<CircleCollider2D>("CircleCollider2D");
    ComponentTypes::Register<PolygonCollider2D>("PolygonCollider2D");
    ComponentTypes::Register<EdgeCollider2D>("EdgeCollider2D");
}

} // namespace engine
