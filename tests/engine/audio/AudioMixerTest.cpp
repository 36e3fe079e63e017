/*
 * Checks the mixer sample by sample, with no engine or sound device involved. A silent backend
 * pulls a chosen number of frames from the mixer and keeps the stereo output, and the tests
 * compare it with the clip data or with levels worked out by hand. Time passes only when frames
 * are mixed, so each helper call also moves every playing source on, and later checks depend on
 * how many frames earlier ones consumed. Timing tests look at exact frames, while level tests
 * first let gains settle.
 */
#include "AudioTestUtil.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;
using audiotest::ConstantClip;
using audiotest::RampClip;

namespace {

// The mixer and most clips share this rate, so at pitch 1 one clip frame becomes one output frame
// and positions can be counted directly.
constexpr int kRate = 48000;

class AudioMixerTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the backend already exists. Capture must be on
    // before the first mix for the helpers to have output to read.
    AudioMixerTest() { silent.SetCapture(true); }

    // Mixes `frames` frames and answers the left channel of what came out.
    std::vector<float> Left(std::int64_t frames) {
        // Output still waiting from an earlier mix would come first in the result, so tests that
        // call the backend directly take it before using this.
        silent.MixFrames(frames);
        const auto out = silent.TakeOutput();
        std::vector<float> left(out.size() / 2);
        for (std::size_t i = 0; i < left.size(); ++i) left[i] = out[2 * i];
        return left;
    }
    // The level a source settles at: one block lets gains glide to their targets, then one frame is read.
    std::pair<float, float> Steady() {
        // Together with the single frame below this moves playback on by kBlockFrames + 1 frames,
        // which matters to tests that track a position.
        silent.MixFrames(AudioMixer::kBlockFrames);
        silent.TakeOutput();
        silent.MixFrames(1);
        const auto out = silent.TakeOutput();
        return {out[0], out[1]};
    }
    static std::int64_t Sounding(const std::vector<float>& left) {
        std::int64_t n = 0;
        // Counts samples that are not exactly zero, so it measures duration only for clips without
        // zero samples of their own.
        for (float s : left) n += s != 0.0f;
        return n;
    }

    // Must stay above the backend, which is built on it and has to be destroyed before it.
    AudioMixer mixer{kRate};
    SilentAudioBackend silent{mixer};
};

TEST_F(AudioMixerTest, DelayedPlayStartsOnTheExactFrame) {
    auto ramp = RampClip(1000);
    auto src = mixer.CreateSource();
    mixer.SetClip(src, ramp);
    mixer.PlayDelayed(src, 0.1); // 4800 frames
    EXPECT_TRUE(mixer.IsPlaying(src)); // waiting counts as playing
    // Frame steps of a 60 Hz game: six of 800 frames each are all silence, the clip starts right after.
    for (int i = 0; i < 6; ++i) silent.Advance(1.0 / 60);
    // The whole delay has passed, but the clip itself has not moved yet.
    EXPECT_EQ(mixer.GetTime(src), 0.0);
    auto waited = silent.TakeOutput();
    // 4800 frames of two channels each. Taking them here leaves the next call with only the frames
    // after the delay.
    ASSERT_EQ(waited.size(), 2u * 4800);
    for (float s : waited) ASSERT_EQ(s, 0.0f);
    auto left = Left(2);
    EXPECT_EQ(left[0], ramp->samples()[0]);
    EXPECT_EQ(left[1], ramp->samples()[1]);
}

TEST_F(AudioMixerTest, PitchAndClipRateSetHowLongItSounds) {
    const struct {
        int clipRate;
        float pitch;
        // Output frames are 4800 * 48000 / (clip rate * pitch). At half the clip rate and pitch 1
        // that is 9600; at double the rate and pitch 0.5 the two cancel out to 4800.
        std::int64_t frames;
    } cases[] = {{kRate, 1.0f, 4800}, {kRate, 2.0f, 2400}, {kRate, 0.5f, 9600}, {kRate / 2, 1.0f, 9600}, {kRate * 2, 0.5f, 4800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.clipRate) + " Hz at pitch " + std::to_string(c.pitch));
        auto src = mixer.CreateSource();
        mixer.SetClip(src, ConstantClip(0.5f, 4800, c.clipRate));
        mixer.SetPitch(src, c.pitch);
        mixer.Play(src);
        // Stops one frame short of the end, so that the next call can pin the end to a single
        // frame.
        EXPECT_EQ(Sounding(Left(c.frames - 1)), c.frames - 1);
        EXPECT_TRUE(mixer.IsPlaying(src));
        EXPECT_EQ(Sounding(Left(1)), 1);
        EXPECT_FALSE(mixer.IsPlaying(src)); // over on its last frame, not a block later
        EXPECT_EQ(Sounding(Left(300)), 0);
        mixer.DestroySource(src);
    }
}

TEST_F(AudioMixerTest, HalfPitchInterpolatesBetweenSamples) {
    auto ramp = RampClip(100);
    auto src = mixer.CreateSource();
    mixer.SetClip(src, ramp);
    mixer.SetPitch(src, 0.5f);
    mixer.Play(src);
    const auto left = Left(5);
    const auto& s = ramp->samples();
    EXPECT_FLOAT_EQ(left[0], s[0]);
    // The read position moves half a sample per frame, so frame 1 falls midway between samples 0
    // and 1, and frame 4 lands exactly on sample 2.
    EXPECT_FLOAT_EQ(left[1], (s[0] + s[1]) / 2);
    EXPECT_FLOAT_EQ(left[4], s[2]);
}

TEST_F(AudioMixerTest, PauseHoldsThePlaceAndUnPauseGoesOnFromIt) {
    auto ramp = RampClip(4000);
    auto src = mixer.CreateSource();
    mixer.SetClip(src, ramp);
    mixer.Play(src);
    Left(1000);
    mixer.Pause(src);
    EXPECT_FALSE(mixer.IsPlaying(src));
    EXPECT_TRUE(mixer.IsPaused(src));
    EXPECT_EQ(Sounding(Left(2000)), 0);
    // The 2000 frames mixed during the pause must not count, so the next sample heard is number
    // 1000.
    EXPECT_DOUBLE_EQ(mixer.GetTime(src), 1000.0 / kRate);
    mixer.UnPause(src);
    EXPECT_TRUE(mixer.IsPlaying(src));
    EXPECT_EQ(Left(1)[0], ramp->samples()[1000]);

    // Pausing during the delay keeps the rest of the delay.
    mixer.PlayDelayed(src, 100.0 / kRate);
    // Uses 40 of the 100 delay frames. The 500 mixed while paused leave the other 60 untouched, so
    // the clip's first sample comes at index 60 of the last block.
    Left(40);
    mixer.Pause(src);
    Left(500);
    mixer.UnPause(src);
    const auto left = Left(61);
    EXPECT_EQ(Sounding(left), 1);
    EXPECT_EQ(left[60], ramp->samples()[0]);

    // Play clears a pause and starts over.
    mixer.Pause(src);
    mixer.Play(src);
    EXPECT_EQ(Left(1)[0], ramp->samples()[0]);
}

TEST_F(AudioMixerTest, LoopWrapsWithoutAGap) {
    auto ramp = RampClip(100);
    auto src = mixer.CreateSource();
    mixer.SetClip(src, ramp);
    mixer.SetLoop(src, true);
    mixer.Play(src);
    // Two full passes and a half, which leaves the position at frame 50 of the third.
    const auto left = Left(250);
    for (int i = 0; i < 250; ++i) ASSERT_EQ(left[i], ramp->samples()[i % 100]) << "frame " << i;
    EXPECT_TRUE(mixer.IsPlaying(src));
    EXPECT_DOUBLE_EQ(mixer.GetTime(src), 50.0 / kRate);
    mixer.SetLoop(src, false); // plays out the current pass, then ends
    // 50 frames of the pass remain, so half of the 100 requested are silent.
    EXPECT_EQ(Sounding(Left(100)), 50);
    EXPECT_FALSE(mixer.IsPlaying(src));
}

TEST_F(AudioMixerTest, OneShotPlaysBesideTheClipAtItsOwnVolume) {
    auto music = ConstantClip(0.25f, 10000, kRate, "music");
    auto pop = ConstantClip(0.8f, 100, kRate, "pop");
    auto src = mixer.CreateSource();
    mixer.SetClip(src, music);
    mixer.SetVolume(src, 0.5f);
    // The source was never started with Play, so only the one-shot may be heard, yet the source
    // counts as playing until its 100 frames are over.
    mixer.PlayOneShot(src, pop, 0.5f);
    EXPECT_TRUE(mixer.IsPlaying(src));
    auto left = Left(100);
    // Clip level, source volume and one-shot volume multiply: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(left[0], 0.8f * 0.5f * 0.5f);
    EXPECT_FALSE(mixer.IsPlaying(src));
    EXPECT_EQ(mixer.GetClip(src), music); // the source's own clip is untouched

    // Over running music, and two one-shots overlap.
    mixer.Play(src);
    mixer.PlayOneShot(src, pop, 1.0f);
    mixer.PlayOneShot(src, pop, 0.25f);
    left = Left(101);
    // The music gives 0.25 and the one-shots 0.8 and 0.8 * 0.25 = 0.2; the source volume halves
    // the sum to 0.625.
    EXPECT_FLOAT_EQ(left[0], 0.5f * (0.25f + 0.8f + 0.2f));
    // Index 100 is the first frame after both one-shots end, leaving the music at 0.125.
    EXPECT_FLOAT_EQ(left[100], 0.5f * 0.25f);

    // Stop silences one-shots too.
    mixer.PlayOneShot(src, pop, 1.0f);
    mixer.Stop(src);
    EXPECT_FALSE(mixer.IsPlaying(src));
    EXPECT_EQ(Sounding(Left(50)), 0);
}

TEST_F(AudioMixerTest, MuteClearClipAndGlobalVolume) {
    auto ramp = RampClip(4000);
    auto src = mixer.CreateSource();
    mixer.SetClip(src, ramp);
    mixer.Play(src);
    mixer.SetMute(src, true);
    EXPECT_EQ(Sounding(Left(1000)), 0);
    EXPECT_DOUBLE_EQ(mixer.GetTime(src), 1000.0 / kRate); // a muted source keeps time
    mixer.SetMute(src, false);
    mixer.SetGlobalVolume(0.5f);
    // 1000 muted frames and one settling block have passed, so this is the sample being read. The
    // ramp's changing values make a wrong position show up here.
    EXPECT_NEAR(Steady().first, 0.5f * ramp->samples()[1000 + AudioMixer::kBlockFrames], 1e-6);
    mixer.SetGlobalVolume(0.0f);
    EXPECT_EQ(Steady().first, 0.0f);
    mixer.SetGlobalVolume(1.0f);

    // Clearing the clip ends playback at once, before anything more is mixed.
    mixer.SetClip(src, nullptr);
    EXPECT_FALSE(mixer.IsPlaying(src));
    EXPECT_FALSE(mixer.GetClip(src));
    mixer.Play(src); // nothing to play
    EXPECT_FALSE(mixer.IsPlaying(src));
}

TEST_F(AudioMixerTest, LinearRollOffBetweenMinAndMaxDistance) {
    auto listener = mixer.CreateListener();
    mixer.SetListenerPosition(listener, {2, 3, 0});
    auto src = mixer.CreateSource();
    mixer.SetClip(src, ConstantClip(0.5f, kRate));
    mixer.SetLoop(src, true);
    mixer.SetSpatialBlend(src, 1);
    mixer.SetMinDistance(src, 1);
    mixer.SetMaxDistance(src, 20);
    mixer.SetSpread(src, 180);
    mixer.Play(src);
    const struct {
        float distance, gain;
    } cases[] = {{0, 1}, {0.5f, 1}, {1, 1}, {10.5f, 0.5f}, {15.25f, 0.25f}, {20, 0}, {35, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("distance " + std::to_string(c.distance));
        // The direction (0, 0.6, 0.8) has length 1, so scaling it gives the wanted distance;
        // starting from the listener shows that its position is taken into account.
        mixer.SetPosition(src, Vector3{2, 3, 0} + Vector3{0, 0.6f, 0.8f} * c.distance);
        const auto [l, r] = Steady();
        EXPECT_NEAR(l, 0.5f * c.gain, 1e-6);
        EXPECT_NEAR(r, 0.5f * c.gain, 1e-6); // spread 180: even in both ears
    }
    // A broken position is silent rather than noise, and the source recovers once it is sane again.
    mixer.SetPosition(src, {std::nanf(""), 0, 0});
    EXPECT_EQ(Steady().first, 0.0f);
    mixer.SetPosition(src, {2, 3, 0});
    EXPECT_NEAR(Steady().first, 0.5f, 1e-6);
    // Half positional: the flat half stays at full volume beyond the maximum distance.
    mixer.SetPosition(src, {2, 40, 0});
    // 37 away the positional part is zero, and the flat part carries half of 0.5, which is 0.25.
    mixer.SetSpatialBlend(src, 0.5f);
    EXPECT_NEAR(Steady().first, 0.25f, 1e-6);
}

TEST_F(AudioMixerTest, SpreadDecidesPanning) {
    auto listener = mixer.CreateListener();
    auto src = mixer.CreateSource();
    mixer.SetClip(src, ConstantClip(0.5f, kRate));
    mixer.SetLoop(src, true);
    mixer.SetSpatialBlend(src, 1);
    mixer.SetMaxDistance(src, 20);
    mixer.SetPosition(src, {5, 0, 0}); // on the listener's right
    mixer.Play(src);
    // At distance 5 the roll-off is (20 - 5) / 19 of the clip's 0.5, about 0.395 for an ear at
    // full level.
    const float gain = 0.5f * 15.0f / 19.0f;
    const struct {
        float spread, left, right;
    } cases[] = {{0, 0, gain}, {90, gain * 0.5f, gain}, {180, gain, gain}, {360, gain, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("spread " + std::to_string(c.spread));
        mixer.SetSpread(src, c.spread);
        const auto [l, r] = Steady();
        EXPECT_NEAR(l, c.left, 1e-6);
        EXPECT_NEAR(r, c.right, 1e-6);
    }
    // Turned half round, the listener hears it on the other side.
    mixer.SetSpread(src, 0);
    mixer.SetListenerRotation(listener, Quaternion::AngleAxis(180, Vector3::up()));
    const auto [l, r] = Steady();
    EXPECT_NEAR(l, gain, 1e-5);
    EXPECT_NEAR(r, 0, 1e-5);
}

TEST_F(AudioMixerTest, MostRecentlyEnabledListenerHearsAndNoneSilencesPositionalSound) {
    std::vector<std::string> warnings;
    auto logId = Log::AddListener([&](const LogMessage& m) {
        if (m.type == LogType::Warning) warnings.push_back(m.condition);
    });
    auto near = mixer.CreateListener();
    auto far = mixer.CreateListener();
    mixer.SetListenerPosition(far, {10, 0, 0});
    auto positional = mixer.CreateSource();
    auto flat = mixer.CreateSource();
    // Both sources stay at the default position, so they are at distance 0 from one listener and
    // 10 from the other.
    for (auto src : {positional, flat}) {
        mixer.SetClip(src, ConstantClip(0.25f, kRate));
        mixer.SetLoop(src, true);
        mixer.SetSpread(src, 180);
        mixer.SetMaxDistance(src, 20);
        mixer.Play(src);
    }
    mixer.SetSpatialBlend(positional, 1);
    // The first term is the flat source and the second the positional one: 0.5 at the near
    // listener, and about 0.382 at the far one, where the roll-off is 10 / 19.
    const float atNear = 0.25f + 0.25f, atFar = 0.25f + 0.25f * 10.0f / 19.0f;

    EXPECT_EQ(mixer.activeListener(), far); // created last
    EXPECT_NEAR(Steady().first, atFar, 1e-6);
    mixer.SetListenerEnabled(far, false);
    EXPECT_EQ(mixer.activeListener(), near);
    EXPECT_NEAR(Steady().first, atNear, 1e-6);
    mixer.SetListenerEnabled(far, true);
    EXPECT_NEAR(Steady().first, atFar, 1e-6);
    mixer.SetListenerEnabled(near, false);
    mixer.SetListenerEnabled(near, true); // enabled again: the newest once more
    EXPECT_EQ(mixer.activeListener(), near);
    EXPECT_NEAR(Steady().first, atNear, 1e-6);
    // Switching between listeners is not a loss as long as one stays enabled.
    EXPECT_TRUE(warnings.empty());

    // One listener is destroyed and the other merely disabled; both ways must remove it from the
    // choice.
    mixer.DestroyListener(near);
    mixer.SetListenerEnabled(far, false);
    EXPECT_FALSE(mixer.activeListener());
    EXPECT_NEAR(Steady().first, 0.25f, 1e-6); // only the flat source
    // Mixes again without a listener, to show that the warning does not repeat.
    Steady();
    EXPECT_EQ(warnings.size(), 1u); // once, not every block
    EXPECT_TRUE(mixer.IsPlaying(positional)); // silent, but its time runs on

    mixer.SetListenerEnabled(far, true);
    EXPECT_NEAR(Steady().first, atFar, 1e-6);
    mixer.SetListenerEnabled(far, false);
    Steady();
    EXPECT_EQ(warnings.size(), 2u); // a new loss of every listener warns again
    // The callback refers to the local list of warnings, so it is removed before that list goes
    // out of scope.
    Log::RemoveListener(logId);
}

// Level (RMS of the left channel) a tone settles at through the source.
float ToneLevel(AudioMixer& mixer, SilentAudioBackend& silent, AudioSourceHandle src, double hertz, int frames) {
    // The clip lasts one second, so a tone of whole hertz ends on a full cycle and loops without a
    // click that would add to the level.
    mixer.SetClip(src, AudioClip::FromSamples("tone", 1, kRate, audiotest::Sine(hertz, 0.5, kRate, kRate)));
    mixer.SetLoop(src, true);
    mixer.Play(src);
    silent.MixFrames(2400); // let the filter settle
    // The settling frames must be dropped, or the filter's start would count in the average.
    silent.TakeOutput();
    silent.MixFrames(frames);
    const auto out = silent.TakeOutput();
    double sum = 0;
    for (std::size_t i = 0; i < out.size(); i += 2) sum += double(out[i]) * out[i];
    // Only left samples are summed, so the divisor is the number of frames, half the number of
    // values.
    return float(std::sqrt(sum / double(out.size() / 2)));
}

TEST_F(AudioMixerTest, LowPassAttenuatesHighTonesMoreThanLowOnes) {
    silent.SetCapture(true);
    auto src = mixer.CreateSource();
    // The RMS of a sine is its amplitude over the square root of 2, here about 0.354.
    const float input = 0.5f / std::sqrt(2.0f);
    // Measured unfiltered first, so the loss seen later can be put down to the filter.
    EXPECT_NEAR(ToneLevel(mixer, silent, src, 6000, 4800), input, 0.01);
    mixer.AddLowPass(src);
    EXPECT_FLOAT_EQ(mixer.GetLowPassCutoff(src), 5000);
    mixer.SetLowPassCutoff(src, 800);
    const float low = ToneLevel(mixer, silent, src, 200, 4800);
    const float high = ToneLevel(mixer, silent, src, 6000, 4800);
    // 200 Hz lies two octaves below the 800 Hz cutoff and must pass almost unchanged, while 6000
    // Hz, far above it, has to lose at least 95 percent.
    EXPECT_NEAR(low, input, 0.05 * input);
    EXPECT_LT(high, 0.05f * input);
    mixer.RemoveLowPass(src);
    EXPECT_FALSE(mixer.HasLowPass(src));
    EXPECT_NEAR(ToneLevel(mixer, silent, src, 6000, 4800), input, 0.01);
}

TEST_F(AudioMixerTest, CutoffFollowsAFrameByFrameTween) {
    auto src = mixer.CreateSource();
    mixer.SetClip(src, AudioClip::FromSamples("tone", 1, kRate, audiotest::Sine(2500, 0.5, kRate, kRate)));
    mixer.SetLoop(src, true);
    mixer.AddLowPass(src);
    mixer.Play(src);
    // 5000 Hz down to 800 Hz over 0.4 s at 60 frames a second; the level of each frame falls with it.
    std::vector<double> levels;
    for (int frame = 1; frame <= 24; ++frame) {
        // The cutoff drops by 175 Hz a frame and crosses the 2500 Hz tone between frames 14 and
        // 15, so the tone starts below it and ends well above.
        mixer.SetLowPassCutoff(src, 5000.0f + (800.0f - 5000.0f) * float(frame) / 24.0f);
        silent.Advance(1.0 / 60);
        const auto out = silent.TakeOutput();
        ASSERT_EQ(out.size(), 1600u);
        double sum = 0;
        for (std::size_t i = 0; i < out.size(); i += 2) sum += double(out[i]) * out[i];
        // A frame of 800 samples holds 41.67 cycles of the tone, which biases its level slightly.
        // Three frames make 125 whole cycles, so levels three frames apart are measured from the
        // same phase.
        levels.push_back(std::sqrt(sum / 800));
    }
    // Index 2 is the third frame, with the cutoff still at 4475 Hz; it serves as the reference for
    // the drop.
    EXPECT_GT(levels[2], 0.3);
    EXPECT_LT(levels.back(), 0.2 * levels[2]);
    // Past the filter's resonance bump near 3.5 kHz the level only falls.
    for (std::size_t i = 12; i < levels.size(); ++i) EXPECT_LT(levels[i], levels[i - 3]) << "frame " << i;
    EXPECT_FLOAT_EQ(mixer.GetLowPassCutoff(src), 800);
}

TEST_F(AudioMixerTest, ListsSourcesAndIgnoresStaleHandles) {
    // Two sources share an owner, so an owner value does not have to be unique and only the handle
    // tells them apart.
    auto a = mixer.CreateSource(7);
    auto b = mixer.CreateSource(7);
    auto c = mixer.CreateSource(9);
    mixer.SetClip(a, ConstantClip(0.1f, 1000, kRate, "Meow"));
    mixer.SetClip(b, ConstantClip(0.1f, 1000, kRate, "Purr"));
    mixer.Play(b);
    auto list = mixer.sources();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].handle, a);
    EXPECT_EQ(list[0].owner, 7u);
    EXPECT_EQ(list[0].clipName, "Meow");
    EXPECT_FALSE(list[0].isPlaying);
    EXPECT_EQ(list[1].clipName, "Purr");
    EXPECT_TRUE(list[1].isPlaying);
    EXPECT_EQ(list[2].handle, c);
    EXPECT_FALSE(list[2].hasClip);
    EXPECT_EQ(list[2].owner, 9u);

    EXPECT_TRUE(mixer.DestroySource(b));
    // A handle is good for one destroy; the second finds nothing and says so.
    EXPECT_FALSE(mixer.DestroySource(b));
    auto reused = mixer.CreateSource(); // may take b's slot: b must stay dead
    mixer.SetClip(b, ConstantClip(0.1f, 1000));
    mixer.Play(b);
    EXPECT_FALSE(mixer.IsPlaying(b));
    EXPECT_FALSE(mixer.IsValid(b));
    EXPECT_FALSE(mixer.IsPlaying(reused));
    // Reading through a dead handle gives zero rather than the volume of a source that may now use
    // the slot.
    EXPECT_EQ(mixer.GetVolume(b), 0.0f);
    // None of the living sources was started, so any sound would mean that the stale calls reached
    // one of them.
    EXPECT_EQ(Sounding(Left(100)), 0);
    EXPECT_EQ(mixer.sources().size(), 3u);
}

TEST_F(AudioMixerTest, SilentClockMixesExactlyTheFramesTheDeltasAddUpTo) {
    const struct {
        double delta;
        int steps;
        std::int64_t frames;
    } cases[] = {{1.0 / 60, 60, 48000}, {1.0 / 30, 90, 144000}, {0.0137, 100, 65760}, {0.001, 7, 336}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.delta));
        AudioMixer m(kRate);
        SilentAudioBackend clock(m);
        for (int i = 0; i < c.steps; ++i) clock.Advance(c.delta);
        // Negative and NaN steps must add no frames and leave the running total usable.
        clock.Advance(-1);
        clock.Advance(std::nan(""));
        EXPECT_EQ(clock.framesMixed(), c.frames);
    }
}

} // namespace
