#include <gtest/gtest.h>

#include "SkeletonFixture.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine;
using namespace skeletontest;

namespace {

struct Recorder {
    struct Item {
        AnimationEventType type;
        int track;
        std::string name;
        std::string event;
    };
    std::vector<Item> items;
    void Attach(AnimationState& s) {
        s.AddListener([this](const AnimationEvent& e) { items.push_back({e.type, e.trackIndex, e.animationName, e.event.name}); });
    }
    int Count(AnimationEventType type, const std::string& name = {}) const {
        int n = 0;
        for (auto& i : items) n += i.type == type && (name.empty() || i.name == name) ? 1 : 0;
        return n;
    }
};

class AnimationStateTest : public ::testing::Test {
protected:
    Pet pet = MakePet();
    Skeleton skeleton{pet.data};
    AnimationState state{pet.data};

    // Fixed frames of 0.1 s: update then apply, as the skeleton component does.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            state.Update(dt);
            state.Apply(skeleton);
        }
    }
    float BodyRotation() { return skeleton.bones()[1].rotation; }
    float BodyY() { return skeleton.bones()[1].y; }
};

TEST_F(AnimationStateTest, SetAnimationReplacesCurrentAndQueued) {
    TrackEntry walk = state.SetAnimation(0, "walk", true);
    ASSERT_TRUE(walk.isValid());
    EXPECT_EQ(walk.animationName(), "walk");
    EXPECT_EQ(walk.trackIndex(), 0);
    EXPECT_TRUE(walk.loop());
    TrackEntry queued = state.AddAnimation(0, "jump", false, 0);
    EXPECT_TRUE(queued.isValid());
    EXPECT_EQ(state.GetCurrent(0), walk);

    TrackEntry turn = state.SetAnimation(0, "turn", false);
    EXPECT_EQ(state.GetCurrent(0), turn);
    EXPECT_EQ(state.CurrentAnimationName(0), "turn");
    // Mix 0: the replaced entry and the queue are dropped at once, their handles go stale.
    EXPECT_FALSE(walk.isValid());
    EXPECT_FALSE(queued.isValid());
    EXPECT_EQ(walk.animationName(), "");
    EXPECT_EQ(walk.trackIndex(), -1);
    Frames(20);
    EXPECT_EQ(state.CurrentAnimationName(0), "turn") << "the dropped queue must not come back";
}

TEST_F(AnimationStateTest, UnknownAnimationIsLoggedAndIgnored) {
    TrackEntry walk = state.SetAnimation(0, "walk", true);
    LogCapture log;
    EXPECT_FALSE(state.SetAnimation(0, "nope", true).isValid());
    EXPECT_FALSE(state.AddAnimation(0, "nope", true, 0).isValid());
    EXPECT_TRUE(log.Contains("animation not found: nope"));
    EXPECT_EQ(state.GetCurrent(0), walk);
    EXPECT_FALSE(state.SetAnimation(-1, "walk", true).isValid());
    EXPECT_FALSE(state.SetAnimation(AnimationState::kMaxTracks, "walk", true).isValid());
}

// When does a queued entry take over? Previous entry, delay, and the track time at which the
// queued one starts.
TEST_F(AnimationStateTest, QueuedEntryStartsByDelayRule) {
    struct Case {
        const char* previous;
        bool loop;
        float playedBefore; // previous entry's track time when queueing
        float delay;
        float expectedStart;
    };
    const Case cases[] = {
        {"jump", false, 0.0f, 0.0f, 0.5f}, // 0: at the end of the previous entry
        {"jump", false, 0.0f, -0.2f, 0.3f}, // negative: that much before the end
        {"jump", false, 0.0f, 0.2f, 0.2f}, // positive: after the previous start
        {"jump", false, 0.0f, -1.0f, 0.0f}, // never before the previous start
        {"walk", true, 1.3f, 0.0f, 2.0f}, // looping: the end of the loop it is in
        {"walk", true, 0.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        AnimationState s(pet.data);
        TrackEntry prev = s.SetAnimation(0, c.previous, c.loop);
        for (float t = 0; t + 1e-4f < c.playedBefore; t += 0.1f) s.Update(0.1f);
        TrackEntry next = s.AddAnimation(0, "turn", false, c.delay);
        EXPECT_NEAR(next.delay(), c.expectedStart, 1e-4f) << c.previous << " delay " << c.delay;
        // It takes over at the first update after the previous entry's time reached its start.
        float played = prev.trackTime();
        while (s.GetCurrent(0) == prev && played < 5) {
            s.Update(0.1f);
            if (s.GetCurrent(0) == prev) played = prev.trackTime();
        }
        ASSERT_EQ(s.GetCurrent(0), next);
        EXPECT_GE(played + 1e-4f, c.expectedStart);
        EXPECT_LT(played, c.expectedStart + 0.1f + 1e-4f);
        // The time that ran past the start is carried over, plus the frame that switched.
        EXPECT_NEAR(next.trackTime(), played - c.expectedStart + 0.1f, 1e-4f);
    }
}

TEST_F(AnimationStateTest, AddOnEmptyTrackWaitsItsDelay) {
    TrackEntry e = state.AddAnimation(2, "walk", true, 0.3f);
    EXPECT_EQ(state.GetCurrent(2), e);
    EXPECT_EQ(state.trackCount(), 3);
    Frames(2);
    EXPECT_FLOAT_EQ(e.trackTime(), 0.0f);
    EXPECT_FLOAT_EQ(BodyRotation(), 0.0f);
    Frames(2);
    EXPECT_NEAR(e.trackTime(), 0.1f, 1e-4f);
}

TEST_F(AnimationStateTest, EmptyAnimationsAndClearing) {
    // A fresh track given an empty entry (mix 0, delay 0) holds "<none>" at once.
    TrackEntry none = state.AddEmptyAnimation(1, 0, 0);
    EXPECT_EQ(state.GetCurrent(1), none);
    EXPECT_EQ(none.animationName(), "<none>");
    EXPECT_TRUE(none.isEmptyAnimation());
    EXPECT_TRUE(none.isComplete());
    EXPECT_FLOAT_EQ(none.mixDuration(), 0.0f);

    state.SetAnimation(0, "walk", true);
    Frames(5);
    const float posed = BodyRotation();
    EXPECT_NEAR(posed, 45.0f, 1e-3f);
    TrackEntry empty = state.SetEmptyAnimation(0);
    EXPECT_EQ(state.CurrentAnimationName(0), "<none>");
    Frames(3);
    EXPECT_FLOAT_EQ(BodyRotation(), posed) << "letting go keeps the last pose";

    state.SetAnimation(0, "walk", true);
    state.AddAnimation(0, "jump", false, 0);
    state.ClearTrack(0);
    EXPECT_FALSE(state.GetCurrent(0).isValid());
    EXPECT_EQ(state.CurrentAnimationName(0), "");
    Frames(30);
    EXPECT_FALSE(state.GetCurrent(0).isValid()) << "the queue went with the track";
    state.ClearTracks();
    EXPECT_FALSE(state.GetCurrent(1).isValid());
    EXPECT_FALSE(empty.isValid());
}

TEST_F(AnimationStateTest, CompleteOncePerLoopOnEveryTrack) {
    Recorder rec;
    rec.Attach(state);
    TrackEntry walk = state.SetAnimation(0, "walk", true);
    TrackEntry jump = state.SetAnimation(1, "jump", false);
    Frames(3, 0.25f);
    EXPECT_FALSE(walk.isComplete());
    EXPECT_TRUE(jump.isComplete());
    Frames(1, 0.25f);
    EXPECT_TRUE(walk.isComplete()) << "a looping entry is complete after its first loop";
    Frames(8, 0.25f); // 3 s in all
    EXPECT_EQ(rec.Count(AnimationEventType::Complete, "walk"), 3);
    EXPECT_EQ(rec.Count(AnimationEventType::Complete, "jump"), 1) << "a finished entry completes once";
    for (auto& i : rec.items)
        if (i.type == AnimationEventType::Complete) {
            EXPECT_EQ(i.track, i.name == "walk" ? 0 : 1);
        }
    // The step event keyed at 0.5 s fires in every loop, with its values.
    EXPECT_EQ(rec.Count(AnimationEventType::Event, "walk"), 3);

    // One long frame over two loops reports both.
    rec.items.clear();
    Frames(1, 2.0f);
    EXPECT_EQ(rec.Count(AnimationEventType::Complete, "walk"), 2);
}

TEST_F(AnimationStateTest, CustomEventCarriesItsValues) {
    std::vector<AnimationEvent> got;
    state.AddListener([&](const AnimationEvent& e) {
        if (e.type == AnimationEventType::Event) got.push_back(e);
    });
    state.SetAnimation(0, "walk", false);
    Frames(3, 0.125f);
    EXPECT_TRUE(got.empty());
    Frames(1, 0.125f);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].event.name, "step");
    EXPECT_EQ(got[0].event.intValue, 7);
    EXPECT_FLOAT_EQ(got[0].event.time, 0.5f);
    EXPECT_EQ(got[0].trackIndex, 0);
}

TEST_F(AnimationStateTest, HandlerSeesFinishingEntryAndMayChangeAnimations) {
    TrackEntry jump = state.SetAnimation(0, "jump", false);
    state.AddAnimation(0, "turn", true, 0);
    int completes = 0;
    std::string currentAtComplete;
    AnimationState::ListenerId id = 0;
    id = state.AddListener([&](const AnimationEvent& e) {
        if (e.type != AnimationEventType::Complete || e.animationName != "jump") return;
        ++completes;
        currentAtComplete = state.CurrentAnimationName(0);
        EXPECT_EQ(e.entry, jump);
        // Re-entrant use: replace what is queued, advance and pose again, drop ourselves.
        state.SetAnimation(0, "walk", true);
        state.Update(0.1f);
        state.Apply(skeleton);
        state.RemoveListener(id);
    });
    Frames(10);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(currentAtComplete, "jump") << "the queued entry must not have taken over yet";
    EXPECT_EQ(state.CurrentAnimationName(0), "walk");
    EXPECT_FALSE(jump.isValid());
}

TEST_F(AnimationStateTest, EventsQueueUntilApplyThenDrain) {
    Recorder rec;
    rec.Attach(state);
    state.SetAnimation(0, "jump", false);
    for (int i = 0; i < 5; ++i) state.Update(0.125f); // reaches the end in the 4th
    // Update alone delivers what an earlier Update found, at its start.
    EXPECT_EQ(rec.Count(AnimationEventType::Complete), 1);
    rec.items.clear();
    state.SetAnimation(0, "jump", false);
    state.Update(0.6f);
    EXPECT_EQ(rec.Count(AnimationEventType::Complete), 0) << "not during the update that found it";
    state.Apply(skeleton);
    EXPECT_EQ(rec.Count(AnimationEventType::Complete), 1);
}

TEST_F(AnimationStateTest, MixFadesBetweenEntries) {
    auto mixes = std::make_shared<AnimationStateData>(pet.data);
    ASSERT_TRUE(mixes->SetMix("jump", "turn", 0.4f));
    EXPECT_FALSE(mixes->SetMix("jump", "nope", 1));
    AnimationState s(mixes);
    s.SetAnimation(0, "jump", false);
    for (int i = 0; i < 4; ++i) s.Update(0.125f); // jump at its end: body y = 1 + 2
    s.Apply(skeleton);
    EXPECT_NEAR(BodyY(), 1.0f + 2.0f, 1e-4f);
    TrackEntry jump = s.GetCurrent(0);
    TrackEntry turn = s.SetAnimation(0, "turn", false);
    EXPECT_FLOAT_EQ(turn.mixDuration(), 0.4f);
    EXPECT_TRUE(jump.isValid()) << "the old entry stays while it fades out";

    s.Apply(skeleton); // mix start: all jump, no turn
    EXPECT_NEAR(BodyY(), 3.0f, 1e-4f);
    EXPECT_NEAR(BodyRotation(), 0.0f, 1e-4f);
    s.Update(0.2f); // halfway
    s.Apply(skeleton);
    EXPECT_NEAR(BodyY(), 2.0f, 1e-4f) << "a property only the old entry keys fades to setup";
    EXPECT_NEAR(BodyRotation(), 30.0f, 1e-4f);
    s.Update(0.2f); // mix end
    s.Apply(skeleton);
    EXPECT_NEAR(BodyY(), 1.0f, 1e-4f);
    EXPECT_NEAR(BodyRotation(), 60.0f, 1e-4f);
    s.Update(0.1f);
    EXPECT_FALSE(jump.isValid()) << "dropped once the full fade was shown";
    s.Apply(skeleton);
    EXPECT_NEAR(BodyY(), 1.0f, 1e-4f);
}

TEST_F(AnimationStateTest, SharedPropertyCrossFades) {
    auto mixes = std::make_shared<AnimationStateData>(pet.data);
    mixes->defaultMix = 1.0f;
    AnimationState s(mixes);
    s.SetAnimation(0, "turn", true); // body at 60
    s.Update(0.1f);
    TrackEntry walk = s.SetAnimation(0, "walk", false);
    EXPECT_FLOAT_EQ(walk.mixDuration(), 1.0f);
    s.Update(0.5f); // walk at 0.5 s: 45 degrees; mix half way
    s.Apply(skeleton);
    EXPECT_NEAR(BodyRotation(), 60.0f + (45.0f - 60.0f) * 0.5f, 1e-3f);
}

TEST_F(AnimationStateTest, TracksLayerAndHigherWins) {
    state.SetAnimation(0, "walk", true);
    state.SetAnimation(1, "wave", true);
    state.SetAnimation(2, "turn", true);
    Frames(5);
    EXPECT_NEAR(skeleton.bones()[2].rotation, 90.0f + 45.0f, 1e-4f) << "track 1 adds its own bone";
    EXPECT_NEAR(BodyRotation(), 60.0f, 1e-4f) << "track 2 overrides track 0 on the same bone";
}

TEST_F(AnimationStateTest, TimeScales) {
    TrackEntry walk = state.SetAnimation(0, "walk", true);
    walk.SetTimeScale(2);
    Frames(2);
    EXPECT_NEAR(walk.trackTime(), 0.4f, 1e-5f);
    state.SetTimeScale(0.5f);
    Frames(2);
    EXPECT_NEAR(walk.trackTime(), 0.6f, 1e-5f);
    // A queued entry keeps the scale it was given (a track wrapper re-applies its own).
    state.SetTimeScale(1);
    TrackEntry queued = state.AddAnimation(0, "jump", false, 0.5f);
    queued.SetTimeScale(3);
    Frames(1);
    ASSERT_EQ(state.GetCurrent(0), queued);
    EXPECT_FLOAT_EQ(queued.timeScale(), 3);
    // 0.1 s of walk time past the start is 0.05 s, which is 0.15 s of jump; then a 0.1 s frame.
    EXPECT_NEAR(queued.trackTime(), 0.15f + 0.3f, 1e-4f);
    // Paused: no time passes, and the pose stays.
    queued.SetTimeScale(0);
    const float t = queued.trackTime();
    Frames(3);
    EXPECT_FLOAT_EQ(queued.trackTime(), t);
}

TEST_F(AnimationStateTest, EntryHandleGoesStaleWithItsState) {
    TrackEntry e;
    {
        AnimationState s(pet.data);
        e = s.SetAnimation(0, "walk", true);
        EXPECT_TRUE(e.isValid());
    }
    EXPECT_FALSE(e.isValid());
    EXPECT_FALSE(e.isComplete());
    e.SetTimeScale(2); // does nothing, no crash
    EXPECT_FALSE(TrackEntry().isValid());
}

TEST_F(AnimationStateTest, AttachmentKeysFollowTheWornSkin) {
    state.SetAnimation(0, "blink", false);
    Frames(1); // t = 0.1 -> eye back on
    auto defaultEye = pet.data->defaultSkin->GetAttachment(1, "eye");
    EXPECT_EQ(skeleton.slots()[1].attachment(), defaultEye);
    skeleton.SetSkin("red");
    state.SetAnimation(0, "blink", false);
    state.Apply(skeleton);
    EXPECT_EQ(skeleton.slots()[1].attachment(), nullptr) << "hidden at 0";
    Frames(1);
    EXPECT_EQ(skeleton.slots()[1].attachment(), pet.data->FindSkin("red")->GetAttachment(1, "eye"));
}

} // namespace
