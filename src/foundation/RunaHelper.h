#pragma once
// Scene-object lookup by name, and small geometry, number and colour routines of the base library.
// Main thread for the scene parts; the rest is pure.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"
#include "engine/scene/GameObject.h"

namespace engine {
class MeshCollider;
class Shader;
}

class RunaHelper {
public:
    // A new copy of the built-in resource template at `path` (under `parent`, or placed in the world);
    // none (logged by the resources) when it is missing or not an object template. The parent, else the
    // active scene, owns the copy.
    static engine::GameObject* InstantiatePrefab(std::string_view path);
    static engine::GameObject* InstantiatePrefab(std::string_view path, engine::GameObject* parent);
    static engine::GameObject* InstantiatePrefab(std::string_view path, engine::Vector3 pos, engine::Quaternion rotation,
                                                 engine::GameObject* parent);
    static engine::GameObject* InstantiateDump(std::string_view path, engine::GameObject* parent) {
        return InstantiatePrefab(path, parent);
    }
    // Every active object under `go` (itself included) that holds a renderer moves to the named layer.
    static void SetAllRenderersLayer(engine::GameObject* go, std::string_view layerName);
    // The material of every renderer under `go` (itself included, inactive ones too) draws with `shader`.
    static void SetShader(engine::GameObject* go, const std::shared_ptr<engine::Shader>& shader);
    // The world box around the meshes of `go` and its active children; an object without a mesh adds
    // its own position, an inactive one nothing (centre and size zero).
    static engine::Bounds CalcGamaObjectBoundsInWorld(const engine::GameObject* go);
    // The twelve edges of the box as debug lines for the next rendered frame.
    static void DebugDrawBounds(const engine::Bounds& bounds, engine::Color color = engine::Color::white());
    // One new mesh collider on `target` holding the triangles of every mesh collider under it (itself
    // included), placed relative to `target`; the old colliders go, and their bodies when
    // `destroyRigidbody`. None when there is no target.
    static engine::MeshCollider* CombineMeshCollidersToTarget(engine::GameObject* target, bool destroyRigidbody);

    // The first direct child named exactly `name`; none for no parent or no match.
    static engine::GameObject* FindGameObjectByName(const engine::GameObject* parent, std::string_view name);
    // A direct child first, else each child's subtree in order (inactive ones too); the first match wins.
    static engine::GameObject* FindGameObjectByNameInAllChildren(const engine::GameObject* parent, std::string_view name);
    template <class T>
    static T* FindComponent(const engine::GameObject* go, std::string_view name) {
        engine::GameObject* found = FindGameObjectByNameInAllChildren(go, name);
        return found ? found->GetComponent<T>() : nullptr;
    }
    // Gives `child` the parent's layer when asked, puts it under `parent` and resets its local placement.
    static engine::GameObject* AddChild(engine::GameObject* parent, engine::GameObject* child, bool layerFollowParent);
    // The OR of 1 << (each named layer's index mod 32); unknown names are skipped.
    static int CalcLayer(const std::vector<std::string>& layers);

    // Degrees between the vectors, positive when `to` lies counter-clockwise of `from`.
    static float CalcIncludedAngle(engine::Vector2 from, engine::Vector2 to);
    // The same on the ground plane (x and z).
    static float CalcIncludedAngle(engine::Vector3 from, engine::Vector3 to);
    // True with the foot of the perpendicular when the point projects inside the segment; else false
    // with the nearer end (linePt2 on a tie). `d` is the distance either way.
    static bool ClosestPointOnLine(engine::Vector2 linePt1, engine::Vector2 linePt2, engine::Vector2 point,
                                   engine::Vector2& retPoint, float& d);
    // Even-odd test against the closed polygon.
    static bool IsPointInPoly(engine::Vector2 testPoint, const std::vector<engine::Vector2>& poly);
    // Zero when collinear; the sign tells the side.
    static float IsPointOnLine(engine::Vector2 p, engine::Vector2 start, engine::Vector2 end);
    // Where the infinite lines p1-p2 and p3-p4 cross (not finite when parallel).
    static engine::Vector2 CalcLineIntersection(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3,
                                                engine::Vector2 p4);
    // Drops ring points whose corner is flatter than `optimization`; empty when nothing is left.
    static std::vector<engine::Vector2> OptimizePolygon(const std::vector<engine::Vector2>& inpoints, float optimization);
    // An elastic clamp: past the range the value goes on a little, eased by a quarter sine.
    static float Clamp(float value, float min, float max, float bufferFactor, float damping);
    // Table sine of whole degrees (five decimals); the cosine is the sine 90 degrees on.
    static float HighPerformanceSin(float angle);
    static float HighPerformanceCos(float angle);
    // The fast inverse-square-root estimate with one Newton step, times the number.
    static float Sqrt(float number);
    static engine::Color Hue2RGB(int hue, float alpha);
    static float RGB2Hue(engine::Color color);
};
