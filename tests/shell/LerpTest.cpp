// The self-driven colour and scale animators on fixed 1/60 s frames.
#include <gtest/gtest.h>

#include "engine/graphics/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "shell/LerpComponents.h"
#include "support/GameFixture.h"
#include "world/AnimationCurvesPrefab.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

using Lerps = testsupport::GameFixture;

// StartLerp sets a counted swing going, and Advance runs the frames that carry it. At speed 5 the
// timer gains 5 units a second: 0.2 s gives 1, the red end, and 0.45 s gives 2.25, past the 2
// units of a full swing.
TEST_F(Lerps, ColourSwingsOnceToRedAndBackThenRests) {
    GameObject* go = GameObject::Create("Star");
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    auto* lerp = go->AddComponent<LerpColor>();
    lerp->sprite = engine::ComponentHandle<engine::SpriteRenderer>(sprite);
    Step();
    lerp->StartLerp();
    Advance(0.2); // the timer near 1: red
    EXPECT_GT(sprite->color.r, 0.9f);
    EXPECT_LT(sprite->color.g, 0.15f);
    Advance(0.25); // past two timer units at speed 5: done
    EXPECT_EQ(lerp->lerpState, LerpState::Neutral);
    EXPECT_EQ(sprite->color, Color::white());
    EXPECT_EQ(lerp->lerpCounter, 0);

    // Endless until ended.
    lerp->lerpCount = 0;
    lerp->StartLerp();
    // Three seconds are 15 timer units, over seven full swings, and with a lerpCount of 0 the
    // state still has not gone to rest.
    Advance(3);
    EXPECT_EQ(lerp->lerpState, LerpState::Lerp);
    // The swing is cut off wherever it stands, so EndLerp itself must put white back.
    lerp->EndLerp();
    EXPECT_EQ(sprite->color, Color::white());
}

TEST_F(Lerps, ScaleDelayCurveAndEnableRules) {
    GameObject* go = GameObject::Create("Pop");
    auto* scale = go->AddComponent<LerpScale>();
    // With a delay the scale drops to zero at once, and after 0.55 s, just past the 0.5 s given,
    // the state is RandomScale.
    scale->StartLerp(0.5f);
    EXPECT_EQ(go->transform()->localScale(), (Vector3{0, 0, 0}));
    Advance(0.55);
    EXPECT_EQ(scale->lerpState, LerpState::RandomScale);

    // A curve played to its end raises onComplete once, in the frame animationTime reaches 1.
    GameObject* holder = GameObject::Create("Curves");
    holder->AddComponent<AnimationCurvesPrefab>()->animationCurves = {engine::AnimationCurve::Linear(0, 0, 1, 1)};
    // Created inactive, so the state and the curve are in place before SetActive enables the
    // component.
    GameObject* bounce = GameObject::Create("Bounce", nullptr, false);
    auto* curve = bounce->AddComponent<LerpScale>();
    curve->lerpState = LerpState::ScaleToCurve;
    curve->animationCurvePrefab = holder->handle();
    int completes = 0;
    // The -1 cannot be mistaken for a time the callback stored.
    float completedAt = -1;
    curve->onComplete.Add([&] {
        ++completes;
        completedAt = curve->animationTime;
    });
    bounce->SetActive(true);
    EXPECT_EQ(bounce->transform()->localScale(), (Vector3{0, 0, 0}));
    Advance(0.45);
    EXPECT_EQ(completes, 0);
    Advance(0.1);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(completedAt, 1);
    Advance(1);
    EXPECT_EQ(completes, 1);
    EXPECT_NEAR(bounce->transform()->localScale().x, 1, 0.01);

    // Disabled: back to (1, 1, 1); enabled in CustomScale: at its start scale at once.
    GameObject* custom = GameObject::Create("Custom");
    custom->transform()->SetLocalScale({3, 3, 3});
    auto* ease = custom->AddComponent<LerpScale>();
    custom->SetActive(false);
    EXPECT_EQ(custom->transform()->localScale(), (Vector3{1, 1, 1}));
    // The settings go in while the object is off, since the start scale is applied on enabling,
    // before any frame has run.
    ease->lerpState = LerpState::CustomScale;
    ease->customStartScale = {2, 2, 2};
    ease->customEndScale = {4, 4, 4};
    ease->customSpeed = 0.1f;
    custom->SetActive(true);
    EXPECT_EQ(custom->transform()->localScale(), (Vector3{2, 2, 2}));
    Advance(3);
    EXPECT_EQ(ease->lerpState, LerpState::Neutral);
    EXPECT_EQ(custom->transform()->localScale(), (Vector3{4, 4, 4}));
}

} // namespace
