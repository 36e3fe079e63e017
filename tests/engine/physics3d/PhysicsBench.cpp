// 200 dynamic spheres in 3D plus 50 bodies in 2D, stepped at the fixed step: the room at its busiest.
#include <benchmark/benchmark.h>

#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics3d/PhysicsWorld3D.h"

using namespace engine;

static void BM_PhysicsStep(benchmark::State& state) {
    PhysicsWorld3D world3;
    ColliderDef3D floor;
    floor.shape = ColliderShape3D::Box;
    floor.size = {40, 1, 40};
    auto f = world3.CreateCollider({}, floor);
    world3.SetColliderPose(f, {0, -0.5f, 0}, {});
    for (int i = 0; i < 200; ++i) {
        BodyDef3D b;
        b.position = {float(i % 10) - 5.0f, 0.5f + float(i / 10) * 0.6f, float(i % 7) * 0.3f};
        auto body = world3.CreateBody(b);
        ColliderDef3D c;
        c.radius = 0.25f;
        world3.CreateCollider(body, c);
    }
    PhysicsWorld2D world2;
    ColliderDef2D ground;
    ground.size = {40, 1};
    world2.CreateCollider({}, ground);
    for (int i = 0; i < 50; ++i) {
        BodyDef2D b;
        b.position = {float(i % 10) - 5.0f, 1.0f + float(i / 10)};
        auto body = world2.CreateBody(b);
        ColliderDef2D c;
        c.shape = ColliderShape2D::Circle;
        c.radius = 0.3f;
        world2.CreateCollider(body, c);
    }
    // Let the piles settle so the figure is for steady contact, not free fall.
    for (int i = 0; i < 50; ++i) {
        world3.Step(0.02f);
        world2.Step(0.02f);
        world3.DispatchEvents({});
        world2.DispatchEvents({});
    }
    for (auto _ : state) {
        world3.Step(0.02f);
        world2.Step(0.02f);
        world3.DispatchEvents([](const ContactEvent3D& e) { benchmark::DoNotOptimize(e.point); });
        world2.DispatchEvents([](const ContactEvent2D& e) { benchmark::DoNotOptimize(e.point); });
    }
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMillisecond);
