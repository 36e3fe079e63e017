/*
 * Runs rigid bodies, colliders and spring joints on a Bullet dynamics world and turns its contact
 * manifolds into enter, stay and exit events. Slot maps hold the records behind the handles; solid
 * colliders join their body's compound shape, while triggers, triangle meshes and body-less
 * colliders get a collision object of their own. Step applies drag, simulates, moves those
 * separate objects along with their bodies and compares the touching pairs with the previous
 * step's. The resulting events wait in a queue until DispatchEvents hands them out. Queries map
 * Bullet's hits back to collider handles through the kind, index and generation stored on each
 * object.
 */
#include "engine/physics3d/PhysicsWorld3D.h"

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/PairHash.h"

namespace engine {
namespace {

// Measured in Bullet's signed distance, so a gap of 0.008 counts as touching, 0.02 does not, and
// any negative value (penetration) does.
constexpr float kTouchDistance = 0.01f; // how close counts as touching (a contact offset)
constexpr int kKindBody = 1;
constexpr int kKindCollider = 2;

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }

// Writes the handle into the object's three user indices, from which OwnerKey, BodyOf and
// ColliderOf read it back. The object must be tagged before it enters the world, because the
// overlap filter reads the tag as soon as pairs form.
template <class H>
void Tag(btCollisionObject* o, int kind, H h) {
    o->setUserIndex(kind);
    o->setUserIndex2(int(h.index));
    o->setUserIndex3(int(h.generation));
}

using PairKey = std::pair<std::uint64_t, std::uint64_t>;
// Orders the two packed handles so that (a, b) and (b, a) give the same key; Bullet may swap the
// sides of a contact between steps.
PairKey MakePair(Collider3DHandle a, Collider3DHandle b) {
    auto x = a.Pack(), y = b.Pack();
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

} // namespace

// The compound is declared before the rigid body that points at it, so the body is destroyed
// first. children and followers are subsets of owned: an enabled solid collider is in children, a
// collider with its own object is in followers, and a disabled solid one is in owned only.
struct BodyRecord3D {
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::vector<Collider3DHandle> children; // compound children, in child-index order
    std::vector<Collider3DHandle> followers; // triggers and meshes: objects of their own that ride along
    std::vector<Joint3DHandle> joints;
    std::vector<Collider3DHandle> owned; // every collider on it, in creation order
    BodyDef3D def;
};

// The object points at the shape and a mesh shape reads its triangles from mesh. Destruction runs
// in reverse order of declaration, so each of them goes before what it points at.
struct ColliderRecord3D {
    ColliderDef3D def;
    Body3DHandle body;
    bool enabled = true;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // body-less and follower colliders only
    btTransform pose = btTransform::getIdentity(); // body-less: the owner's placement
    // Creation number, taken from nextOrder. It fixes the child order of compounds and the order
    // of overlap results, so neither depends on slot reuse.
    std::uint64_t order = 0;
    // Tells the kind of the collider, not its present membership: a disabled solid collider on a
    // body still answers true although RebuildCompound leaves it out.
    bool InCompound() const { return !body.isNone() && !object; }
};

// b names no living body when the joint ties a to a fixed point of the world.
struct JointRecord3D {
    std::unique_ptr<btTypedConstraint> constraint;
    Body3DHandle a, b;
};

// Keeps the sides and the trigger flag of the last contact seen, so an exit can still be reported
// with the right kind when the manifold is gone.
struct Touch3D {
    Collider3DHandle a, b;
    bool trigger = false;
};

// Doubles as the pair cache's overlap filter, so Bullet calls back into the records below whenever
// two bounding boxes meet. The Bullet parts are declared in the order they depend on each other
// and before the records, which are therefore destroyed ahead of the world.
struct PhysicsWorld3D::Impl : btOverlapFilterCallback {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    SlotMap<Body3DTag, BodyRecord3D> bodies;
    SlotMap<Collider3DTag, ColliderRecord3D> colliders;
    SlotMap<Joint3DTag, JointRecord3D> joints;
    // Filled by UpdateContacts and QueueExitsFor, emptied by DispatchEvents. Events build up over
    // several steps if nobody dispatches in between.
    std::vector<ContactEvent3D> queue;
    std::vector<ContactEvent3D> dispatching; // the batch being handed out (its capacity kept between steps)
    // The pair books are only looked up (every order comes from the lists beside them), so they hash.
    std::unordered_map<PairKey, Touch3D, PairHash> touching;
    std::vector<PairKey> touchingOrder; // keeps exit and stay order deterministic (may hold ended pairs)
    // The touching pairs of each collider (packed handle), in touching order: ending a collider's
    // contacts looks at its own pairs, not at every pair of the world.
    std::unordered_map<std::uint64_t, std::vector<PairKey>> touchingOf;
    // Pairs whose enter event was handed out and whose exit was not yet. DispatchEvents uses it to
    // drop stays and exits that would reach a receiver without an enter before them.
    std::unordered_set<PairKey, PairHash> delivered;
    // This step's touching pairs while they are gathered, kept between steps for their capacity.
    std::unordered_map<PairKey, std::size_t, PairHash> nowIndex;
    std::vector<std::pair<Touch3D, ContactEvent3D>> nowTouches;
    // Pairs of OwnerKey values, smaller first. They name Bullet objects rather than colliders, so
    // an entry for a solid collider on a body covers that body's whole compound.
    std::set<std::pair<std::uint64_t, std::uint64_t>> ignoredOwners;
    // Kept symmetric by SetLayerCollision, which writes both halves. Changing an entry has no
    // effect on objects already in the world until they are added again, as their masks were
    // computed from the old values.
    bool layerCollides[32][32];
    std::uint64_t nextOrder = 1;

    Impl() {
        for (auto& row : layerCollides)
            for (bool& v : row) v = true;
        world.setGravity(btVector3(0, kDefaultGravity, 0));
        // An installed callback replaces Bullet's own group and mask test, which is why
        // needBroadphaseCollision has to repeat that test itself.
        world.getPairCache()->setOverlapFilterCallback(this);
    }

    // The world holds plain pointers to what the records own, so everything is taken out of it
    // while the records still exist. Constraints go first because they refer to the bodies.
    ~Impl() {
        joints.ForEach([&](Joint3DHandle, JointRecord3D& j) { world.removeConstraint(j.constraint.get()); });
        colliders.ForEach([&](Collider3DHandle, ColliderRecord3D& c) {
            if (c.object) world.removeCollisionObject(c.object.get());
        });
        bodies.ForEach([&](Body3DHandle, BodyRecord3D& b) { world.removeRigidBody(b.rb.get()); });
    }

    // The object a Bullet collision object stands for: a body (compound) or one collider.
    static std::uint64_t OwnerKey(const btCollisionObject* o) {
        // The kind sits in the top two bits, the generation above bit 32 and the index in the low
        // 32 bits. Body 5 and collider 5 of the same generation therefore differ: one key starts
        // with binary 01, the other with 10.
        return (std::uint64_t(o->getUserIndex()) << 62) ^ (std::uint64_t(std::uint32_t(o->getUserIndex3())) << 32) ^
            std::uint32_t(o->getUserIndex2());
    }
    // A trigger or mesh riding on a body resolves to that body; a body-less or already erased
    // collider gives the none handle.
    Body3DHandle BodyOf(const btCollisionObject* o) const {
        if (o->getUserIndex() == kKindBody) return Body3DHandle{std::uint32_t(o->getUserIndex2()), std::uint32_t(o->getUserIndex3())};
        Collider3DHandle c{std::uint32_t(o->getUserIndex2()), std::uint32_t(o->getUserIndex3())};
        const auto* rec = colliders.Get(c);
        return rec ? rec->body : Body3DHandle{};
    }
    // Relies on children having the same order as the compound's child shapes. An object of kind
    // collider carries its own handle and ignores childIndex; a body without children gives the
    // none handle.
    Collider3DHandle ColliderOf(const btCollisionObject* o, int childIndex) const {
        if (o->getUserIndex() == kKindCollider) return {std::uint32_t(o->getUserIndex2()), std::uint32_t(o->getUserIndex3())};
        const auto* body = bodies.Get(BodyOf(o));
        if (!body || body->children.empty()) return {};
        // An index that names no child, such as -1, is charged to the first child, so a contact on
        // a body with colliders still gets an owner.
        if (childIndex < 0 || childIndex >= int(body->children.size())) childIndex = 0;
        return body->children[childIndex];
    }

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both sides must accept each other. A body added with mask 0 therefore meets nothing,
        // whatever the other side's mask says.
        bool collides = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
        if (!collides) return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        Body3DHandle b0 = BodyOf(o0), b1 = BodyOf(o1);
        // The none check matters: two body-less colliders both resolve to the none handle and
        // would otherwise count as riders of one body.
        if (!b0.isNone() && b0 == b1) return false; // a body never touches its own riders
        auto k0 = OwnerKey(o0), k1 = OwnerKey(o1);
        return !ignoredOwners.count(k0 < k1 ? std::pair{k0, k1} : std::pair{k1, k0});
    }

    // Bit i is set when the layer collides with layer i. Layers wrap at 32, here and in GroupFor,
    // so layer 35 behaves as layer 3, whose group is 8.
    int MaskFor(int layer) const {
        std::uint32_t mask = 0;
        for (int i = 0; i < 32; ++i)
            if (layerCollides[layer & 31][i]) mask |= 1u << i;
        return int(mask);
    }
    static int GroupFor(int layer) { return int(1u << (layer & 31)); }

    // Builds the shape with the scale already worked in, so Bullet sees unscaled objects. For a
    // triangle mesh it also fills rec.mesh, which must live as long as the returned shape. Bad
    // mesh data is logged and replaced by something small instead of failing, so the result is not
    // null.
    std::unique_ptr<btCollisionShape> MakeShape(ColliderRecord3D& rec) {
        const ColliderDef3D& d = rec.def;
        // Mirroring does not change a primitive, so the signs are dropped here. The mesh cases use
        // d.scale itself, since a negative factor does move their vertices.
        Vector3 s{std::fabs(d.scale.x), std::fabs(d.scale.y), std::fabs(d.scale.z)};
        float maxScale = std::max({s.x, s.y, s.z});
        switch (d.shape) {
        case ColliderShape3D::Sphere:
            // A sphere cannot be stretched, so the largest factor wins: radius 0.5 with scale (1,
            // 2, -3) gives 1.5. The lower bound keeps a zero radius from producing an empty shape.
            return std::make_unique<btSphereShape>(std::max(1e-4f, d.radius * maxScale));
        case ColliderShape3D::Box:
            return std::make_unique<btBoxShape>(btVector3(std::max(1e-4f, std::fabs(d.size.x) * s.x * 0.5f),
                                                          std::max(1e-4f, std::fabs(d.size.y) * s.y * 0.5f),
                                                          std::max(1e-4f, std::fabs(d.size.z) * s.z * 0.5f)));
        case ColliderShape3D::Capsule: {
            // direction is the capsule's axis: 0 for x, 1 for y, 2 for z. The radius grows with
            // the larger of the two factors across the axis, the height with the factor along it.
            float radial = d.direction == 0 ? std::max(s.y, s.z) : d.direction == 1 ? std::max(s.x, s.z)
                                                                                    : std::max(s.x, s.y);
            float along = d.direction == 0 ? s.x : d.direction == 1 ? s.y
                                                                    : s.z;
            float r = std::max(1e-4f, d.radius * radial);
            // d.height includes both round ends, while Bullet wants only the straight part between
            // them. Height 2, radius 0.5 and a factor of 2 along the axis give 4 - 1 = 3; a
            // capsule shorter than its two ends becomes 0, a sphere.
            float cyl = std::max(0.0f, d.height * along - 2.0f * r);
            if (d.direction == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
            if (d.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
            return std::make_unique<btCapsuleShape>(r, cyl);
        }
        case ColliderShape3D::Plane:
            // The engine's plane is a 10 x 10 quad in x/z; a thin box keeps it finite like that.
            return std::make_unique<btBoxShape>(btVector3(5.0f * s.x, 0.001f, 5.0f * s.z));
        case ColliderShape3D::Mesh: {
            if (d.triangles.size() < 3 || d.triangles.size() % 3 != 0) {
                LogError("physics3d: a mesh collider without whole triangles; using a small sphere");
                return std::make_unique<btSphereShape>(0.01f);
            }
            // btBvhTriangleMeshShape reads the triangles through this pointer and does not copy
            // them, so the record keeps the mesh beside the shape.
            rec.mesh = std::make_unique<btTriangleMesh>();
            for (size_t i = 0; i + 2 < d.triangles.size(); i += 3) {
                btVector3 v[3];
                for (int k = 0; k < 3; ++k) {
                    int idx = d.triangles[i + k];
                    if (idx < 0 || idx >= int(d.vertices.size())) {
                        LogError("physics3d: a mesh collider triangle points outside its vertices");
                        idx = 0;
                    }
                    // With no vertices at all each corner becomes the zero vector, because even
                    // the replacement index 0 would lie outside the list.
                    Vector3 p = d.vertices.empty() ? Vector3{} : Vector3::Scale(d.vertices[idx], d.scale);
                    v[k] = ToBt(p);
                }
                rec.mesh->addTriangle(v[0], v[1], v[2], false);
            }
            return std::make_unique<btBvhTriangleMeshShape>(rec.mesh.get(), true);
        }
        case ColliderShape3D::ConvexMesh: {
            if (d.vertices.empty()) {
                LogError("physics3d: a convex mesh collider without vertices; using a small sphere");
                return std::make_unique<btSphereShape>(0.01f);
            }
            // Points are added without refreshing the bounds, which are then computed once after
            // the last one.
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vector3& v : d.vertices) hull->addPoint(ToBt(Vector3::Scale(v, d.scale)), false);
            hull->recalcLocalAabb();
            return hull;
        }
        }
        // Reached only when shape holds a value outside the cases above.
        return std::make_unique<btSphereShape>(0.5f);
    }

    // A collider is offset by its centre only, without a rotation of its own. The centre is used
    // as given: def.scale is not applied to it.
    btTransform LocalOffset(const ColliderRecord3D& rec) const {
        btTransform t = btTransform::getIdentity();
        t.setOrigin(ToBt(rec.def.center));
        return t;
    }

    // Mass 0 is Bullet's mark for an immovable body, so kinematic bodies get it and the others are
    // held at 1e-4 or more. Inertia comes from the compound, so this has to run again whenever the
    // children change; RebuildCompound gets there through AddBodyToWorld.
    void RefreshMass(BodyRecord3D& b) {
        if (b.def.isKinematic) {
            b.rb->setMassProps(0, btVector3(0, 0, 0));
        } else {
            // With no child shapes the inertia stays zero, which Bullet takes as an infinite
            // resistance to turning: such a body moves but does not rotate under torque.
            btVector3 inertia(0, 0, 0);
            float mass = std::max(1e-4f, b.def.mass);
            if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
            b.rb->setMassProps(mass, inertia);
        }
        b.rb->updateInertiaTensor();
    }

    // Carries the definition over to the rigid body for the settings that can change while it is
    // in the world. Layer and detectCollisions are not among them, as those live in the broadphase
    // entry and need a remove and AddBodyToWorld.
    void ApplyFlags(BodyRecord3D& b) {
        int flags = b.rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.def.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b.rb->setCollisionFlags(flags);
        // The flag keeps the world from handing its own gravity to this body when the body is
        // added or the world's gravity changes.
        int rbFlags = b.rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        if (!b.def.useGravity) rbFlags |= BT_DISABLE_WORLD_GRAVITY;
        b.rb->setFlags(rbFlags);
        b.rb->setGravity(b.def.useGravity ? world.getGravity() : btVector3(0, 0, 0));
        b.rb->setActivationState(b.def.isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        // A factor of 0 removes motion on that axis and 1 leaves it alone, so a frozen flag turns
        // into 0.
        b.rb->setLinearFactor(btVector3(b.def.freezePosition[0] ? 0 : 1, b.def.freezePosition[1] ? 0 : 1, b.def.freezePosition[2] ? 0 : 1));
        b.rb->setAngularFactor(btVector3(b.def.freezeRotation[0] ? 0 : 1, b.def.freezeRotation[1] ? 0 : 1, b.def.freezeRotation[2] ? 0 : 1));
        // Continuous detection needs a size, taken as a quarter of the diagonal of the compound's
        // bounds. A 1 x 1 x 1 box has a diagonal of about 1.73, so r is about 0.43, and the
        // threshold and the swept radius are about 0.22. A threshold of 0 switches the sweep off.
        if (b.def.continuous) {
            btVector3 lo, hi;
            b.compound->getAabb(btTransform::getIdentity(), lo, hi);
            float r = std::max(0.01f, float((hi - lo).length() * 0.25f));
            b.rb->setCcdMotionThreshold(r * 0.5f);
            b.rb->setCcdSweptSphereRadius(r * 0.5f);
        } else {
            b.rb->setCcdMotionThreshold(0);
        }
        RefreshMass(b);
    }

    // The body must be out of the world when this is called. It serves new bodies as well as those
    // taken out for a change of mask, shape or kind.
    void AddBodyToWorld(BodyRecord3D& b) {
        // The world moves only the bodies that are not static when they are added, and the mass decides
        // that: a body made kinematic (mass 0) and then switched to dynamic would otherwise stay still.
        RefreshMass(b);
        // Mask 0 also hides the body from rays and sphere queries, since their filter test needs
        // the object's mask to accept them.
        int mask = b.def.detectCollisions ? MaskFor(b.def.layer) : 0;
        world.addRigidBody(b.rb.get(), GroupFor(b.def.layer), mask);
        ApplyFlags(b); // addRigidBody resets the gravity
    }

    // Compound children shift their indices when one goes, so the compound is rebuilt whole.
    void RebuildCompound(Body3DHandle h) {
        // Takes the body out, builds a new compound from the enabled solid colliders it owns, and
        // puts it back. The children list is rewritten in the same pass, so that its positions
        // match the child indices Bullet reports.
        auto* b = bodies.Get(h);
        if (!b) return;
        world.removeRigidBody(b->rb.get());
        auto fresh = std::make_unique<btCompoundShape>(false);
        b->children.clear();
        for (Collider3DHandle ch : b->owned) {
            const auto* c = colliders.Get(ch);
            if (c && !c->object && c->enabled && c->shape) b->children.push_back(ch);
        }
        // Sorting by creation number puts a collider that was disabled and enabled again back in
        // its old place. The lookups cannot fail, as only living colliders were collected above.
        std::sort(b->children.begin(), b->children.end(),
                  [&](Collider3DHandle x, Collider3DHandle y) { return colliders.Get(x)->order < colliders.Get(y)->order; });
        for (auto ch : b->children) {
            auto* c = colliders.Get(ch);
            fresh->addChildShape(LocalOffset(*c), c->shape.get());
        }
        // The body is pointed at the new compound before the assignment below frees the old one.
        b->rb->setCollisionShape(fresh.get());
        b->compound = std::move(fresh);
        AddBodyToWorld(*b);
    }

    // A collider on a body takes the body's layer; only a body-less one uses its own. The object
    // must not be in the world already.
    void AddColliderObject(Collider3DHandle h, ColliderRecord3D& c) {
        if (!c.object || !c.enabled) return;
        int layer = c.def.layer;
        if (auto* b = bodies.Get(c.body)) layer = b->def.layer;
        world.addCollisionObject(c.object.get(), GroupFor(layer), MaskFor(layer));
        (void)h;
    }

    // Places the object at its owner's transform times the centre offset. The owner is the body if
    // there is one, otherwise the pose stored by SetColliderPose.
    void SyncFollower(ColliderRecord3D& c) {
        if (!c.object) return;
        btTransform owner = c.pose;
        if (auto* b = bodies.Get(c.body)) owner = b->rb->getWorldTransform();
        c.object->setWorldTransform(owner * LocalOffset(c));
        c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
    }

    void SyncFollowers(BodyRecord3D& b) {
        for (auto f : b.followers)
            if (auto* c = colliders.Get(f)) SyncFollower(*c);
    }

    // Ends each contact of the collider and queues its exit. It has to run while the collider is
    // still in the slot map, because the user keys of the event are read from the records. The
    // other side's list and touchingOrder keep the dead keys; their readers look in touching first
    // and skip what is missing.
    void QueueExitsFor(Collider3DHandle h) {
        auto pairs = touchingOf.find(h.Pack());
        if (pairs == touchingOf.end()) return;
        // The list is moved out before its entry is erased, so the loop works on a copy of its
        // own.
        std::vector<PairKey> keys = std::move(pairs->second);
        touchingOf.erase(pairs);
        for (const PairKey& key : keys) {
            auto found = touching.find(key);
            if (found == touching.end()) continue; // ended earlier through its other side
            ContactEvent3D e;
            e.kind = found->second.trigger ? ContactKind3D::TriggerExit : ContactKind3D::CollisionExit;
            e.colliderA = found->second.a;
            e.colliderB = found->second.b;
            if (auto* a = colliders.Get(e.colliderA)) e.userKeyA = a->def.userKey;
            if (auto* b = colliders.Get(e.colliderB)) e.userKeyB = b->def.userKey;
            queue.push_back(e);
            touching.erase(found);
        }
    }

    // Gathers the pairs that touch now, queues exits for the pairs that stopped, then enters and
    // stays for the rest. Exits therefore come before the enters of the same step, and the order
    // follows the previous step's list and Bullet's manifold order, not a hash map's.
    void UpdateContacts() {
        nowIndex.clear();
        nowTouches.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int best = -1;
            // A manifold may hold points that are still apart, so the first one within touching
            // distance stands for the whole contact, not the deepest.
            for (int p = 0; p < m->getNumContacts(); ++p)
                if (m->getContactPoint(p).getDistance() <= kTouchDistance) {
                    best = p;
                    break;
                }
            if (best < 0) continue;
            const btManifoldPoint& pt = m->getContactPoint(best);
            auto a = ColliderOf(m->getBody0(), pt.m_index0);
            auto b = ColliderOf(m->getBody1(), pt.m_index1);
            const auto* ra = colliders.Get(a);
            const auto* rb = colliders.Get(b);
            // A manifold whose side no longer resolves to a living collider, such as a body
            // without children, is left out.
            if (!ra || !rb) continue;
            // The first manifold of a pair speaks for it.
            if (!nowIndex.emplace(MakePair(a, b), nowTouches.size()).second) continue;
            ContactEvent3D e;
            e.colliderA = a;
            e.colliderB = b;
            e.userKeyA = ra->def.userKey;
            e.userKeyB = rb->def.userKey;
            // Point and normal are both taken on B's surface; Bullet's normal points from B
            // towards A.
            e.point = FromBt(pt.getPositionWorldOnB());
            e.normal = FromBt(pt.m_normalWorldOnB);
            // Only a btRigidBody has a velocity here. A trigger, mesh or body-less collider is a
            // plain collision object and counts as standing still, even when it rides on a moving
            // body.
            auto vel = [&](const btCollisionObject* o) {
                auto* rigid = btRigidBody::upcast(o);
                return rigid ? FromBt(rigid->getLinearVelocity()) : Vector3{};
            };
            e.relativeVelocity = vel(m->getBody0()) - vel(m->getBody1());
            nowTouches.emplace_back(Touch3D{a, b, ra->def.isTrigger || rb->def.isTrigger}, e);
        }
        // Walks the pairs of the previous step in their recorded order, as iterating the hash map
        // could give another order from run to run.
        for (const auto& key : touchingOrder) {
            if (nowIndex.count(key)) continue;
            auto ended = touching.find(key);
            if (ended == touching.end()) continue; // already ended by a destroyed or disabled side
            const Touch3D& old = ended->second;
            ContactEvent3D e;
            e.kind = old.trigger ? ContactKind3D::TriggerExit : ContactKind3D::CollisionExit;
            e.colliderA = old.a;
            e.colliderB = old.b;
            if (auto* a = colliders.Get(e.colliderA)) e.userKeyA = a->def.userKey;
            if (auto* b = colliders.Get(e.colliderB)) e.userKeyB = b->def.userKey;
            queue.push_back(e);
            touching.erase(ended);
        }
        // What is left are the pairs that go on touching: they keep their entries (most pairs touch
        // step after step), the new ones are added.
        for (const auto& [touch, event] : nowTouches) {
            // A pair found in touching was there in the last step, so it stays; one that had to be
            // added enters. A pair ended early by QueueExitsFor and still in contact thus enters
            // anew.
            ContactEvent3D e = event;
            auto [entry, fresh] = touching.try_emplace(MakePair(touch.a, touch.b), touch);
            // The stored sides are refreshed because Bullet may report the same pair with A and B
            // swapped.
            if (!fresh) entry->second = touch;
            const bool was = !fresh;
            e.kind = touch.trigger ? (was ? ContactKind3D::TriggerStay : ContactKind3D::TriggerEnter)
                                   : (was ? ContactKind3D::CollisionStay : ContactKind3D::CollisionEnter);
            queue.push_back(e);
        }
        touchingOrder.clear();
        // Each collider's list is emptied, not dropped: most pairs touch again in the next step.
        for (auto& [collider, pairs] : touchingOf) pairs.clear();
        // Each pair goes into the list of both its colliders, so QueueExitsFor finds it from
        // either side.
        for (const auto& [touch, event] : nowTouches) {
            const PairKey key = MakePair(touch.a, touch.b);
            touchingOrder.push_back(key);
            touchingOf[key.first].push_back(key);
            touchingOf[key.second].push_back(key);
        }
    }

    Collider3DHandle ProbeTouch(const btCollisionObject* probe, const btManifoldPoint& cp, const btCollisionObjectWrapper* w0,
                                int i0, const btCollisionObjectWrapper* w1, int i1) const;

    // Checked after the hit, since Bullet's own filter knows nothing of triggers. As in
    // AddColliderObject, the layer of the body goes before that of the collider.
    bool PassesQuery(Collider3DHandle h, const QueryFilter3D& f) const {
        const auto* c = colliders.Get(h);
        if (!c || !c->enabled) return false;
        if (!f.includeTriggers && c->def.isTrigger) return false;
        int layer = c->def.layer;
        if (const auto* b = bodies.Get(c->body)) layer = b->def.layer;
        return (f.layerMask & (1u << (layer & 31))) != 0;
    }
};

PhysicsWorld3D::PhysicsWorld3D() : m_impl(std::make_unique<Impl>()) {}
PhysicsWorld3D::~PhysicsWorld3D() = default;

// Bullet passes new gravity on only to bodies that are awake. The loop sets it on each body, gives
// zero to those without gravity, and marks sleeping dynamic bodies active again.
void PhysicsWorld3D::SetGravity(Vector3 g) {
    auto& im = *m_impl;
    im.world.setGravity(ToBt(g));
    im.bodies.ForEach([&](Body3DHandle, BodyRecord3D& b) { im.ApplyFlags(b); });
}
Vector3 PhysicsWorld3D::gravity() const { return FromBt(m_impl->world.getGravity()); }

// The order matters: drag changes the velocities the simulation uses, followers need the poses it
// produces, and the contacts are read from the manifolds it leaves behind.
void PhysicsWorld3D::Step(float dt) {
    auto& im = *m_impl;
    // Drag as the engine the game was tuned on applies it: a linear slow-down per second.
    im.bodies.ForEach([&](Body3DHandle, BodyRecord3D& b) {
        if (b.def.isKinematic) return;
        // Drag 2 with dt 0.02 keeps 0.96 of the velocity. Without the lower bound a drag of 100
        // would give a factor of -1 and turn the motion around.
        float lin = std::max(0.0f, 1.0f - b.def.drag * dt);
        float ang = std::max(0.0f, 1.0f - b.def.angularDrag * dt);
        if (lin != 1.0f) b.rb->setLinearVelocity(b.rb->getLinearVelocity() * lin);
        if (ang != 1.0f) b.rb->setAngularVelocity(b.rb->getAngularVelocity() * ang);
    });
    // With 0 substeps Bullet advances by exactly dt in one go, without its own time accumulator or
    // interpolation. A steady step size is therefore up to the caller.
    im.world.stepSimulation(dt, 0);
    // The collision pass runs before the bodies move, so the followers placed here are what the
    // next step tests.
    im.bodies.ForEach([&](Body3DHandle, BodyRecord3D& b) { im.SyncFollowers(b); });
    im.UpdateContacts();
}

// Hands out the queued events in order. The handler may destroy or change colliders, so whether
// both sides are alive is asked again for each event, not once per batch.
void PhysicsWorld3D::DispatchEvents(const std::function<void(const ContactEvent3D&)>& handler) {
    auto& im = *m_impl;
    // The limit ends the call even if the receivers queue something new each time. What is left
    // after 16 rounds stays in the queue for the next call.
    for (int round = 0; round < 16 && !im.queue.empty(); ++round) {
        // Receivers may queue more (a destroyed collider's exits): those go in the next round.
        std::vector<ContactEvent3D> batch;
        // Takes over the spare buffer for its capacity, then trades it for the queue. New events
        // go into another vector, so the loop below is not disturbed while it runs.
        batch.swap(im.dispatching);
        batch.clear();
        batch.swap(im.queue);
        for (const auto& e : batch) {
            bool aliveA = im.colliders.Contains(e.colliderA), aliveB = im.colliders.Contains(e.colliderB);
            auto key = MakePair(e.colliderA, e.colliderB);
            switch (e.kind) {
            case ContactKind3D::CollisionEnter:
            case ContactKind3D::TriggerEnter:
                if (!aliveA || !aliveB) continue;
                // Noted before the handler runs, so that if the handler destroys one side, the
                // exit this queues is delivered in the next round.
                im.delivered.insert(key);
                break;
            case ContactKind3D::CollisionStay:
            case ContactKind3D::TriggerStay:
                if (!aliveA || !aliveB || !im.delivered.count(key)) continue;
                break;
            case ContactKind3D::CollisionExit:
            case ContactKind3D::TriggerExit:
                // Erasing comes first, so the entry goes away even when nobody is left to tell. An
                // exit with one side still alive is delivered, and its handle for the other side
                // may be dead.
                if (!im.delivered.erase(key)) continue;
                if (!aliveA && !aliveB) continue;
                break;
            }
            if (handler) handler(e);
        }
        batch.swap(im.dispatching);
    }
}

std::size_t PhysicsWorld3D::pendingEventCount() const { return m_impl->queue.size(); }

// The body starts with an empty compound; colliders join it later through CreateCollider.
Body3DHandle PhysicsWorld3D::CreateBody(const BodyDef3D& def) {
    auto& im = *m_impl;
    BodyRecord3D rec;
    rec.def = def;
    rec.compound = std::make_unique<btCompoundShape>(false);
    btTransform start(ToBt(def.rotation), ToBt(def.position));
    btRigidBody::btRigidBodyConstructionInfo info(def.isKinematic ? 0.0f : std::max(1e-4f, def.mass), nullptr,
                                                  rec.compound.get());
    info.m_startWorldTransform = start;
    info.m_friction = 0.6f;
    rec.rb = std::make_unique<btRigidBody>(info);
    auto h = im.bodies.Insert(std::move(rec));
    auto* stored = im.bodies.Get(h);
    // The handle exists only after the insert, and the filter callback reads the tag while the
    // body is being added, so the tagging has to sit between the two.
    Tag(stored->rb.get(), kKindBody, h);
    im.AddBodyToWorld(*stored);
    return h;
}

// Takes the body's joints and colliders with it. Each part leaves the Bullet world before the
// memory behind it is freed, and exits are queued while the colliders can still be looked up.
void PhysicsWorld3D::DestroyBody(Body3DHandle h) {
    auto& im = *m_impl;
    auto* b = im.bodies.Get(h);
    if (!b) return;
    // Works on a copy, because DestroyJoint removes the handle from the very list being walked.
    for (auto j : std::vector<Joint3DHandle>(b->joints)) DestroyJoint(j);
    std::vector<Collider3DHandle> owned = b->owned;
    for (auto ch : owned) {
        im.QueueExitsFor(ch);
        auto* c = im.colliders.Get(ch);
        if (c->object) im.world.removeCollisionObject(c->object.get());
    }
    im.world.removeRigidBody(b->rb.get());
    for (auto ch : owned) im.colliders.Erase(ch);
    im.bodies.Erase(h);
}

bool PhysicsWorld3D::IsValid(Body3DHandle h) const { return m_impl->bodies.Contains(h); }

// Moves the body at once without touching its velocity. The interpolation transform is set as
// well, so Bullet does not see the jump as motion, and the body is woken and its followers brought
// along.
void PhysicsWorld3D::SetPose(Body3DHandle h, Vector3 p, Quaternion q) {
    auto* b = m_impl->bodies.Get(h);
    if (!b) return;
    btTransform t(ToBt(q.normalized()), ToBt(p));
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    b->rb->activate(true);
    m_impl->SyncFollowers(*b);
}
// Goes through SetPose with the other half of the pose read back, so waking and follower placement
// stay in one place. A dead handle falls through without effect.
void PhysicsWorld3D::SetPosition(Body3DHandle h, Vector3 p) { SetPose(h, p, GetRotation(h)); }
void PhysicsWorld3D::SetRotation(Body3DHandle h, Quaternion q) { SetPose(h, GetPosition(h), q); }
Vector3 PhysicsWorld3D::GetPosition(Body3DHandle h) const {
    auto* b = m_impl->bodies.Get(h);
    return b ? FromBt(b->rb->getWorldTransform().getOrigin()) : Vector3{};
}
Quaternion PhysicsWorld3D::GetRotation(Body3DHandle h) const {
    auto* b = m_impl->bodies.Get(h);
    return b ? FromBt(b->rb->getWorldTransform().getRotation()) : Quaternion{};
}
void PhysicsWorld3D::SetVelocity(Body3DHandle h, Vector3 v) {
    if (auto* b = m_impl->bodies.Get(h)) {
        b->rb->setLinearVelocity(ToBt(v));
        b->rb->activate(true);
    }
}
Vector3 PhysicsWorld3D::GetVelocity(Body3DHandle h) const {
    auto* b = m_impl->bodies.Get(h);
    return b ? FromBt(b->rb->getLinearVelocity()) : Vector3{};
}
void PhysicsWorld3D::SetAngularVelocity(Body3DHandle h, Vector3 w) {
    if (auto* b = m_impl->bodies.Get(h)) {
        b->rb->setAngularVelocity(ToBt(w));
        b->rb->activate(true);
    }
}
Vector3 PhysicsWorld3D::GetAngularVelocity(Body3DHandle h) const {
    auto* b = m_impl->bodies.Get(h);
    return b ? FromBt(b->rb->getAngularVelocity()) : Vector3{};
}
// Bullet decides at the moment of adding whether a body is among those it moves, so the switch
// needs a remove and an add. Velocity is cleared on becoming kinematic and is not restored on the
// way back.
void PhysicsWorld3D::SetKinematic(Body3DHandle h, bool kinematic) {
    auto* b = m_impl->bodies.Get(h);
    if (!b || b->def.isKinematic == kinematic) return;
    b->def.isKinematic = kinematic;
    m_impl->world.removeRigidBody(b->rb.get());
    if (kinematic) {
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    m_impl->AddBodyToWorld(*b);
}
bool PhysicsWorld3D::IsKinematic(Body3DHandle h) const {
    auto* b = m_impl->bodies.Get(h);
    return b && b->def.isKinematic;
}
void PhysicsWorld3D::SetUseGravity(Body3DHandle h, bool use) {
    if (auto* b = m_impl->bodies.Get(h)) {
        b->def.useGravity = use;
        m_impl->ApplyFlags(*b);
    }
}
// The definition keeps the mass as given and GetMass returns it, while RefreshMass raises what
// Bullet gets to at least 1e-4.
void PhysicsWorld3D::SetMass(Body3DHandle h, float mass) {
    if (auto* b = m_impl->bodies.Get(h)) {
        b->def.mass = mass;
        m_impl->RefreshMass(*b);
    }
}
float PhysicsWorld3D::GetMass(Body3DHandle h) const {
    auto* b = m_impl->bodies.Get(h);
    return b ? b->def.mass : 0.0f;
}
// Stored only; Step reads both values the next time it runs.
void PhysicsWorld3D::SetDrag(Body3DHandle h, float drag, float angularDrag) {
    if (auto* b = m_impl->bodies.Get(h)) {
        b->def.drag = drag;
        b->def.angularDrag = angularDrag;
    }
}
void PhysicsWorld3D::SetConstraints(Body3DHandle h, const bool freezePosition[3], const bool freezeRotation[3]) {
    if (auto* b = m_impl->bodies.Get(h)) {
        for (int i = 0; i < 3; ++i) {
            b->def.freezePosition[i] = freezePosition[i];
            b->def.freezeRotation[i] = freezeRotation[i];
        }
        m_impl->ApplyFlags(*b);
    }
}
void PhysicsWorld3D::SetContinuous(Body3DHandle h, bool continuous) {
    if (auto* b = m_impl->bodies.Get(h)) {
        b->def.continuous = continuous;
        m_impl->ApplyFlags(*b);
    }
}
// The mask is fixed when an object is added, so the body is taken out and added again. Leaving
// early on an unchanged value spares the contacts that a removal throws away.
void PhysicsWorld3D::SetDetectCollisions(Body3DHandle h, bool detect) {
    auto* b = m_impl->bodies.Get(h);
    if (!b || b->def.detectCollisions == detect) return;
    b->def.detectCollisions = detect;
    m_impl->world.removeRigidBody(b->rb.get());
    m_impl->AddBodyToWorld(*b);
}
// Force and Acceleration build up in Bullet until the next Step uses them; Impulse and
// VelocityChange alter the velocity at once. Kinematic bodies ignore the call.
void PhysicsWorld3D::AddForce(Body3DHandle h, Vector3 f, ForceMode3D mode) {
    auto* b = m_impl->bodies.Get(h);
    if (!b || b->def.isKinematic) return;
    b->rb->activate(true);
    float mass = std::max(1e-4f, b->def.mass);
    switch (mode) {
    case ForceMode3D::Force: b->rb->applyCentralForce(ToBt(f)); break;
    // Multiplying by the mass cancels Bullet's division: f = 3 on mass 2 becomes a force of 6 and
    // an acceleration of 3. The mass has the same lower bound as in RefreshMass, so the two agree.
    case ForceMode3D::Acceleration: b->rb->applyCentralForce(ToBt(f * mass)); break;
    case ForceMode3D::Impulse: b->rb->applyCentralImpulse(ToBt(f)); break;
    case ForceMode3D::VelocityChange: b->rb->setLinearVelocity(b->rb->getLinearVelocity() + ToBt(f)); break;
    }
}
void PhysicsWorld3D::AddTorque(Body3DHandle h, Vector3 t, ForceMode3D mode) {
    auto* b = m_impl->bodies.Get(h);
    if (!b || b->def.isKinematic) return;
    b->rb->activate(true);
    switch (mode) {
    case ForceMode3D::Force:
    case ForceMode3D::Acceleration: b->rb->applyTorque(ToBt(t)); break;
    case ForceMode3D::Impulse: b->rb->applyTorqueImpulse(ToBt(t)); break;
    case ForceMode3D::VelocityChange: b->rb->setAngularVelocity(b->rb->getAngularVelocity() + ToBt(t)); break;
    }
}
void PhysicsWorld3D::WakeUp(Body3DHandle h) {
    if (auto* b = m_impl->bodies.Get(h)) b->rb->activate(true);
}

// A none handle makes a free-standing static collider, which sits at the origin until
// SetColliderPose places it. A handle to a destroyed body is an error and returns none.
Collider3DHandle PhysicsWorld3D::CreateCollider(Body3DHandle body, const ColliderDef3D& def) {
    auto& im = *m_impl;
    if (!body.isNone() && !im.bodies.Get(body)) {
        LogError("physics3d: CreateCollider on a destroyed body");
        return {};
    }
    ColliderRecord3D rec;
    rec.def = def;
    rec.body = body;
    rec.order = im.nextOrder++;
    rec.shape = im.MakeShape(rec);
    // Triggers and meshes keep objects of their own; solid shapes on a body join its compound.
    bool ownObject = body.isNone() || def.isTrigger || def.shape == ColliderShape3D::Mesh;
    if (ownObject) {
        rec.object = std::make_unique<btCollisionObject>();
        rec.object->setCollisionShape(rec.shape.get());
        rec.object->setFriction(def.friction);
        rec.object->setRestitution(def.bounciness);
        // Body-less colliders do not move by themselves and are static; followers are kinematic
        // because their body carries them. A trigger still produces manifolds, from which the
        // events come, but pushes nothing.
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (!body.isNone()) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        if (def.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rec.object->setCollisionFlags(flags);
        if (!body.isNone()) rec.object->setActivationState(DISABLE_DEACTIVATION);
    }
    auto h = im.colliders.Insert(std::move(rec));
    auto* c = im.colliders.Get(h);
    if (auto* b = im.bodies.Get(body)) b->owned.push_back(h);
    if (c->object) {
        // Tag and pose are set before the object is added, since adding it computes its bounds and
        // runs the overlap filter.
        Tag(c->object.get(), kKindCollider, h);
        if (auto* b = im.bodies.Get(body)) b->followers.push_back(h);
        im.SyncFollower(*c);
        im.AddColliderObject(h, *c);
    } else {
        auto* b = im.bodies.Get(body);
        // A rigid body has one friction and one restitution for its whole compound, so the solid
        // collider created last sets both.
        b->rb->setFriction(def.friction);
        b->rb->setRestitution(def.bounciness);
        im.RebuildCompound(body);
    }
    return h;
}

// Exits are queued first, while the record still holds the user key. The shape may be freed only
// once the world, or the body's compound, no longer points at it.
void PhysicsWorld3D::DestroyCollider(Collider3DHandle h) {
    auto& im = *m_impl;
    auto* c = im.colliders.Get(h);
    if (!c) return;
    im.QueueExitsFor(h);
    Body3DHandle body = c->body;
    bool inCompound = c->InCompound();
    if (c->object && c->enabled) im.world.removeCollisionObject(c->object.get());
    if (auto* b = im.bodies.Get(body)) {
        std::erase(b->followers, h);
        std::erase(b->owned, h);
    }
    if (inCompound) {
        // The compound still points at the shape: rebuild it without the collider before freeing.
        c->enabled = false;
        im.RebuildCompound(body);
    }
    im.colliders.Erase(h);
}

bool PhysicsWorld3D::IsValid(Collider3DHandle h) const { return m_impl->colliders.Contains(h); }

Body3DHandle PhysicsWorld3D::GetBody(Collider3DHandle h) const {
    auto* c = m_impl->colliders.Get(h);
    return c ? c->body : Body3DHandle{};
}

// Points at the stored definition and not at a copy: it must not be kept after the collider is
// destroyed, and SetShape can change what it shows.
const ColliderDef3D* PhysicsWorld3D::GetDef(Collider3DHandle h) const {
    auto* c = m_impl->colliders.Get(h);
    return c ? &c->def : nullptr;
}

// Returns the handle to use from now on. It is the same one unless the collider becomes or stops
// being a trigger or a triangle mesh; then the old handle dies and a new collider takes its place.
Collider3DHandle PhysicsWorld3D::SetShape(Collider3DHandle h, const ColliderDef3D& def) {
    auto& im = *m_impl;
    auto* c = im.colliders.Get(h);
    if (!c) return {};
    if (def.isTrigger != c->def.isTrigger || (def.shape == ColliderShape3D::Mesh) != (c->def.shape == ColliderShape3D::Mesh)) {
        // A change of kind moves the collider between the compound and an object of its own.
        Body3DHandle body = c->body;
        // Pose and enabled state are not part of the definition, so they are read before
        // DestroyCollider makes c invalid and given to the new collider afterwards.
        btTransform pose = c->pose;
        bool enabled = c->enabled;
        DestroyCollider(h);
        Collider3DHandle fresh = CreateCollider(body, def);
        if (auto* made = im.colliders.Get(fresh); made && body.isNone()) {
            made->pose = pose;
            im.SyncFollower(*made);
        }
        if (!enabled) SetEnabled(fresh, false);
        return fresh;
    }
    im.QueueExitsFor(h);
    // The old shape and mesh are held until the function returns, because the object or the
    // compound points at them until it is switched over below.
    auto oldShape = std::move(c->shape);
    auto oldMesh = std::move(c->mesh);
    c->def = def;
    c->shape = im.MakeShape(*c);
    if (c->object) {
        if (c->enabled) im.world.removeCollisionObject(c->object.get());
        c->object->setCollisionShape(c->shape.get());
        im.SyncFollower(*c);
        im.AddColliderObject(h, *c);
    } else {
        im.RebuildCompound(c->body);
    }
    return h;
}

// Disabling takes the collider out of the world or out of its body's compound but keeps record,
// shape and handle. Its contacts end at once; after enabling, new ones are found by the next Step.
void PhysicsWorld3D::SetEnabled(Collider3DHandle h, bool enabled) {
    auto& im = *m_impl;
    auto* c = im.colliders.Get(h);
    if (!c || c->enabled == enabled) return;
    if (!enabled) im.QueueExitsFor(h);
    c->enabled = enabled;
    if (c->object) {
        if (enabled) {
            im.SyncFollower(*c);
            im.AddColliderObject(h, *c);
        } else {
            im.world.removeCollisionObject(c->object.get());
        }
    } else {
        im.RebuildCompound(c->body);
    }
}

bool PhysicsWorld3D::IsEnabled(Collider3DHandle h) const {
    auto* c = m_impl->colliders.Get(h);
    return c && c->enabled;
}

// For body-less colliders only, as one on a body follows that body. The pose belongs to the owner;
// SyncFollower adds the centre offset.
void PhysicsWorld3D::SetColliderPose(Collider3DHandle h, Vector3 p, Quaternion q) {
    auto* c = m_impl->colliders.Get(h);
    if (!c || !c->body.isNone()) return;
    c->pose = btTransform(ToBt(q.normalized()), ToBt(p));
    m_impl->SyncFollower(*c);
    // Static objects next to sleeping bodies are not re-examined: wake what the collider now covers.
    btVector3 lo, hi;
    c->object->getCollisionShape()->getAabb(c->object->getWorldTransform(), lo, hi);
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!o->isStaticObject()) o->activate(true);
            return true;
        }
    } waker;
    m_impl->broadphase.aabbTest(lo, hi, waker);
    m_impl->world.updateSingleAabb(c->object.get());
}

// Works in the collider's own space and turns the result back. Box and sphere give a real closest
// point, the other shapes answer with their centre, and a dead handle returns the point itself.
Vector3 PhysicsWorld3D::ClosestPoint(Collider3DHandle h, Vector3 point) const {
    auto& im = *m_impl;
    auto* c = im.colliders.Get(h);
    if (!c) return point;
    btTransform owner = c->pose;
    if (auto* b = im.bodies.Get(c->body)) owner = b->rb->getWorldTransform();
    btTransform world = owner * im.LocalOffset(*c);
    btVector3 local = world.inverse() * ToBt(point);
    const Vector3& s = c->def.scale;
    switch (c->def.shape) {
    case ColliderShape3D::Box: {
        btVector3 half(std::fabs(c->def.size.x * s.x) * 0.5f, std::fabs(c->def.size.y * s.y) * 0.5f,
                       std::fabs(c->def.size.z * s.z) * 0.5f);
        // Each coordinate is limited to the half extents: with half (1, 1, 1) the local point (3,
        // 0.5, 0) becomes (1, 0.5, 0). A point inside the box is left unchanged.
        btVector3 clamped(std::clamp(local.x(), -half.x(), half.x()), std::clamp(local.y(), -half.y(), half.y()),
                          std::clamp(local.z(), -half.z(), half.z()));
        return FromBt(world * clamped);
    }
    case ColliderShape3D::Sphere: {
        float r = c->def.radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        // Returning here for inner points also keeps the centre itself, a zero vector, away from
        // normalized().
        if (local.length() <= r) return point;
        return FromBt(world * (local.normalized() * r));
    }
    default: return FromBt(world.getOrigin());
    }
}

void PhysicsWorld3D::IgnoreCollision(Collider3DHandle a, Collider3DHandle b, bool ignore) {
    auto& im = *m_impl;
    auto* ca = im.colliders.Get(a);
    auto* cb = im.colliders.Get(b);
    if (!ca || !cb) return;
    // A collider with its own object is keyed by that object, a solid one by its body. Solid
    // colliders on the same body therefore share one key.
    auto ownerKey = [&](Collider3DHandle h, ColliderRecord3D* c) -> std::pair<std::uint64_t, btCollisionObject*> {
        if (c->object) return {Impl::OwnerKey(c->object.get()), c->object.get()};
        auto* body = im.bodies.Get(c->body);
        (void)h;
        return {Impl::OwnerKey(body->rb.get()), body->rb.get()};
    };
    auto [ka, oa] = ownerKey(a, ca);
    auto [kb, ob] = ownerKey(b, cb);
    auto key = ka < kb ? std::pair{ka, kb} : std::pair{kb, ka};
    if (ignore) {
        im.ignoredOwners.insert(key);
        // Drop the pair the broadphase already holds so the change acts from the next step.
        if (oa->getBroadphaseHandle() && ob->getBroadphaseHandle())
            im.world.getPairCache()->removeOverlappingPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle(), &im.dispatcher);
        im.QueueExitsFor(a);
    } else {
        im.ignoredOwners.erase(key);
    }
}

// Writes both halves of the matrix, then takes each body and each enabled separate object out of
// the world and adds it again. That touches the whole world, so it suits setup better than use in
// each step.
void PhysicsWorld3D::SetLayerCollision(int la, int lb, bool collide) {
    auto& im = *m_impl;
    im.layerCollides[la & 31][lb & 31] = collide;
    im.layerCollides[lb & 31][la & 31] = collide;
    // Masks live in the broadphase entries: re-add everything with the new matrix.
    im.bodies.ForEach([&](Body3DHandle, BodyRecord3D& b) {
        im.world.removeRigidBody(b.rb.get());
        im.AddBodyToWorld(b);
    });
    im.colliders.ForEach([&](Collider3DHandle h, ColliderRecord3D& c) {
        if (!c.object || !c.enabled) return;
        im.world.removeCollisionObject(c.object.get());
        im.AddColliderObject(h, c);
    });
}

// Collects the colliders along the ray and returns them nearest first. A direction without length
// or a distance that is not positive gives an empty list.
std::vector<RaycastHit3D> PhysicsWorld3D::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                     const QueryFilter3D& filter) const {
    auto& im = *m_impl;
    std::vector<RaycastHit3D> out;
    Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0.0f || maxDistance <= 0.0f) return out;
    // Limits the ray so that an infinite maxDistance does not turn the end point into infinity or
    // not-a-number.
    float length = std::min(maxDistance, 1.0e5f);
    struct AllHits : btCollisionWorld::RayResultCallback {
        struct Hit {
            const btCollisionObject* object;
            float fraction;
            btVector3 normal;
            int part = -1, index = -1;
        };
        std::vector<Hit> hits;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // The normal is brought into world space here if Bullet delivers it in the object's
            // space, so that later code need not know the difference.
            Hit h{r.m_collisionObject, float(r.m_hitFraction),
                  normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal};
            if (r.m_localShapeInfo) {
                h.part = r.m_localShapeInfo->m_shapePart;
                h.index = r.m_localShapeInfo->m_triangleIndex;
            }
            hits.push_back(h);
            return m_closestHitFraction; // stays 1: collect everything along the ray
        }
    } cb;
    // The ray claims to be in all groups, so an object is skipped only if its layer is missing
    // from the filter or its own mask is 0.
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = int(filter.layerMask);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    im.world.rayTest(from, to, cb);
    for (auto& hit : cb.hits) {
        // index has two meanings: on a body it is the compound child that was hit, on a triangle
        // mesh it is the triangle. ColliderOf needs it only in the first case.
        bool compound = hit.object->getUserIndex() == kKindBody;
        Collider3DHandle ch = im.ColliderOf(hit.object, compound ? hit.index : 0);
        if (!im.PassesQuery(ch, filter)) continue;
        const auto* c = im.colliders.Get(ch);
        RaycastHit3D r;
        r.collider = ch;
        r.userKey = c->def.userKey;
        // fraction is the hit's share of the full ray: 0.25 on a ray of length 40 lies 10 from the
        // origin.
        r.point = FromBt(from.lerp(to, hit.fraction));
        r.normal = FromBt(hit.normal.normalized());
        r.distance = hit.fraction * length;
        // Texture coordinates are filled in only if there is one uv for each vertex; otherwise
        // textureCoord keeps its default.
        if (c->def.shape == ColliderShape3D::Mesh && !compound && hit.index >= 0) {
            r.triangleIndex = hit.index;
            size_t base = size_t(hit.index) * 3;
            if (base + 2 < c->def.triangles.size() && c->def.uvs.size() == c->def.vertices.size()) {
                // Barycentric weights of the hit point in the triangle, in world space.
                btTransform xf = hit.object->getWorldTransform();
                int i0 = c->def.triangles[base], i1 = c->def.triangles[base + 1], i2 = c->def.triangles[base + 2];
                btVector3 a = xf * ToBt(Vector3::Scale(c->def.vertices[i0], c->def.scale));
                btVector3 b = xf * ToBt(Vector3::Scale(c->def.vertices[i1], c->def.scale));
                btVector3 d = xf * ToBt(Vector3::Scale(c->def.vertices[i2], c->def.scale));
                btVector3 p = ToBt(r.point);
                btVector3 v0 = b - a, v1 = d - a, v2 = p - a;
                float d00 = v0.dot(v0), d01 = v0.dot(v1), d11 = v1.dot(v1), d20 = v2.dot(v0), d21 = v2.dot(v1);
                float den = d00 * d11 - d01 * d01;
                // A triangle with almost no area has no usable weights, so it is skipped instead
                // of dividing by nearly zero.
                if (std::fabs(den) > 1e-12f) {
                    float v = (d11 * d20 - d01 * d21) / den;
                    float w = (d00 * d21 - d01 * d20) / den;
                    float u = 1.0f - v - w;
                    r.textureCoord = c->def.uvs[i0] * u + c->def.uvs[i1] * v + c->def.uvs[i2] * w;
                }
            }
        }
        out.push_back(r);
    }
    // Hits at equal distance keep the order in which Bullet reported them.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit3D& a, const RaycastHit3D& b) { return a.distance < b.distance; });
    return out;
}

// Takes the first of the sorted hits. On a miss hit is left untouched.
bool PhysicsWorld3D::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit3D& hit,
                             const QueryFilter3D& filter) const {
    auto hits = RaycastAll(origin, direction, maxDistance, filter);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

namespace {

// A sphere the overlap queries hold against the world.
struct SphereProbe {
    btSphereShape sphere;
    btCollisionObject object;
    // The object points at the sphere beside it, so the probe must stay in place while a query
    // uses it. It is not added to the world; contactTest only holds it against what is there.
    SphereProbe(Vector3 center, float radius) : sphere(std::max(1e-4f, radius)) {
        object.setCollisionShape(&sphere);
        object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    }
};

} // namespace

// The collider a contact point of the probe's test touches (a body's child by its index), or none
// when the point lies outside.
Collider3DHandle PhysicsWorld3D::Impl::ProbeTouch(const btCollisionObject* probe, const btManifoldPoint& cp,
                                                  const btCollisionObjectWrapper* w0, int i0,
                                                  const btCollisionObjectWrapper* w1, int i1) const {
    // Bullet also reports points of shapes that are close but still apart, with a positive
    // distance.
    if (cp.getDistance() > 0) return {};
    // The probe may come as either side of the pair, so the other side and its child index are
    // picked by comparing objects.
    const bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    const int index = firstIsProbe ? i1 : i0;
    return ColliderOf(other, other->getUserIndex() == kKindBody ? index : 0);
}

// Returns each collider once, sorted by creation number, so the result does not depend on the
// broadphase's visiting order.
std::vector<Collider3DHandle> PhysicsWorld3D::OverlapSphere(Vector3 center, float radius, const QueryFilter3D& filter) const {
    auto& im = *m_impl;
    SphereProbe probe(center, radius);
    struct Collect : btCollisionWorld::ContactResultCallback {
        const Impl* im;
        const btCollisionObject* probe;
        std::vector<Collider3DHandle> found;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            auto h = im->ProbeTouch(probe, cp, w0, i0, w1, i1);
            // Large meshes or several contact points can report one collider repeatedly; the
            // search keeps the first only.
            if (!h.isNone() && std::find(found.begin(), found.end(), h) == found.end()) found.push_back(h);
            return 0;
        }
    } cb;
    cb.im = &im;
    cb.probe = &probe.object;
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = int(filter.layerMask);
    im.world.contactTest(&probe.object, cb);
    std::vector<Collider3DHandle> out;
    for (auto h : cb.found)
        if (im.PassesQuery(h, filter)) out.push_back(h);
    std::sort(out.begin(), out.end(), [&](Collider3DHandle a, Collider3DHandle b) {
        return im.colliders.Get(a)->order < im.colliders.Get(b)->order;
    });
    return out;
}

// Tells whether at least one collider passes both the filter and accept; an empty accept takes
// whatever the filter lets through. accept may be asked again about a collider it refused, once
// for each contact point.
bool PhysicsWorld3D::CheckSphere(Vector3 center, float radius, const QueryFilter3D& filter,
                                 const std::function<bool(Collider3DHandle)>& accept) const {
    auto& im = *m_impl;
    SphereProbe probe(center, radius);
    // Once one collider counts, every object the broadphase still offers is turned away before its
    // exact test: the characters ask this each fixed step with the floor, the toys and each other near.
    struct First : btCollisionWorld::ContactResultCallback {
        const Impl* im;
        const btCollisionObject* probe;
        const QueryFilter3D* filter;
        const std::function<bool(Collider3DHandle)>* accept;
        bool found = false;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return !found && ContactResultCallback::needsCollision(proxy);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            // The object being tested when the answer was found may still deliver further points,
            // which needsCollision cannot hold back.
            if (found) return 0;
            auto h = im->ProbeTouch(probe, cp, w0, i0, w1, i1);
            found = !h.isNone() && im->PassesQuery(h, *filter) && (!*accept || (*accept)(h));
            return 0;
        }
    } cb;
    cb.im = &im;
    cb.probe = &probe.object;
    cb.filter = &filter;
    cb.accept = &accept;
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = int(filter.layerMask);
    im.world.contactTest(&probe.object, cb);
    return cb.found;
}

// Ties both bodies together at a world-space anchor with a spring on the three linear axes. If b
// names no living body, a is tied to the anchor point in the world instead. A dead a gives the
// none handle.
Joint3DHandle PhysicsWorld3D::CreateSpringJoint(Body3DHandle a, Body3DHandle b, Vector3 anchor, float spring, float damper) {
    auto& im = *m_impl;
    auto* ba = im.bodies.Get(a);
    if (!ba) return {};
    auto* bb = im.bodies.Get(b);
    // Expresses the anchor in the body's own space: an unrotated body at (1, 0, 0) with its anchor
    // at (3, 0, 0) gets the local point (2, 0, 0).
    btTransform frameA = ba->rb->getWorldTransform().inverse() * btTransform(btQuaternion::getIdentity(), ToBt(anchor));
    std::unique_ptr<btGeneric6DofSpring2Constraint> c;
    if (bb) {
        btTransform frameB = bb->rb->getWorldTransform().inverse() * btTransform(btQuaternion::getIdentity(), ToBt(anchor));
        c = std::make_unique<btGeneric6DofSpring2Constraint>(*ba->rb, *bb->rb, frameA, frameB);
    } else {
        c = std::make_unique<btGeneric6DofSpring2Constraint>(*ba->rb, frameA);
    }
    for (int axis = 0; axis < 3; ++axis) {
        c->setLimit(axis, 1, -1); // free, pulled back by the spring
        c->enableSpring(axis, true);
        c->setStiffness(axis, spring);
        c->setDamping(axis, damper);
    }
    // Axes 3 to 5 are the rotations. A lower limit above the upper one frees the axis, so the
    // bodies can turn around the anchor without a spring.
    for (int axis = 3; axis < 6; ++axis) c->setLimit(axis, 1, -1);
    // Makes the present placement the rest position, so the spring pulls only after the bodies
    // have moved relative to each other.
    c->setEquilibriumPoint();
    // The second argument turns off collisions between the two joined bodies for as long as the
    // joint is in the world.
    im.world.addConstraint(c.get(), true);
    JointRecord3D rec;
    rec.constraint = std::move(c);
    rec.a = a;
    rec.b = b;
    auto h = im.joints.Insert(std::move(rec));
    // Both bodies list the joint, so destroying either one removes it before a rigid body it
    // refers to is gone.
    im.bodies.Get(a)->joints.push_back(h);
    if (auto* other = im.bodies.Get(b)) other->joints.push_back(h);
    return h;
}

void PhysicsWorld3D::DestroyJoint(Joint3DHandle h) {
    auto& im = *m_impl;
    auto* j = im.joints.Get(h);
    if (!j) return;
    im.world.removeConstraint(j->constraint.get());
    for (auto body : {j->a, j->b})
        if (auto* b = im.bodies.Get(body)) std::erase(b->joints, h);
    im.joints.Erase(h);
}

std::size_t PhysicsWorld3D::bodyCount() const { return m_impl->bodies.size(); }
std::size_t PhysicsWorld3D::colliderCount() const { return m_impl->colliders.size(); }

// Hashes position, rotation and linear velocity of the bodies in slot map order, ten floats each,
// for comparing two runs. Angular velocity, colliders and contacts are not included, so equal
// hashes do not prove equal worlds.
std::uint64_t PhysicsWorld3D::stateHash() const {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&](btScalar v) {
        float f = float(v);
        std::uint32_t bits;
        // The bit pattern is hashed, not the value, so the smallest rounding difference counts and
        // 0 differs from -0. The bytes go in lowest first by shifting, independent of the
        // machine's byte order.
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            hash ^= (bits >> (i * 8)) & 0xffu;
            hash *= 1099511628211ull;
        }
    };
    m_impl->bodies.ForEach([&](Body3DHandle, BodyRecord3D& b) {
        const btTransform& t = b.rb->getWorldTransform();
        for (int i = 0; i < 3; ++i) mix(t.getOrigin()[i]);
        btQuaternion q = t.getRotation();
        mix(q.x());
        mix(q.y());
        mix(q.z());
        mix(q.w());
        for (int i = 0; i < 3; ++i) mix(b.rb->getLinearVelocity()[i]);
    });
    return hash;
}

} // namespace engine
