#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/physics3d/PhysicsDefs3D.h"

namespace engine {

// The 3D physics world (Bullet underneath; no Bullet type leaves this module).
//
// Same rules as the 2D world: generation-checked handles, contacts found by a step are handed out
// afterwards by DispatchEvents, and handlers may create, destroy or move anything. A body and its
// colliders can be removed at once inside a handler and recreated in the 2D world in the same step.
// Colliders without a body are static (or triggers) and follow SetColliderPose.
// Ignored pairs act on the owning objects: two colliders on bodies ignore each other's whole body.
class PhysicsWorld3D {
public:
    PhysicsWorld3D();
    ~PhysicsWorld3D();
    PhysicsWorld3D(const PhysicsWorld3D&) = delete;
    PhysicsWorld3D& operator=(const PhysicsWorld3D&) = delete;

    static constexpr float kDefaultGravity = -9.81f;

    void SetGravity(Vector3 gravity);
    Vector3 gravity() const;

    void Step(float dt);
    void DispatchEvents(const std::function<void(const ContactEvent3D&)>& handler);
    std::size_t pendingEventCount() const;

    // Bodies: owned by the world; DestroyBody removes its colliders too. Safe inside handlers.
    Body3DHandle CreateBody(const BodyDef3D& def);
    void DestroyBody(Body3DHandle body);
    bool IsValid(Body3DHandle body) const;

    void SetPose(Body3DHandle body, Vector3 position, Quaternion rotation);
    void SetPosition(Body3DHandle body, Vector3 position);
    void SetRotation(Body3DHandle body, Quaternion rotation);
    Vector3 GetPosition(Body3DHandle body) const;
    Quaternion GetRotation(Body3DHandle body) const;
    void SetVelocity(Body3DHandle body, Vector3 velocity);
    Vector3 GetVelocity(Body3DHandle body) const;
    void SetAngularVelocity(Body3DHandle body, Vector3 radiansPerSecond);
    Vector3 GetAngularVelocity(Body3DHandle body) const;
    void SetKinematic(Body3DHandle body, bool kinematic);
    bool IsKinematic(Body3DHandle body) const;
    void SetUseGravity(Body3DHandle body, bool useGravity);
    void SetMass(Body3DHandle body, float mass);
    float GetMass(Body3DHandle body) const;
    void SetDrag(Body3DHandle body, float drag, float angularDrag);
    void SetConstraints(Body3DHandle body, const bool freezePosition[3], const bool freezeRotation[3]);
    void SetContinuous(Body3DHandle body, bool continuous);
    void SetDetectCollisions(Body3DHandle body, bool detect);
    void AddForce(Body3DHandle body, Vector3 force, ForceMode3D mode = ForceMode3D::Force);
    void AddTorque(Body3DHandle body, Vector3 torque, ForceMode3D mode = ForceMode3D::Force);
    void WakeUp(Body3DHandle body);

    // Colliders. `body` none: a body-less collider.
    Collider3DHandle CreateCollider(Body3DHandle body, const ColliderDef3D& def);
    void DestroyCollider(Collider3DHandle collider);
    bool IsValid(Collider3DHandle collider) const;
    Body3DHandle GetBody(Collider3DHandle collider) const;
    const ColliderDef3D* GetDef(Collider3DHandle collider) const;
    // New geometry for the collider. A change between solid and trigger or mesh moves it to another
    // kind of shape holder, which takes a new handle: the answer is the handle to use from now on.
    Collider3DHandle SetShape(Collider3DHandle collider, const ColliderDef3D& def);
    void SetEnabled(Collider3DHandle collider, bool enabled);
    bool IsEnabled(Collider3DHandle collider) const;
    void SetColliderPose(Collider3DHandle collider, Vector3 position, Quaternion rotation);
    // The point of the collider nearest to `point` (the point itself when inside). Boxes and spheres;
    // other shapes answer their centre.
    Vector3 ClosestPoint(Collider3DHandle collider, Vector3 point) const;

    void IgnoreCollision(Collider3DHandle a, Collider3DHandle b, bool ignore = true);
    void SetLayerCollision(int layerA, int layerB, bool collide);

    // Queries.
    std::vector<RaycastHit3D> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                         const QueryFilter3D& filter = {}) const; // nearest first
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit3D& hit,
                 const QueryFilter3D& filter = {}) const;
    std::vector<Collider3DHandle> OverlapSphere(Vector3 center, float radius, const QueryFilter3D& filter = {}) const;
    // Whether any collider passing the filter (and `accept`, when given) overlaps the sphere: the same
    // answer as OverlapSphere's being non-empty, but the search ends at the first such collider.
    bool CheckSphere(Vector3 center, float radius, const QueryFilter3D& filter = {},
                     const std::function<bool(Collider3DHandle)>& accept = {}) const;

    // A spring between two bodies (or a body and a fixed world point when `b` is none).
    Joint3DHandle CreateSpringJoint(Body3DHandle a, Body3DHandle b, Vector3 anchorWorld, float spring, float damper);
    void DestroyJoint(Joint3DHandle joint);

    std::size_t bodyCount() const;
    std::size_t colliderCount() const;
    std::uint64_t stateHash() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
