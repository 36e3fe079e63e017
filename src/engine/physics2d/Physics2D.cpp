/*
 * Static front for queries and settings of the current 2D physics world. A query packs its mask,
 * depth range and the global trigger switch into a filter, lets the world answer with shape
 * handles, and maps these back to collider components through the key stored in each shape. Since
 * one collider may own several shapes, list results are reduced to one entry per collider. With no
 * current module, queries come back empty or null and setters do nothing.
 */
#include "engine/physics2d/Physics2D.h"

#include <algorithm>
#include <unordered_set>

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsModule2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// The trigger switch is read here, at query time, so changing it affects the next query. A mask of
// -1 becomes all 32 bits set.
QueryFilter2D Filter(int mask, float minDepth, float maxDepth) {
    QueryFilter2D f;
    f.layerMask = std::uint32_t(mask);
    f.minDepth = minDepth;
    f.maxDepth = maxDepth;
    f.includeTriggers = Physics2D::queriesHitTriggers;
    return f;
}

// Reverses the userKey that Collider2D::Rebuild stores. Gives null when the handle has no
// definition, or when the id does not resolve to a Collider2D, so callers must check.
Collider2D* ColliderOf(PhysicsWorld2D& world, Collider2DHandle h) {
    const auto* def = world.GetDef(h);
    return def ? dynamic_cast<Collider2D*>(ResolveComponent(ComponentId::Unpack(def->userKey))) : nullptr;
}

// Shapes to colliders, each collider once, in the order the world answered.
// (A set of those seen, so an answer of n colliders costs n lookups, not n squared: an ornament test
// over a crowded hat hears about hundreds of outlines.)
std::vector<Collider2D*> Colliders(PhysicsWorld2D& world, const std::vector<Collider2DHandle>& shapes) {
    std::vector<Collider2D*> out;
    std::unordered_set<Collider2D*> seen;
    out.reserve(shapes.size());
    for (auto h : shapes)
        if (Collider2D* c = ColliderOf(world, h); c && seen.insert(c).second) out.push_back(c);
    return out;
}

} // namespace

bool Physics2D::queriesHitTriggers = true;

// Both lookups go through the collider, so a hit without one gives null.
Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit2D::transform() const { return collider ? collider->transform() : nullptr; }

Vector2 Physics2D::gravity() {
    auto* m = PhysicsModule2D::Current();
    // Without a module this fixed default is reported, even after a SetGravity call, which had no
    // world to store its value in.
    return m ? m->world().gravity() : Vector2{0, -9.81f};
}

void Physics2D::SetGravity(Vector2 g) {
    if (auto* m = PhysicsModule2D::Current()) m->world().SetGravity(g);
}

// Gathers the full list and takes its first entry, so the world's answer order decides between
// overlapping colliders.
Collider2D* Physics2D::OverlapPoint(Vector2 p, int mask, float minDepth, float maxDepth) {
    auto all = OverlapPointAll(p, mask, minDepth, maxDepth);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 p, int mask, float minDepth, float maxDepth) {
    auto* m = PhysicsModule2D::Current();
    return m ? Colliders(m->world(), m->world().OverlapPointAll(p, Filter(mask, minDepth, maxDepth))) : std::vector<Collider2D*>{};
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 c, float r, int mask, float minDepth, float maxDepth) {
    auto* m = PhysicsModule2D::Current();
    return m ? Colliders(m->world(), m->world().OverlapCircleAll(c, r, Filter(mask, minDepth, maxDepth))) : std::vector<Collider2D*>{};
}

std::vector<Collider2D*> Physics2D::OverlapAreaAll(Vector2 a, Vector2 b, int mask, float minDepth, float maxDepth) {
    auto* m = PhysicsModule2D::Current();
    return m ? Colliders(m->world(), m->world().OverlapAreaAll(a, b, Filter(mask, minDepth, maxDepth))) : std::vector<Collider2D*>{};
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 c, Vector2 size, float angle, int mask, float minDepth, float maxDepth) {
    auto* m = PhysicsModule2D::Current();
    return m ? Colliders(m->world(), m->world().OverlapBoxAll(c, size, angle, Filter(mask, minDepth, maxDepth)))
             : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapBoxAny(Vector2 c, Vector2 size, float angle, const Collider2D* except, int mask, float minDepth,
                                     float maxDepth) {
    auto* m = PhysicsModule2D::Current();
    if (!m) return nullptr;
    QueryFilter2D f = Filter(mask, minDepth, maxDepth);
    // The exception has to be part of the filter. Only one hit comes back, and if that were the
    // excepted collider, dropping it afterwards would hide a second one in the same box.
    if (except != nullptr) f.exceptUserKey = except->id().Pack();
    const Collider2DHandle hit = m->world().OverlapBoxFirst(c, size, angle, f);
    return hit.isNone() ? nullptr : ColliderOf(m->world(), hit);
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 dir, float distance, int mask, float minDepth, float maxDepth) {
    std::vector<RaycastHit2D> out;
    auto* m = PhysicsModule2D::Current();
    if (!m) return out;
    for (const auto& h : m->world().RaycastAll(origin, dir, distance, Filter(mask, minDepth, maxDepth))) {
        Collider2D* c = ColliderOf(m->world(), h.collider);
        // A ray may cross several pieces of one collider. The first in the world's order is kept,
        // with its point and distance, and later ones are skipped.
        if (!c || std::any_of(out.begin(), out.end(), [c](const RaycastHit2D& r) { return r.collider == c; })) continue;
        out.push_back({c, h.point, h.normal, h.distance, h.fraction});
    }
    return out;
}

// A miss gives a default RaycastHit2D, so test its collider before using the rest.
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 dir, float distance, int mask, float minDepth, float maxDepth) {
    auto all = RaycastAll(origin, dir, distance, mask, minDepth, maxDepth);
    return all.empty() ? RaycastHit2D{} : all.front();
}

void Physics2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
    auto* m = PhysicsModule2D::Current();
    if (!m || !a || !b) return;
    // The world ignores pairs of shapes, so each piece of one is matched with each piece of the
    // other: three triangles against two make six calls. A collider without shapes at the time of
    // the call adds no pair.
    for (auto ha : a->worldHandles())
        for (auto hb : b->worldHandles()) m->world().IgnoreCollision(ha, hb, ignore);
}

void Physics2D::IgnoreLayerCollision(int la, int lb, bool ignore) {
    // The world is told whether the layers collide, the opposite of ignore, hence the negation.
    if (auto* m = PhysicsModule2D::Current()) m->world().SetLayerCollision(la, lb, !ignore);
}

} // namespace engine
