/*
 * Wraps a Box2D world behind handles, so callers never hold Box2D pointers. Bodies and colliders
 * live in slot maps, and each fixture carries its collider's packed handle, which leads callbacks
 * and queries back to the record. During a step the contact listener just queues events and
 * updates the list of touching pairs; Step then adds the stays, and DispatchEvents later hands the
 * queue to the caller. Structural changes are refused while the world is locked. Queries collect
 * candidates from Box2D's tree, then apply the filter and an exact shape test.
 */
#include "engine/physics2d/PhysicsWorld2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <set>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr float kRayLimit = 1.0e4f; // Box2D wants a finite segment; the room is a few dozen units wide
// Solver passes per step. Changing either number changes how the simulation plays out, and so what
// stateHash returns.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

// Box2D asserts on polygons that weld into fewer than three points or lie on a line; refuse them first.
bool IsDegenerate(const std::vector<b2Vec2>& pts) {
    std::vector<b2Vec2> unique;
    for (auto& p : pts) {
        bool near = false;
        // Compares squared lengths, so the limit is half of b2_linearSlop, squared. A point that
        // close to one already kept counts as the same point.
        for (auto& q : unique) near = near || b2DistanceSquared(p, q) < 0.5f * b2_linearSlop * 0.5f * b2_linearSlop;
        if (!near) unique.push_back(p);
    }
    if (unique.size() < 3) return true;
    // Each cross product is twice the area of the triangle formed with the first two points. For
    // (0,0), (1,0), (2,0) it is 0, so the outline is a line and refused; for (0,0), (1,0), (0,1)
    // it is 1, so it passes.
    float maxCross = 0.0f;
    for (size_t i = 2; i < unique.size(); ++i)
        maxCross = std::max(maxCross, std::fabs(b2Cross(unique[1] - unique[0], unique[i] - unique[0])));
    return maxCross < 1e-5f;
}

using PairKey = std::pair<std::uint64_t, std::uint64_t>;
// The smaller key goes first, so (a, b) and (b, a) name the same pair whichever way round Box2D
// reports them.
PairKey MakePair(Collider2DHandle a, Collider2DHandle b) {
    auto x = a.Pack(), y = b.Pack();
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

} // namespace

// What we keep per body. `colliders` lists the handles that must be erased along with it, because
// Box2D destroys their fixtures together with the body.
struct BodyRecord2D {
    b2Body* body = nullptr;
    bool carrier = false; // the static body that carries one body-less collider
    std::vector<Collider2DHandle> colliders;
    std::uint64_t userKey = 0;
};

struct ColliderRecord2D {
    b2Fixture* fixture = nullptr; // null while disabled
    Body2DHandle body; // the carrier's handle for body-less colliders
    bool bodyLess = false;
    // A full copy of the definition, so the fixture can be dropped and built again at any time
    // without asking the owner.
    ColliderDef2D def;
    bool enabled = true;
    // Creation number, used to break ties between equal depths. It survives SetShape and
    // SetEnabled, so a rebuilt collider keeps its place.
    std::uint64_t order = 0;
};

struct TouchingPair2D {
    Collider2DHandle a, b;
    bool trigger = false;
    // Set when the contact begins and cleared at the start of the next step; it keeps a pair from
    // getting a stay in the same step as its enter.
    bool newThisStep = false;
    bool alive = true;
};

// The touching shape pairs in the order they began (stays go out in that order), with an index by
// pair so an ending contact is found at once instead of by a scan of every pair. Ended pairs are
// tombstoned and compacted between steps. A pair key may touch more than once (chain pieces).
class TouchingList {
public:
    // Visits live pairs, oldest first. `f` must not add to the list, since that could move the
    // entries under the loop.
    template <class F>
    void ForEach(F&& f) {
        for (auto& p : m_entries)
            if (p.alive) f(p);
    }
    void Add(const TouchingPair2D& p) {
        // The size before the push is the position the new entry is about to take, so the index
        // must be updated first.
        m_index[MakePair(p.a, p.b)].push_back(m_entries.size());
        m_entries.push_back(p);
    }
    // Ends the oldest touch of the pair; answers whether there was one and whether it was a trigger.
    bool End(PairKey key, bool& trigger) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return false;
        // Positions are appended as touches begin, so the front one is the oldest. The trigger
        // flag comes from the entry and tells what the touch was when it began.
        TouchingPair2D& p = m_entries[it->second.front()];
        trigger = p.trigger;
        p.alive = false;
        ++m_dead;
        // A key is removed with its last position, so a key that is found has at least one live
        // entry and front() is valid.
        it->second.erase(it->second.begin());
        if (it->second.empty()) m_index.erase(it);
        return true;
    }
    // Outside the step only: entry positions change.
    void Compact() {
        // Waits until at least 64 entries are dead and they make up half the list or more, which
        // spreads the cost of a rebuild over many ended contacts. 64 dead of 128 compacts; 64 dead
        // of 129 waits.
        if (m_dead < 64 || m_dead * 2 < m_entries.size()) return;
        // erase_if keeps the remaining order, so stays still go out oldest first. It shifts
        // positions, though, so the whole index is rebuilt.
        std::erase_if(m_entries, [](const TouchingPair2D& p) { return !p.alive; });
        m_index.clear();
        for (std::size_t i = 0; i < m_entries.size(); ++i) m_index[MakePair(m_entries[i].a, m_entries[i].b)].push_back(i);
        m_dead = 0;
    }

private:
    // The first half is multiplied before the xor, since a plain xor makes unrelated pairs
    // collide: 1 ^ 2 and 4 ^ 7 are both 3.
    struct KeyHash {
        std::size_t operator()(const PairKey& k) const noexcept {
            return std::hash<std::uint64_t>{}(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
        }
    };
    std::vector<TouchingPair2D> m_entries;
    std::unordered_map<PairKey, std::vector<std::size_t>, KeyHash> m_index;
    std::size_t m_dead = 0;
};

// Box2D keeps raw pointers to this object as its listener and filter, so it must not move;
// PhysicsWorld2D holds it by unique_ptr for a fixed address.
struct PhysicsWorld2D::Impl : b2ContactListener, b2ContactFilter {
    b2World world{b2Vec2(0.0f, kDefaultGravity)};
    SlotMap<Body2DTag, BodyRecord2D> bodies;
    SlotMap<Collider2DTag, ColliderRecord2D> colliders;
    // Filled by the listener and by Step, emptied by DispatchEvents. Events wait here however many
    // steps pass between two dispatches.
    std::deque<ContactEvent2D> queue;
    TouchingList touching;
    // Keyed by collider handles, not fixtures, so an ignored pair stays ignored when SetShape or
    // SetEnabled rebuilds a fixture under the same handle.
    std::set<PairKey> ignored;
    std::set<PairKey> delivered; // pairs whose enter reached the handler: only they get an exit
    // Kept symmetric by SetLayerCollision, so ShouldCollide may read either cell of a pair.
    bool layerCollides[32][32];
    std::uint64_t nextOrder = 1;

    Impl() {
        for (auto& row : layerCollides)
            for (bool& v : row) v = true;
        world.SetContactListener(this);
        world.SetContactFilter(this);
    }

    // Reverses what BuildFixture stores in the user data. The round trip needs a uintptr_t as wide
    // as the packed handle.
    static Collider2DHandle HandleOf(b2Fixture* f) {
        return Collider2DHandle::Unpack(std::uint64_t(f->GetUserData().pointer));
    }

    // b2ContactFilter
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        // Replaces Box2D's own category and mask test, so the fixtures' filter bits play no part.
        // Layers are masked to 0..31 to stay inside the matrix: layer 33 would read row 1.
        const auto* a = colliders.Get(HandleOf(fa));
        const auto* b = colliders.Get(HandleOf(fb));
        if (!a || !b) return false;
        if (!layerCollides[a->def.layer & 31][b->def.layer & 31]) return false;
        return !ignored.count(MakePair(HandleOf(fa), HandleOf(fb)));
    }

    // The owners' keys are copied into the event now, while the records still resolve, so an exit
    // can name its owners even after a collider has been erased. Both fixtures must still exist at
    // this point.
    void Queue(ContactKind2D kind, b2Contact* contact) {
        ContactEvent2D e;
        e.kind = kind;
        e.colliderA = HandleOf(contact->GetFixtureA());
        e.colliderB = HandleOf(contact->GetFixtureB());
        if (auto* a = colliders.Get(e.colliderA)) e.userKeyA = a->def.userKey;
        if (auto* b = colliders.Get(e.colliderB)) e.userKeyB = b->def.userKey;
        if (kind == ContactKind2D::CollisionEnter) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            // The world points are only filled in when the manifold has any, so the count is
            // checked before reading the first.
            if (contact->GetManifold()->pointCount > 0) e.point = FromB2(wm.points[0]);
            e.normal = FromB2(wm.normal);
        }
        queue.push_back(e);
    }

    // b2ContactListener: only records; nothing user-visible runs inside the step.
    void BeginContact(b2Contact* contact) override {
        // One sensor is enough to make the contact a trigger, even if the other side is solid.
        bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        Queue(trigger ? ContactKind2D::TriggerEnter : ContactKind2D::CollisionEnter, contact);
        touching.Add({HandleOf(contact->GetFixtureA()), HandleOf(contact->GetFixtureB()), trigger, true});
    }
    void EndContact(b2Contact* contact) override {
        // Runs inside the step, and also outside it when a fixture or body is destroyed, disabled
        // or changes type. The kind of exit comes from the touching list, so it matches the enter
        // that was queued for this touch.
        auto a = HandleOf(contact->GetFixtureA()), b = HandleOf(contact->GetFixtureB());
        bool trigger = false;
        if (!touching.End(MakePair(a, b), trigger)) return;
        Queue(trigger ? ContactKind2D::TriggerExit : ContactKind2D::CollisionExit, contact);
    }

    BodyRecord2D* Body(Body2DHandle h) { return bodies.Get(h); }
    const BodyRecord2D* Body(Body2DHandle h) const { return bodies.Get(h); }

    // Box2D is locked for the whole step, its callbacks included, and must not gain, lose or move
    // bodies and fixtures then. Callers give up when this answers false, and the log names the
    // refused call.
    bool CanChange(const char* what) const {
        if (world.IsLocked()) {
            LogError(std::string("physics2d: ") + what + " while the world steps is not allowed");
            return false;
        }
        return true;
    }

    // Builds the Box2D fixture from the stored definition. The record must have no fixture yet, so
    // callers drop the old one first. A disabled collider is left without one; SetEnabled comes
    // back here later.
    void BuildFixture(Collider2DHandle handle, ColliderRecord2D& rec) {
        auto* body = Body(rec.body);
        if (!body || !rec.enabled) return;
        const ColliderDef2D& d = rec.def;
        b2FixtureDef fd;
        fd.friction = d.friction;
        fd.restitution = d.bounciness;
        fd.density = d.density;
        fd.isSensor = d.isTrigger;
        // The handle has to exist already, so a collider is inserted into its slot map before its
        // fixture is built.
        fd.userData.pointer = uintptr_t(handle.Pack());
        // All four shapes live on the stack. That is enough, because CreateFixture clones the one
        // fd.shape points to.
        b2PolygonShape poly;
        b2CircleShape circle;
        b2ChainShape chain;
        b2EdgeShape edge;
        switch (d.shape) {
        case ColliderShape2D::Box:
            // SetAsBox takes half sizes. Negative sizes are mirrored and tiny ones widened, as a
            // box without area is no valid polygon: size (-2, 0) gives half sizes 1 and 0.0005.
            poly.SetAsBox(std::max(0.0005f, std::fabs(d.size.x) * 0.5f), std::max(0.0005f, std::fabs(d.size.y) * 0.5f),
                          ToB2(d.offset), d.angle * Mathf::Deg2Rad);
            fd.shape = &poly;
            break;
        case ColliderShape2D::Circle:
            circle.m_p = ToB2(d.offset);
            // A zero or negative radius becomes 0.0005.
            circle.m_radius = std::max(0.0005f, d.radius);
            fd.shape = &circle;
            break;
        case ColliderShape2D::Polygon: {
            // A bad outline still gets a fixture, a unit box at the offset, so the collider stays
            // present in the world and the log tells why its shape is off.
            if (d.points.size() < 3 || d.points.size() > b2_maxPolygonVertices) {
                LogError("physics2d: a polygon collider needs 3 to 8 points; using a unit box");
                poly.SetAsBox(0.5f, 0.5f, ToB2(d.offset), 0.0f);
            } else {
                std::vector<b2Vec2> pts;
                for (auto p : d.points) pts.push_back(ToB2(p + d.offset));
                if (IsDegenerate(pts)) {
                    LogError("physics2d: a degenerate polygon collider; using a unit box");
                    poly.SetAsBox(0.5f, 0.5f, ToB2(d.offset), 0.0f);
                } else {
                    // Box2D takes the convex hull of these points, so an outline with a dent is
                    // filled in.
                    poly.Set(pts.data(), int(pts.size()));
                }
            }
            fd.shape = &poly;
            break;
        }
        case ColliderShape2D::Edge: {
            if (d.points.size() < 2) {
                LogError("physics2d: an edge collider needs 2 points or more");
                // Leaves rec.fixture null. The handle stays valid, but the collider touches
                // nothing and no query finds it until SetShape gives it enough points.
                return;
            }
            if (d.points.size() == 2) {
                // A lone segment collides from both sides, unlike a chain, whose segments are
                // one-sided and depend on the order of the points.
                edge.SetTwoSided(ToB2(d.points[0] + d.offset), ToB2(d.points[1] + d.offset));
                fd.shape = &edge;
            } else {
                std::vector<b2Vec2> pts;
                for (auto p : d.points) pts.push_back(ToB2(p + d.offset));
                // A chain wants a ghost point beyond each end to smooth collisions there.
                // Mirroring the neighbour carries the end segments straight on: for (0,0), (1,0),
                // (3,0) the ghosts are (-1,0) and (5,0).
                auto first = pts.front() - (pts[1] - pts.front());
                auto last = pts.back() + (pts.back() - pts[pts.size() - 2]);
                chain.CreateChain(pts.data(), int(pts.size()), first, last);
                fd.shape = &chain;
            }
            break;
        }
        }
        rec.fixture = body->body->CreateFixture(&fd);
    }

    // The record must still be in its slot map here: destroying the fixture calls EndContact,
    // which reads the owner's key from it. Clearing the pointer is what marks the collider as
    // absent from the world.
    void DropFixture(ColliderRecord2D& rec) {
        if (!rec.fixture) return;
        if (auto* body = Body(rec.body)) body->body->DestroyFixture(rec.fixture); // ends its contacts
        rec.fixture = nullptr;
    }

    // Shared by all filtered queries. Both depth limits are inclusive, and the layer is tested as
    // one bit: layer 2 needs 1 << 2, which the default mask lacks. Colliders of a body that is not
    // simulated are refused too.
    bool Passes(const ColliderRecord2D& rec, const QueryFilter2D& f) const {
        if (!rec.fixture) return false;
        if (!(f.layerMask & (1u << (rec.def.layer & 31)))) return false;
        if (rec.def.z < f.minDepth || rec.def.z > f.maxDepth) return false;
        if (!f.includeTriggers && rec.def.isTrigger) return false;
        if (f.exceptUserKey != 0 && rec.def.userKey == f.exceptUserKey) return false;
        auto* body = Body(rec.body);
        return body && body->body->IsEnabled();
    }

    // Smaller z first, then the older collider. Each handle must still resolve, as the records are
    // read unchecked.
    void SortByDepth(std::vector<Collider2DHandle>& out) const {
        std::stable_sort(out.begin(), out.end(), [this](Collider2DHandle a, Collider2DHandle b) {
            const auto* ra = colliders.Get(a);
            const auto* rb = colliders.Get(b);
            if (ra->def.z != rb->def.z) return ra->def.z < rb->def.z;
            return ra->order < rb->order;
        });
        // A chain can be reported once per segment. Equal handles share z and order, so sorting
        // puts them side by side, and unique, which drops only neighbouring repeats, removes them
        // all.
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

    // Every fixture in `box` that passes the filter and the exact test, ordered by depth.
    template <class Hit>
    std::vector<Collider2DHandle> Query(const b2AABB& box, const QueryFilter2D& f, Hit&& hit) const {
        struct Cb : b2QueryCallback {
            std::vector<b2Fixture*> found;
            bool ReportFixture(b2Fixture* fx) override {
                found.push_back(fx);
                return true;
            }
        } cb;
        // The tree works with enlarged boxes, so this yields candidates, some of which do not
        // touch `box` at all; `hit` decides.
        world.QueryAABB(&cb, box);
        std::vector<Collider2DHandle> out;
        for (b2Fixture* fx : cb.found) {
            auto h = HandleOf(fx);
            const auto* rec = colliders.Get(h);
            // The cheap filter runs before the exact test, which is then spared for colliders the
            // caller does not want.
            if (rec && Passes(*rec, f) && hit(fx)) out.push_back(h);
        }
        SortByDepth(out);
        return out;
    }

    // Every fixture whose shape overlaps `shape` placed at `xf`.
    std::vector<Collider2DHandle> OverlapShape(const b2Shape& shape, const b2Transform& xf, const QueryFilter2D& f) const {
        b2AABB box;
        // Only child 0 of `shape` is used, here and in the overlap test, so it must be a shape
        // with one child, such as a circle or polygon.
        shape.ComputeAABB(&box, xf, 0);
        return Query(box, f, [&](b2Fixture* fx) {
            // A chain has one child per segment; overlapping any one of them is enough.
            for (int child = 0; child < fx->GetShape()->GetChildCount(); ++child)
                if (b2TestOverlap(&shape, 0, fx->GetShape(), child, xf, fx->GetBody()->GetTransform())) return true;
            return false;
        });
    }

    // The first fixture found that passes the filter and whose shape overlaps `shape` at `xf`: the tree
    // walk stops there, so a crowded area costs one exact test, not one per fixture in it.
    Collider2DHandle OverlapShapeFirst(const b2Shape& shape, const b2Transform& xf, const QueryFilter2D& f) const {
        b2AABB box;
        shape.ComputeAABB(&box, xf, 0);
        // A local struct cannot see the method's variables, so pointers to them are set below.
        // They are good for the duration of this call.
        struct Cb : b2QueryCallback {
            const Impl* im = nullptr;
            const QueryFilter2D* filter = nullptr;
            const b2Shape* shape = nullptr;
            const b2Transform* xf = nullptr;
            Collider2DHandle found;
            bool ReportFixture(b2Fixture* fx) override {
                const Collider2DHandle h = HandleOf(fx);
                const auto* rec = im->colliders.Get(h);
                // True tells Box2D to go on with the next candidate; the false further down ends
                // the walk.
                if (!rec || !im->Passes(*rec, *filter)) return true;
                for (int child = 0; child < fx->GetShape()->GetChildCount(); ++child)
                    if (b2TestOverlap(shape, 0, fx->GetShape(), child, *xf, fx->GetBody()->GetTransform())) {
                        found = h;
                        return false;
                    }
                return true;
            }
        } cb;
        cb.im = this;
        cb.filter = &f;
        cb.shape = &shape;
        cb.xf = &xf;
        world.QueryAABB(&cb, box);
        // A none handle when nothing overlapped.
        return cb.found;
    }

    // Searches a box 0.002 wide around the point, then tests the point itself. Edges and chains
    // have no inside, so Box2D's TestPoint refuses them and a point query does not find edge
    // colliders.
    std::vector<Collider2DHandle> PointAll(Vector2 p, const QueryFilter2D& f) const {
        b2AABB box;
        box.lowerBound = b2Vec2(p.x - 0.001f, p.y - 0.001f);
        box.upperBound = b2Vec2(p.x + 0.001f, p.y + 0.001f);
        return Query(box, f, [&](b2Fixture* fx) { return fx->TestPoint(ToB2(p)); });
    }
};

PhysicsWorld2D::PhysicsWorld2D() : m_impl(std::make_unique<Impl>()) {}

PhysicsWorld2D::~PhysicsWorld2D() {
    // Box2D calls EndContact while the world is torn down; nobody listens any more.
    m_impl->world.SetContactListener(nullptr);
}

void PhysicsWorld2D::SetGravity(Vector2 g) { m_impl->world.SetGravity(ToB2(g)); }
Vector2 PhysicsWorld2D::gravity() const { return FromB2(m_impl->world.GetGravity()); }

// A pair that begins in step N gets its enter in N and its first stay in N + 1. One that ends
// during a step is no longer alive afterwards, so it gets the exit without a stay.
void PhysicsWorld2D::Step(float dt) {
    auto& im = *m_impl;
    // Entry positions may only change here, before Box2D starts adding and ending touches.
    im.touching.Compact();
    // Whatever touches at this point began earlier; BeginContact sets the flag again for the pairs
    // that start in this step.
    im.touching.ForEach([](TouchingPair2D& p) { p.newThisStep = false; });
    im.world.Step(dt, kVelocityIterations, kPositionIterations);
    // Stays come from our own list rather than from Box2D callbacks, so pairs of sleeping bodies
    // keep getting them. They are queued behind the enters and exits of the same step.
    im.touching.ForEach([&](const TouchingPair2D& p) {
        if (p.newThisStep) return;
        ContactEvent2D e;
        e.kind = p.trigger ? ContactKind2D::TriggerStay : ContactKind2D::CollisionStay;
        e.colliderA = p.a;
        e.colliderB = p.b;
        if (auto* a = im.colliders.Get(p.a)) e.userKeyA = a->def.userKey;
        if (auto* b = im.colliders.Get(p.b)) e.userKeyB = b->def.userKey;
        im.queue.push_back(e);
    });
}

void PhysicsWorld2D::DispatchEvents(const std::function<void(const ContactEvent2D&)>& handler) {
    auto& im = *m_impl;
    // Handlers may destroy colliders, which queues exits; those go out in a later round of this call.
    for (int round = 0; round < 16 && !im.queue.empty(); ++round) {
        std::deque<ContactEvent2D> batch;
        // The queue is swapped out first, so events queued by a handler land in the fresh queue
        // and not in the one being walked.
        batch.swap(im.queue);
        for (const auto& e : batch) {
            // Checked per event and not once per batch, because a handler called for an earlier
            // event may have destroyed a side.
            bool aliveA = im.colliders.Contains(e.colliderA), aliveB = im.colliders.Contains(e.colliderB);
            auto key = MakePair(e.colliderA, e.colliderB);
            switch (e.kind) {
            case ContactKind2D::CollisionEnter:
            case ContactKind2D::TriggerEnter:
                // Both sides must still exist. Since the pair is then not marked as delivered, the
                // exit queued by the destruction is dropped as well, and the receiver hears
                // neither.
                if (!aliveA || !aliveB) continue;
                im.delivered.insert(key);
                break;
            case ContactKind2D::CollisionStay:
            case ContactKind2D::TriggerStay:
                if (!aliveA || !aliveB || !im.delivered.count(key)) continue;
                break;
            case ContactKind2D::CollisionExit:
            case ContactKind2D::TriggerExit:
                // The key is removed before the next test, so a pair whose sides are both gone
                // does not stay in `delivered`.
                if (!im.delivered.erase(key)) continue; // its enter never went out
                // One surviving side is enough for an exit; the event's handle for the other is
                // stale by then.
                if (!aliveA && !aliveB) continue;
                break;
            }
            if (handler) handler(e);
        }
    }
}

std::size_t PhysicsWorld2D::pendingEventCount() const { return m_impl->queue.size(); }

// Answers a none handle while the world steps.
Body2DHandle PhysicsWorld2D::CreateBody(const BodyDef2D& def) {
    auto& im = *m_impl;
    if (!im.CanChange("CreateBody")) return {};
    b2BodyDef bd;
    bd.type = def.type == BodyType2D::Static ? b2_staticBody : def.type == BodyType2D::Kinematic ? b2_kinematicBody
                                                                                                 : b2_dynamicBody;
    bd.position = ToB2(def.position);
    // Angles are degrees on our side and radians in Box2D; each method here that takes or returns
    // one converts.
    bd.angle = def.angle * Mathf::Deg2Rad;
    bd.gravityScale = def.gravityScale;
    bd.linearDamping = def.linearDrag;
    bd.angularDamping = def.angularDrag;
    bd.fixedRotation = def.freezeRotation;
    bd.enabled = def.simulated;
    // A bullet is also swept against other moving bodies, which costs more but keeps a fast body
    // from passing through them.
    bd.bullet = def.continuous;
    BodyRecord2D rec;
    rec.body = im.world.CreateBody(&bd);
    rec.userKey = def.userKey;
    return im.bodies.Insert(std::move(rec));
}

void PhysicsWorld2D::DestroyBody(Body2DHandle h) {
    auto& im = *m_impl;
    auto* rec = im.Body(h);
    if (!rec || !im.CanChange("DestroyBody")) return;
    // Copied, because the handles are needed after the Box2D body has gone.
    auto colliders = rec->colliders;
    // Box2D ends the contacts (queuing exits) while our records still resolve, then we drop them.
    im.world.DestroyBody(rec->body);
    for (auto c : colliders) im.colliders.Erase(c);
    im.bodies.Erase(h);
}

bool PhysicsWorld2D::IsValid(Body2DHandle h) const { return m_impl->bodies.Contains(h); }

// Box2D drops the body's contacts when the type really changes, so exits may be queued here and
// touches that remain begin again in a later step.
void PhysicsWorld2D::SetBodyType(Body2DHandle h, BodyType2D type) {
    if (auto* r = m_impl->Body(h); r && m_impl->CanChange("SetBodyType"))
        r->body->SetType(type == BodyType2D::Static ? b2_staticBody : type == BodyType2D::Kinematic ? b2_kinematicBody
                                                                                                    : b2_dynamicBody);
}
BodyType2D PhysicsWorld2D::GetBodyType(Body2DHandle h) const {
    auto* r = m_impl->Body(h);
    // A stale handle reads as Static. The getters below likewise answer a default for one, and the
    // setters do nothing.
    if (!r) return BodyType2D::Static;
    switch (r->body->GetType()) {
    case b2_staticBody: return BodyType2D::Static;
    case b2_kinematicBody: return BodyType2D::Kinematic;
    default: return BodyType2D::Dynamic;
    }
}
// A teleport: the body is placed without sweeping the path between, and contacts at the new place
// are found by the next step.
void PhysicsWorld2D::SetPose(Body2DHandle h, Vector2 p, float angle) {
    if (auto* r = m_impl->Body(h); r && m_impl->CanChange("SetPose")) {
        r->body->SetTransform(ToB2(p), angle * Mathf::Deg2Rad);
        // A sleeping body would keep its old contacts forever: moving it must be noticed.
        if (r->body->GetType() != b2_staticBody) r->body->SetAwake(true);
    }
}
Vector2 PhysicsWorld2D::GetPosition(Body2DHandle h) const {
    auto* r = m_impl->Body(h);
    return r ? FromB2(r->body->GetPosition()) : Vector2{};
}
float PhysicsWorld2D::GetAngle(Body2DHandle h) const {
    auto* r = m_impl->Body(h);
    return r ? r->body->GetAngle() * Mathf::Rad2Deg : 0.0f;
}
// No CanChange is needed, as Box2D permits velocity changes while it is locked. A non-zero
// velocity wakes the body; a static body ignores the call.
void PhysicsWorld2D::SetVelocity(Body2DHandle h, Vector2 v) {
    if (auto* r = m_impl->Body(h)) r->body->SetLinearVelocity(ToB2(v));
}
Vector2 PhysicsWorld2D::GetVelocity(Body2DHandle h) const {
    auto* r = m_impl->Body(h);
    return r ? FromB2(r->body->GetLinearVelocity()) : Vector2{};
}
// Degrees per second, as opposed to the radians of Box2D.
void PhysicsWorld2D::SetAngularVelocity(Body2DHandle h, float dps) {
    if (auto* r = m_impl->Body(h)) r->body->SetAngularVelocity(dps * Mathf::Deg2Rad);
}
float PhysicsWorld2D::GetAngularVelocity(Body2DHandle h) const {
    auto* r = m_impl->Body(h);
    return r ? r->body->GetAngularVelocity() * Mathf::Rad2Deg : 0.0f;
}
// Does not wake the body, so a sleeping one feels the new scale once something else wakes it.
void PhysicsWorld2D::SetGravityScale(Body2DHandle h, float s) {
    if (auto* r = m_impl->Body(h)) r->body->SetGravityScale(s);
}
void PhysicsWorld2D::SetDrag(Body2DHandle h, float linear, float angular) {
    if (auto* r = m_impl->Body(h)) {
        r->body->SetLinearDamping(linear);
        r->body->SetAngularDamping(angular);
    }
}
// Changing this flag also makes Box2D zero the spin and recompute the mass data.
void PhysicsWorld2D::SetFreezeRotation(Body2DHandle h, bool freeze) {
    if (auto* r = m_impl->Body(h)) r->body->SetFixedRotation(freeze);
}
// Switching off ends the body's contacts and so queues their exits. Switching on puts the fixtures
// back, and new contacts begin with the next step.
void PhysicsWorld2D::SetSimulated(Body2DHandle h, bool simulated) {
    if (auto* r = m_impl->Body(h); r && m_impl->CanChange("SetSimulated")) r->body->SetEnabled(simulated);
}
bool PhysicsWorld2D::IsSimulated(Body2DHandle h) const {
    auto* r = m_impl->Body(h);
    return r && r->body->IsEnabled();
}
// Box2D gives static and kinematic bodies a mass of 0, the same answer as for a stale handle.
float PhysicsWorld2D::GetMass(Body2DHandle h) const {
    auto* r = m_impl->Body(h);
    return r ? r->body->GetMass() : 0.0f;
}
Vector2 PhysicsWorld2D::GetWorldCenterOfMass(Body2DHandle h) const {
    auto* r = m_impl->Body(h);
    return r ? FromB2(r->body->GetWorldCenter()) : Vector2{};
}
// A force acts over the coming step, while the impulses below change the velocity at once. The
// `true` wakes a sleeping body, which would otherwise ignore the push. Bodies that are not dynamic
// are unaffected.
void PhysicsWorld2D::AddForce(Body2DHandle h, Vector2 f) {
    if (auto* r = m_impl->Body(h)) r->body->ApplyForceToCenter(ToB2(f), true);
}
void PhysicsWorld2D::AddImpulse(Body2DHandle h, Vector2 i) {
    if (auto* r = m_impl->Body(h)) r->body->ApplyLinearImpulseToCenter(ToB2(i), true);
}
// `p` is in world coordinates; an impulse that does not pass through the centre of mass also spins
// the body.
void PhysicsWorld2D::AddImpulseAtPoint(Body2DHandle h, Vector2 i, Vector2 p) {
    if (auto* r = m_impl->Body(h)) r->body->ApplyLinearImpulse(ToB2(i), ToB2(p), true);
}
void PhysicsWorld2D::AddTorqueImpulse(Body2DHandle h, float i) {
    if (auto* r = m_impl->Body(h)) r->body->ApplyAngularImpulse(i, true);
}
void PhysicsWorld2D::AddTorque(Body2DHandle h, float t) {
    if (auto* r = m_impl->Body(h)) r->body->ApplyTorque(t, true);
}
bool PhysicsWorld2D::IsAwake(Body2DHandle h) const {
    auto* r = m_impl->Body(h);
    return r && r->body->IsAwake();
}

Collider2DHandle PhysicsWorld2D::CreateCollider(Body2DHandle body, const ColliderDef2D& def) {
    auto& im = *m_impl;
    if (!im.CanChange("CreateCollider")) return {};
    ColliderRecord2D rec;
    rec.def = def;
    rec.order = im.nextOrder++;
    // Box2D has no fixture without a body, so a collider with none gets a static body of its own.
    // Having it to itself is what lets SetColliderPose move the collider alone.
    if (body.isNone()) {
        BodyDef2D carrier;
        carrier.type = BodyType2D::Static;
        rec.body = CreateBody(carrier);
        im.Body(rec.body)->carrier = true;
        rec.bodyLess = true;
    } else {
        if (!im.Body(body)) {
            LogError("physics2d: CreateCollider on a destroyed body");
            return {};
        }
        rec.body = body;
    }
    // `rec` has been moved from after this, so the rest works on the stored record.
    auto h = im.colliders.Insert(std::move(rec));
    auto* stored = im.colliders.Get(h);
    im.Body(stored->body)->colliders.push_back(h);
    im.BuildFixture(h, *stored);
    return h;
}

void PhysicsWorld2D::DestroyCollider(Collider2DHandle h) {
    auto& im = *m_impl;
    auto* rec = im.colliders.Get(h);
    if (!rec || !im.CanChange("DestroyCollider")) return;
    if (rec->bodyLess) {
        // The carrier exists for this one collider, so removing just the fixture would leave an
        // empty body behind.
        DestroyBody(rec->body); // takes the collider with it
        return;
    }
    // The order matters: the exits queued by dropping the fixture need the record, which is
    // therefore erased last.
    im.DropFixture(*rec);
    if (auto* body = im.Body(rec->body)) std::erase(body->colliders, h);
    im.colliders.Erase(h);
}

bool PhysicsWorld2D::IsValid(Collider2DHandle h) const { return m_impl->colliders.Contains(h); }

Body2DHandle PhysicsWorld2D::GetBody(Collider2DHandle h) const {
    auto* r = m_impl->colliders.Get(h);
    // A carrier is kept private: a collider without a body answers none.
    return r && !r->bodyLess ? r->body : Body2DHandle{};
}

// Points into the stored record, so it must not be kept beyond the collider's life.
const ColliderDef2D* PhysicsWorld2D::GetDef(Collider2DHandle h) const {
    auto* r = m_impl->colliders.Get(h);
    return r ? &r->def : nullptr;
}

// Replaces the fixture and keeps the handle and creation order. Touching pairs get an exit now
// and, if they still overlap, a new enter from the next step. For a disabled collider only the
// definition is stored.
void PhysicsWorld2D::SetShape(Collider2DHandle h, const ColliderDef2D& def) {
    auto& im = *m_impl;
    auto* rec = im.colliders.Get(h);
    if (!rec || !im.CanChange("SetShape")) return;
    im.DropFixture(*rec);
    rec = im.colliders.Get(h); // exits were queued; the record is still ours
    rec->def = def;
    im.BuildFixture(h, *rec);
}

void PhysicsWorld2D::SetEnabled(Collider2DHandle h, bool enabled) {
    auto& im = *m_impl;
    auto* rec = im.colliders.Get(h);
    // Leaving when nothing changes also matters for safety of the pointer: building twice would
    // lose track of the first fixture.
    if (!rec || rec->enabled == enabled || !im.CanChange("SetEnabled")) return;
    // Must be set before BuildFixture, which does nothing for a disabled record.
    rec->enabled = enabled;
    if (enabled) im.BuildFixture(h, *rec);
    else im.DropFixture(*rec);
}

bool PhysicsWorld2D::IsEnabled(Collider2DHandle h) const {
    auto* r = m_impl->colliders.Get(h);
    return r && r->enabled;
}

void PhysicsWorld2D::SetTrigger(Collider2DHandle h, bool isTrigger) {
    auto* rec = m_impl->colliders.Get(h);
    if (!rec || rec->def.isTrigger == isTrigger) return;
    // Going through SetShape ends the current touches under their old kind and lets them begin
    // again under the new one, so enters and exits stay matched.
    ColliderDef2D def = rec->def;
    def.isTrigger = isTrigger;
    SetShape(h, def);
}

void PhysicsWorld2D::SetDepth(Collider2DHandle h, float z) {
    // Depth is read by our own queries and unknown to Box2D, so no fixture has to be rebuilt.
    if (auto* rec = m_impl->colliders.Get(h)) rec->def.z = z;
}

void PhysicsWorld2D::SetColliderPose(Collider2DHandle h, Vector2 p, float angle) {
    auto* rec = m_impl->colliders.Get(h);
    // A collider on a real body moves with that body and is left alone here.
    if (!rec || !rec->bodyLess) return;
    SetPose(rec->body, p, angle);
    // Box2D skips contacts between a static carrier and a sleeping body, so a collider moved onto
    // a resting body would never be noticed: wake whatever it now covers.
    if (!rec->fixture) return;
    b2AABB box;
    rec->fixture->GetShape()->ComputeAABB(&box, rec->fixture->GetBody()->GetTransform(), 0);
    struct Cb : b2QueryCallback {
        bool ReportFixture(b2Fixture* fx) override {
            // The tree's boxes are enlarged, so a body close by may be woken without being
            // covered.
            if (fx->GetBody()->GetType() != b2_staticBody) fx->GetBody()->SetAwake(true);
            return true;
        }
    } cb;
    m_impl->world.QueryAABB(&cb, box);
}

Rect PhysicsWorld2D::GetBounds(Collider2DHandle h) const {
    auto* rec = m_impl->colliders.Get(h);
    // An empty rectangle for a stale handle or a collider without a fixture.
    if (!rec || !rec->fixture) return {};
    // Fixture boxes are only refreshed by a step; compute from the current transform instead.
    b2AABB box;
    const b2Transform& xf = rec->fixture->GetBody()->GetTransform();
    rec->fixture->GetShape()->ComputeAABB(&box, xf, 0);
    // Child 0 is already in `box`; the further children are the remaining segments of a chain.
    for (int c = 1; c < rec->fixture->GetShape()->GetChildCount(); ++c) {
        b2AABB more;
        rec->fixture->GetShape()->ComputeAABB(&more, xf, c);
        box.Combine(more);
    }
    // Box2D pads polygon boxes by b2_polygonRadius on every side, and this takes it off again.
    // With padding r, a unit box at the origin spans -0.5 - r to 0.5 + r; adding r to the corner
    // and taking 2r off the width gives -0.5 and 1.
    float skin = rec->def.shape == ColliderShape2D::Polygon || rec->def.shape == ColliderShape2D::Box ? b2_polygonRadius : 0.0f;
    return {box.lowerBound.x + skin, box.lowerBound.y + skin, box.upperBound.x - box.lowerBound.x - 2 * skin,
            box.upperBound.y - box.lowerBound.y - 2 * skin};
}

bool PhysicsWorld2D::OverlapPoint(Collider2DHandle h, Vector2 p) const {
    auto* rec = m_impl->colliders.Get(h);
    return rec && rec->fixture && rec->fixture->TestPoint(ToB2(p));
}

void PhysicsWorld2D::IgnoreCollision(Collider2DHandle a, Collider2DHandle b, bool ignore) {
    auto& im = *m_impl;
    auto key = MakePair(a, b);
    if (ignore) im.ignored.insert(key);
    else im.ignored.erase(key);
    // Box2D asks ShouldCollide again for existing contacts only after a refilter. Without it, a
    // pair already touching would go on colliding.
    for (auto h : {a, b})
        if (auto* r = im.colliders.Get(h); r && r->fixture) r->fixture->Refilter();
}

void PhysicsWorld2D::SetLayerCollision(int la, int lb, bool collide) {
    auto& im = *m_impl;
    // Both cells are written to keep the matrix symmetric. Any collider might be on one of the two
    // layers, so all fixtures are refiltered.
    im.layerCollides[la & 31][lb & 31] = collide;
    im.layerCollides[lb & 31][la & 31] = collide;
    im.colliders.ForEach([](Collider2DHandle, ColliderRecord2D& r) {
        if (r.fixture) r.fixture->Refilter();
    });
}

bool PhysicsWorld2D::GetLayerCollision(int la, int lb) const { return m_impl->layerCollides[la & 31][lb & 31]; }

Collider2DHandle PhysicsWorld2D::OverlapPoint(Vector2 p, const QueryFilter2D& f) const {
    auto all = m_impl->PointAll(p, f);
    // The list is sorted, so the front is the collider with the smallest z, the oldest among
    // equals.
    return all.empty() ? Collider2DHandle{} : all.front();
}

std::vector<Collider2DHandle> PhysicsWorld2D::OverlapPointAll(Vector2 p, const QueryFilter2D& f) const {
    return m_impl->PointAll(p, f);
}

std::vector<Collider2DHandle> PhysicsWorld2D::OverlapCircleAll(Vector2 c, float radius, const QueryFilter2D& f) const {
    b2CircleShape circle;
    // The circle sits at its own origin and is placed by `xf`. A zero or negative radius is raised
    // to 0.0001.
    circle.m_radius = std::max(0.0001f, radius);
    b2Transform xf(ToB2(c), b2Rot(0.0f));
    return m_impl->OverlapShape(circle, xf, f);
}

std::vector<Collider2DHandle> PhysicsWorld2D::OverlapAreaAll(Vector2 a, Vector2 b, const QueryFilter2D& f) const {
    // The corners may come in any order: (3,1) and (1,5) give lo (1,1) and hi (3,5), hence a box
    // centred on (2,3) of size (2,4).
    Vector2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    return OverlapBoxAll((lo + hi) * 0.5f, hi - lo, 0.0f, f);
}

std::vector<Collider2DHandle> PhysicsWorld2D::OverlapBoxAll(Vector2 c, Vector2 size, float angle, const QueryFilter2D& f) const {
    b2PolygonShape box;
    // `size` is the full extent and SetAsBox takes half of it, with a small minimum so that a flat
    // box remains a valid polygon.
    box.SetAsBox(std::max(0.0001f, std::fabs(size.x) * 0.5f), std::max(0.0001f, std::fabs(size.y) * 0.5f));
    b2Transform xf(ToB2(c), b2Rot(angle * Mathf::Deg2Rad));
    return m_impl->OverlapShape(box, xf, f);
}

Collider2DHandle PhysicsWorld2D::OverlapBoxFirst(Vector2 c, Vector2 size, float angle, const QueryFilter2D& f) const {
    b2PolygonShape box;
    box.SetAsBox(std::max(0.0001f, std::fabs(size.x) * 0.5f), std::max(0.0001f, std::fabs(size.y) * 0.5f));
    b2Transform xf(ToB2(c), b2Rot(angle * Mathf::Deg2Rad));
    // Unlike the all-hit queries this does not sort, so which overlapping collider comes back
    // depends on the tree's order.
    return m_impl->OverlapShapeFirst(box, xf, f);
}

std::vector<ShapeRaycastHit2D> PhysicsWorld2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                          const QueryFilter2D& f) const {
    auto& im = *m_impl;
    std::vector<ShapeRaycastHit2D> hits;
    Vector2 dir = direction.normalized();
    // A ray without length or direction becomes a point query. Its hits keep distance and fraction
    // 0 and the order by depth, and their normal stays at its default.
    if (distance <= 0.0f || dir.sqrMagnitude() == 0.0f) {
        for (auto h : im.PointAll(origin, f)) {
            ShapeRaycastHit2D hit;
            hit.collider = h;
            hit.userKey = im.colliders.Get(h)->def.userKey;
            hit.point = origin;
            hits.push_back(hit);
        }
        return hits;
    }
    // An infinite distance is cut to kRayLimit, because Box2D needs a finite end point.
    float length = std::min(distance, kRayLimit);
    struct Cb : b2RayCastCallback {
        std::vector<std::pair<b2Fixture*, ShapeRaycastHit2D>> found;
        float ReportFixture(b2Fixture* fx, const b2Vec2& p, const b2Vec2& n, float fraction) override {
            ShapeRaycastHit2D hit;
            hit.point = FromB2(p);
            hit.normal = FromB2(n);
            hit.fraction = fraction;
            found.emplace_back(fx, hit);
            // Returning the fraction instead would shorten the ray to this hit and lose those
            // behind it.
            return 1.0f; // keep going: we want every hit
        }
    } cb;
    im.world.RayCast(&cb, ToB2(origin), ToB2(origin + dir * length));
    for (auto& [fx, hit] : cb.found) {
        auto h = Impl::HandleOf(fx);
        const auto* rec = im.colliders.Get(h);
        if (!rec || !im.Passes(*rec, f)) continue;
        hit.collider = h;
        hit.userKey = rec->def.userKey;
        // The fraction is relative to the cut length, so that is what it is multiplied by: an
        // infinite ray hitting at 0.0005 has travelled 0.0005 * 10000 = 5 units.
        hit.distance = hit.fraction * length;
        hits.push_back(hit);
    }
    // Box2D reports hits in tree order. The length is the same for all, so sorting by fraction
    // sorts by distance.
    std::stable_sort(hits.begin(), hits.end(), [](const ShapeRaycastHit2D& a, const ShapeRaycastHit2D& b) { return a.fraction < b.fraction; });
    // A chain reports one hit per edge; keep the nearest per collider.
    std::vector<ShapeRaycastHit2D> unique;
    // The hits are already nearest first, so keeping the first one per collider keeps its nearest.
    for (auto& h : hits)
        if (std::none_of(unique.begin(), unique.end(), [&](const ShapeRaycastHit2D& u) { return u.collider == h.collider; }))
            unique.push_back(h);
    return unique;
}

bool PhysicsWorld2D::Raycast(Vector2 origin, Vector2 direction, float distance, ShapeRaycastHit2D& hit,
                             const QueryFilter2D& f) const {
    // Gathers and sorts all hits and takes the first, so it costs as much as RaycastAll. `hit` is
    // left untouched when there is none.
    auto hits = RaycastAll(origin, direction, distance, f);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::size_t PhysicsWorld2D::bodyCount() const {
    std::size_t n = 0;
    // Carriers are left out, so the count covers the bodies callers asked for.
    m_impl->bodies.ForEach([&](Body2DHandle, BodyRecord2D& r) { n += r.carrier ? 0 : 1; });
    return n;
}

// Includes disabled colliders, whose records remain.
std::size_t PhysicsWorld2D::colliderCount() const { return m_impl->colliders.size(); }

// A fingerprint of the motion state for comparing two runs. It takes in the exact bits of each
// float, so the smallest difference shows, and it depends on the order in which ForEach visits the
// bodies. Carriers are included; colliders and queued events are not.
std::uint64_t PhysicsWorld2D::stateHash() const {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&](float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        // Shifting takes the low byte first whatever the machine's byte order.
        for (int i = 0; i < 4; ++i) {
            hash ^= (bits >> (i * 8)) & 0xffu;
            hash *= 1099511628211ull;
        }
    };
    m_impl->bodies.ForEach([&](Body2DHandle, BodyRecord2D& r) {
        mix(r.body->GetPosition().x);
        mix(r.body->GetPosition().y);
        mix(r.body->GetAngle());
        mix(r.body->GetLinearVelocity().x);
        mix(r.body->GetLinearVelocity().y);
        mix(r.body->GetAngularVelocity());
    });
    return hash;
}

} // namespace engine
