#include "engine/audio/AudioMixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace engine;

// One iteration mixes one second of sound from 32 busy sources (a room full of pets, toys and music:
// a third positional, a quarter filtered, mixed pitches and clip rates), so the time per iteration is
// the CPU cost of one second of audio.
static void BM_Mix32SourcesOneSecond(benchmark::State& state) {
    AudioMixer mixer(48000);
    auto listener = mixer.CreateListener();
    mixer.SetListenerPosition(listener, {0, 0, 0});
    std::vector<float> mono(44100), stereo(2 * 22050);
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = 0.2f * std::sin(float(i) * 0.05f);
    for (std::size_t i = 0; i < stereo.size(); ++i) stereo[i] = 0.2f * std::sin(float(i) * 0.03f);
    auto monoClip = AudioClip::FromSamples("mono", 1, 44100, mono);
    auto stereoClip = AudioClip::FromSamples("stereo", 2, 22050, stereo);
    for (int i = 0; i < 32; ++i) {
        auto src = mixer.CreateSource();
        mixer.SetClip(src, i % 2 ? monoClip : stereoClip);
        mixer.SetLoop(src, true);
        mixer.SetPitch(src, 0.75f + 0.05f * float(i % 10));
        if (i % 3 == 0) {
            mixer.SetSpatialBlend(src, 1);
            mixer.SetMaxDistance(src, 20);
            mixer.SetPosition(src, {float(i % 15), 1, 0});
        }
        if (i % 4 == 0) {
            mixer.AddLowPass(src);
            mixer.SetLowPassCutoff(src, 800);
        }
        mixer.Play(src);
    }
    std::vector<float> out(2 * 512);
    for (auto _ : state) {
        for (int done = 0; done < 48000; done += 512) mixer.Mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    // The time column is CPU per second of audio; this counter is the same figure as "times real time".
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("time = CPU per 1 s of audio");
}
BENCHMARK(BM_Mix32SourcesOneSecond)->Unit(benchmark::kMillisecond);
