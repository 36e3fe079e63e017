/*
 * Checks that sounds keep their timing with and without a sound device. Each test plays clips
 * through a mixer that a backend drives: the first two step time by hand with Advance and look for
 * the step on which a clip ends, while the last lets SDL's audio thread mix as the test thread
 * keeps changing the mixer. SDL takes its driver from an environment variable, so that is set
 * before the backend is built and cleared afterwards.
 */
#include "AudioTestUtil.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace engine;

namespace {

TEST(AudioBackendTest, HeadlessBackendIsTheSilentClock) {
    AudioMixer mixer;
    auto backend = CreateAudioBackend(mixer, true);
    EXPECT_FALSE(backend->isAudible());
    auto src = mixer.CreateSource();
    mixer.SetClip(src, audiotest::ConstantClip(0.5f, 4800));
    mixer.Play(src);
    // At 48000 frames a second each 0.05 s step mixes 2400 frames, so the 4800-frame clip is half
    // done after the first and ends exactly with the second.
    backend->Advance(0.05);
    EXPECT_TRUE(mixer.IsPlaying(src));
    backend->Advance(0.05);
    EXPECT_FALSE(mixer.IsPlaying(src));
}

TEST(AudioBackendTest, DeviceThatWillNotOpenFallsBackToSilenceOnTime) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> warnings;
    auto id = Log::AddListener([&](const LogMessage& m) {
        if (m.type == LogType::Warning) warnings.push_back(m.condition);
    });
    {
        AudioMixer mixer;
        SdlAudioBackend backend(mixer);
        EXPECT_FALSE(backend.isAudible());
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("silent"), std::string::npos) << warnings[0];
        auto src = mixer.CreateSource();
        mixer.SetClip(src, audiotest::ConstantClip(0.5f, 4800));
        mixer.Play(src);
        // Each step is 800 frames: five reach 4000 of the clip's 4800, and the sixth mixes the
        // last 800.
        for (int i = 0; i < 5; ++i) backend.Advance(1.0 / 60);
        EXPECT_TRUE(mixer.IsPlaying(src));
        backend.Advance(1.0 / 60);
        EXPECT_FALSE(mixer.IsPlaying(src)); // still ends on time without a device
    }
    Log::RemoveListener(id);
    unsetenv("SDL_AUDIODRIVER");
}

// SDL's dummy driver runs a real audio thread that pulls the callback, so the main thread's control
// calls race the mixing here just as they do with a sound card.
TEST(AudioBackendTest, DeviceThreadMixesWhileTheMainThreadControls) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioMixer mixer;
    // Declared after the mixer so that it is destroyed first; the device thread must not outlive
    // the mixer it pulls from.
    SdlAudioBackend backend(mixer);
    if (!backend.isAudible()) {
        unsetenv("SDL_AUDIODRIVER");
        GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    auto listener = mixer.CreateListener();
    auto clip = audiotest::ConstantClip(0.1f, 48000);
    auto music = mixer.CreateSource();
    mixer.SetClip(music, clip);
    mixer.SetLoop(music, true);
    mixer.Play(music);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    int round = 0;
    while (std::chrono::steady_clock::now() < until) {
        auto src = mixer.CreateSource(std::uint64_t(round));
        mixer.SetClip(src, clip);
        mixer.SetSpatialBlend(src, 1);
        mixer.SetPosition(src, {float(round % 30), 0, 0});
        mixer.AddLowPass(src);
        mixer.SetLowPassCutoff(src, 800.0f + float(round % 100));
        mixer.PlayOneShot(music, clip, 0.1f);
        mixer.Play(src);
        mixer.SetListenerPosition(listener, {float(round % 7), 0, 0});
        // These hit a source that was started a moment ago. Rounds divisible by six do both, and
        // odd rounds leave their source alive, so the mixer's list keeps growing.
        if (round % 3 == 0) mixer.SetClip(src, nullptr);
        if (round % 2 == 0) mixer.DestroySource(src);
        backend.Advance(0.001);
        ++round;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_GT(mixer.GetTime(music), 0.0); // the device thread moved the music on
    EXPECT_TRUE(mixer.IsPlaying(music));
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
