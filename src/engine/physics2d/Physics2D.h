#pragma once
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

// A ray's hit as the game reads it; converts to true when something was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr; // good for the frame
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    float fraction = 0;
    Rigidbody2D* rigidbody() const;
    Transform* transform() const;
    explicit operator bool() const { return collider != nullptr; }
};

// Queries of the running engine's 2D world. All-hit answers list each collider once, ordered by
// ascending depth (z) and then creation; rays by distance. Main thread only.
class Physics2D {
public:
    static constexpr int DefaultRaycastLayers = ~(1 << 2); // everything but "Ignore Raycast"
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static bool queriesHitTriggers;

    static Vector2 gravity();
    static void SetGravity(Vector2 g);

    static Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers, float minDepth = -Infinity,
                                    float maxDepth = Infinity);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = DefaultRaycastLayers,
                                                    float minDepth = -Infinity, float maxDepth = Infinity);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, int layerMask = DefaultRaycastLayers,
                                                     float minDepth = -Infinity, float maxDepth = Infinity);
    static std::vector<Collider2D*> OverlapAreaAll(Vector2 cornerA, Vector2 cornerB, int layerMask = DefaultRaycastLayers,
                                                   float minDepth = -Infinity, float maxDepth = Infinity);
    static std::vector<Collider2D*> OverlapBoxAll(Vector2 center, Vector2 size, float angle, int layerMask = DefaultRaycastLayers,
                                                  float minDepth = -Infinity, float maxDepth = Infinity);
    // Whether anything but `except` overlaps the box: some such collider (the first the world finds, not
    // the frontmost), or none. It stops at the first overlap, so it stays cheap however many colliders
    // crowd the box; `except` (all of its pieces) is left out before any exact test.
    static Collider2D* OverlapBoxAny(Vector2 center, Vector2 size, float angle, const Collider2D* except = nullptr,
                                     int layerMask = DefaultRaycastLayers, float minDepth = -Infinity,
                                     float maxDepth = Infinity);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Infinity, int layerMask = DefaultRaycastLayers,
                                float minDepth = -Infinity, float maxDepth = Infinity);
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = Infinity,
                                                int layerMask = DefaultRaycastLayers, float minDepth = -Infinity,
                                                float maxDepth = Infinity);
    // Holds until either collider is rebuilt (its shape, layer or scale changes).
    static void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
};

} // namespace engine
