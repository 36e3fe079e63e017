// 200 dynamic spheres in 3D plus 50 bodies in 2D, stepped at the fixed step: the room at its busiest.
// Two figures: the piles as they settle (most bodies fall asleep, so the step gets cheap) and the same
// piles kept awake in steady contact, as while pets and toys keep moving.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics3d/PhysicsWorld3D.h"

using namespace engine;

namespace {

struct Piles {
    PhysicsWorld3D world3;
    PhysicsWorld2D world2;
    std::vector<Body3DHandle> bodies3;
    std::vector<Body2DHandle> bodies2;

    Piles() {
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
            bodies3.push_back(body);
        }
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
            bodies2.push_back(body);
        }
        // Let the piles settle so the figure is for contact, not free fall.
        for (int i = 0; i < 50; ++i) Step(false);
    }
    void Step(bool keepAwake) {
        if (keepAwake) {
            for (Body3DHandle b : bodies3) world3.WakeUp(b);
            for (Body2DHandle b : bodies2) world2.AddForce(b, {0, 0}); // a force wakes the body
        }
        world3.Step(0.02f);
        world2.Step(0.02f);
        world3.DispatchEvents([](const ContactEvent3D& e) { benchmark::DoNotOptimize(e.point); });
        world2.DispatchEvents([](const ContactEvent2D& e) { benchmark::DoNotOptimize(e.point); });
    }
    int Awake2D() const {
        int n = 0;
        for (Body2DHandle b : bodies2) n += world2.IsAwake(b) ? 1 : 0;
        return n;
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Piles piles;
    for (auto _ : state) piles.Step(false);
    state.counters["awake2d"] = piles.Awake2D();
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMillisecond);

void BM_PhysicsStepAwake(benchmark::State& state) {
    Piles piles;
    for (auto _ : state) piles.Step(true);
    state.counters["awake2d"] = piles.Awake2D();
}
BENCHMARK(BM_PhysicsStepAwake)->Unit(benchmark::kMillisecond);

} // namespace
