// Tweened effects, delayed calls and the delay components, on the fixture's fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/SceneTweens.h"
#include "shell/DelayComponents.h"
#include "shell/GameUtil.h"
#include "support/GameFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

void ExpectScale(GameObject* go, Vector3 want, float tol = 1e-3f) {
    const Vector3 s = go->transform()->localScale();
    EXPECT_NEAR(s.x, want.x, tol);
    EXPECT_NEAR(s.y, want.y, tol);
    EXPECT_NEAR(s.z, want.z, tol);
}

bool Tweening(GameObject* go, const char* word) { return engine::Tweens().IsTweening(GameUtil::EffectId(go, word)); }

class Effects : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        node = GameObject::Create("Node");
        node->transform()->SetLocalScale({2, 2, 3});
    }
    GameObject* node = nullptr;
};

TEST_F(Effects, BounceStepsFromTheSavedScaleAndNeverCompounds) {
    EXPECT_EQ(GameUtil::playBounceAction(nullptr), 0.0f);
    node->SetActive(false);
    EXPECT_FLOAT_EQ(GameUtil::playBounceAction(node, 2.0f), 1.14f);
    EXPECT_TRUE(node->activeSelf());
    EXPECT_EQ(GameUtil::EffectId(node, "playBounceAction"), node->hashCodeText() + "playBounceAction");
    EXPECT_TRUE(Tweening(node, "playBounceAction"));
    Advance(0.5); // the first step's end: 1.05 times the base, z kept
    ExpectScale(node, {2.1f, 2.1f, 3}, 0.01f);
    // Again at the peak: the old one is killed and the base is still the saved (2, 2, 3).
    GameUtil::playBounceAction(node);
    Advance(0.25);
    ExpectScale(node, {2.1f, 2.1f, 3}, 0.01f);
    Advance(0.1);
    ExpectScale(node, {1.9f, 1.9f, 3}, 0.01f);
    Advance(0.25);
    ExpectScale(node, {2, 2, 3});
    EXPECT_FALSE(Tweening(node, "playBounceAction"));

    // A forced save takes the present scale as the new base.
    node->transform()->SetLocalScale({1, 1, 1});
    GameUtil::playBounceAction(node, 1, false, true, 2.0f);
    Advance(0.25);
    ExpectScale(node, {2.1f, 2.1f, 1}, 0.01f);
    Advance(0.4);
    ExpectScale(node, {1, 1, 1});
}

TEST_F(Effects, JellyPopCompletesWithItsCallbackOrRestoresWhenKilled) {
    int done = 0;
    EXPECT_FLOAT_EQ(GameUtil::playQAction(node, [&done] { ++done; }), 0.6f);
    Step(); // a tween made between frames moves from the next one on
    Advance(0.1);
    ExpectScale(node, {2.34f, 2.34f, 3.51f}, 0.01f);
    Advance(0.45);
    EXPECT_EQ(done, 0);
    Advance(0.1);
    EXPECT_EQ(done, 1);
    ExpectScale(node, {2, 2, 3});

    // Killed half way by a new one: the kill puts the base back; the first callback never runs.
    GameUtil::playQAction(node, [&done] { done += 10; });
    Advance(0.1);
    GameUtil::playQAction(node);
    ExpectScale(node, {2, 2, 3});
    Advance(0.7);
    EXPECT_EQ(done, 1);
}

TEST_F(Effects, BreathsShareOneIdAndASecondBreathDoesNotGrow) {
    GameUtil::playBreathAction(node);
    Step();
    Advance(0.5);
    ExpectScale(node, {2.06f, 2.06f, 1}, 0.01f);
    // Restarted at the top: the kill restores the base first, so the pulse peaks at the same size.
    GameUtil::playBreathAction(node);
    ExpectScale(node, {2, 2, 3});
    Step();
    Advance(0.5);
    ExpectScale(node, {2.06f, 2.06f, 1}, 0.01f);

    // The other two forms replace it under the same id; the pulse runs back and forth for ever.
    GameUtil::playBreathAction4(node);
    ExpectScale(node, {2, 2, 3});
    EXPECT_TRUE(Tweening(node, "playBreathAction"));
    Step();
    Advance(0.3);
    ExpectScale(node, {2.4f, 2.4f, 1}, 0.02f);
    GameUtil::playBreathActionAndShack(node);
    Advance(10);
    EXPECT_TRUE(Tweening(node, "playBreathAction"));
    GameUtil::stopBreathAction(node);
    EXPECT_FALSE(Tweening(node, "playBreathAction"));
}

TEST_F(Effects, ButtonPressShakesAndWiggleEndWhereTheyBegan) {
    node->transform()->SetLocalScale({1, 1, 1});
    GameUtil::PlayButtonClickEffect(node);
    Advance(0.1);
    ExpectScale(node, {0.9f, 0.85f, 1}, 0.01f);
    GameUtil::PlayButtonClickEffect(node); // pressed again mid-way: starts from the restored scale
    Advance(0.3);
    ExpectScale(node, {1, 1, 1});

    node->transform()->SetEulerAngles({0, 0, 10});
    GameUtil::PlayShakeRotateEffect(node, 0.5f, 1, 5, 0.2f);
    Advance(0.25);
    EXPECT_GT(std::abs(node->transform()->eulerAngles().z - 10), 0.01f);
    engine::Tweens().Kill("ShakeRotateEffect" + node->hashCodeText());
    EXPECT_NEAR(node->transform()->eulerAngles().z, 10, 0.01f); // the kill action puts the angle back
    GameUtil::PlayShakeRotateEffect(node, 0.5f, 1, 5, 0.2f);
    Advance(0.25);
    GameUtil::StopShakeRotateEffect(node);
    EXPECT_NEAR(node->transform()->eulerAngles().z, 0, 0.01f);

    // The wiggle: answers the inner part's length, turns relative to the start and ends there.
    node->transform()->SetEulerAngles({0, 0, 30});
    EXPECT_FLOAT_EQ(GameUtil::PlayTipEx(node, 1, 3, 0, false, 1), 0.66f);
    Advance(0.06 + 0.11);
    EXPECT_NEAR(node->transform()->localEulerAngles().z, 30 - 24, 0.5f);
    Advance(1);
    EXPECT_NEAR(node->transform()->localEulerAngles().z, 30, 0.01f);
    EXPECT_EQ(GameUtil::PlayTipEx(node, 1, 1, 0.5f, true), -1.0f);
    EXPECT_EQ(GameUtil::PlayTipEx(nullptr), 0.0f);
}

TEST_F(Effects, ScaleRotateInPopsOutOfNothingThenCallsBack) {
    node->SetActive(false);
    int done = 0;
    GameUtil::PlayScaleRotateInAction(node, 0.5f, [&done] { ++done; });
    ExpectScale(node, {0, 0, 0});
    Step();
    Advance(0.4);
    EXPECT_FALSE(node->activeSelf());
    Advance(0.5);
    EXPECT_TRUE(node->activeSelf());
    ExpectScale(node, {1.6f, 1.6f, 1.6f}, 0.05f);
    Advance(0.25);
    ExpectScale(node, {1, 1, 1});
    EXPECT_EQ(done, 1);
}

TEST_F(Effects, DelayCallRunsOnTimeUnlessKilledById) {
    int ran = 0;
    GameUtil::DelayCall(
        1.0f, [&ran] { ran += 1; }, "later");
    GameUtil::DelayCall(1.0f, [&ran] { ran += 10; });
    Advance(0.9);
    EXPECT_EQ(ran, 0);
    engine::Tweens().Kill("later");
    Advance(0.2);
    EXPECT_EQ(ran, 10);
    GameUtil::DelayCall(0.1f, {}); // no action: nothing to run
    Advance(0.2);
}

TEST_F(Effects, DelayComponentsShowHideAndDestroyOnTime) {
    GameObject* shown = GameObject::Create("Shown");
    auto* delay = GameObject::Create("Holder")->AddComponent<Delay>();
    delay->obj = shown->handle();
    delay->spawnDelay = 0.5f;
    delay->recycleDelay = 1.0f;
    delay->StartOperate();
    EXPECT_FALSE(shown->activeSelf());
    Advance(0.45);
    EXPECT_FALSE(shown->activeSelf());
    Advance(0.1);
    EXPECT_TRUE(shown->activeSelf());
    Advance(0.9);
    EXPECT_TRUE(shown->activeSelf());
    Advance(0.1);
    EXPECT_FALSE(shown->activeSelf());
    Step();
    EXPECT_EQ(GameObject::Find("Holder")->GetComponent<Delay>(), nullptr); // removed itself

    // DelayOperate hands records with a spawn delay to the shared holder, each time it is enabled.
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* op = GameObject::Create("Op", nullptr, false);
    auto* ops = op->AddComponent<DelayOperate>();
    ops->OperateArr = {{0.0f, 0.3f, a->handle()}, {0.0f, 0.0f, b->handle()}};
    op->SetActive(true);
    GameObject* holder = GameObject::Find("delay_effects");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetComponents<Delay>().size(), 1u);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf()); // a zero spawn delay is ignored
    Advance(0.35);
    EXPECT_TRUE(a->activeSelf());

    auto* self = GameObject::Create("Self")->AddComponent<DestroySelf>();
    self->timer = 0.5f;
    auto* timed = GameObject::Create("Timed")->AddComponent<DestroyTimer>();
    Advance(0.45);
    EXPECT_NE(GameObject::Find("Self"), nullptr);
    Advance(0.1);
    EXPECT_EQ(GameObject::Find("Self"), nullptr);
    EXPECT_NE(GameObject::Find("Timed"), nullptr); // not started: stays
    timed->DestroyIn(0.2f);
    Advance(0.15);
    EXPECT_NE(GameObject::Find("Timed"), nullptr);
    Advance(0.1);
    EXPECT_EQ(GameObject::Find("Timed"), nullptr);
}

} // namespace
