// The small pieces of the ball pit and the pool on the fixed frame clock: the water's ripple values as
// its material reads them (a drop fading out, a follow keeping its strength and moving), a ball of the
// pit thrown out and put back, and a floating ball's bobbing with the shadow that never turns.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "room_objects/BallPitBall.h"
#include "room_objects/SwimmingBall.h"
#include "room_objects/WaterPoolEffect.h"
#include "support/GameFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class PoolPiecesTest : public testsupport::GameFixture {};

// The nine values the ripple shader draws from.
struct Ripple {
    float drop, wave, distortion, time, cx, cy, dropWave, dropScale, waves;
};
Ripple Read(const engine::Material& m) {
    return {m.GetFloat("_Drop"), m.GetFloat("_WaveIntensity"), m.GetFloat("_Distortion"),
            m.GetFloat("_TimeX"), m.GetFloat("_CenterX"), m.GetFloat("_CenterY"),
            m.GetFloat("_DropWaveIntensity"), m.GetFloat("_DropDistanceScale"), m.GetFloat("_NumberOfWaves")};
}

TEST_F(PoolPiecesTest, TheWaterFeedsItsMaterialAndADropFadesWhileAFollowKeepsItsStrength) {
    GameObject* water = GameObject::Create("water");
    water->transform()->SetPosition({10, 1, 0});
    water->transform()->SetLocalScale({2, 2, 1});
    auto* renderer = water->AddComponent<engine::SpriteRenderer>();
    renderer->SetSharedMaterial(engine::Material::Create("QVShader/WaterRipple"));
    auto* effect = water->AddComponent<WaterPoolEffect>();
    std::shared_ptr<engine::Material> m = renderer->sharedMaterial();
    ASSERT_NE(m, nullptr);
    // The renderer's own material, taken at creation.
    EXPECT_EQ(effect->_material, m);
    m->SetFloat("_Drop", 1);
    Step();
    Ripple r = Read(*m);
    EXPECT_EQ(r.drop, 0) << "still water before the first frame";
    EXPECT_TRUE(effect->enableEffect);
    EXPECT_FLOAT_EQ(r.wave, 32);
    EXPECT_FLOAT_EQ(r.distortion, 0.3f);
    EXPECT_FLOAT_EQ(r.dropScale, 1);
    EXPECT_FLOAT_EQ(r.waves, 5);
    const float t0 = r.time;
    Step(30);
    EXPECT_NEAR(Read(*m).time - t0, 0.5f, 1e-4f) << "the wave's time runs with the frames";

    // A drop half a unit right of and a quarter below the centre: (2x, -2y) in the water's own space.
    effect->WaterDrop({11, 0.5f, 0});
    Step();
    r = Read(*m);
    EXPECT_EQ(r.drop, 1);
    EXPECT_FLOAT_EQ(r.cx, 1.0f);
    EXPECT_FLOAT_EQ(r.cy, 0.5f);
    EXPECT_NEAR(r.dropWave, 1.0f, 0.02f);
    Step(75);
    const float half = Read(*m).dropWave;
    EXPECT_GT(half, 0.1f) << "halfway through the 2.5 s fade";
    EXPECT_LT(half, 0.9f);
    Step(72);
    EXPECT_GT(Read(*m).dropWave, 0);
    Step(8);
    EXPECT_FLOAT_EQ(Read(*m).dropWave, 0);
    EXPECT_EQ(Read(*m).drop, 1);

    // Following the ring: full strength at once, the centre moving with it, no fade.
    GameObject* ring = GameObject::Create("ring");
    ring->transform()->SetPosition({10, 1, 0});
    effect->WaterDrop({9, 1, 0});
    Step(10);
    effect->WaterFollow(ring);
    Step();
    EXPECT_FLOAT_EQ(Read(*m).dropWave, 1);
    EXPECT_FLOAT_EQ(Read(*m).cx, 0);
    ring->transform()->SetPosition({9.5f, 2, 0});
    Step(200);
    r = Read(*m);
    EXPECT_FLOAT_EQ(r.dropWave, 1);
    EXPECT_FLOAT_EQ(r.cx, -0.5f);
    EXPECT_FLOAT_EQ(r.cy, -1.0f);
    effect->StopFollow();
    ring->transform()->SetPosition({12, 2, 0});
    Step();
    EXPECT_FLOAT_EQ(Read(*m).cx, -0.5f);
}

TEST_F(PoolPiecesTest, AWaterWithoutAnyMaterialStillCountsItsTime) {
    auto* effect = GameObject::Create("water")->AddComponent<WaterPoolEffect>();
    Step(2);
    effect->WaterDrop({1, 1, 0});
    Step(200);
    EXPECT_TRUE(effect->enableEffect);
    EXPECT_FLOAT_EQ(effect->DropWaveIntensity, 0);
    EXPECT_NEAR(effect->TimeX, 1 + 202.0f / 60, 1e-3f);
}

// A ball thrown 5 away from the pit; its gravity is off so that it stays where it was thrown.
TEST_F(PoolPiecesTest, ABallFarFromThePitIsPutBackAfterItsOwnReturnTime) {
    GameObject* pit = GameObject::Create("pit");
    pit->transform()->SetPosition({2, 0, 1});
    auto yellow = engine::Material::Create("Sprites/Default"), blue = engine::Material::Create("Sprites/Default");
    int returns[2] = {0, 0};
    for (int k = 0; k < 8; ++k) {
        GameObject* obj = GameObject::Create("ball", nullptr, false);
        obj->transform()->SetPosition({7, 0, 1});
        auto* body = obj->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        obj->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
        auto* renderer = obj->AddComponent<engine::SpriteRenderer>();
        auto* ball = obj->AddComponent<BallPitBall>();
        ball->mats = {yellow, blue};
        ball->pit = pit->transform();
        ball->myDriSize = 0;
        ball->forceRatio = 0;
        obj->SetActive(true);
        Step();
        EXPECT_EQ(ball->rb.Get(), body);
        ASSERT_GE(ball->returnTime, 2.75f);
        ASSERT_LE(ball->returnTime, 3.25f);
        const auto mat = renderer->sharedMaterial();
        EXPECT_TRUE(mat == yellow || mat == blue);
        returns[mat == blue] += 1;
        const float wait = ball->returnTime;
        // Back just after its own time, no earlier.
        int frames = 0;
        while ((obj->transform()->position() - pit->transform()->position()).magnitude() > 2 && frames < 400) {
            Step();
            ++frames;
        }
        EXPECT_NEAR(frames / 60.0f, wait, 1.5f / 60) << "ball " << k;
        const Vector3 back = obj->transform()->position() - pit->transform()->position();
        EXPECT_LE(std::hypot(back.x, back.y - 1), 1.0f + 1e-4f);
        EXPECT_NEAR(back.z, 0.75f, 1e-4f);
        EXPECT_LT(body->velocity().magnitude(), 1e-4f);
        EXPECT_FLOAT_EQ(ball->returnTimer, ball->returnTime);
        GameObject::Destroy(obj);
        Step();
    }
    EXPECT_GT(returns[0], 0);
    EXPECT_GT(returns[1], 0);
}

TEST_F(PoolPiecesTest, ABallThatComesBackByItselfKeepsWhatItsTimerHadCounted) {
    GameObject* pit = GameObject::Create("pit");
    GameObject* obj = GameObject::Create("ball");
    obj->transform()->SetPosition({3, 0, 0});
    auto* ball = obj->AddComponent<BallPitBall>();
    ball->pit = pit->transform();
    Step();
    Step(60);
    const float left = ball->returnTimer;
    EXPECT_NEAR(left, ball->returnTime - 1.0f, 1.5f / 60);
    obj->transform()->SetPosition({1, 0, 0});
    Step(60);
    EXPECT_FLOAT_EQ(ball->returnTimer, left);
}

TEST_F(PoolPiecesTest, AFloatingBallBobsEveryHalfSecondAndItsShadowFollowsWithoutTurning) {
    GameObject* obj = GameObject::Create("ball", nullptr, false);
    obj->transform()->SetLocalPosition({1, 2, 0.7f});
    auto* body = obj->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    obj->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    auto* ball = obj->AddComponent<SwimmingBall>();
    ball->power = 2;
    GameObject* shadow = GameObject::Create("shadow");
    shadow->transform()->SetParent(obj->transform(), false);
    shadow->transform()->SetLocalPosition({0.1f, -0.3f, 0});
    shadow->AddComponent<SwimBallShadow>();
    obj->SetActive(true);
    Step();
    EXPECT_FLOAT_EQ(obj->transform()->localPosition().z, 0) << "at the ball's own depth, posZ";
    ASSERT_GE(ball->randomStart, 0.1f);
    ASSERT_LE(ball->randomStart, 0.5f);
    // Before its start nothing moves it; then every half second a push of 0.1 x power, up after an
    // up half, down after a down half.
    std::vector<int> flips;
    std::vector<float> speeds;
    bool wasUp = ball->isUp;
    for (int frame = 1; frame <= 150; ++frame) {
        Step();
        if (ball->isUp != wasUp) {
            flips.push_back(frame);
            speeds.push_back(body->velocity().y);
            wasUp = ball->isUp;
        }
    }
    ASSERT_GE(flips.size(), 4u);
    EXPECT_GE(flips[0], 30 + int(ball->randomStart * 60) - 1);
    EXPECT_LE(flips[0], 30 + int(ball->randomStart * 60) + 2);
    for (std::size_t i = 1; i < flips.size(); ++i) EXPECT_EQ(flips[i] - flips[i - 1], 30);
    EXPECT_NEAR(speeds[0], 0.2f / body->mass(), 1e-3f);
    EXPECT_NEAR(speeds[1], 0, 1e-3f);
    EXPECT_NEAR(speeds[2], 0.2f / body->mass(), 1e-3f);

    obj->transform()->SetPosition({4, 5, 0});
    obj->transform()->SetEulerAngles({0, 0, 60});
    Step();
    EXPECT_NEAR(shadow->transform()->position().x, 4.1f, 1e-4f);
    EXPECT_NEAR(shadow->transform()->position().y, 4.7f, 1e-4f);
    EXPECT_NEAR(shadow->transform()->eulerAngles().z, 0, 1e-3f);
}

} // namespace
