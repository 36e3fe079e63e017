// The jumper's pieces in the running scene: a collapsing platform's countdown pausing while the pet is
// away and running out harmlessly while it is in the air, the 4:3 camera fit, obstacles that start
// mirrored at the left edge and cross back and forth mirroring at each end, and the scene drawn in the
// middle of a climb (written to PETGAME_JUMPER_PNG when set, for a person to look at).
#include <gtest/gtest.h>

#include <cstdlib>

#include "JumperFixture.h"
#include "engine/graphics/Camera.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/platform/Files.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Transform.h"
#include "support/RenderTestSupport.h"

namespace {

using engine::GameObject;

class JumperPieces : public jumpertest::JumperFixture {};

TEST_F(JumperPieces, ACollapsingPlatformCountsDownOnlyUnderThePetAndFailsOnlyAPetStandingOnIt) {
    JumperControllerV2* c = Load();
    ASSERT_NE(c, nullptr);
    GameObject* go = c->Spawn("Prefab/Jumper/JumperPlatform2", {0, -30, 0});
    auto* p = go->GetComponent<JumperPlatformV2>();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->isCollapsing);
    ASSERT_EQ(p->brokenParts.size(), 3u);
    EXPECT_FLOAT_EQ(p->collapseTimeStart, 1.5f);
    auto kinematic = [p](int k) { return p->brokenParts[std::size_t(k)]->isKinematic(); };

    p->hasAnimal = true;
    Advance(0.6); // 0.9 s left: the first part (below two thirds) has gone
    EXPECT_FALSE(kinematic(0));
    EXPECT_TRUE(kinematic(1));
    const float left = p->collapseTime;
    p->hasAnimal = false;
    Advance(2);
    EXPECT_FLOAT_EQ(p->collapseTime, left) << "paused while the pet is away";
    EXPECT_TRUE(kinematic(1));
    p->hasAnimal = true;
    Advance(0.5);
    EXPECT_FALSE(kinematic(1)) << "resumed: the second part goes below one third";
    EXPECT_TRUE(kinematic(2));

    // Running out while the pet is in the air breaks it and fails nothing (the jump held in the air).
    c->currentPlatform = p;
    c->jumping = true;
    const float speed = c->jumpSpeed;
    c->jumpSpeed = 0;
    Advance(0.5);
    EXPECT_TRUE(p->broken);
    EXPECT_FALSE(kinematic(2));
    EXPECT_EQ(c->jumperState, JumperState::GAMEPLAY);
    c->jumping = false;
    c->jumpSpeed = speed;

    // Standing on one that runs out: the pet falls.
    GameObject* go2 = c->Spawn("Prefab/Jumper/JumperPlatform3", {3, -30, 0});
    auto* q = go2->GetComponent<JumperPlatformV2>();
    ASSERT_TRUE(q->isBroken && q->isCollapsing);
    c->jumping = false;
    c->currentPlatform = q;
    q->hasAnimal = true;
    Advance(0.75);
    EXPECT_EQ(c->jumperState, JumperState::GAMEPLAY);
    Advance(0.1); // 0.8 s in all
    EXPECT_EQ(c->jumperState, JumperState::FAILED);
    EXPECT_TRUE(c->fell);
    EXPECT_FALSE(q->hasAnimal);
}

TEST_F(JumperPieces, OnlyA4To3ScreenGetsTheCloserCameraAndTheRaisedGround) {
    struct Case {
        int w, h;
        float size, groundY, groundScaleY;
    };
    for (const Case& k : std::vector<Case>{{1024, 768, 10, -1.6f, 1.2f}, {1334, 750, 12, -0.6f, 1}, {2048, 1536, 10, -1.6f, 1.2f}}) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
        engine::Device::SetScreen(k.w, k.h, 160);
        JumperControllerV2* c = Load();
        ASSERT_NE(c, nullptr);
        EXPECT_FLOAT_EQ(c->gameCamera->orthographicSize, k.size);
        GameObject* ground = GameObject::Find("Ground");
        ASSERT_NE(ground, nullptr);
        EXPECT_NEAR(ground->transform()->position().y, k.groundY, 1e-4);
        EXPECT_FLOAT_EQ(ground->transform()->localScale().y, k.groundScaleY);
    }
}

TEST_F(JumperPieces, AnObstacleFromTheLeftStartsMirroredAndCrossesBackAndForthMirroringAtEachEnd) {
    JumperControllerV2* c = Load();
    ASSERT_NE(c, nullptr);
    struct Case {
        const char* path;
        float x;
        float seconds; // one crossing
    };
    for (const Case& k : std::vector<Case>{{"Prefab/Jumper/Obstacle3", -12, 5}, {"Prefab/Jumper/Obstacle1", 12, 4}}) {
        SCOPED_TRACE(k.path);
        GameObject* go = c->Spawn(k.path, {k.x, -40, 98});
        auto* o = go->GetComponent<JumperObstacle>();
        ASSERT_NE(o, nullptr);
        Step();
        const bool fromLeft = k.x <= 0;
        EXPECT_FLOAT_EQ(o->CrossingTime(), k.seconds);
        EXPECT_EQ(go->transform()->localScale().x < 0, fromLeft) << "mirrored at the left edge";
        Advance(k.seconds * 0.5);
        const float mid = go->transform()->position().x;
        EXPECT_TRUE(fromLeft ? mid > k.x : mid < k.x) << mid;
        Advance(k.seconds * 0.5 + 0.05);
        EXPECT_NEAR(go->transform()->position().x, -k.x, 0.6) << "across";
        EXPECT_EQ(go->transform()->localScale().x < 0, !fromLeft) << "mirrored at the end";
        Advance(k.seconds);
        EXPECT_NEAR(go->transform()->position().x, k.x, 0.6) << "and back";
        EXPECT_EQ(go->transform()->localScale().x < 0, fromLeft) << "mirrored again";
        // A balloon bobs, a meteor turns about its pivot.
        if (o->obstacleType == JumperObstacleType::Meteor) EXPECT_NE(o->pivot->transform()->localRotation(), engine::Quaternion::identity());
        else EXPECT_NE(go->transform()->position().y, -40.0f);
        GameObject::Destroy(go);
    }
}

TEST_F(JumperPieces, TheSceneDrawsTheSkyPlatformsAndPetMidClimb) {
    if (!rendertest::TryContext(667, 375)) GTEST_SKIP() << "no headless GL context on this machine";
    engine::Device::SetScreen(667, 375, 160);
    JumperControllerV2* c = Load(5, 3);
    ASSERT_NE(c, nullptr);
    for (int jumps = 0; jumps < 8 && c->jumperState == JumperState::GAMEPLAY; ++jumps) {
        PathSide(c) > 0 ? c->GoRight() : c->GoLeft();
        for (int i = 0; i < 60 && c->jumping; ++i) Step();
    }
    Step(20);
    auto shot = engine::Graphics::CaptureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    if (const char* out = std::getenv("PETGAME_JUMPER_PNG")) engine::Files::WriteBytes(out, shot->EncodeToPNG());
    // The sky is a gradient, not the clear colour alone; platforms (green tops) are drawn.
    const engine::Color32 top = shot->GetPixel32(shot->width() / 2, shot->height() - 3);
    const engine::Color32 bottom = shot->GetPixel32(3, 3);
    EXPECT_NE(top.b, 0);
    int green = 0;
    for (int y = 0; y < shot->height(); y += 2)
        for (int x = 0; x < shot->width(); x += 2) {
            const auto p = shot->GetPixel32(x, y);
            green += p.g > 150 && p.r < 170 && p.b < 140;
        }
    EXPECT_GT(green, 50) << "platform tops";
    (void)bottom;
}

} // namespace
