#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

// What the 2D physics world speaks in: body and collider handles, their definitions, contact
// events, ray hits and query filters. (The components' registration for templates is
// PhysicsTypes2D.h.)

struct Body2DTag;
struct Collider2DTag;
using Body2DHandle = Handle<Body2DTag>;
using Collider2DHandle = Handle<Collider2DTag>;

enum class BodyType2D {
    Static,
    Kinematic,
    Dynamic
};

struct BodyDef2D {
    BodyType2D type = BodyType2D::Dynamic;
    Vector2 position;
    float angle = 0.0f; // degrees, counter-clockwise
    float gravityScale = 1.0f;
    float linearDrag = 0.0f;
    float angularDrag = 0.0f;
    bool freezeRotation = false;
    bool simulated = true;
    bool continuous = false; // swept collision for fast bodies
    std::uint64_t userKey = 0; // the owner's packed handle; handed back in events and queries
};

enum class ColliderShape2D {
    Box,
    Circle,
    Polygon,
    Edge
};

struct ColliderDef2D {
    ColliderShape2D shape = ColliderShape2D::Box;
    Vector2 offset; // in the body's frame
    Vector2 size{1.0f, 1.0f}; // box
    float angle = 0.0f; // box rotation in the body's frame, degrees
    float radius = 0.5f; // circle
    std::vector<Vector2> points; // polygon (convex, up to 8; larger outlines are split by the caller) or edge chain
    bool isTrigger = false;
    float friction = 0.4f;
    float bounciness = 0.0f;
    float density = 1.0f;
    int layer = 0; // 0..31, matched against query masks and the layer collision matrix
    float z = 0.0f; // the owning object's depth: orders all-hit queries and the depth range
    std::uint64_t userKey = 0;
};

enum class ContactKind2D {
    CollisionEnter,
    CollisionStay,
    CollisionExit,
    TriggerEnter,
    TriggerStay,
    TriggerExit
};

// One contact change, handed out after the step. A side destroyed since the event was queued
// reads as a stale handle (only exit events are still delivered then, to the surviving side).
struct ContactEvent2D {
    ContactKind2D kind = ContactKind2D::CollisionEnter;
    Collider2DHandle colliderA, colliderB;
    std::uint64_t userKeyA = 0, userKeyB = 0;
    Vector2 point; // first manifold point (world), collisions only
    Vector2 normal; // from A to B, collisions only
};

// One shape hit by a ray (the components turn it into a RaycastHit2D naming the collider).
struct ShapeRaycastHit2D {
    Collider2DHandle collider;
    std::uint64_t userKey = 0;
    Vector2 point;
    Vector2 normal;
    float distance = 0.0f;
    float fraction = 0.0f;
};

// Query filter: layer mask (bit per layer) and a depth range on the collider's z.
struct QueryFilter2D {
    std::uint32_t layerMask = ~(1u << 2); // every layer but "Ignore Raycast"
    float minDepth = -std::numeric_limits<float>::infinity();
    float maxDepth = std::numeric_limits<float>::infinity();
    bool includeTriggers = true;
    // Shapes whose owner's key (ColliderDef2D::userKey) is this are left out; 0 leaves nothing out.
    std::uint64_t exceptUserKey = 0;
};

} // namespace engine
