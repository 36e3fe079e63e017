/*
 * Checks the pure functions that tweens are built on: easing curves, keyed curves, colour
 * gradients, and punch and shake offsets. They take a time or a progress value and keep no state
 * between calls, apart from the random generator handed to the shake. Expected values come from
 * the closed formulas. Exact comparison is used at end points, where a small leftover would leave
 * an animated object beside its goal.
 */
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Gradient.h"
#include "engine/tween/Oscillation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Ease;

// One sample: the curve, the progress put in and the eased progress expected.
struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

TEST(Ease, KeyPointsOfEveryCurve) {
    // Most samples sit at 0.5, or at 0.25 where the middle would say little: a symmetric in-out
    // curve passes through 0.5 there whatever its power. InOutQuad at 0.75 covers the second half:
    // 1 - 2 * 0.25^2 = 0.875.
    const EasePoint table[] = {
        {Ease::Linear, 0.25f, 0.25f}, {Ease::InSine, 0.5f, 0.29289322f}, {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InOutSine, 0.25f, 0.14644661f}, {Ease::InQuad, 0.5f, 0.25f}, {Ease::OutQuad, 0.5f, 0.75f}, {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutCubic, 0.25f, 0.578125f}, {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InQuart, 0.5f, 0.0625f}, {Ease::OutQuart, 0.5f, 0.9375f}, {Ease::InOutQuart, 0.25f, 0.03125f}, {Ease::InQuint, 0.5f, 0.03125f}, {Ease::OutQuint, 0.25f, 0.76269531f}, {Ease::InOutQuint, 0.25f, 0.015625f}, {Ease::InExpo, 0.5f, 0.03125f}, {Ease::OutExpo, 0.5f, 0.96875f}, {Ease::InOutExpo, 0.25f, 0.015625f}, {Ease::InCirc, 0.5f, 0.13397460f}, {Ease::OutCirc, 0.5f, 0.86602540f}, {Ease::InOutCirc, 0.5f, 0.5f}, {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::InOutBack, 0.5f, 0.5f}, {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::OutElastic, 0.25f, 0.91161165f}, {Ease::InElastic, 0.5f, -0.015625f}, {Ease::InOutElastic, 0.5f, 0.5f}, {Ease::OutBounce, 0.25f, 0.47265625f}, {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f}, {Ease::InOutBounce, 0.5f, 0.5f}, {Ease::Unset, 0.5f, 0.75f}, // the library default is OutQuad
    };
    for (const EasePoint& p : table) {
        EXPECT_NEAR(engine::EvaluateEase(p.ease, p.t), p.expected, 2e-6f) << "ease " << int(p.ease) << " at " << p.t;
    }
    // Every curve starts and ends exactly, and clamps outside [0, 1].
    for (int e = int(Ease::Unset); e <= int(Ease::InOutBounce); ++e) {
        // Runs over the enum's integer values, so the curves have to stay numbered without gaps
        // between Unset and InOutBounce. Exact equality is meant.
        EXPECT_EQ(engine::EvaluateEase(Ease(e), 0.0f), 0.0f) << e;
        EXPECT_EQ(engine::EvaluateEase(Ease(e), 1.0f), 1.0f) << e;
        EXPECT_EQ(engine::EvaluateEase(Ease(e), -0.5f), 0.0f) << e;
        EXPECT_EQ(engine::EvaluateEase(Ease(e), 1.5f), 1.0f) << e;
    }
    // The third argument replaces the default overshoot. With 3 the result is 1 + 0.25 * (-2 + 3)
    // = 1.25, well past the goal.
    EXPECT_NEAR(engine::EvaluateEase(Ease::OutBack, 0.5f, 3.0f), 1.0f + 0.25f * (4.0f * -0.5f + 3.0f), 1e-6f);
    EXPECT_EQ(engine::EaseFromInt(6), Ease::OutQuad);
    EXPECT_EQ(engine::EaseFromInt(1), Ease::Linear);
    // Numbers outside the enum fall back to Unset, which eases like OutQuad.
    EXPECT_EQ(engine::EaseFromInt(99), Ease::Unset);
    EXPECT_EQ(engine::EaseFromInt(-1), Ease::Unset);
}

TEST(AnimationCurve, HermiteSegmentsStepsAndWrapModes) {
    engine::AnimationCurve none;
    // A curve without keys gives 0 and does not fail.
    EXPECT_EQ(none.Evaluate(0.3f), 0.0f);

    // Arguments are start time, start value, end time, end value. The slope is 4 / 2 = 2, so time
    // 0.5 gives 2 + 1 = 3.
    auto line = engine::AnimationCurve::Linear(0.0f, 2.0f, 2.0f, 6.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 3.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(-1.0f), 2.0f); // clamped before the first key
    EXPECT_FLOAT_EQ(line.Evaluate(9.0f), 6.0f);

    auto s = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(s.Evaluate(0.5f), 0.5f);
    // With t = 0.25 this is 0.1875 - 0.03125.
    EXPECT_FLOAT_EQ(s.Evaluate(0.25f), 0.15625f); // 3t^2 - 2t^3

    // Keys given out of order; an infinite tangent holds the left value.
    engine::AnimationCurve stepped({{1.0f, 5.0f, INFINITY, 0.0f}, {0.0f, 1.0f, 0.0f, INFINITY}});
    EXPECT_FLOAT_EQ(stepped.Evaluate(0.99f), 1.0f);
    // The step happens exactly at the key: its own time already gives its own value.
    EXPECT_FLOAT_EQ(stepped.Evaluate(1.0f), 5.0f);

    auto hover = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    hover.postWrapMode = engine::WrapMode::Loop;
    // Two whole passes are dropped from 2.25, leaving 0.25.
    EXPECT_NEAR(hover.Evaluate(2.25f), 0.25f, 1e-5f);
    hover.postWrapMode = engine::WrapMode::PingPong;
    // The second pass runs backwards, so 1.25 reads the curve at 2 - 1.25 = 0.75.
    EXPECT_NEAR(hover.Evaluate(1.25f), 0.75f, 1e-5f);
    hover.preWrapMode = engine::WrapMode::Loop;
    // Times before the first key follow preWrapMode alone; -0.25 wraps round to 0.75 although the
    // other side is still set to PingPong.
    EXPECT_NEAR(hover.Evaluate(-0.25f), 0.75f, 1e-5f);
}

TEST(Gradient, BlendsColourAndAlphaKeysSeparately) {
    engine::Gradient g({{engine::Color(1, 0, 0), 0.0f}, {engine::Color(0, 0, 1), 1.0f}},
                       {{1.0f, 0.0f}, {0.0f, 0.5f}});
    // The colour is halfway between its keys here, while the alpha has already reached its last
    // key at 0.5 and stays at 0 from there on.
    engine::Color mid = g.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.b, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.0f);
    EXPECT_FLOAT_EQ(g.Evaluate(0.25f).a, 0.5f);
    EXPECT_EQ(g.Evaluate(-3.0f), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(g.Evaluate(7.0f), engine::Color(0, 0, 1, 0));

    // Fixed mode does not blend. A time takes the next key at or after it: 0.1 takes the one at
    // 0.3, 0.31 the one at 0.6, and past the last key that key holds. The empty alpha list means
    // opaque.
    engine::Gradient fixed({{engine::Color(1, 0, 0), 0.3f}, {engine::Color(0, 1, 0), 0.6f}}, {},
                           engine::GradientMode::Fixed);
    EXPECT_EQ(fixed.Evaluate(0.1f), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(fixed.Evaluate(0.31f), engine::Color(0, 1, 0, 1));
    EXPECT_EQ(fixed.Evaluate(0.9f), engine::Color(0, 1, 0, 1));
    EXPECT_EQ(engine::Gradient().Evaluate(0.5f), engine::Color::white());
}

// Both offsets are added to a resting value, so they must be exactly zero at the end or the object
// would stay displaced.
TEST(Oscillation, PunchAndShakeComeHomeExactly) {
    using engine::Vector3;
    const Vector3 punch{0, 0, 30};
    EXPECT_EQ(engine::PunchOffset(punch, 0.0f, 10, 1.0f).z, 0.0f);
    EXPECT_EQ(engine::PunchOffset(punch, 1.0f, 10, 1.0f).z, 0.0f);
    // The first swing goes along the punch; with elasticity 0 it never swings back past the start.
    EXPECT_GT(engine::PunchOffset(punch, 0.025f, 10, 1.0f).z, 0.0f);
    EXPECT_LT(engine::PunchOffset(punch, 0.075f, 10, 1.0f).z, 0.0f);
    for (float u = 0.0f; u < 1.0f; u += 0.01f) {
        EXPECT_GE(engine::PunchOffset(punch, u, 10, 0.0f).z, 0.0f) << u;
        // The swing has to stay under a line falling from full strength to zero: at 0.5 at most 15
        // of the 30.
        EXPECT_LE(std::fabs(engine::PunchOffset(punch, u, 10, 1.0f).z), 30.0f * (1.0f - u) + 1e-4f) << u;
    }

    std::mt19937 rng(7);
    auto path = engine::ShakeWaypoints({2, 2, 0}, 1.0, 10, 90.0f, true, rng);
    // Stops the test here on a wrong count, since back() and path[7] below rely on it.
    ASSERT_EQ(path.size(), 10u);
    EXPECT_EQ(path.back(), Vector3::zero());
    for (const Vector3& p : path) {
        EXPECT_LE(std::fabs(p.x), 2.0f + 1e-5f);
        EXPECT_EQ(p.z, 0.0f); // no strength on z, no shake on z
    }
    EXPECT_GT(path.front().magnitude(), path[7].magnitude()); // fades out
    EXPECT_EQ(engine::ShakeOffset(path, 1.0f), Vector3::zero());
    EXPECT_EQ(engine::ShakeOffset(path, 0.0f), Vector3::zero());
    // Same seed, same path.
    std::mt19937 again(7);
    // Needs a fresh generator, because the first call has moved rng on.
    auto repeat = engine::ShakeWaypoints({2, 2, 0}, 1.0, 10, 90.0f, true, again);
    EXPECT_EQ(repeat.front(), path.front());
}

} // namespace
