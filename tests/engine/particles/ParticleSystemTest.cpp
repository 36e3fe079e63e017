/*
 * Checks the particle system by stepping the engine a set number of frames and reading back
 * counts, states, positions and the quads built for drawing. `Make` returns a system on an
 * inactive object that emits nothing, so a test sets only the fields it is about and then calls
 * `Activate`. That starts playback when `playOnAwake` is set; otherwise the test calls `Play`.
 * Expected numbers follow from 60 frames a second, so 30 frames are half a second. The last two
 * tests build their systems from templates instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/SceneRendering.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/SortingLayer.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/ObjectTemplate.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ParticleSystemTest : public testsupport::EngineFixture {
protected:
    // A system that lives long and emits only what the test asks for, from one point.
    ParticleSystem* Make(GameObject* parent = nullptr, bool play = true) {
        // Created inactive, so the fields below are in place before activation reads `playOnAwake`
        // and starts the system.
        GameObject* go = GameObject::Create("Fx", parent, false);
        auto* ps = go->AddComponent<ParticleSystem>();
        // Outlasts the tests that leave it alone, so the particle count equals the number emitted.
        // With zero speed the particles also stay where they were emitted.
        ps->main.startLifetime = 100;
        ps->main.startSpeed = 0;
        ps->main.playOnAwake = play;
        ps->main.randomSeed = 7;
        ps->emission.rateOverTime = 0;
        ps->shape.enabled = false;
        return ps;
    }
    void Activate(ParticleSystem* ps) { ps->gameObject()->SetActive(true); }
};

TEST_F(ParticleSystemTest, EmitsByRateAndBurstsOverFixedSteps) {
    struct Case {
        const char* what;
        float rate;
        // A burst is written as time, count, cycles and interval. {0.5f, 3, 2, 0.25f} fires 3
        // particles at 0.5 s and again at 0.75 s: none by frame 29, and with the opening 5 it
        // makes 11 by frame 60.
        std::vector<ParticleBurst> bursts;
        float duration;
        bool looping;
        int frames;
        std::size_t expected;
    };
    // Expected counts are rate times emitting time. At 12 a second, 90 frames give 18 although the
    // 0.5 s cycle wraps on the way, while a single 0.5 s cycle at 10 a second stops at 5. A burst
    // at time 0 fires once per cycle: 150 frames of a 1 s loop hold three starts, so 3 times 4 is
    // 12.
    const std::vector<Case> cases = {
        {"rate for one second", 10, {}, 5, true, 60, 10},
        {"rate for half a second", 30, {}, 5, true, 30, 15},
        {"rate across a loop", 12, {}, 0.5f, true, 90, 18},
        {"rate stops with a single cycle", 10, {}, 0.5f, false, 120, 5},
        {"burst at the start, the next not yet due", 0, {{0, 5, 1, 0}, {0.5f, 3, 2, 0.25f}}, 5, true, 29, 5},
        {"repeated burst", 0, {{0, 5, 1, 0}, {0.5f, 3, 2, 0.25f}}, 5, true, 60, 11},
        {"burst once per loop", 0, {{0, 4, 1, 0}}, 1, true, 150, 12},
        {"burst once without looping", 0, {{0, 4, 1, 0}}, 1, false, 150, 4},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = Make();
        ps->emission.rateOverTime = c.rate;
        ps->emission.bursts = c.bursts;
        ps->main.duration = c.duration;
        ps->main.looping = c.looping;
        Activate(ps);
        Step(c.frames);
        EXPECT_EQ(ps->particleCount(), c.expected) << c.what;
        GameObject::Destroy(ps->gameObject());
    }
}

TEST_F(ParticleSystemTest, BurstAppearsInTheFramePlayIsCalledAndMaxParticlesCaps) {
    ParticleSystem* ps = Make(nullptr, false);
    ps->emission.bursts = {{0, 50, 1, 0}};
    ps->main.maxParticles = 20;
    Activate(ps);
    Step(2);
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_TRUE(ps->isStopped());
    ps->Play();
    Step(1);
    EXPECT_EQ(ps->particleCount(), 20u);
    ps->Play(); // a second call starts a new cycle: the burst fires again (capped)
    Step(1);
    EXPECT_EQ(ps->particleCount(), 20u);
    // With room for 100, the new burst of 50 joins the 20 still alive and gives 70. Calling `Play`
    // on a playing system restarts its cycle but keeps the particles.
    ps->main.maxParticles = 100;
    ps->Play();
    Step(1);
    EXPECT_EQ(ps->particleCount(), 70u);
}

TEST_F(ParticleSystemTest, ParticlesExpireAndASingleCycleEndsStopped) {
    ParticleSystem* ps = Make(nullptr, false);
    ps->main.startLifetime = 1;
    ps->main.duration = 0.5f;
    ps->main.looping = false;
    ps->emission.bursts = {{0, 5, 1, 0}};
    Activate(ps);
    ps->Play();
    Step(1);
    EXPECT_EQ(ps->particleCount(), 5u);
    // The particles live 60 frames. Looking after 59 steps and again after 61 leaves a frame on
    // either side, so rounding of the age does not decide the result.
    Step(58);
    EXPECT_EQ(ps->particleCount(), 5u);
    EXPECT_FALSE(ps->isEmitting()); // the cycle is over
    EXPECT_TRUE(ps->isPlaying()); // but its particles are still alive
    EXPECT_FALSE(AllParticlesStopped(*ps->gameObject()));
    Step(2);
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
    EXPECT_TRUE(AllParticlesStopped(*ps->gameObject()));
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveClearRemovesThem) {
    ParticleSystem* ps = Make();
    ps->main.startLifetime = 1;
    ps->emission.rateOverTime = 60;
    Activate(ps);
    Step(30);
    EXPECT_EQ(ps->particleCount(), 30u);

    ps->Stop();
    // `isPlaying` and `isStopped` are not opposites: after `Stop` both are false while particles
    // remain. When a single cycle runs out by itself, `isPlaying` stays true until the last
    // particle is gone.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isStopped()); // particles are still out
    Step(10);
    EXPECT_EQ(ps->particleCount(), 30u); // no new ones, none old enough to go
    Step(49);
    EXPECT_FALSE(ps->isStopped()); // the last one was born in the frame Stop came
    Step(2);
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    Step(10);
    ps->Clear(); // playing goes on
    // `Clear` works at once, without a step. Ten more frames at 60 a second then bring ten new
    // particles, which shows that emission went on.
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_TRUE(ps->isPlaying());
    Step(10);
    EXPECT_EQ(ps->particleCount(), 10u);

    // The second argument removes live particles, so the system is stopped at once. The first one
    // decides whether child systems are stopped as well.
    ps->Stop(true, true);
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    Step(5);
    ps->Pause();
    EXPECT_TRUE(ps->isPaused());
    const float age = ps->particles().front().age;
    Step(20);
    EXPECT_EQ(ps->particleCount(), 5u);
    EXPECT_FLOAT_EQ(ps->particles().front().age, age);
    ps->Play(); // resumes, does not restart
    Step(1);
    EXPECT_EQ(ps->particleCount(), 6u);
}

TEST_F(ParticleSystemTest, DestroyStopActionRemovesTheEffectWhenFinished) {
    GameObject* root = GameObject::Create("Effect");
    // A handle turns false once its object is destroyed, so the test can ask about the object
    // without touching a dead pointer.
    ObjectHandle handle = root;
    ParticleSystem* ps = Make(root);
    ps->main.stopAction = ParticleStopAction::Destroy;
    ps->main.startLifetime = 0.5f;
    ps->main.duration = 0.25f;
    ps->main.looping = false;
    ps->emission.bursts = {{0, 3, 1, 0}};
    ObjectHandle fx = ps->gameObject();
    Activate(ps);
    // At frame 20 the 15-frame cycle is over but the particles, which live 30 frames, are not. The
    // stop action waits for them, so the object goes between this check and the one at frame 35.
    Step(20);
    EXPECT_TRUE(fx);
    Step(15);
    EXPECT_FALSE(fx);
    EXPECT_TRUE(handle); // only the object carrying the system goes

    // Deactivating hides an effect without running the stop action; showing it plays again.
    ParticleSystem* again = Make(root);
    again->main.stopAction = ParticleStopAction::Destroy;
    again->emission.rateOverTime = 10;
    Activate(again);
    Step(30);
    again->gameObject()->SetActive(false);
    Step(2);
    EXPECT_TRUE(again->isStopped());
    EXPECT_FALSE(again->isDestroyed());
    again->gameObject()->SetActive(true);
    EXPECT_TRUE(again->isPlaying());
}

TEST_F(ParticleSystemTest, AllStoppedCoversActiveDescendantsAndPlayReachesChildren) {
    ParticleSystem* parent = Make(nullptr, false);
    Activate(parent);
    // None of the three systems plays on awake, so whatever plays later was reached by the
    // parent's `Play`. `hidden` is left inactive on purpose.
    ParticleSystem* child = Make(parent->gameObject(), false);
    Activate(child);
    ParticleSystem* hidden = Make(child->gameObject(), false);
    hidden->emission.rateOverTime = 10;
    EXPECT_TRUE(AllParticlesStopped(*parent->gameObject()));

    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    EXPECT_FALSE(hidden->isPlaying()); // inactive: not reached
    EXPECT_FALSE(AllParticlesStopped(*parent->gameObject()));
    // False limits the stop to this one system, which is why the child has to be stopped
    // separately.
    parent->Stop(false);
    EXPECT_FALSE(AllParticlesStopped(*parent->gameObject())); // the child still plays
    child->Stop(false);
    EXPECT_TRUE(AllParticlesStopped(*parent->gameObject()));
    EXPECT_TRUE(AllParticlesStopped(*child->gameObject()));
}

TEST_F(ParticleSystemTest, SizeAndPlacementFollowTheTransformScale) {
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetLocalScale({2, 2, 2});
    holder->transform()->SetPosition({10, 0, 0});
    ParticleSystem* ps = Make(holder);
    ps->shape.enabled = true;
    ps->shape.shapeType = ParticleShapeType::None;
    ps->shape.position = {1, 0, 0};
    ps->emission.bursts = {{0, 1, 1, 0}};
    Activate(ps);
    Step(1);
    ASSERT_EQ(ps->particleCount(), 1u);

    auto quad = [&](Vector3& centre, float& width) {
        std::vector<Vertex> v;
        std::vector<std::uint32_t> i;
        ps->BuildQuads({}, v, i);
        ASSERT_EQ(v.size(), 4u);
        ASSERT_EQ(i.size(), 6u);
        // Corners 0 and 2 lie opposite each other, so their mean is the centre; corners 0 and 1
        // span the width.
        centre = (v[0].position + v[2].position) * 0.5f;
        width = v[1].position.x - v[0].position.x;
    };
    Vector3 c;
    float w = 0;
    quad(c, w);
    // The holder is at 10 with scale 2 and the shape offset is 1, so the centre is 10 + 2 * 1 =
    // 12, and a particle of size 1 is 2 wide. Scale 5 below gives 15 and 5 in the same way.
    EXPECT_NEAR(c.x, 12, 1e-4);
    EXPECT_NEAR(w, 2, 1e-4);

    holder->transform()->SetLocalScale({5, 5, 5}); // live particles follow in local space
    quad(c, w);
    EXPECT_NEAR(c.x, 15, 1e-4);
    EXPECT_NEAR(w, 5, 1e-4);

    ps->main.scalingMode = ParticleScalingMode::Shape; // size no longer scaled
    quad(c, w);
    EXPECT_NEAR(w, 1, 1e-4);

    // World space: placed at emission, left behind when the object moves.
    ps->main.scalingMode = ParticleScalingMode::Hierarchy;
    ps->main.simulationSpace = ParticleSimulationSpace::World;
    // Removes the particle placed in local space. The new cycle fires the burst again, which
    // leaves exactly the one quad the helper expects.
    ps->Clear();
    ps->Play();
    Step(1);
    // The particle was emitted at 10 + 5 * 1 = 15. Had it followed the holder to the origin, it
    // would now be at 5.
    holder->transform()->SetPosition({0, 0, 0});
    quad(c, w);
    EXPECT_NEAR(c.x, 15, 1e-4);
    EXPECT_NEAR(w, 5, 1e-4);
}

TEST_F(ParticleSystemTest, SeededRunsRepeatAndColourAndSheetFollowAge) {
    auto run = [&](int seed) {
        ParticleSystem* ps = Make();
        ps->main.randomSeed = seed;
        ps->main.startSpeed = ParticleRange(1, 3);
        ps->shape.enabled = true;
        ps->shape.shapeType = ParticleShapeType::Sphere;
        ps->emission.bursts = {{0, 8, 1, 0}};
        Activate(ps);
        Step(10);
        std::vector<Vector3> out;
        // The positions are copied out because the system is destroyed before they are compared.
        for (const Particle& p : ps->particles()) out.push_back(p.position);
        GameObject::Destroy(ps->gameObject());
        return out;
    };
    const auto a = run(3), b = run(3), c = run(4);
    ASSERT_EQ(a.size(), 8u);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
    EXPECT_NE(a[0], c[0]);

    ParticleSystem* ps = Make();
    ps->main.startLifetime = 1;
    ps->emission.bursts = {{0, 1, 1, 0}};
    ps->colorOverLifetime.enabled = true;
    // The first list holds colour keys and the second alpha keys, each as value and time: red
    // turns to blue while alpha falls from 1 to 0.
    ps->colorOverLifetime.color = Gradient({{Color::red(), 0}, {Color::blue(), 1}}, {{1, 0}, {0, 1}});
    ps->textureSheetAnimation.enabled = true;
    ps->textureSheetAnimation.numTilesX = 2;
    ps->textureSheetAnimation.numTilesY = 2;
    Activate(ps);
    Step(1);
    Step(30); // half way through its life: third frame (bottom-left tile), half blended
    std::vector<Vertex> v;
    std::vector<std::uint32_t> i;
    ps->BuildQuads({}, v, i);
    ASSERT_EQ(v.size(), 4u);
    // The first step emits the particle at age 0, so 30 more bring it to half its life: red, blue
    // and alpha are all near 127. One frame changes a channel by about 4, so a tolerance of 2 also
    // catches an age that is off by a frame.
    EXPECT_NEAR(v[0].color.r, 127, 2);
    EXPECT_NEAR(v[0].color.b, 127, 2);
    EXPECT_NEAR(v[0].color.a, 127, 2);
    // Half of four frames is frame 2, counting from 0 at the top left, row by row. V runs upwards,
    // so the lower left tile covers 0 to 0.5 on both axes; corner 0 is its low end and corner 2
    // its high end.
    EXPECT_FLOAT_EQ(v[0].uv.x, 0);
    EXPECT_FLOAT_EQ(v[0].uv.y, 0);
    EXPECT_FLOAT_EQ(v[2].uv.x, 0.5f);
    EXPECT_FLOAT_EQ(v[2].uv.y, 0.5f);
}

TEST_F(ParticleSystemTest, ShapesAimTheirParticlesAndGravityPullsDown) {
    struct Case {
        ParticleShapeType type;
        bool (*ok)(const Particle&);
    };
    const Case cases[] = {
        {ParticleShapeType::Cone, [](const Particle& p) {
             const Vector3 d = p.velocity.normalized(); // within 25 degrees of +Z, from the base disc
             // The smaller the angle to +Z, the larger z is, so staying within 25 degrees means a
             // z of at least cos 25, about 0.906.
             return d.z >= std::cos(25 * Mathf::Deg2Rad) - 1e-4f && std::fabs(p.position.z) < 1e-5f &&
                 Vector2{p.position.x, p.position.y}.magnitude() <= 1 + 1e-4f;
         }},
        {ParticleShapeType::Circle, [](const Particle& p) {
             // Velocity must stay in the circle's plane and must not point back towards the
             // centre, hence the dot product of zero or more.
             return std::fabs(p.velocity.z) < 1e-5f && Vector3::Dot(p.velocity, p.position) >= 0;
         }},
        {ParticleShapeType::Sphere, [](const Particle& p) { return p.position.magnitude() <= 1 + 1e-4f; }},
        {ParticleShapeType::Edge, [](const Particle& p) {
             return p.position.y == 0 && std::fabs(p.position.x) <= 1 && p.velocity.normalized().y > 0.999f;
         }},
        {ParticleShapeType::Box, [](const Particle& p) {
             return std::fabs(p.position.x) <= 0.5f && std::fabs(p.position.y) <= 0.5f && p.velocity.z > 0;
         }},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = Make();
        ps->shape.enabled = true;
        ps->shape.shapeType = c.type;
        ps->main.startSpeed = 1;
        ps->emission.bursts = {{0, 40, 1, 0}};
        Activate(ps);
        // A very short step is enough to fire the burst at time 0. Positions must still be those
        // the shape chose: the cone's z bound of 1e-5 is tighter than the 1e-4 a particle of speed
        // 1 would cover.
        ps->Simulate(1e-4f);
        ASSERT_EQ(ps->particleCount(), 40u);
        for (const Particle& p : ps->particles()) EXPECT_TRUE(c.ok(p)) << int(c.type);
        GameObject::Destroy(ps->gameObject());
    }

    ParticleSystem* ps = Make(nullptr, false);
    ps->main.gravityModifier = 1;
    ps->main.simulationSpace = ParticleSimulationSpace::World;
    ps->emission.bursts = {{0, 1, 1, 0}};
    Activate(ps);
    ps->Play();
    Step(1);
    // The exact fall is 4.905. Sixty separate steps miss that by about g / 120, or 0.08, which is
    // why the tolerance is 0.1.
    Step(60);
    // Stepped once per frame: the fall over one second is close to g / 2.
    EXPECT_NEAR(ps->particles().front().position.y, -9.81f / 2, 0.1f);
}

TEST_F(ParticleSystemTest, TemplatesWriteEveryModule) {
    // Registers the particle components before a template refers to them by name.
    RegisterParticleTypes();
    const auto tmpl = ObjectTemplate::Parse(R"({"name": "Sparkle", "components": [{"type": "ParticleSystem", "fields": {
        "main": {"duration": 1, "looping": false, "startLifetime": {"min": 0.5, "max": 1.5}, "startSize": 0.2,
                 "startColor": {"r": 1, "g": 0.5, "b": 0, "a": 1}, "stopAction": 2, "simulationSpace": 1},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 12}]},
        "shape": {"shapeType": 3, "radius": 0.5},
        "sizeOverLifetime": {"enabled": true, "size": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}},
        "textureSheetAnimation": {"enabled": true, "numTilesX": 4}}}]})",
                                            "Sparkle");
    ASSERT_TRUE(tmpl);
    GameObject* go = tmpl->Instantiate();
    auto* ps = go->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // A range can be written as an object with min and max, as here, or as a plain number, as for
    // `startSize`.
    EXPECT_FLOAT_EQ(ps->main.startLifetime.min, 0.5f);
    EXPECT_FLOAT_EQ(ps->main.startLifetime.max, 1.5f);
    EXPECT_FLOAT_EQ(ps->main.startSize.max, 0.2f);
    // Templates store enum values as numbers: 2 is `Destroy` here, 1 is `World` and shape 3 is
    // `Circle`. Reordering those enums would change what existing templates mean.
    EXPECT_EQ(ps->main.stopAction, ParticleStopAction::Destroy);
    EXPECT_EQ(ps->main.simulationSpace, ParticleSimulationSpace::World);
    EXPECT_EQ(ps->shape.shapeType, ParticleShapeType::Circle);
    ASSERT_EQ(ps->emission.bursts.size(), 1u);
    EXPECT_EQ(ps->emission.bursts[0].count, 12);
    EXPECT_EQ(ps->sizeOverLifetime.size.keys().size(), 2u);
    EXPECT_EQ(ps->textureSheetAnimation.numTilesX, 4);
    EXPECT_TRUE(ps->isPlaying()); // plays on awake
    ObjectHandle h = go;
    // The burst comes at time 0 and the longest life is 1.5 s, so by frame 90 the last particle is
    // gone and the 1 s cycle has ended. `go` must not be used after this, hence the handle.
    Step(100);
    EXPECT_FALSE(h); // finished and destroyed itself
}

TEST_F(ParticleSystemTest, RendererAddsOneItemOfQuadsWithItsSorting) {
    RegisterParticleTypes();
    const auto tmpl = ObjectTemplate::Parse(R"({"name": "Stars", "position": {"x": 1, "y": 2, "z": 3}, "components": [
        {"type": "ParticleSystem", "fields": {"main": {"startLifetime": 5, "startSpeed": 0},
                                              "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 3}]}}},
        {"type": "ParticleSystemRenderer", "fields": {"blend": 1, "sortingLayer": "pop", "sortingOrder": 3}}]})",
                                            "Stars");
    ASSERT_TRUE(tmpl);
    GameObject* go = tmpl->Instantiate();
    auto* renderer = go->GetComponent<ParticleSystemRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sortingOrder(), 3);
    Step(1);
    auto& rendering = engine().Module<SceneRendering>();
    rendering.Collect();
    ASSERT_EQ(rendering.list().items().size(), 1u);
    const auto& item = rendering.list().items()[0];
    // Three particles share one item: 3 times 4 vertices and 3 times 6 indices.
    EXPECT_EQ(item.vertexCount, 12u);
    EXPECT_EQ(item.indexCount, 18u);
    EXPECT_EQ(item.settings.sortingLayer, SortingLayer::IndexOf("pop"));
    EXPECT_EQ(item.settings.sortingOrder, 3);
    ASSERT_NE(item.settings.material, nullptr);
    // The template's blend value of 1 selects the additive shader.
    EXPECT_EQ(item.settings.material->shader()->name(), "Particles/Additive");
    EXPECT_EQ(item.sortPoint, (Vector3{1, 2, 3})); // sorts at the effect's own place

    go->GetComponent<ParticleSystem>()->Clear();
    rendering.Collect();
    // Without particles the renderer adds no item at all, and `Collect` starts a new list each
    // time, so the item from the first call is gone.
    EXPECT_TRUE(rendering.list().items().empty());
}

} // namespace
