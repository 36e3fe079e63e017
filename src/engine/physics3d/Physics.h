#pragma once
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction {
    UseGlobal,
    Ignore,
    Collide
};

struct RaycastHit {
    Collider* collider = nullptr; // good for the frame
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Vector2 textureCoord; // mesh colliders with texture coordinates
    int triangleIndex = -1;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

// Queries of the running engine's 3D world. Layer masks have one bit per object layer. Main thread.
class Physics {
public:
    static constexpr int DefaultRaycastLayers = ~(1 << 2); // everything but "Ignore Raycast"
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static bool queriesHitTriggers;

    static Vector3 gravity();
    static void SetGravity(Vector3 g);

    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Whether OverlapSphere would find anything, without gathering what it finds.
    static bool CheckSphere(Vector3 center, float radius, int layerMask = AllLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
};

} // namespace engine
