#include "TweenFixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Vector3;

struct Sequences : TweenFixture {
    Vector3 scale{2, 2, 1};
    engine::Tween ScaleTo(Vector3 end, double duration) {
        return tweens.To([this] { return scale; }, [this](Vector3 v) { scale = v; }, end, duration);
    }
    // The one-shot bounce: four scale steps, 0.57 s times the time scale.
    Sequence Bounce(float T) {
        const Vector3 s{2, 2, 1};
        Sequence seq = tweens.NewSequence();
        seq.Append(ScaleTo({1.05f * s.x, 1.05f * s.y, s.z}, 0.25 * T))
            .Append(ScaleTo({0.95f * s.x, 0.95f * s.y, s.z}, 0.1 * T))
            .Append(ScaleTo({1.05f * s.x, 1.05f * s.y, s.z}, 0.12 * T))
            .Append(ScaleTo(s, 0.1 * T));
        return seq;
    }
};

TEST_F(Sequences, BounceLastsItsDurationAtEveryTimeScale) {
    for (float T : {1.0f, 2.0f}) {
        events.clear();
        frame = 0;
        scale = {2, 2, 1};
        Sequence seq = Bounce(T).OnComplete(LogAt("done"));
        EXPECT_NEAR(seq.Duration(), 0.57 * T, 1e-6);
        Steps(16); // 0.25 s in: the first step reached its end
        if (T == 1.0f) {
            EXPECT_NEAR(scale.x, 2.1f, 1e-5f);
        }
        Steps(80);
        const int expectedFrame = T == 1.0f ? 35 : 69;
        EXPECT_EQ(events, (std::vector<std::string>{"done@" + std::to_string(expectedFrame)}));
        EXPECT_EQ(scale, Vector3(2, 2, 1));
        EXPECT_EQ(scale.x, 2.0f);
    }
}

TEST_F(Sequences, AppendJoinInsertPrependAndCallbacksKeepTheirTimes) {
    Sequence seq = tweens.NewSequence();
    seq.Append(FloatTo(1.0f, 0.5).SetEase(Ease::Linear)) // 0.25 .. 0.75 after the prepend
        .Join(ScaleTo({4, 4, 1}, 0.25).SetEase(Ease::Linear)) // 0.25 .. 0.5
        .AppendCallback(LogAt("afterFirst")) // 0.75
        .AppendInterval(0.25)
        .AppendCallback(LogAt("end")) // 1.0
        .InsertCallback(0.5, LogAt("inserted")) // 0.75 after the prepend
        .PrependInterval(0.25)
        .PrependCallback(LogAt("first")) // 0
        .Insert(0.0, VecTo({1, 0, 0}, 0.25).SetEase(Ease::Linear)); // 0 .. 0.25
    EXPECT_NEAR(seq.Duration(), 1.0, 1e-9);
    Steps(16); // 0.25 s
    EXPECT_EQ(vec.x, 1.0f);
    EXPECT_EQ(value, 0.0f);
    Steps(15); // 0.5 s
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    EXPECT_EQ(scale.x, 4.0f);
    Steps(40);
    EXPECT_EQ(events, (std::vector<std::string>{"first@0", "afterFirst@45", "inserted@45", "end@60"}));
    EXPECT_EQ(value, 1.0f);
}

TEST_F(Sequences, DelayedCallRunsOnceOrNotAtAllWhenKilled) {
    int runs = 0;
    tweens.DelayedCall(0.5, [&] { ++runs; });
    tweens.DelayedCall(
        0.5, [&] { runs += 100; }, "later");
    Sequence held = tweens.DelayedCall(0.5, [&] { runs += 1000; });
    Steps(10);
    EXPECT_EQ(tweens.Kill("later"), 1);
    held.Kill();
    Steps(20);
    EXPECT_EQ(runs, 0);
    Step(); // frame 30: 0.5 s
    EXPECT_EQ(runs, 1);
    Steps(30);
    EXPECT_EQ(runs, 1);

    // Zero delay: not at creation, in the next stage.
    tweens.DelayedCall(0.0, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    Step();
    EXPECT_EQ(runs, 2);
}

TEST_F(Sequences, NeverCompleteSynchronously) {
    value = 1.0f;
    Sequence seq = tweens.NewSequence();
    seq.Append(FloatTo(7.0f, 0.0)).AppendCallback(Log("called")).OnComplete(Log("complete"));
    EXPECT_EQ(value, 1.0f); // the zero-length tween waits for the sequence
    EXPECT_TRUE(events.empty());
    Step();
    EXPECT_EQ(value, 7.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"called", "complete"}));
    EXPECT_FALSE(seq.isActive());
}

TEST_F(Sequences, YoyoLoopsPlayTheWholeSequenceBackwards) {
    // The breathing pulse: four steps back and forth forever, and a callback met in both directions.
    const Vector3 s{2, 2, 1};
    Sequence breath = tweens.NewSequence();
    breath.Append(ScaleTo({2.06f, 2.06f, 1}, 0.5).SetEase(Ease::Linear))
        .Append(ScaleTo(s, 0.5).SetEase(Ease::Linear))
        .AppendCallback(LogAt("middle"))
        .Append(ScaleTo({1.94f, 1.94f, 1}, 0.5).SetEase(Ease::Linear))
        .Append(ScaleTo(s, 0.5).SetEase(Ease::Linear))
        .SetLoops(-1, LoopType::Yoyo)
        .SetId("breath")
        .OnKill([&] { scale = s; });
    Steps(1 + 30);
    EXPECT_NEAR(scale.x, 2.06f, 1e-5f);
    Steps(120 + 60); // 3.5 s: second pass, running backwards, at 0.5 s from its start
    EXPECT_NEAR(scale.x, 2.06f, 1e-5f);
    Steps(15);
    EXPECT_NEAR(scale.x, 2.03f, 1e-5f);
    EXPECT_EQ(events, (std::vector<std::string>{"middle@60", "middle@180"}));
    EXPECT_EQ(tweens.Kill("breath"), 1);
    EXPECT_EQ(scale, s);

    // Two yoyo passes end where they started.
    scale = s;
    Sequence twice = tweens.NewSequence();
    twice.Append(ScaleTo({5, 5, 5}, 0.25)).Append(ScaleTo({1, 1, 1}, 0.25)).SetLoops(2, LoopType::Yoyo);
    Steps(1 + 60);
    EXPECT_FALSE(twice.isActive());
    EXPECT_EQ(scale, s);
}

TEST_F(Sequences, RestartLoopsNestedSequencesAndAWholeSequenceEase) {
    // The wiggle: relative turns, with an inner back-and-forth repeated twice; it ends where it began.
    float angle = 0.0f;
    auto turn = [&](float by, double d) {
        return tweens.To([&] { return angle; }, [&](float v) { angle = v; }, by, d).SetRelative();
    };
    Sequence inner = tweens.NewSequence();
    inner.Append(turn(-16, 0.11)).Append(turn(16, 0.11)).SetLoops(2);
    Sequence outer = tweens.NewSequence();
    outer.Append(turn(-8, 0.06)).Append(inner).Append(turn(8, 0.06)).AppendInterval(0.1).OnStepComplete(Log("pass"));
    outer.SetLoops(3, LoopType::Restart);
    EXPECT_NEAR(outer.Duration(false), 0.12 + 0.44 + 0.1, 1e-6);
    Steps(1 + 10); // 1/6 s: inside the inner sequence
    EXPECT_LT(angle, -8.0f);
    Steps(120);
    EXPECT_EQ(events, (std::vector<std::string>{"pass", "pass", "pass"}));
    EXPECT_EQ(angle, 0.0f);
    EXPECT_FALSE(inner.isActive());

    // Callbacks at the start and at the end run on every restarting pass, once each.
    events.clear();
    tweens.NewSequence()
        .AppendInterval(0.25)
        .PrependCallback(LogAt("begin"))
        .AppendCallback(LogAt("end"))
        .SetLoops(3, LoopType::Restart);
    const int base = frame;
    Steps(1 + 45);
    const auto at = [&](const char* n, int f) { return std::string(n) + "@" + std::to_string(base + f); };
    EXPECT_EQ(events, (std::vector<std::string>{at("begin", 0), at("end", 15), at("begin", 15), at("end", 30), at("begin", 30), at("end", 45)}));

    // A sequence ease bends the timeline of its tweens.
    value = 0.0f;
    tweens.NewSequence().Append(FloatTo(1.0f, 1.0).SetEase(Ease::Linear)).SetEase(Ease::InQuad);
    Steps(31);
    EXPECT_NEAR(value, 0.25f, 1e-5f);
}

TEST_F(Sequences, KillingASequenceKillsItsTweensOnceAndRunsNothingElse) {
    engine::Tween child = FloatTo(1.0f, 1.0).OnKill(Log("childKill")).OnComplete(Log("childComplete"));
    Sequence seq = tweens.NewSequence();
    seq.Append(child).AppendCallback(Log("callback")).OnKill(Log("seqKill"));
    EXPECT_EQ(tweens.activeCount(), 1u);
    Steps(10);
    EXPECT_TRUE(child.isActive());
    child.Kill(); // a tween inside a sequence is driven by it
    EXPECT_TRUE(child.isActive());
    // Killed from a callback of a tween of its own.
    FloatTo(0.0f, 0.05).OnComplete([&] { seq.Kill(); });
    Steps(10);
    EXPECT_EQ(events, (std::vector<std::string>{"childKill", "seqKill"}));
    EXPECT_FALSE(child.isActive());
    EXPECT_EQ(tweens.activeCount(), 0u);

    // A tween can join one sequence only, and only before it starts.
    engine::Tween started = FloatTo(1.0f, 1.0);
    Step();
    Sequence late = tweens.NewSequence();
    late.Append(started);
    EXPECT_EQ(late.Duration(), 0.0);
    EXPECT_TRUE(started.isPlaying());
}

TEST_F(Sequences, PlayBackwardsAndRewindRestoreTheFirstValues) {
    scale = {1, 1, 1};
    Sequence seq = tweens.NewSequence();
    seq.Append(ScaleTo({2, 2, 2}, 0.25)).Append(ScaleTo({3, 3, 3}, 0.25)).SetAutoKill(false).OnRewind(LogAt("rewound"));
    Steps(1 + 30);
    EXPECT_EQ(scale, Vector3(3, 3, 3));
    seq.PlayBackwards(); // resumed: its next stage counts no time
    Steps(16);
    EXPECT_EQ(scale, Vector3(2, 2, 2));
    Steps(15);
    EXPECT_EQ(scale, Vector3(1, 1, 1));
    EXPECT_EQ(events, (std::vector<std::string>{"rewound@61"}));
    seq.Restart();
    Steps(1 + 20);
    seq.Rewind();
    EXPECT_EQ(scale, Vector3(1, 1, 1));
}

} // namespace
