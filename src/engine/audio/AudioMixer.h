#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioSourceTag;
struct AudioListenerTag;
using AudioSourceHandle = Handle<AudioSourceTag>;
using AudioListenerHandle = Handle<AudioListenerTag>;

// One line of the source listing the debug console shows.
struct AudioSourceInfo {
    AudioSourceHandle handle;
    std::uint64_t owner = 0; // the tag given at creation (the owning object's id), 0 for none
    std::string clipName; // empty without a clip
    bool hasClip = false;
    bool isPlaying = false;
    bool isPaused = false;
};

// The game's own mixer: sources with resampled pitch, sample-exact delayed starts, one-shots, pause,
// linear 3D roll-off against the enabled listener, and a low-pass filter per source. It renders
// interleaved stereo float at a fixed rate; a backend (the sound device or the silent clock) pulls it.
//
// Threads: every operation takes the mixer's lock, so the main thread may control sources while the
// device's thread mixes. Control operations are cheap and safe inside updates and callbacks of the
// main thread; only Mix belongs on the audio thread. A stale or none handle is ignored (setters do
// nothing, getters answer defaults).
//
// Sound that no listener hears: with no enabled listener, the positional share of a source (its
// spatial blend) is silent while the flat share still plays; the first such mix warns once.
class AudioMixer {
public:
    static constexpr int kChannels = 2;
    // Positions, roll-off, filter cut-offs and volume changes are picked up once per block of this many
    // frames; gains glide across a block so a moving or fading source does not click.
    static constexpr int kBlockFrames = 256;

    explicit AudioMixer(int sampleRate = 48000);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int sampleRate() const;

    // --- Sources. The mixer owns them until DestroySource; callers keep the handle.
    // New sources are flat (spatial blend 0), volume 1, pitch 1, not looping, min/max distance 1/500.
    AudioSourceHandle CreateSource(std::uint64_t owner = 0);
    // Stops and frees the source; its handle goes stale. Answers false for a stale handle.
    bool DestroySource(AudioSourceHandle source);
    bool IsValid(AudioSourceHandle source) const;

    // Setting a clip (or none, to clear it) stops what the source was playing. The source shares the clip.
    void SetClip(AudioSourceHandle source, AudioClipRef clip);
    AudioClipRef GetClip(AudioSourceHandle source) const; // a shared reference, or none
    void SetLoop(AudioSourceHandle source, bool loop);
    bool GetLoop(AudioSourceHandle source) const;
    void SetVolume(AudioSourceHandle source, float volume); // clamped to 0..1
    float GetVolume(AudioSourceHandle source) const;
    void SetMute(AudioSourceHandle source, bool mute); // silent but keeps time
    bool GetMute(AudioSourceHandle source) const;
    void SetPitch(AudioSourceHandle source, float pitch); // playback speed, 0..8; 2 is an octave up and half as long
    float GetPitch(AudioSourceHandle source) const;

    // Starts the clip from its beginning (restarts when playing, clears a pause).
    void Play(AudioSourceHandle source);
    // Starts the clip exactly `seconds` of mixed audio from now (rounded to a whole frame). The source
    // counts as playing while it waits.
    void PlayDelayed(AudioSourceHandle source, double seconds);
    // Plays `clip` once on the source at volumeScale times the source's volume, beside its own clip and
    // without touching it. Stop and Pause act on one-shots too.
    void PlayOneShot(AudioSourceHandle source, AudioClipRef clip, float volumeScale = 1.0f);
    void Stop(AudioSourceHandle source);
    void Pause(AudioSourceHandle source); // keeps the position; nothing when nothing plays
    void UnPause(AudioSourceHandle source); // continues where Pause left off
    // Playing or waiting to start (its own clip or a one-shot); false while paused and once the clip ended.
    bool IsPlaying(AudioSourceHandle source) const;
    bool IsPaused(AudioSourceHandle source) const;
    // Seconds into the source's own clip; 0 when stopped or still waiting for its delay.
    double GetTime(AudioSourceHandle source) const;

    // --- Positional sound. Blend 0 is flat, 1 fully positional. Roll-off is linear: full volume up to the
    // minimum distance, silent from the maximum on. Spread 0 pans a point source; 180 hears it evenly
    // in both ears; 360 pans it the other way.
    void SetSpatialBlend(AudioSourceHandle source, float blend);
    float GetSpatialBlend(AudioSourceHandle source) const;
    void SetMinDistance(AudioSourceHandle source, float distance);
    float GetMinDistance(AudioSourceHandle source) const;
    void SetMaxDistance(AudioSourceHandle source, float distance);
    float GetMaxDistance(AudioSourceHandle source) const;
    void SetSpread(AudioSourceHandle source, float degrees);
    float GetSpread(AudioSourceHandle source) const;
    // World position; the owner sets it (every frame for moving objects).
    void SetPosition(AudioSourceHandle source, Vector3 position);
    Vector3 GetPosition(AudioSourceHandle source) const;

    // --- Low-pass filter on a source (off until added). Cut-off 5000 Hz and resonance Q 1 when added;
    // the cut-off may change every frame (a tween drives it) and is clamped to 10..22000 Hz.
    void AddLowPass(AudioSourceHandle source);
    void RemoveLowPass(AudioSourceHandle source);
    bool HasLowPass(AudioSourceHandle source) const;
    void SetLowPassCutoff(AudioSourceHandle source, float hertz);
    float GetLowPassCutoff(AudioSourceHandle source) const; // 0 without a filter
    void SetLowPassResonance(AudioSourceHandle source, float q); // 0.1..10
    float GetLowPassResonance(AudioSourceHandle source) const;

    // --- Listeners. The mixer owns them until DestroyListener. A new listener is enabled. Positional
    // sound is heard from the most recently enabled listener that is still enabled.
    AudioListenerHandle CreateListener();
    bool DestroyListener(AudioListenerHandle listener);
    void SetListenerEnabled(AudioListenerHandle listener, bool enabled);
    bool IsListenerEnabled(AudioListenerHandle listener) const;
    void SetListenerPosition(AudioListenerHandle listener, Vector3 position);
    void SetListenerRotation(AudioListenerHandle listener, Quaternion rotation); // its right ear is rotation * +x
    AudioListenerHandle activeListener() const; // none when no listener is enabled

    // The one global volume over everything, 0..1 (0 is the master mute).
    void SetGlobalVolume(float volume);
    float globalVolume() const;

    // Live sources and listeners (leak checks).
    std::size_t sourceCount() const;
    std::size_t listenerCount() const;

    // Every live source in slot order with its clip and state. Owner: the caller's copy.
    std::vector<AudioSourceInfo> sources() const;

    // Renders `frames` frames of interleaved stereo into `out` (2 * frames floats), overwriting it, and
    // moves every playing source on. Called by the backends: the device thread or the silent clock.
    // Does not allocate, free clips or log.
    void Mix(float* out, int frames);

    // Writes warnings the mixer noted while mixing (it never logs from the audio thread). Main thread;
    // the backends call it from Advance.
    void ReportWarnings();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace engine
