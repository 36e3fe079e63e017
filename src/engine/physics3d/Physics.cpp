/*
 * Static front door to the running engine's 3D world for ray and sphere queries, gravity and
 * ignored pairs. Each call fetches the current module, turns the layer mask and trigger choice
 * into a world filter, and maps the results back to collider components through their user keys.
 * Results whose component no longer resolves are left out. With no engine running, queries find
 * nothing and setters do nothing.
 */
#include "engine/physics3d/Physics.h"

#include "engine/physics3d/Collider.h"
#include "engine/physics3d/PhysicsModule3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// The mask is reinterpreted bit for bit, so AllLayers (-1) becomes 32 set bits. UseGlobal reads
// queriesHitTriggers at the time of the call, so changing the flag affects the next query.
QueryFilter3D Filter(int mask, QueryTriggerInteraction q) {
    QueryFilter3D f;
    f.layerMask = std::uint32_t(mask);
    f.includeTriggers = q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
    return f;
}

// Null when the component is gone or is not a Collider, so callers must check.
Collider* ColliderOf(std::uint64_t key) { return dynamic_cast<Collider*>(ResolveComponent(ComponentId::Unpack(key))); }

} // namespace

bool Physics::queriesHitTriggers = true;

// Looked up when asked and not stored with the hit, so it answers the collider's body at that
// moment.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

Vector3 Physics::gravity() {
    auto* m = PhysicsModule3D::Current();
    // The default for when no world exists to ask.
    return m ? m->world().gravity() : Vector3{0, -9.81f, 0};
}

void Physics::SetGravity(Vector3 g) {
    if (auto* m = PhysicsModule3D::Current()) m->world().SetGravity(g);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    std::vector<RaycastHit> out;
    auto* m = PhysicsModule3D::Current();
    if (!m) return out;
    for (const auto& h : m->world().RaycastAll(ray.origin, ray.direction, maxDistance, Filter(layerMask, q))) {
        Collider* c = ColliderOf(h.userKey);
        if (!c) continue;
        // Filled by position, so the order must match the member order of RaycastHit.
        out.push_back({c, h.point, h.normal, h.distance, h.textureCoord, h.triangleIndex});
    }
    return out;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    // Gathers every hit and takes the first, relying on the nearest-first order. A nearest hit
    // whose component is gone is already dropped, so the next one counts. On a miss, hit is left
    // unchanged.
    auto all = RaycastAll(ray, maxDistance, layerMask, q);
    if (all.empty()) return false;
    hit = all.front();
    return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return Raycast(Ray{origin, direction}, hit, maxDistance, layerMask, q);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    auto* m = PhysicsModule3D::Current();
    if (!m) return out;
    for (auto h : m->world().OverlapSphere(center, radius, Filter(layerMask, q))) {
        const auto* def = m->world().GetDef(h);
        if (Collider* c = def ? ColliderOf(def->userKey) : nullptr) out.push_back(c);
    }
    return out;
}

bool Physics::CheckSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction q) {
    auto* m = PhysicsModule3D::Current();
    if (!m) return false;
    const PhysicsWorld3D& world = m->world();
    // The callback applies the same test as OverlapSphere, so both agree on what counts as found.
    return world.CheckSphere(center, radius, Filter(layerMask, q), [&world](Collider3DHandle h) {
        const auto* def = world.GetDef(h);
        return def && ColliderOf(def->userKey) != nullptr;
    });
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    auto* m = PhysicsModule3D::Current();
    if (!m || !a || !b) return;
    // Works on the handles the two colliders hold now; a collider outside the world passes an
    // empty one.
    m->world().IgnoreCollision(a->worldHandle(), b->worldHandle(), ignore);
}

} // namespace engine
