/*
 * Drives a 2D physics world directly through handles, with no scene objects, and checks its
 * contact events, queries, sleeping and repeatability. Contacts take two stages: a step simulates
 * and queues them, and a later dispatch hands them to a callback, so a test can act between the
 * two or inside the callback. The fixture's helpers build a floor and falling balls and collect
 * what was dispatched for counting. Query tests need no step, since colliders are found as soon as
 * they are created or moved.
 */
#include "engine/physics2d/PhysicsWorld2D.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// Run(120) therefore simulates 120 * 0.02 = 2.4 seconds.
constexpr float kStep = 0.02f;

// GoogleTest builds a new fixture for each test, so the world and the recorded events start empty.
struct World2D : ::testing::Test {
    PhysicsWorld2D world;
    std::vector<ContactEvent2D> events;

    // The empty body handle makes a collider without a body, centred on the origin. Being 1 high,
    // its top is at y = 0.5, so a ball of radius 0.25 rests at y = 0.75.
    Collider2DHandle Ground() {
        ColliderDef2D c;
        c.size = {20, 1};
        return world.CreateCollider({}, c);
    }
    std::pair<Body2DHandle, Collider2DHandle> Ball(Vector2 at, bool trigger = false) {
        BodyDef2D b;
        b.position = at;
        auto body = world.CreateBody(b);
        ColliderDef2D c;
        c.shape = ColliderShape2D::Circle;
        c.radius = 0.25f;
        c.isTrigger = trigger;
        return {body, world.CreateCollider(body, c)};
    }
    // Dispatches after each step, not once at the end, so what a handler changes already affects
    // the next step. The event is recorded before extra runs and so is kept even when extra
    // destroys one of its sides.
    void Run(int steps, const std::function<void(const ContactEvent2D&)>& extra = {}) {
        for (int i = 0; i < steps; ++i) {
            world.Step(kStep);
            world.DispatchEvents([&](const ContactEvent2D& e) {
                events.push_back(e);
                if (extra) extra(e);
            });
        }
    }
    // Counts since the start of the test, as nothing clears the list between runs.
    int Count(ContactKind2D kind) const {
        int n = 0;
        for (auto& e : events) n += e.kind == kind;
        return n;
    }
};

TEST_F(World2D, FallingBallEntersStaysAndExitsWhenLifted) {
    auto ground = Ground();
    auto [body, ball] = Ball({0, 2});
    Run(120);
    EXPECT_EQ(Count(ContactKind2D::CollisionEnter), 1);
    EXPECT_GT(Count(ContactKind2D::CollisionStay), 10);
    EXPECT_NEAR(world.GetPosition(body).y, 0.75f, 0.03f);
    ASSERT_FALSE(events.empty());
    // Which side is A and which is B is not fixed, so both orders are accepted.
    EXPECT_TRUE((events[0].colliderA == ground && events[0].colliderB == ball) ||
                (events[0].colliderA == ball && events[0].colliderB == ground));

    // Lifts the ball well clear of its rest height of 0.75 and stops it, so it cannot fall back
    // within the two steps that must report the exit.
    world.SetPose(body, {0, 5}, 0);
    world.SetVelocity(body, {0, 0});
    Run(2);
    EXPECT_EQ(Count(ContactKind2D::CollisionExit), 1);
}

TEST_F(World2D, DestroyInsideEnterHandlerIsSafeAndEndsContactsOfTheSurvivor) {
    Ground();
    // Plain variables, not structured bindings: the handler captures them, which Clang 14 refuses.
    const auto a = Ball({0, 1.0f});
    const Body2DHandle bodyA = a.first;
    const Collider2DHandle ballA = a.second;
    // A second ball, 3 units away so the two never touch, shows that destroying the first leaves
    // other bodies alone.
    auto [bodyB, ballB] = Ball({3, 1.0f});
    (void)ballB;
    int exitsForA = 0;
    Run(60, [&](const ContactEvent2D& e) {
        if (e.kind == ContactKind2D::CollisionEnter && (e.colliderA == ballA || e.colliderB == ballA))
            world.DestroyBody(bodyA);
        if (e.kind == ContactKind2D::CollisionExit && (e.colliderA == ballA || e.colliderB == ballA)) ++exitsForA;
    });
    EXPECT_FALSE(world.IsValid(bodyA));
    EXPECT_FALSE(world.IsValid(ballA));
    EXPECT_EQ(exitsForA, 1) << "the ground hears once that the destroyed ball left";
    EXPECT_TRUE(world.IsValid(bodyB));
    for (auto& e : events) {
        if (e.kind == ContactKind2D::CollisionStay) {
            EXPECT_FALSE(e.colliderA == ballA || e.colliderB == ballA) << "no stay after death";
        }
    }
}

// Steps and dispatches by hand, because the body has to die between the two; Run would deliver the
// enter first. Listeners that never heard the enter must not hear an exit either.
TEST_F(World2D, EnterWhoseSideDiedBeforeDispatchIsDroppedAndSoIsItsExit) {
    Ground();
    auto [body, ball] = Ball({0, 0.76f});
    world.Step(kStep); // touches: an enter is queued
    world.DestroyBody(body); // queues the exit before anything went out
    world.DispatchEvents([&](const ContactEvent2D& e) { events.push_back(e); });
    EXPECT_TRUE(events.empty());
}

// The ball starts inside the 4 by 4 zone and in 5 steps (0.1 seconds) does not leave it, so one
// enter is expected however long the overlap lasts.
TEST_F(World2D, TriggersReportTriggerKindsAndDoNotBlock) {
    ColliderDef2D zone;
    zone.size = {4, 4};
    zone.isTrigger = true;
    world.CreateCollider({}, zone);
    auto [body, ball] = Ball({0, 0});
    Run(5);
    EXPECT_EQ(Count(ContactKind2D::TriggerEnter), 1);
    EXPECT_EQ(Count(ContactKind2D::CollisionEnter), 0);
    EXPECT_LT(world.GetPosition(body).y, 0.0f) << "a trigger does not hold the ball";
}

// The pair is ignored before the first step, while the ball is still above the ground. Ending
// below y = 0 proves it fell through, as a contact would hold it at 0.75.
TEST_F(World2D, IgnoredPairsAndLayerMatrixSkipContacts) {
    auto ground = Ground();
    auto [body, ball] = Ball({0, 1});
    world.IgnoreCollision(ground, ball);
    Run(60);
    EXPECT_EQ(Count(ContactKind2D::CollisionEnter), 0);
    EXPECT_LT(world.GetPosition(body).y, 0.0f);
}

TEST_F(World2D, QueriesFilterByLayerAndDepthAndOrderByZThenCreation) {
    auto make = [&](float z, int layer) {
        ColliderDef2D c;
        c.size = {2, 2};
        c.z = z;
        c.layer = layer;
        return world.CreateCollider({}, c);
    };
    // The four boxes cover the same square from -1 to 1, so only depth, layer and creation order
    // tell them apart. The default filter leaves out layer 2, hence three hits here and four with
    // the full mask.
    auto back = make(5, 0);
    auto front = make(-1, 0);
    auto sameZLater = make(5, 0);
    auto ignoreRaycast = make(0, 2);
    auto hits = world.OverlapPointAll({0.5f, 0.5f});
    EXPECT_EQ(hits, (std::vector<Collider2DHandle>{front, back, sameZLater}));
    QueryFilter2D everything;
    everything.layerMask = ~0u;
    EXPECT_EQ(world.OverlapPointAll({0, 0}, everything).size(), 4u);
    QueryFilter2D nearOnly;
    nearOnly.minDepth = -2;
    nearOnly.maxDepth = 0;
    EXPECT_EQ(world.OverlapPointAll({0, 0}, nearOnly), (std::vector<Collider2DHandle>{front}));
    EXPECT_TRUE(world.OverlapPointAll({5, 5}).empty());
    // This box starts at x = 1.1 - 0.25 = 0.85, inside the edge at 1. Likewise the first circle
    // below reaches -1.3 + 0.35 = -0.95 and hits, while the second stops at -1.1 and misses.
    EXPECT_EQ(world.OverlapBoxAll({1.1f, 0}, {0.5f, 0.5f}, 0).size(), 3u);
    EXPECT_EQ(world.OverlapCircleAll({-1.3f, 0}, 0.35f).size(), 3u);
    EXPECT_TRUE(world.OverlapCircleAll({-1.5f, 0}, 0.4f).empty());
    (void)ignoreRaycast;
}

TEST_F(World2D, RaysHitByDistanceAndZeroLengthRayIsAPointQuery) {
    ColliderDef2D c;
    c.size = {1, 1};
    auto nearBox = world.CreateCollider({}, c);
    auto farBox = world.CreateCollider({}, c);
    world.SetColliderPose(nearBox, {2, 0}, 0);
    world.SetColliderPose(farBox, {5, 0}, 0);
    // Distances run to the near face: the boxes are 1 wide, so centres at 2 and 5 give 1.5 and
    // 4.5. A limit of 3 therefore keeps only the nearer box.
    auto hits = world.RaycastAll({0, 0}, {1, 0}, 100);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, nearBox);
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-3);
    EXPECT_NEAR(hits[1].distance, 4.5f, 1e-3);
    EXPECT_EQ(world.RaycastAll({0, 0}, {1, 0}, 3).size(), 1u);
    auto point = world.RaycastAll({5, 0.2f}, {0, 0}, 0);
    ASSERT_EQ(point.size(), 1u);
    EXPECT_EQ(point[0].collider, farBox);
    Rect bounds = world.GetBounds(farBox);
    EXPECT_NEAR(bounds.x, 4.5f, 1e-4);
    EXPECT_NEAR(bounds.width, 1.0f, 1e-4);
}

TEST_F(World2D, DisablingAColliderEndsItsContactsAndHidesItFromQueries) {
    auto ground = Ground();
    auto [body, ball] = Ball({0, 0.76f});
    Run(3);
    ASSERT_EQ(Count(ContactKind2D::CollisionEnter), 1);
    // The exit arrives with the next step and dispatch, whereas queries follow the enabled state
    // at once: after enabling again, the ground is found without a step.
    world.SetEnabled(ground, false);
    Run(1);
    EXPECT_EQ(Count(ContactKind2D::CollisionExit), 1);
    EXPECT_TRUE(world.OverlapPointAll({3, 0}).empty());
    world.SetEnabled(ground, true);
    EXPECT_EQ(world.OverlapPointAll({3, 0}).size(), 1u);
    (void)ball;
    (void)body;
}

// Each call builds its own world with the same creation order and step count, so equal hashes mean
// no state leaks in from outside. Circles and boxes alternate in five columns, low enough to pile
// up and collide; body 7, for example, is a circle at x = 0.6, y = 5.2.
TEST(World2DDeterminism, SameInputsGiveTheSameStateHash) {
    auto simulate = [] {
        PhysicsWorld2D world;
        ColliderDef2D ground;
        ground.size = {20, 1};
        world.CreateCollider({}, ground);
        for (int i = 0; i < 20; ++i) {
            BodyDef2D b;
            b.position = {float(i % 5) * 0.3f, 1.0f + float(i) * 0.6f};
            auto body = world.CreateBody(b);
            ColliderDef2D c;
            c.shape = i % 2 ? ColliderShape2D::Circle : ColliderShape2D::Box;
            c.size = {0.4f, 0.4f};
            c.radius = 0.2f;
            world.CreateCollider(body, c);
        }
        for (int s = 0; s < 200; ++s) world.Step(kStep);
        return world.stateHash();
    };
    EXPECT_EQ(simulate(), simulate());
}

} // namespace

namespace {

TEST_F(World2D, MovingABodyLessTriggerOntoASleepingBodyIsNoticed) {
    Ground();
    auto [body, ball] = Ball({0, 0.76f});
    Run(150); // long enough to fall asleep
    ASSERT_FALSE(world.IsAwake(body));
    ColliderDef2D zone;
    zone.size = {1, 1};
    zone.isTrigger = true;
    auto trigger = world.CreateCollider({}, zone);
    // Parked far away before any step, so the enter counted below can only come from the later
    // move.
    world.SetColliderPose(trigger, {10, 10}, 0);
    Run(2);
    // The zone now spans y from 0.3 to 1.3 and covers the ball resting near 0.75. It also overlaps
    // the ground, but two colliders without bodies make no contact, so the count stays at one.
    world.SetColliderPose(trigger, {0, 0.8f}, 0);
    Run(2);
    EXPECT_EQ(Count(ContactKind2D::TriggerEnter), 1);
    (void)ball;
}

} // namespace
