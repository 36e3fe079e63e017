#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/physics2d/PhysicsDefs2D.h"

namespace engine {

// The 2D physics world (Box2D underneath; no Box2D type leaves this module).
//
// Bodies and colliders are addressed by generation-checked handles; a destroyed one reads as stale
// everywhere. Contacts are recorded while the world steps and handed out afterwards by
// DispatchEvents, so handlers may freely create, destroy or move bodies. Everything is main-thread.
// Colliders created without a body get a static carrier of their own and follow SetColliderPose.
class PhysicsWorld2D {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    static constexpr float kDefaultGravity = -9.81f;

    void SetGravity(Vector2 gravity);
    Vector2 gravity() const;

    // Advances one fixed step. Contacts found during it are queued for DispatchEvents.
    void Step(float dt);
    // Hands every queued contact change to the handler, oldest first. Events queued by the handler
    // (a destroyed collider ends its contacts) are handed out in the same call. Stale sides are
    // checked per event: enter and stay events whose side died are dropped.
    void DispatchEvents(const std::function<void(const ContactEvent2D&)>& handler);
    std::size_t pendingEventCount() const;

    // Bodies. The world owns them; the handle goes stale on DestroyBody (which also removes the
    // body's colliders at once, ending their contacts). Safe inside event handlers.
    Body2DHandle CreateBody(const BodyDef2D& def);
    void DestroyBody(Body2DHandle body);
    bool IsValid(Body2DHandle body) const;

    void SetBodyType(Body2DHandle body, BodyType2D type);
    BodyType2D GetBodyType(Body2DHandle body) const;
    void SetPose(Body2DHandle body, Vector2 position, float angleDegrees);
    Vector2 GetPosition(Body2DHandle body) const;
    float GetAngle(Body2DHandle body) const; // degrees
    void SetVelocity(Body2DHandle body, Vector2 velocity);
    Vector2 GetVelocity(Body2DHandle body) const;
    void SetAngularVelocity(Body2DHandle body, float degreesPerSecond);
    float GetAngularVelocity(Body2DHandle body) const;
    void SetGravityScale(Body2DHandle body, float scale);
    void SetDrag(Body2DHandle body, float linear, float angular);
    void SetFreezeRotation(Body2DHandle body, bool freeze);
    void SetSimulated(Body2DHandle body, bool simulated);
    bool IsSimulated(Body2DHandle body) const;
    float GetMass(Body2DHandle body) const;
    Vector2 GetWorldCenterOfMass(Body2DHandle body) const;
    void AddForce(Body2DHandle body, Vector2 force);
    void AddImpulse(Body2DHandle body, Vector2 impulse);
    void AddImpulseAtPoint(Body2DHandle body, Vector2 impulse, Vector2 worldPoint);
    void AddTorqueImpulse(Body2DHandle body, float impulse);
    void AddTorque(Body2DHandle body, float torque);
    bool IsAwake(Body2DHandle body) const;

    // Colliders. `body` none: a body-less collider on a static carrier of its own.
    Collider2DHandle CreateCollider(Body2DHandle body, const ColliderDef2D& def);
    void DestroyCollider(Collider2DHandle collider);
    bool IsValid(Collider2DHandle collider) const;
    Body2DHandle GetBody(Collider2DHandle collider) const; // none for body-less colliders
    const ColliderDef2D* GetDef(Collider2DHandle collider) const; // nullptr when stale
    // Rebuilds the shape with new geometry; the handle stays the same, contacts restart.
    void SetShape(Collider2DHandle collider, const ColliderDef2D& def);
    void SetEnabled(Collider2DHandle collider, bool enabled);
    bool IsEnabled(Collider2DHandle collider) const;
    void SetTrigger(Collider2DHandle collider, bool isTrigger);
    void SetDepth(Collider2DHandle collider, float z);
    // Moves a body-less collider (its transform moved). Ignored for colliders on bodies.
    void SetColliderPose(Collider2DHandle collider, Vector2 position, float angleDegrees);
    // World-space bounds of the collider's shape.
    Rect GetBounds(Collider2DHandle collider) const;
    bool OverlapPoint(Collider2DHandle collider, Vector2 point) const;

    // Contact filtering.
    void IgnoreCollision(Collider2DHandle a, Collider2DHandle b, bool ignore = true);
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;

    // Queries. All-hit answers are ordered by ascending z, then creation order; rays by distance.
    Collider2DHandle OverlapPoint(Vector2 point, const QueryFilter2D& filter = {}) const;
    std::vector<Collider2DHandle> OverlapPointAll(Vector2 point, const QueryFilter2D& filter = {}) const;
    std::vector<Collider2DHandle> OverlapCircleAll(Vector2 center, float radius, const QueryFilter2D& filter = {}) const;
    std::vector<Collider2DHandle> OverlapAreaAll(Vector2 cornerA, Vector2 cornerB, const QueryFilter2D& filter = {}) const;
    std::vector<Collider2DHandle> OverlapBoxAll(Vector2 center, Vector2 size, float angleDegrees,
                                                const QueryFilter2D& filter = {}) const;
    // The first shape found that overlaps the box, in no particular order (not the frontmost): the
    // query ends at it. None when no shape does.
    Collider2DHandle OverlapBoxFirst(Vector2 center, Vector2 size, float angleDegrees, const QueryFilter2D& filter = {}) const;
    // A ray of length 0 answers as a point query.
    std::vector<ShapeRaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                              const QueryFilter2D& filter = {}) const;
    bool Raycast(Vector2 origin, Vector2 direction, float distance, ShapeRaycastHit2D& hit,
                 const QueryFilter2D& filter = {}) const;

    std::size_t bodyCount() const;
    std::size_t colliderCount() const;
    // A digest of every body's pose and velocity, for determinism checks.
    std::uint64_t stateHash() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
