#include "TweenFixture.h"

#include <cmath>

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Vector3;

using Timing = TweenFixture;

struct DurationCase {
    double duration;
    double dt;
    int completionFrame; // counted after the creation frame
};

TEST_F(Timing, DurationsEndOnTheExactFrameWithoutDrift) {
    const DurationCase cases[] = {
        {1.0, 1.0 / 60, 60},
        {0.5, 1.0 / 30, 15},
        {0.57, 1.0 / 60, 35},
        {1.14, 1.0 / 60, 69},
        {1.3875, 1.0 / 60, 84},
        {0.7875, 1.0 / 60, 48},
        {0.9875, 1.0 / 60, 60},
        {2.6, 1.0 / 60, 156},
        {2.6, 1.0 / 30, 78},
        {16.5, 1.0 / 60, 990},
        {0.1f, 1.0 / 60, 6},
        {0.2, 0.02, 10},
    };
    for (const DurationCase& c : cases) {
        engine::TweenManager m;
        float v = 0.0f;
        int completedAt = -1, killedAt = -1, step = 0;
        m.To([&] { return v; }, [&](float x) { v = x; }, 1.0f, c.duration)
            .SetEase(Ease::Linear)
            .OnComplete([&] { completedAt = step; })
            .OnKill([&] { killedAt = step; });
        m.Update(c.dt, c.dt); // the creation frame counts no time
        EXPECT_EQ(v, 0.0f);
        for (step = 1; step <= c.completionFrame + 2; ++step) m.Update(c.dt, c.dt);
        EXPECT_EQ(completedAt, c.completionFrame) << c.duration << " s at " << c.dt;
        EXPECT_EQ(killedAt, c.completionFrame);
        EXPECT_EQ(v, 1.0f); // the end value exactly
        EXPECT_EQ(m.activeCount(), 0u);
    }
}

TEST_F(Timing, DelayThenDurationLikeAButtonPress) {
    // Released during frame 0: 0.1 s delay, 0.1 s scale back, the click on completion 0.2 s later.
    value = 0.8f;
    FloatTo(1.0f, 0.1).SetDelay(0.1).SetEase(Ease::OutBack).OnStart(LogAt("start")).OnComplete(LogAt("click"));
    Steps(13);
    EXPECT_EQ(events, (std::vector<std::string>{"start@6", "click@12"}));
    EXPECT_EQ(value, 1.0f);
}

TEST_F(Timing, DefaultEaseIsOutQuadAndTweensMadeInCallbacksCountFromTheNextFrame) {
    FloatTo(1.0f, 1.0).OnComplete([this] {
        // Made inside the stage of frame 60: its first counted step is frame 61.
        FloatTo(0.0f, 0.5).SetEase(Ease::Linear).OnComplete(LogAt("second"));
    });
    Steps(31);
    EXPECT_FLOAT_EQ(value, 0.75f); // OutQuad at half time
    Steps(30);
    EXPECT_EQ(value, 1.0f);
    Steps(30);
    EXPECT_EQ(events, (std::vector<std::string>{"second@90"}));
    EXPECT_EQ(value, 0.0f);
}

TEST_F(Timing, ZeroLengthTweenWritesAtOnceAndCallsBackInTheNextStage) {
    value = 0.3f;
    FloatTo(0.0f, 0.0)
        .OnStart(Log("start"))
        .OnUpdate(Log("update"))
        .OnComplete(Log("complete"))
        .OnKill(Log("kill"));
    EXPECT_EQ(value, 0.0f); // written at creation
    EXPECT_TRUE(events.empty());
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"start", "update", "complete", "kill"}));

    // With a delay it is an ordinary tween: nothing at creation.
    value = 0.3f;
    FloatTo(1.0f, 0.0).SetDelay(0.05);
    EXPECT_EQ(value, 0.3f);
    Steps(4);
    EXPECT_EQ(value, 1.0f);

    // Relative after creation: the value written is the new end.
    value = 2.0f;
    FloatTo(1.0f, 0.0).SetRelative();
    EXPECT_EQ(value, 3.0f);

    // Lengths from bad data (not a number, negative, far below a frame) count as zero, even endless.
    for (double bad : {std::nan(""), -1.0, 1e-9}) {
        value = 0.0f;
        engine::Tween t = FloatTo(4.0f, bad).SetLoops(-1, LoopType::Yoyo);
        EXPECT_EQ(value, 4.0f) << bad;
        Step();
        EXPECT_FALSE(t.isActive()) << bad;
    }

    // Made inside a callback: written at once, callbacks in the following stage.
    events.clear();
    FloatTo(5.0f, 0.0).OnComplete([this] {
        FloatTo(9.0f, 0.0).OnComplete(LogAt("inner"));
        events.push_back(value == 9.0f ? "written" : "not written");
    });
    Step();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"written", "inner@" + std::to_string(frame - 1)}));
}

TEST_F(Timing, CustomEaseFunctionsAndCurves) {
    float cubic = 0.0f, curved = 0.0f;
    tweens.To([&] { return cubic; }, [&](float v) { cubic = v; }, 1.0f, 1.0).SetEase([](float t) { return t * t * t; });
    // A curve that rises to 2 at half time and comes back: the tween overshoots and returns.
    engine::AnimationCurve hump({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}});
    tweens.To([&] { return curved; }, [&](float v) { curved = v; }, 10.0f, 1.0).SetEase(hump);
    Steps(31);
    EXPECT_NEAR(cubic, 0.125f, 1e-5f);
    EXPECT_NEAR(curved, 20.0f, 1e-4f);
    Steps(30);
    EXPECT_EQ(cubic, 1.0f);
    EXPECT_EQ(curved, 10.0f);
}

TEST_F(Timing, UnscaledTweensIgnoreTheTimeScale) {
    float scaled = 0.0f, unscaled = 0.0f;
    tweens.To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0).SetEase(Ease::Linear);
    tweens.To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0).SetEase(Ease::Linear).SetUpdate(true);
    for (int i = 0; i < 31; ++i) tweens.Update(0.0, kFrame); // paused game: time scale 0
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(Timing, LoopsRestartYoyoIncrementalAndEndless) {
    struct Case {
        LoopType type;
        int loops;
        float atOneAndAHalf; // value 1.5 s in
        float atEnd;
    };
    const Case cases[] = {
        {LoopType::Restart, 3, 0.5f, 1.0f},
        {LoopType::Yoyo, 2, 0.5f, 0.0f},
        {LoopType::Yoyo, 3, 0.5f, 1.0f},
        {LoopType::Incremental, 3, 1.5f, 3.0f},
    };
    for (const Case& c : cases) {
        engine::TweenManager m;
        float v = 0.0f;
        int steps = 0, completedAt = -1, step = 0;
        auto t = m.To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0)
                     .SetEase(Ease::Linear)
                     .SetLoops(c.loops, c.type)
                     .OnStepComplete([&] { ++steps; })
                     .OnComplete([&] { completedAt = step; });
        EXPECT_DOUBLE_EQ(t.Duration(), double(c.loops));
        EXPECT_DOUBLE_EQ(t.Duration(false), 1.0);
        m.Update(kFrame, kFrame);
        for (step = 1; step <= 90; ++step) m.Update(kFrame, kFrame);
        EXPECT_NEAR(v, c.atOneAndAHalf, 1e-5f) << int(c.type) << " x" << c.loops;
        for (; step <= c.loops * 60 + 1; ++step) m.Update(kFrame, kFrame);
        EXPECT_EQ(v, c.atEnd) << int(c.type) << " x" << c.loops;
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completedAt, c.loops * 60);
    }

    // Endless: never completes, counts its passes.
    auto endless = FloatTo(1.0f, 0.5).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete(Log("complete"));
    EXPECT_TRUE(std::isinf(endless.Duration()));
    Steps(1 + 60 * 10 + 15);
    EXPECT_EQ(endless.completedLoops(), 20);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    EXPECT_TRUE(endless.isActive());
    EXPECT_TRUE(events.empty());
}

TEST_F(Timing, ValueKindsRelativeFromAndBlendable) {
    // Euler angles turn beyond 360 when relative.
    vec = {0, 0, 30};
    VecTo({0, 0, 720}, 0.4).SetRelative().SetEase(Ease::Linear);
    Steps(13);
    EXPECT_NEAR(vec.z, 30.0f + 360.0f, 1e-3f);
    Steps(12);
    EXPECT_EQ(vec.z, 750.0f);

    // From: the given value shows at once, the tween returns to the current value.
    value = 4.0f;
    FloatTo(10.0f, 0.5).From().SetEase(Ease::Linear);
    EXPECT_EQ(value, 10.0f);
    Steps(16);
    EXPECT_NEAR(value, 7.0f, 1e-4f);
    Steps(15);
    EXPECT_EQ(value, 4.0f);

    // Colours and rotations.
    engine::Color color = engine::Color::white();
    tweens.To([&] { return color; }, [&](engine::Color c) { color = c; }, engine::Color(1, 1, 1, 0), 0.2)
        .SetEase(Ease::Linear);
    engine::Quaternion rot = engine::Quaternion::identity();
    const auto quarter = engine::Quaternion::Euler(0, 0, 90);
    tweens.To([&] { return rot; }, [&](engine::Quaternion q) { rot = q; }, quarter, 0.2).SetEase(Ease::Linear);
    Steps(7);
    EXPECT_NEAR(color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(engine::Quaternion::Angle(rot, engine::Quaternion::identity()), 45.0f, 0.05f);
    Steps(6);
    EXPECT_EQ(color.a, 0.0f);
    EXPECT_TRUE(rot == quarter);

    // Blendable relative moves add up on one value.
    vec = {1, 0, 0};
    VecTo({2, 0, 0}, 0.5).SetRelative().SetBlendable().SetEase(Ease::InSine);
    VecTo({3, 1, 0}, 0.25).SetRelative().SetBlendable();
    Steps(31);
    EXPECT_NEAR(vec.x, 6.0f, 1e-5f);
    EXPECT_NEAR(vec.y, 1.0f, 1e-5f);
}

} // namespace
