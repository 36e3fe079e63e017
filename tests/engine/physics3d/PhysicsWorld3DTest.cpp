/*
 * Drives the 3D physics world directly through handles, without game objects. The fixture owns one
 * world and a list of events: Run steps the world and hands out the contacts after each step, and
 * the tests count those events by kind or query the world with rays, spheres and closest points.
 * Colliders made with an empty body handle are static and get their place from SetColliderPose,
 * while the others follow their body. The last test builds worlds of its own to compare the end
 * state of two equal runs.
 */
#include "engine/physics3d/PhysicsWorld3D.h"
#include "engine/physics2d/PhysicsWorld2D.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace engine;

namespace {

// Seconds for one step, so Run(150) covers 3 seconds of simulated time.
constexpr float kStep = 0.02f;

struct World3D : ::testing::Test {
    PhysicsWorld3D world;
    std::vector<ContactEvent3D> events;

    // Static, since it is made without a body. Centred half its thickness below zero, it has its
    // top at y = 0.
    Collider3DHandle Floor() {
        ColliderDef3D c;
        c.shape = ColliderShape3D::Box;
        c.size = {20, 1, 20};
        auto h = world.CreateCollider({}, c);
        world.SetColliderPose(h, {0, -0.5f, 0}, {});
        return h;
    }
    // The body comes first because the collider is created on its handle. Both handles are
    // returned, as destroying, ignoring and querying need one or the other.
    std::pair<Body3DHandle, Collider3DHandle> Ball(Vector3 at, float radius = 0.25f) {
        BodyDef3D b;
        b.position = at;
        auto body = world.CreateBody(b);
        ColliderDef3D c;
        c.radius = radius;
        return {body, world.CreateCollider(body, c)};
    }
    // Events pile up over several calls and are not cleared, so Count covers the whole test so
    // far. Contacts are handed out between steps, which lets a handler change the world.
    void Run(int steps, const std::function<void(const ContactEvent3D&)>& extra = {}) {
        for (int i = 0; i < steps; ++i) {
            world.Step(kStep);
            world.DispatchEvents([&](const ContactEvent3D& e) {
                // Stored before the extra handler runs, so an event is kept even if that handler
                // destroys its body.
                events.push_back(e);
                if (extra) extra(e);
            });
        }
    }
    int Count(ContactKind3D kind) const {
        int n = 0;
        for (auto& e : events) n += e.kind == kind;
        return n;
    }
};

TEST_F(World3D, BallFallsRestsAndReportsEnterThenStay) {
    auto floor = Floor();
    auto [body, ball] = Ball({0, 2, 0});
    Run(150);
    EXPECT_NEAR(world.GetPosition(body).y, 0.25f, 0.03f);
    // One enter in 3 seconds means the ball did not bounce clear of the floor and land again.
    EXPECT_EQ(Count(ContactKind3D::CollisionEnter), 1);
    EXPECT_GT(Count(ContactKind3D::CollisionStay), 10);
    ASSERT_FALSE(events.empty());
    const auto& first = events.front();
    // Which collider comes as A and which as B is left open, so either order passes.
    EXPECT_TRUE((first.colliderA == ball && first.colliderB == floor) || (first.colliderA == floor && first.colliderB == ball));
}

TEST_F(World3D, DestroyInsideEnterHandlerAndSwapTheBodyIntoThe2DWorld) {
    Floor();
    // Plain variables, not structured bindings: the handler captures them, which Clang 14 refuses.
    const auto made = Ball({0, 1, 0});
    const Body3DHandle body = made.first;
    const Collider3DHandle ball = made.second;
    PhysicsWorld2D flat;
    Body2DHandle moved;
    int exits = 0;
    Run(80, [&](const ContactEvent3D& e) {
        // The body is gone after the first swap, so the validity check keeps a later enter event
        // from reading a dead handle or making a second 2D body.
        if (e.kind == ContactKind3D::CollisionEnter && world.IsValid(body)) {
            // The position has to be read before DestroyBody, since the handle is no longer valid
            // afterwards.
            Vector3 at = world.GetPosition(body);
            world.DestroyBody(body); // body and collider go at once, inside the handler
            BodyDef2D def;
            def.position = {at.x, at.y};
            moved = flat.CreateBody(def);
            ColliderDef2D circle;
            circle.shape = ColliderShape2D::Circle;
            flat.CreateCollider(moved, circle);
        }
        if (e.kind == ContactKind3D::CollisionExit) ++exits;
    });
    EXPECT_FALSE(world.IsValid(body));
    EXPECT_FALSE(world.IsValid(ball));
    EXPECT_EQ(world.bodyCount(), 0u);
    // The exit still reaches the handler although the body was destroyed during dispatch, and it
    // comes once.
    EXPECT_EQ(exits, 1) << "the floor hears that the ball left";
    ASSERT_TRUE(flat.IsValid(moved));
    float y = flat.GetPosition(moved).y;
    // The flat world has not been stepped before, so the drop in y comes from this single step.
    flat.Step(kStep);
    EXPECT_LT(flat.GetPosition(moved).y, y) << "the swapped body simulates in the other world";
}

TEST_F(World3D, TriggerOnAMovingBodyFollowsItAndSeesStaticTriggers) {
    ColliderDef3D zone;
    zone.shape = ColliderShape3D::Box;
    zone.size = {2, 2, 2};
    zone.isTrigger = true;
    auto zoneHandle = world.CreateCollider({}, zone);
    world.SetColliderPose(zoneHandle, {0, 0, 0}, {});

    BodyDef3D def;
    def.position = {-5, 0, 0};
    // Kinematic, so the body stays where SetPosition puts it and does not fall out of the zone
    // between checks.
    def.isKinematic = true;
    auto body = world.CreateBody(def);
    ColliderDef3D sensor;
    sensor.isTrigger = true;
    sensor.radius = 0.3f;
    auto sensorHandle = world.CreateCollider(body, sensor);
    Run(3);
    EXPECT_EQ(Count(ContactKind3D::TriggerEnter), 0);
    world.SetPosition(body, {0, 0, 0});
    Run(3);
    // Both colliders are triggers, yet the pair gives one enter, not one for each side.
    EXPECT_EQ(Count(ContactKind3D::TriggerEnter), 1);
    EXPECT_GE(Count(ContactKind3D::TriggerStay), 1);
    world.SetPosition(body, {5, 0, 0});
    Run(3);
    EXPECT_EQ(Count(ContactKind3D::TriggerExit), 1);
    (void)sensorHandle;
}

TEST_F(World3D, RaysReturnEveryHitNearestFirstWithMeshTextureCoordinates) {
    // A quad in the x/y plane at z = 5 facing the ray, UVs spanning 0..1.
    ColliderDef3D quad;
    quad.shape = ColliderShape3D::Mesh;
    // Corners are relative to the collider's own origin. The pose below moves the whole quad to z
    // = 5.
    quad.vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    quad.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    quad.triangles = {0, 1, 2, 0, 2, 3};
    auto mesh = world.CreateCollider({}, quad);
    world.SetColliderPose(mesh, {0, 0, 5}, {});
    ColliderDef3D sphere;
    sphere.radius = 0.5f;
    auto nearSphere = world.CreateCollider({}, sphere);
    world.SetColliderPose(nearSphere, {0, 0, 2}, {});

    auto hits = world.RaycastAll({0.5f, 0.5f, -10}, {0, 0, 1}, 100);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].collider, mesh);
    EXPECT_NEAR(hits[1].distance, 15.0f, 1e-3);
    // Coordinates run from 0 to 1 over a width of 2, so x = 0.5 gives (0.5 + 1) / 2 = 0.75, and y
    // works out the same.
    EXPECT_NEAR(hits[1].textureCoord.x, 0.75f, 1e-3);
    EXPECT_NEAR(hits[1].textureCoord.y, 0.75f, 1e-3);
    // A reach of 5 from z = -10 ends at z = -5, short of both shapes.
    EXPECT_TRUE(world.RaycastAll({0.5f, 0.5f, -10}, {0, 0, 1}, 5).empty());

    QueryFilter3D none;
    none.layerMask = 0;
    EXPECT_TRUE(world.RaycastAll({0, 0, -10}, {0, 0, 1}, 100, none).empty());
    // The probe covers z from 2.4 to 3.2 and the sphere ends at 2.5, so they overlap. The quad at
    // z = 5 is out of reach.
    EXPECT_EQ(world.OverlapSphere({0, 0, 2.8f}, 0.4f), (std::vector<Collider3DHandle>{nearSphere}));
}

// Nothing is stepped here, so the ball stays where it was made and both queries must see new
// colliders without a step.
TEST_F(World3D, CheckSphereAnswersAsOverlapSphereDoes) {
    auto floor = Floor();
    ColliderDef3D trigger;
    trigger.isTrigger = true;
    world.SetColliderPose(world.CreateCollider({}, trigger), {3, 0.5f, 0}, {});
    ColliderDef3D fenced;
    fenced.shape = ColliderShape3D::Box;
    fenced.layer = 5;
    world.SetColliderPose(world.CreateCollider({}, fenced), {-3, 0.5f, 0}, {});
    auto off = world.CreateCollider({}, ColliderDef3D{});
    world.SetColliderPose(off, {6, 0.5f, 0}, {});
    world.SetEnabled(off, false);
    // A body standing on two shapes: the second, higher one is what the probe meets.
    auto [body, low] = Ball({0, 3, 0});
    ColliderDef3D high;
    // An offset from the body: with the body at y = 3 this shape is centred at 4 and ends at 4.25.
    // The probe at 4.1 meets it and misses the lower one, which ends at 3.25.
    high.center = {0, 1, 0};
    high.radius = 0.25f;
    world.CreateCollider(body, high);
    (void)low;

    QueryFilter3D all, noTriggers, onlyFive;
    all.layerMask = ~0u;
    noTriggers.layerMask = ~0u;
    noTriggers.includeTriggers = false;
    onlyFive.layerMask = 1u << 5;
    struct Probe {
        Vector3 at;
        float radius;
        const QueryFilter3D* filter;
        bool hit;
    };
    const Probe probes[] = {
        {{0, 0.1f, 0}, 0.2f, &all, true}, // the floor
        {{0, 10, 0}, 0.2f, &all, false}, // empty air
        {{3, 0.5f, 0}, 0.2f, &all, true}, // inside the trigger
        {{3, 1.5f, 0}, 0.2f, &noTriggers, false}, // the trigger alone, triggers not asked for
        {{-3, 0.5f, 0}, 0.2f, &onlyFive, true}, // the box on its own layer
        {{0, 0.1f, 0}, 0.2f, &onlyFive, false}, // the floor is not on it
        {{6, 1.2f, 0}, 0.2f, &all, false}, // only the disabled sphere
        {{0, 4.1f, 0}, 0.1f, &all, true}, // the body's second shape
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.at.x << "," << p.at.y);
        // Both queries are held to the same expected answer, so a change to the filtering of one
        // that the other lacks fails here.
        EXPECT_EQ(world.CheckSphere(p.at, p.radius, *p.filter), p.hit);
        EXPECT_EQ(!world.OverlapSphere(p.at, p.radius, *p.filter).empty(), p.hit);
    }
    // What the caller turns away does not count, and the search goes on past it.
    auto notFloor = [floor](Collider3DHandle h) { return h != floor; };
    EXPECT_FALSE(world.CheckSphere({0, 0.1f, 0}, 0.2f, all, notFloor));
    // The probe overlaps the floor, whose top is 0.1 below its centre, and the trigger, centred
    // 0.4 above it. Rejecting the floor must not end the search.
    EXPECT_TRUE(world.CheckSphere({3, 0.1f, 0}, 0.5f, all, notFloor)); // the floor and the trigger
}

TEST_F(World3D, IgnoredPairsPassThroughAndDisabledCollidersAreGone) {
    auto floor = Floor();
    auto [body, ball] = Ball({0, 1, 0});
    world.IgnoreCollision(floor, ball);
    Run(60);
    // Lower than the middle of the floor, so the ball has really gone through and is not just sunk
    // into the surface.
    EXPECT_LT(world.GetPosition(body).y, -0.5f);
    EXPECT_EQ(Count(ContactKind3D::CollisionEnter), 0);
    world.SetEnabled(floor, false);
    // The ray ends at y = -0.2, past the floor's top at 0, so it would hit an enabled floor. The
    // ball, with its centre under -0.5 and a radius of 0.25, is below the ray's end.
    EXPECT_TRUE(world.RaycastAll({0, 5, 0}, {0, -1, 0}, 5.2f).empty());
}

TEST_F(World3D, ClosestPointOnABoxIsClampedAndInsidePointsStay) {
    ColliderDef3D box;
    box.shape = ColliderShape3D::Box;
    box.size = {2, 2, 2};
    auto h = world.CreateCollider({}, box);
    world.SetColliderPose(h, {10, 0, 0}, {});
    // The box spans x from 9 to 11, so 14 is clamped to 11, while y = 0.5 lies within -1 to 1 and
    // is kept.
    Vector3 outside = world.ClosestPoint(h, {14, 0.5f, 0});
    EXPECT_NEAR(outside.x, 11, 1e-4);
    EXPECT_NEAR(outside.y, 0.5f, 1e-4);
    Vector3 inside = world.ClosestPoint(h, {10.2f, 0.1f, 0});
    EXPECT_NEAR(inside.x, 10.2f, 1e-4);
}

TEST(World3DDeterminism, SameInputsGiveTheSameStateHash) {
    // Builds a fresh world on each call, with bodies and colliders created in the same order, and
    // returns the hash of its final state.
    auto simulate = [] {
        PhysicsWorld3D world;
        ColliderDef3D floor;
        floor.shape = ColliderShape3D::Box;
        floor.size = {20, 1, 20};
        auto f = world.CreateCollider({}, floor);
        world.SetColliderPose(f, {0, -0.5f, 0}, {});
        for (int i = 0; i < 30; ++i) {
            BodyDef3D b;
            // Neighbours are 0.4 apart in height, twice the radius, and shifted sideways, so they
            // start apart and then land off centre and push each other around.
            b.position = {float(i % 3) * 0.2f, 1.0f + float(i) * 0.4f, float(i % 2) * 0.1f};
            b.drag = 0.1f;
            auto body = world.CreateBody(b);
            ColliderDef3D c;
            c.radius = 0.2f;
            world.CreateCollider(body, c);
        }
        for (int s = 0; s < 150; ++s) world.Step(kStep);
        return world.stateHash();
    };
    // Equality of the hash is exact: there is no tolerance for small differences between the runs.
    EXPECT_EQ(simulate(), simulate());
}

} // namespace
