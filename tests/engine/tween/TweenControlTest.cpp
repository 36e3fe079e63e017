/*
 * Checks what happens to a tween under way when it is killed, completed, paused, reversed or loses
 * its target, both from outside and from within its own callbacks. The tests step the fixture's
 * manager in frames of 1/60 s, then compare the animated values and the log of callbacks, where
 * order counts as much as content. The expected frames rest on one rule: the first update after
 * creation counts no time, so a tween of 0.5 s needs 1 + 30 steps. Only the lifetime test makes
 * its own manager, so that it can be destroyed before the reference to the tween.
 */
#include "TweenFixture.h"

#include "engine/core/Log.h"

#include <stdexcept>

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Vector3;

using Control = TweenFixture;

TEST_F(Control, CompleteAndKillCallbackOrder) {
    struct Case {
        const char* name;
        // Runs after 10 steps, when 9 of the tween's 30 counted frames have passed, so each action
        // but the empty one meets a tween in mid-flight.
        std::function<void(engine::Tween&)> act; // after 10 frames
        std::vector<std::string> expected;
        bool activeAfter;
    };
    const Case cases[] = {
        {"natural end", [](engine::Tween&) {}, {"complete", "kill"}, false},
        {"kill", [](engine::Tween& t) { t.Kill(); }, {"kill"}, false},
        {"kill completing", [](engine::Tween& t) { t.Kill(true); }, {"complete", "kill"}, false},
        {"complete", [](engine::Tween& t) { t.Complete(); }, {"complete", "kill"}, false},
        {"no auto-kill", [](engine::Tween& t) { t.SetAutoKill(false); }, {"complete"}, true},
    };
    for (const Case& c : cases) {
        events.clear();
        value = 0.0f;
        engine::Tween t = FloatTo(1.0f, 0.5).OnComplete(Log("complete")).OnKill(Log("kill"));
        Steps(10);
        c.act(t);
        // 10 + 40 steps are well past the 31 the tween needs, so a case that neither kills nor
        // completes it still reaches its natural end.
        Steps(40);
        EXPECT_EQ(events, c.expected) << c.name;
        EXPECT_EQ(t.isActive(), c.activeAfter) << c.name;
        // The end value must be exact whenever completion was reported; a plain kill leaves the
        // value where the last step put it.
        if (c.expected.front() == "complete") EXPECT_EQ(value, 1.0f) << c.name;
        else EXPECT_LT(value, 1.0f) << c.name;
        // Only the case without auto-kill still has a live tween here. Its late "kill" entry comes
        // after the comparison and is wiped by the next clear.
        t.Kill();
    }
    // Killing a tween that has left the manager does nothing.
    events.clear();
    engine::Tween gone = FloatTo(1.0f, 0.1).OnKill(Log("kill"));
    // The first kill raises the callback; the second one, the kill by handle and the queries below
    // then meet a tween that no longer exists, and must answer false or zero without a second
    // "kill".
    gone.Kill();
    gone.Kill(true);
    EXPECT_FALSE(tweens.Kill(gone.handle()));
    EXPECT_EQ(events, (std::vector<std::string>{"kill"}));
    EXPECT_FALSE(gone.isPlaying());
    EXPECT_EQ(gone.Duration(), 0.0);
}

TEST(TweenManagerLifetime, ReferencesOutlivingTheManagerDoNothing) {
    // Declared outside the inner block, as is the value, so that both are still there once the
    // manager is destroyed.
    engine::Tween kept;
    float v = 0.0f;
    {
        engine::TweenManager m;
        kept = m.To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0);
        EXPECT_TRUE(kept.isActive());
    }
    EXPECT_FALSE(kept.isActive());
    kept.Kill();
    kept.Complete();
    // Setters on a dead reference must still return something to chain on.
    kept.SetEase(Ease::Linear).OnKill([] {});
    EXPECT_EQ(v, 0.0f);
}

TEST_F(Control, KillInsideItsOwnCallbacks) {
    int updates = 0, kills = 0, completes = 0;
    // Declared before the tween is made because the update callback captures it by reference. The
    // callback first runs in Steps, after the assignment, so it finds the real tween there.
    engine::Tween self;
    self = FloatTo(1.0f, 1.0).OnUpdate([&] {
                                 if (++updates == 5) self.Kill();
                             })
               .OnKill([&] { ++kills; })
               .OnComplete([&] { ++completes; });
    // 80 steps exceed the 61 the tween would need, so a zero count of completions shows that the
    // kill held, not that time ran out.
    Steps(80);
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(completes, 0);
    const float frozen = value;
    Steps(5);
    EXPECT_EQ(value, frozen);

    // Complete asked from its own update: done right after the step, once.
    updates = kills = completes = 0;
    engine::Tween jumper;
    jumper = FloatTo(3.0f, 1.0).OnUpdate([&] {
                                   ++updates;
                                   jumper.Complete();
                               })
                 .OnKill([&] { ++kills; })
                 .OnComplete([&] { ++completes; });
    Steps(3);
    EXPECT_EQ(value, 3.0f);
    // The jump to the end raises no further update, otherwise the callback would be entered again
    // and this count would be 2.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
}

TEST_F(Control, KillAndStartTheSameIdInsideCallbacks) {
    // Every button shares one id: a press kills the running press and starts its own.
    int started = 0;
    // Held in a named function so that the update callback below can call it too. The log names
    // are built from the counter at the time of the press, so later presses do not change them.
    std::function<void()> press = [&] {
        tweens.Kill("common_button_rotate");
        ++started;
        FloatTo(float(started), 0.1)
            .SetId("common_button_rotate")
            .OnComplete(LogAt("done" + std::to_string(started)))
            .OnKill(Log("kill" + std::to_string(started)));
    };
    press();
    Steps(3);
    // Pressed again from inside another tween's update that shares the id: it kills itself and the first.
    int pressedFromUpdate = 0;
    FloatTo(0.0f, 1.0).SetId("common_button_rotate").OnUpdate([&] {
        if (pressedFromUpdate++ == 0) press();
    });
    Steps(20);
    // The second press happens in frame 3, the first update of the sharing tween. Its new tween
    // counts from frame 4 and lasts 6 frames, hence "done2@9". "done1" is absent because the first
    // press was killed on the way, and the sharing tween logs nothing as it has no kill callback.
    EXPECT_EQ(events, (std::vector<std::string>{"kill1", "done2@9", "kill2"}));
    EXPECT_EQ(tweens.activeCount(), 0u);

    // On-kill starting a tween with the same id: the kill by id does not take the new one.
    events.clear();
    FloatTo(1.0f, 1.0).SetId("x").OnKill([&] { FloatTo(2.0f, 0.1).SetId("x").OnComplete(Log("replacement")); });
    Step();
    // The count is 1 although two tweens carry the id during the call: the replacement is born in
    // the kill callback and must survive it.
    EXPECT_EQ(tweens.Kill("x"), 1);
    EXPECT_TRUE(tweens.IsTweening("x"));
    Steps(8);
    EXPECT_EQ(events, (std::vector<std::string>{"replacement"}));
    EXPECT_FALSE(tweens.IsTweening("x"));
}

TEST_F(Control, TargetGoneEndsSilentlyWithOneKill) {
    bool alive = true;
    int kills = 0;
    // The target is an id plus a check for whether it is still alive. Were the kill callback to
    // ignore the flag, it would write -1 and the comparison with the earlier value would fail.
    engine::Tween t = FloatTo(1.0f, 1.0)
                          .SetTarget({42, [&] { return alive; }})
                          .OnComplete(Log("complete"))
                          .OnKill([&] {
                              ++kills;
                              // Kill actions check the target before touching it.
                              if (alive) value = -1.0f;
                          });
    Steps(10);
    EXPECT_TRUE(tweens.IsTweeningTarget(42));
    alive = false;
    const float before = value;
    // 100 steps would be enough to finish the tween, so the unchanged value and empty log show
    // that it stopped and did not run on unseen.
    Steps(100);
    EXPECT_EQ(value, before);
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(t.isActive());
    EXPECT_FALSE(tweens.IsTweeningTarget(42));

    // A sequence whose tween loses its target ends silently as a whole, even when killed completing.
    events.clear();
    bool pieceAlive = true;
    auto seq = tweens.NewSequence();
    // The target belongs to the inner tween, not to the sequence, yet its loss ends the endless
    // sequence before the appended callback is reached at 0.5 s.
    seq.Append(FloatTo(2.0f, 0.5).SetTarget({9, [&] { return pieceAlive; }}))
        .AppendCallback(Log("callback"))
        .SetLoops(-1, LoopType::Yoyo)
        .OnComplete(Log("complete"))
        .OnKill(Log("seqKill"));
    Steps(5);
    pieceAlive = false;
    Steps(40);
    EXPECT_EQ(events, (std::vector<std::string>{"seqKill"}));
    EXPECT_FALSE(seq.isActive());
    engine::Tween doomed = FloatTo(3.0f, 1.0).SetTarget({10, [] { return false; }}).OnComplete(Log("complete"));
    // The target is gone from the start, so even a completing kill neither jumps to 3 nor reports
    // completion. The one event counted below is the "seqKill" left from before.
    doomed.Kill(true);
    EXPECT_NE(value, 3.0f);
    EXPECT_EQ(events.size(), 1u);

    // Kill by target, without completing: every tween of that target, nothing else.
    events.clear();
    // An empty check means the target is known by its id alone and never counts as gone: these
    // tweens are still there to be killed after two steps.
    FloatTo(1.0f, 1.0).SetTarget({7, {}}).OnKill(Log("a"));
    VecTo({1, 1, 1}, 1.0).SetTarget({7, {}}).OnKill(Log("b"));
    FloatTo(1.0f, 1.0).SetTarget({8, {}}).OnKill(Log("other"));
    Steps(2);
    EXPECT_EQ(tweens.KillTarget(7), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(tweens.activeCount(), 1u);
    EXPECT_EQ(tweens.KillAll(), 1);
    EXPECT_EQ(events.back(), "other");
}

TEST_F(Control, PausePlayBackwardsRewindRestartAndGoto) {
    engine::Tween t = FloatTo(1.0f, 1.0).SetEase(Ease::Linear).SetAutoKill(false).OnRewind(LogAt("rewind"));
    Steps(31); // 0.5 s
    t.Pause();
    Steps(30);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_FALSE(t.isPlaying());
    t.Play(); // the frame it resumes in counts no time
    // One step without time plus 15 counted ones add 0.25 s to the 0.5 s reached before the pause.
    Steps(16);
    EXPECT_FLOAT_EQ(value, 0.75f);
    t.PlayBackwards();
    // Going back from 0.75 s takes exactly 45 frames. The steps so far are 31 + 30 + 16 = 77, so
    // the last of the 45 has index 121; turning a playing tween round costs no idle frame.
    Steps(45);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"rewind@121"}));
    EXPECT_TRUE(t.isActive()); // reaching the start backwards does not kill
    EXPECT_FALSE(t.isPlaying());

    t.Goto(0.25);
    EXPECT_FLOAT_EQ(value, 0.25f);
    t.Restart();
    EXPECT_EQ(value, 0.0f);
    Steps(61);
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(t.isComplete());
    t.Rewind();
    EXPECT_EQ(value, 0.0f);
    // Goto, Restart and Rewind together have added just one more entry to the log.
    EXPECT_EQ(events.size(), 2u);
    // The second argument leaves the tween playing from 0.5 s, so the steps below carry it to the
    // end.
    t.Goto(0.5, true);
    Steps(31);
    EXPECT_EQ(value, 1.0f);

    // Made paused, played later: counts from the frame after Play.
    value = 0.0f;
    engine::Tween later = FloatTo(2.0f, 0.5).SetEase(Ease::Linear).OnComplete(LogAt("later"));
    later.Pause();
    Steps(10);
    EXPECT_EQ(value, 0.0f);
    const int playedAt = frame;
    later.Play();
    Steps(32);
    EXPECT_EQ(events.back(), "later@" + std::to_string(playedAt + 30));

    // By id.
    FloatTo(5.0f, 1.0).SetId("pulse");
    EXPECT_EQ(tweens.Pause("pulse"), 1);
    // With true, only tweens that are playing count, so the paused one is not reported though it
    // still exists.
    EXPECT_FALSE(tweens.IsTweening("pulse", true));
    // Completing works on a paused tween too, and auto-kill then removes it.
    EXPECT_EQ(tweens.Complete("pulse"), 1);
    EXPECT_EQ(value, 5.0f);
    EXPECT_FALSE(tweens.IsTweening("pulse"));
}

TEST_F(Control, AThrowingCallbackIsLoggedAndTheTweenCarriesOn) {
    std::vector<std::string> logged;
    auto listener = engine::Log::AddListener([&](const engine::LogMessage& m) {
        if (m.type == engine::LogType::Exception) logged.push_back(m.condition);
    });
    int updates = 0;
    FloatTo(1.0f, 0.1).OnUpdate([&] {
                          if (++updates == 2) throw std::runtime_error("bad update");
                      })
        .OnComplete(Log("complete"))
        .OnKill(Log("kill"));
    Steps(8);
    // Removed before the first assertion, since ASSERT_EQ leaves the test on failure and the
    // listener refers to a local vector.
    engine::Log::RemoveListener(listener);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("bad update"), std::string::npos);
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "kill"}));
    EXPECT_EQ(value, 1.0f);
}

TEST_F(Control, PingPongByCompleteAndRewindCallbacks) {
    // A mover that is not auto-killed turns round at each end.
    engine::Tween mover;
    int turns = 0;
    // Without auto-kill off, the tween would be gone after its first completion and could not be
    // turned round. Each turn is made inside the callback and loses no frame, so the ends fall
    // exactly 60 frames apart.
    mover = FloatTo(1.0f, 1.0)
                .SetEase(Ease::Linear)
                .SetAutoKill(false)
                .OnComplete([&] {
                    events.push_back("end@" + std::to_string(frame));
                    ++turns;
                    mover.PlayBackwards();
                })
                .OnRewind([&] {
                    events.push_back("start@" + std::to_string(frame));
                    mover.PlayForward();
                });
    Steps(182);
    EXPECT_EQ(events, (std::vector<std::string>{"end@60", "start@120", "end@180"}));
    EXPECT_EQ(turns, 2);
    // Index 181 already counted one frame of the way back from 180; 29 more make 30, half the
    // distance.
    Steps(29);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
}

TEST_F(Control, PunchAndShakeEndExactlyAtTheStart) {
    vec = {3, 4, 5};
    int done = 0;
    tweens.Punch([this] { return vec; }, [this](Vector3 v) { vec = v; }, {0, 0, 6}, 1.5, 12, 1.0f)
        .OnComplete([&] { ++done; });
    // The punch lasts 90 counted frames, so step 20 lies in the middle and the 80 steps after it
    // pass the end.
    Steps(20);
    EXPECT_NE(vec.z, 5.0f);
    Steps(80);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(vec.x, 3.0f);
    EXPECT_EQ(vec.y, 4.0f);
    EXPECT_EQ(vec.z, 5.0f);

    engine::Vector3 pos{10, 20, 0};
    // A fixed seed makes the shake the same in every run, so the check that x has moved cannot
    // fail by chance.
    tweens.SetRandomSeed(5);
    auto shake = tweens.Shake([&] { return pos; }, [&](Vector3 v) { pos = v; }, {30, 0, 0}, 0.5, 10, 90.0f, true)
                     .SetEase(Ease::InOutBack);
    Steps(20);
    EXPECT_NE(pos.x, 10.0f);
    EXPECT_EQ(pos.y, 20.0f);
    // Killed with completing, it is put back exactly.
    shake.Kill(true);
    EXPECT_EQ(pos.x, 10.0f);
    EXPECT_EQ(pos.y, 20.0f);

    // Punches loop forever restarting, and each pass comes home.
    float angle = 0.0f;
    tweens.Punch([&] { return Vector3{0, 0, angle}; }, [&](Vector3 v) { angle = v.z; }, {0, 0, 24}, 0.5, 3, 1.0f)
        .SetLoops(-1, LoopType::Restart)
        .OnStepComplete([&] { events.push_back(angle == 0.0f ? "home" : "away"); });
    events.clear();
    // One step without time, then three passes of 30 frames. Each entry tells whether the angle
    // was exactly zero when its pass ended.
    Steps(1 + 90);
    EXPECT_EQ(events, (std::vector<std::string>{"home", "home", "home"}));
}

} // namespace
