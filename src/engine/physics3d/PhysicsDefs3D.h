#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

// What the 3D physics world speaks in: body, collider and joint handles, their definitions, contact
// events, ray hits and query filters. (The components' registration for templates is
// PhysicsTypes3D.h.)

struct Body3DTag;
struct Collider3DTag;
struct Joint3DTag;
using Body3DHandle = Handle<Body3DTag>;
using Collider3DHandle = Handle<Collider3DTag>;
using Joint3DHandle = Handle<Joint3DTag>;

enum class ForceMode3D {
    Force,
    Acceleration,
    Impulse,
    VelocityChange
};

struct BodyDef3D {
    Vector3 position;
    Quaternion rotation;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool isKinematic = false;
    bool useGravity = true;
    bool freezePosition[3] = {false, false, false};
    bool freezeRotation[3] = {false, false, false};
    bool continuous = false;
    bool detectCollisions = true;
    int layer = 0; // colliders on the body collide and are queried with this layer
    std::uint64_t userKey = 0;
};

// ConvexMesh: the hull of a mesh's vertices; its ray hits carry no triangle or texture coordinate.
enum class ColliderShape3D {
    Sphere,
    Box,
    Capsule,
    Plane,
    Mesh,
    ConvexMesh
};

struct ColliderDef3D {
    ColliderShape3D shape = ColliderShape3D::Sphere;
    Vector3 center; // offset in the owner's frame, in world units (already scaled)
    float radius = 0.5f; // sphere, capsule
    Vector3 size{1, 1, 1}; // box
    float height = 2.0f; // capsule, end to end
    int direction = 1; // capsule axis: 0 x, 1 y, 2 z
    Vector3 scale{1, 1, 1}; // the owner's lossy scale, applied to the shape's size (not to center)
    // Mesh: triangles over vertices, with optional per-vertex texture coordinates for ray hits.
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::vector<Vector2> uvs;
    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0.0f;
    int layer = 0; // for body-less colliders; colliders on a body use the body's layer
    std::uint64_t userKey = 0;
};

enum class ContactKind3D {
    CollisionEnter,
    CollisionStay,
    CollisionExit,
    TriggerEnter,
    TriggerStay,
    TriggerExit
};

struct ContactEvent3D {
    ContactKind3D kind = ContactKind3D::CollisionEnter;
    Collider3DHandle colliderA, colliderB;
    std::uint64_t userKeyA = 0, userKeyB = 0;
    Vector3 point;
    Vector3 normal; // from B towards A
    Vector3 relativeVelocity; // A's velocity minus B's
};

struct RaycastHit3D {
    Collider3DHandle collider;
    std::uint64_t userKey = 0;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Vector2 textureCoord; // meshes with UVs only
    int triangleIndex = -1;
};

struct QueryFilter3D {
    std::uint32_t layerMask = ~(1u << 2); // every layer but "Ignore Raycast"
    bool includeTriggers = true;
};

} // namespace engine
