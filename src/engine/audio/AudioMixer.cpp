/*
 * Mixes sources into stereo as heard by one listener. Control calls edit the entries in State
 * under one mutex; Mix takes the same mutex, cuts the request into blocks and has MixBlock render
 * each audible source through the scratch buffer, its filter and its gains. Voices carry their
 * position from block to block, so playback continues where the last block ended. Mixing only
 * marks voices finished; control calls such as PlayOneShot, Stop and DestroySource release the
 * clips after unlocking. The missing-listener warning goes the other way: mixing raises an atomic
 * flag and ReportWarnings logs it.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/LowPassFilter.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

namespace engine {
namespace {

// One clip being read: the source's own clip or a one-shot.
struct Voice {
    AudioClipRef clip; // one-shots only; the main voice reads the source's clip
    double position = 0; // in clip frames, fractional while resampling
    // Counted in output frames at the mixer's rate, not in clip frames, so pitch does not change
    // the wait.
    std::int64_t delayFrames = 0;
    float volumeScale = 1;
    bool active = false;
};

struct Source {
    std::uint64_t owner = 0;
    AudioClipRef clip;
    bool loop = false;
    bool mute = false;
    bool paused = false;
    float volume = 1;
    float pitch = 1;
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 500;
    float spread = 0;
    Vector3 position;
    Voice main;
    std::vector<Voice> oneShots; // finished ones keep their clip until the main thread prunes them
    std::optional<LowPassFilter> lowPass;
    float lowPassCutoff = LowPassFilter::kDefaultCutoff;
    float lowPassQ = LowPassFilter::kDefaultResonance;
    float gainL = 0, gainR = 0; // gains reached at the end of the last block
    bool gainPrimed = false; // false: the next block starts at its target instead of gliding

    // A voice still waiting out its delay counts as active.
    bool AnyVoiceActive() const {
        if (main.active) return true;
        for (const Voice& v : oneShots) {
            if (v.active) return true;
        }
        return false;
    }
    void PruneOneShots() {
        std::erase_if(oneShots, [](const Voice& v) { return !v.active; });
    }
};

struct Listener {
    bool enabled = true;
    // Higher means enabled later; the highest serial among enabled listeners wins.
    std::uint64_t enabledSerial = 0;
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
};

// Adds `frames` frames of `voice` into stereo `out`, reading `clip` at `step` clip frames per output frame.
void RenderVoice(Voice& voice, const AudioClip& clip, double step, bool loop, float weight, float* out, int frames) {
    int i = 0;
    // The delay is used up across blocks: with 300 frames to wait and blocks of 256, the first
    // block stays silent and leaves 44, and the second starts writing at frame 44. This makes the
    // start exact to the frame instead of to the block.
    if (voice.delayFrames > 0) {
        const std::int64_t wait = std::min<std::int64_t>(voice.delayFrames, frames);
        voice.delayFrames -= wait;
        i = int(wait);
    }
    const std::int64_t count = clip.frames();
    // An empty clip has no frame to read, so it ends here, but only once its delay has run out
    // within this block.
    if (count <= 0) {
        if (i < frames) voice.active = false;
        return;
    }
    const float* data = clip.samples().data();
    const int channels = clip.channels();
    const double length = double(count);
    double pos = voice.position;
    for (; i < frames; ++i) {
        // The position splits into a whole frame and a fraction, and the output is a straight line
        // between two neighbours: position 10.25 gives three quarters of frame 10 and one quarter
        // of frame 11.
        const std::int64_t i0 = std::int64_t(pos);
        const float f = float(pos - double(i0));
        std::int64_t i1 = i0 + 1;
        // The last frame has no right neighbour. A looping voice blends towards frame 0 for a
        // seamless wrap; otherwise -1 selects the branch that fades the last frame towards silence
        // instead of reading past the data.
        if (i1 >= count) i1 = loop ? 0 : -1;
        const float* a = data + i0 * channels;
        float l, r;
        if (i1 >= 0) {
            const float* b = data + i1 * channels;
            l = a[0] + (b[0] - a[0]) * f;
            // Mono feeds both sides. With more than two channels only the first two are heard,
            // though the frame stride still counts them all.
            r = channels > 1 ? a[1] + (b[1] - a[1]) * f : l;
        } else {
            l = a[0] * (1.0f - f);
            r = channels > 1 ? a[1] * (1.0f - f) : l;
        }
        out[2 * i] += l * weight;
        out[2 * i + 1] += r * weight;
        pos += step;
        if (pos >= length) {
            if (!loop) {
                voice.active = false;
                pos = 0;
                break;
            }
            // Wrapping keeps the overshoot, so the loop does not drift: length 100 and position
            // 100.4 continue at 0.4. The remainder also copes with a step longer than the whole
            // clip, where one subtraction would not be enough.
            pos = std::fmod(pos, length);
        }
    }
    voice.position = pos;
}

} // namespace

struct AudioMixer::State {
    // Guards the slot maps, the global volume, the warn-once flag and the scratch buffer. The
    // sample rate is set only in the constructor and is read without it.
    mutable std::mutex mutex;
    int sampleRate = 48000;
    SlotMap<AudioSourceTag, Source> sources;
    SlotMap<AudioListenerTag, Listener> listeners;
    std::uint64_t nextEnableSerial = 1;
    float globalVolume = 1;
    bool warnedNoListener = false; // main thread side of the warn-once rule
    std::atomic<bool> heardWithoutListener{false}; // set while mixing, reported on the main thread
    // Allocated once for a full block, so mixing needs no memory of its own. Sources use it one
    // after another, and MixBlock must not be given more than kBlockFrames frames.
    std::vector<float> scratch = std::vector<float>(std::size_t(kBlockFrames) * kChannels);

    Source* Find(AudioSourceHandle h) { return sources.Get(h); }
    const Source* Find(AudioSourceHandle h) const { return sources.Get(h); }

    // Call with the mutex held; the pointer is good only while it stays held. The cast serves the
    // iteration alone, and nothing is changed through it.
    const Listener* Active() const {
        const Listener* best = nullptr;
        const_cast<SlotMap<AudioListenerTag, Listener>&>(listeners).ForEach([&](AudioListenerHandle, Listener& l) {
            if (l.enabled && (!best || l.enabledSerial > best->enabledSerial)) best = &l;
        });
        return best;
    }

    // Runs under the lock taken by Edit. If the source was silent or paused, its stored gains are
    // out of date, so the next block jumps to its target. If something was sounding, such as a
    // one-shot, the glide goes on undisturbed. Clearing the pause also lets paused one-shots
    // continue, even when there is no clip to start.
    void StartMain(Source& s, std::int64_t delayFrames) {
        if (!s.AnyVoiceActive() || s.paused) s.gainPrimed = false;
        s.paused = false;
        if (!s.clip) {
            s.main.active = false;
            return;
        }
        s.main.position = 0;
        s.main.delayFrames = delayFrames;
        s.main.active = true;
    }

    void MixBlock(float* out, int frames);
};

void AudioMixer::State::MixBlock(float* out, int frames) {
    const Listener* listener = Active();
    sources.ForEach([&](AudioSourceHandle, Source& s) {
        // Skipped sources do not move on: a paused voice keeps its position and also what is left
        // of its delay.
        if (s.paused || !s.AnyVoiceActive()) return;

        // Target gains for this block from the source's place against the listener.
        const float blend = s.spatialBlend;
        float attenuation = 1, pan = 0;
        if (blend > 0) {
            if (listener) {
                const Vector3 offset = s.position - listener->position;
                const float d = offset.magnitude();
                // The order of these tests keeps the division valid: the last branch is reached
                // for ordinary distances only when the minimum is below the maximum. With 1 and
                // 500, a distance of 250.5 gives 249.5 / 499 = 0.5. If the minimum is set above
                // the maximum, sound simply cuts off at the minimum.
                if (d <= s.minDistance) attenuation = 1;
                else if (d >= s.maxDistance) attenuation = 0;
                else attenuation = (s.maxDistance - d) / (s.maxDistance - s.minDistance);
                const Vector3 right = listener->rotation * Vector3::right();
                // The direction's share along the right ear's axis, from -1 (left) to 1 (right).
                // On top of the listener there is no direction, so the sound is centred and a
                // division by zero is avoided.
                const float side = d > 1e-6f ? Vector3::Dot(offset / d, right) : 0.0f;
                // Spread scales the pan: a source fully to the right with spread 90 pans by 0.5,
                // with 180 by 0, and with 360 by -1.
                pan = std::clamp(side * (1.0f - s.spread / 180.0f), -1.0f, 1.0f);
                // A broken position (NaN from a bad transform) must not poison the output or a filter.
                if (!std::isfinite(attenuation) || !std::isfinite(pan)) attenuation = 0, pan = 0;
            } else {
                attenuation = 0;
                heardWithoutListener.store(true, std::memory_order_relaxed);
            }
        }
        // Mute and global volume are part of the gain, so changes to them glide like a volume
        // change, and a muted source still plays on silently. Only the positional share fades with
        // distance: blend 0.25 with attenuation 0 leaves 0.75 of the volume.
        const float gain = (s.mute ? 0.0f : s.volume) * globalVolume * ((1 - blend) + blend * attenuation);
        const float p = blend * pan;
        // Panning only turns down the far ear and does not boost the near one. With gain 0.8 and p
        // 0.5, left gets 0.4 and right stays at 0.8.
        const float targetL = gain * std::min(1.0f, 1.0f - p);
        const float targetR = gain * std::min(1.0f, 1.0f + p);
        if (!s.gainPrimed) {
            s.gainL = targetL;
            s.gainR = targetR;
            s.gainPrimed = true;
        }

        float* mix = scratch.data();
        std::memset(mix, 0, sizeof(float) * std::size_t(frames) * kChannels);
        const double outRate = double(sampleRate);
        const double pitch = double(s.pitch);
        if (s.main.active && s.clip) {
            // The step converts rates and applies pitch together: a 44100 Hz clip at pitch 1 on a
            // 48000 Hz mixer advances 0.91875 clip frames per output frame.
            RenderVoice(s.main, *s.clip, pitch * s.clip->sampleRate() / outRate, s.loop, 1.0f, mix, frames);
        } else {
            s.main.active = false;
        }
        for (Voice& v : s.oneShots) {
            if (v.active) RenderVoice(v, *v.clip, pitch * v.clip->sampleRate() / outRate, false, v.volumeScale, mix, frames);
        }
        // The filter runs once over the sum of the source's voices and before the gains, so its
        // input does not depend on distance or pan. Settings are taken up here, once per block.
        if (s.lowPass) {
            s.lowPass->Configure(s.lowPassCutoff, s.lowPassQ, sampleRate);
            s.lowPass->Process(mix, frames);
        }

        // Divided by the actual block length, which can be below kBlockFrames at the end of a
        // request, so the glide still finishes within the block.
        const float stepL = (targetL - s.gainL) / float(frames);
        const float stepR = (targetR - s.gainR) / float(frames);
        if (stepL == 0 && stepR == 0) {
            for (int i = 0; i < frames; ++i) {
                out[2 * i] += mix[2 * i] * targetL;
                out[2 * i + 1] += mix[2 * i + 1] * targetR;
            }
        } else {
            for (int i = 0; i < frames; ++i) {
                // Counting from 1 makes the last frame land on the target and the first already
                // leave the old gain: from 0 to 1 over 256 frames runs from 1/256 to 1.
                const float k = float(i + 1);
                out[2 * i] += mix[2 * i] * (s.gainL + stepL * k);
                out[2 * i + 1] += mix[2 * i + 1] * (s.gainR + stepR * k);
            }
        }
        s.gainL = targetL;
        s.gainR = targetR;
    });
}

AudioMixer::AudioMixer(int sampleRate) : m_state(std::make_unique<State>()) {
    // A rate of zero or less falls back to 48000, because mixing divides by the rate.
    m_state->sampleRate = sampleRate > 0 ? sampleRate : 48000;
}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
AudioMixer::~AudioMixer() = default;

int AudioMixer::sampleRate() const { return m_state->sampleRate; }

AudioSourceHandle AudioMixer::CreateSource(std::uint64_t owner) {
    std::lock_guard lock(m_state->mutex);
    Source s;
    s.owner = owner;
    return m_state->sources.Insert(std::move(s));
}

bool AudioMixer::DestroySource(AudioSourceHandle source) {
    AudioClipRef keep; // dropped after the lock, so a last reference never frees under it
    std::vector<Voice> oneShots;
    // Must stay below the two locals above: locals are destroyed in reverse order, so the lock is
    // released first and the clips after it.
    std::lock_guard lock(m_state->mutex);
    Source* s = m_state->Find(source);
    if (!s) return false;
    keep = std::move(s->clip);
    oneShots = std::move(s->oneShots);
    return m_state->sources.Erase(source);
}

bool AudioMixer::IsValid(AudioSourceHandle source) const {
    std::lock_guard lock(m_state->mutex);
    return m_state->Find(source) != nullptr;
}

// Small helpers so each setter and getter is one line over the locked source.
namespace {
// A template because State is private to AudioMixer and cannot be named by a free function. The
// callback runs with the non-recursive mutex held, so it must not call a public mixer method that
// locks.
template <class State, class H, class F>
void Edit(State& state, H h, F&& f) {
    std::lock_guard lock(state.mutex);
    if (auto* s = state.Find(h)) f(*s);
}
// The result is returned by value, so a clip reference read here keeps the clip alive after the
// lock is released.
template <class State, class H, class R, class F>
R Read(const State& state, H h, R fallback, F&& f) {
    std::lock_guard lock(state.mutex);
    if (const auto* s = state.Find(h)) return f(*s);
    return fallback;
}
} // namespace

void AudioMixer::SetClip(AudioSourceHandle source, AudioClipRef clip) {
    Edit(*m_state, source, [&](Source& s) {
        std::swap(s.clip, clip); // the old clip leaves with `clip`, outside the lock
        // Only the main voice is reset, since its position belongs to the old clip. One-shots
        // carry their own clip and play on.
        s.main.active = false;
        s.main.position = 0;
    });
}
AudioClipRef AudioMixer::GetClip(AudioSourceHandle source) const {
    return Read(*m_state, source, AudioClipRef{}, [](const Source& s) { return s.clip; });
}
void AudioMixer::SetLoop(AudioSourceHandle source, bool loop) {
    Edit(*m_state, source, [&](Source& s) { s.loop = loop; });
}
bool AudioMixer::GetLoop(AudioSourceHandle source) const {
    return Read(*m_state, source, false, [](const Source& s) { return s.loop; });
}
void AudioMixer::SetVolume(AudioSourceHandle source, float volume) {
    // A value that is not finite becomes silence, as clamp would let NaN through into the mix.
    Edit(*m_state, source, [&](Source& s) { s.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; });
}
float AudioMixer::GetVolume(AudioSourceHandle source) const {
    return Read(*m_state, source, 0.0f, [](const Source& s) { return s.volume; });
}
void AudioMixer::SetMute(AudioSourceHandle source, bool mute) {
    Edit(*m_state, source, [&](Source& s) { s.mute = mute; });
}
bool AudioMixer::GetMute(AudioSourceHandle source) const {
    return Read(*m_state, source, false, [](const Source& s) { return s.mute; });
}
void AudioMixer::SetPitch(AudioSourceHandle source, float pitch) {
    // Pitch 0 freezes the voice: its position stops moving, so it does not reach its end and still
    // counts as playing.
    Edit(*m_state, source, [&](Source& s) { s.pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 8.0f) : 1.0f; });
}
float AudioMixer::GetPitch(AudioSourceHandle source) const {
    return Read(*m_state, source, 1.0f, [](const Source& s) { return s.pitch; });
}

void AudioMixer::Play(AudioSourceHandle source) {
    Edit(*m_state, source, [&](Source& s) { m_state->StartMain(s, 0); });
}
void AudioMixer::PlayDelayed(AudioSourceHandle source, double seconds) {
    // Half a second at 48000 Hz is 24000 frames. Zero, negative or non-finite input starts with
    // the next mixed block.
    const double frames = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds * m_state->sampleRate) : 0;
    Edit(*m_state, source, [&](Source& s) { m_state->StartMain(s, std::int64_t(frames)); });
}
void AudioMixer::PlayOneShot(AudioSourceHandle source, AudioClipRef clip, float volumeScale) {
    if (!clip) return;
    std::vector<Voice> finished;
    Edit(*m_state, source, [&](Source& s) {
        // Must be checked before the new voice is added, which would itself make the source look
        // active and leave old gains in use.
        if (!s.AnyVoiceActive()) s.gainPrimed = false;
        for (Voice& v : s.oneShots) {
            if (!v.active) finished.push_back(std::move(v)); // their clips are released outside the lock
        }
        // Moving a voice out leaves its active flag false, so the emptied entries are still found
        // and erased here.
        s.PruneOneShots();
        Voice v;
        v.clip = std::move(clip);
        // There is no upper limit, so a scale of 2 doubles the one-shot; Mix clamps the final sum.
        // The pause flag is left alone, so on a paused source the one-shot waits for UnPause or
        // Play.
        v.volumeScale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
        v.active = true;
        s.oneShots.push_back(std::move(v));
    });
}
void AudioMixer::Stop(AudioSourceHandle source) {
    std::vector<Voice> dropped;
    Edit(*m_state, source, [&](Source& s) {
        s.main.active = false;
        s.main.position = 0;
        s.paused = false;
        // The clips leave with the local vector, which is destroyed after Edit has unlocked.
        dropped = std::move(s.oneShots);
        s.oneShots.clear();
    });
}
void AudioMixer::Pause(AudioSourceHandle source) {
    Edit(*m_state, source, [&](Source& s) {
        // One flag holds the main voice and the one-shots together. An idle source is not marked,
        // or a later one-shot would be held back by it.
        if (s.AnyVoiceActive()) s.paused = true;
    });
}
void AudioMixer::UnPause(AudioSourceHandle source) {
    Edit(*m_state, source, [&](Source& s) { s.paused = false; });
}
bool AudioMixer::IsPlaying(AudioSourceHandle source) const {
    return Read(*m_state, source, false, [](const Source& s) { return !s.paused && s.AnyVoiceActive(); });
}
bool AudioMixer::IsPaused(AudioSourceHandle source) const {
    return Read(*m_state, source, false, [](const Source& s) { return s.paused; });
}
double AudioMixer::GetTime(AudioSourceHandle source) const {
    return Read(*m_state, source, 0.0, [](const Source& s) {
        // This is clip time, not elapsed time: 22050 frames into a 44100 Hz clip is 0.5 seconds,
        // and at pitch 2 it advances twice as fast.
        if (!s.main.active || !s.clip || s.main.delayFrames > 0) return 0.0;
        return s.main.position / double(s.clip->sampleRate());
    });
}

void AudioMixer::SetSpatialBlend(AudioSourceHandle source, float blend) {
    Edit(*m_state, source, [&](Source& s) { s.spatialBlend = std::isfinite(blend) ? std::clamp(blend, 0.0f, 1.0f) : 0.0f; });
}
float AudioMixer::GetSpatialBlend(AudioSourceHandle source) const {
    return Read(*m_state, source, 0.0f, [](const Source& s) { return s.spatialBlend; });
}
void AudioMixer::SetMinDistance(AudioSourceHandle source, float distance) {
    // Not checked against the maximum distance, so the two may be set in either order; MixBlock
    // copes with a minimum above the maximum.
    Edit(*m_state, source, [&](Source& s) { s.minDistance = std::isfinite(distance) ? std::max(0.0f, distance) : 1.0f; });
}
float AudioMixer::GetMinDistance(AudioSourceHandle source) const {
    return Read(*m_state, source, 0.0f, [](const Source& s) { return s.minDistance; });
}
void AudioMixer::SetMaxDistance(AudioSourceHandle source, float distance) {
    Edit(*m_state, source, [&](Source& s) { s.maxDistance = std::isfinite(distance) ? std::max(0.0f, distance) : 500.0f; });
}
float AudioMixer::GetMaxDistance(AudioSourceHandle source) const {
    return Read(*m_state, source, 0.0f, [](const Source& s) { return s.maxDistance; });
}
void AudioMixer::SetSpread(AudioSourceHandle source, float degrees) {
    Edit(*m_state, source, [&](Source& s) { s.spread = std::isfinite(degrees) ? std::clamp(degrees, 0.0f, 360.0f) : 0.0f; });
}
float AudioMixer::GetSpread(AudioSourceHandle source) const {
    return Read(*m_state, source, 0.0f, [](const Source& s) { return s.spread; });
}
void AudioMixer::SetPosition(AudioSourceHandle source, Vector3 position) {
    // Stored as given, even when not finite; MixBlock silences the positional share in that case.
    Edit(*m_state, source, [&](Source& s) { s.position = position; });
}
Vector3 AudioMixer::GetPosition(AudioSourceHandle source) const {
    return Read(*m_state, source, Vector3{}, [](const Source& s) { return s.position; });
}

void AudioMixer::AddLowPass(AudioSourceHandle source) {
    Edit(*m_state, source, [&](Source& s) {
        // Adding again keeps the running filter and its settings. Only a fresh filter starts from
        // the defaults, whatever an earlier one was set to.
        if (s.lowPass) return;
        s.lowPass.emplace();
        s.lowPassCutoff = LowPassFilter::kDefaultCutoff;
        s.lowPassQ = LowPassFilter::kDefaultResonance;
    });
}
void AudioMixer::RemoveLowPass(AudioSourceHandle source) {
    Edit(*m_state, source, [&](Source& s) { s.lowPass.reset(); });
}
bool AudioMixer::HasLowPass(AudioSourceHandle source) const {
    return Read(*m_state, source, false, [](const Source& s) { return s.lowPass.has_value(); });
}
void AudioMixer::SetLowPassCutoff(AudioSourceHandle source, float hertz) {
    // A bad value keeps the last good cut-off, and without a filter the value is dropped, so
    // AddLowPass has to come first.
    if (!std::isfinite(hertz)) return;
    Edit(*m_state, source, [&](Source& s) {
        if (s.lowPass) s.lowPassCutoff = std::clamp(hertz, 10.0f, 22000.0f);
    });
}
float AudioMixer::GetLowPassCutoff(AudioSourceHandle source) const {
    return Read(*m_state, source, 0.0f, [](const Source& s) { return s.lowPass ? s.lowPassCutoff : 0.0f; });
}
void AudioMixer::SetLowPassResonance(AudioSourceHandle source, float q) {
    if (!std::isfinite(q)) return;
    Edit(*m_state, source, [&](Source& s) {
        if (s.lowPass) s.lowPassQ = std::clamp(q, 0.1f, 10.0f);
    });
}
float AudioMixer::GetLowPassResonance(AudioSourceHandle source) const {
    return Read(*m_state, source, 0.0f, [](const Source& s) { return s.lowPass ? s.lowPassQ : 0.0f; });
}

AudioListenerHandle AudioMixer::CreateListener() {
    std::lock_guard lock(m_state->mutex);
    Listener l;
    // Serials start at 1 and only go up, so a new listener outranks those enabled before it.
    l.enabledSerial = m_state->nextEnableSerial++;
    m_state->warnedNoListener = false;
    return m_state->listeners.Insert(l);
}
bool AudioMixer::DestroyListener(AudioListenerHandle listener) {
    std::lock_guard lock(m_state->mutex);
    // If the active listener goes, the next block picks the most recently enabled one that
    // remains.
    return m_state->listeners.Erase(listener);
}
void AudioMixer::SetListenerEnabled(AudioListenerHandle listener, bool enabled) {
    std::lock_guard lock(m_state->mutex);
    Listener* l = m_state->listeners.Get(listener);
    // Enabling a listener that is already enabled does not renew its serial, so it cannot take
    // over from a newer one. It has to be disabled first.
    if (!l || l->enabled == enabled) return;
    l->enabled = enabled;
    if (enabled) {
        l->enabledSerial = m_state->nextEnableSerial++;
        m_state->warnedNoListener = false; // a later loss of every listener warns again
    }
}
bool AudioMixer::IsListenerEnabled(AudioListenerHandle listener) const {
    std::lock_guard lock(m_state->mutex);
    const Listener* l = m_state->listeners.Get(listener);
    return l && l->enabled;
}
void AudioMixer::SetListenerPosition(AudioListenerHandle listener, Vector3 position) {
    std::lock_guard lock(m_state->mutex);
    if (Listener* l = m_state->listeners.Get(listener)) l->position = position;
}
void AudioMixer::SetListenerRotation(AudioListenerHandle listener, Quaternion rotation) {
    std::lock_guard lock(m_state->mutex);
    if (Listener* l = m_state->listeners.Get(listener)) l->rotation = rotation;
}
AudioListenerHandle AudioMixer::activeListener() const {
    std::lock_guard lock(m_state->mutex);
    AudioListenerHandle best;
    // Zero lies below every serial handed out, so any enabled listener beats it, and with none the
    // handle stays empty.
    std::uint64_t serial = 0;
    m_state->listeners.ForEach([&](AudioListenerHandle h, const Listener& l) {
        if (l.enabled && l.enabledSerial > serial) {
            best = h;
            serial = l.enabledSerial;
        }
    });
    return best;
}

void AudioMixer::SetGlobalVolume(float volume) {
    std::lock_guard lock(m_state->mutex);
    m_state->globalVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}
float AudioMixer::globalVolume() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->globalVolume;
}

std::size_t AudioMixer::sourceCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->sources.size();
}
std::size_t AudioMixer::listenerCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->listeners.size();
}

std::vector<AudioSourceInfo> AudioMixer::sources() const {
    // Names and flags are copied under one lock, so the list shows a single moment and stays
    // usable afterwards. Mixing waits meanwhile.
    std::lock_guard lock(m_state->mutex);
    std::vector<AudioSourceInfo> list;
    list.reserve(m_state->sources.size());
    const_cast<SlotMap<AudioSourceTag, Source>&>(m_state->sources).ForEach([&](AudioSourceHandle h, const Source& s) {
        AudioSourceInfo info;
        info.handle = h;
        info.owner = s.owner;
        info.hasClip = s.clip != nullptr;
        if (s.clip) info.clipName = s.clip->name();
        info.isPlaying = !s.paused && s.AnyVoiceActive();
        info.isPaused = s.paused;
        list.push_back(std::move(info));
    });
    return list;
}

void AudioMixer::Mix(float* out, int frames) {
    std::lock_guard lock(m_state->mutex);
    // A request for 600 frames is rendered as 256, 256 and 88. The lock is held for the whole
    // request, so a control call takes effect before or after it, not in the middle.
    for (int done = 0; done < frames;) {
        const int n = std::min(kBlockFrames, frames - done);
        float* block = out + std::size_t(done) * kChannels;
        std::memset(block, 0, sizeof(float) * std::size_t(n) * kChannels);
        m_state->MixBlock(block, n);
        // Clamped after the sources are summed, since several loud ones together can exceed the
        // -1..1 range.
        for (int i = 0; i < n * kChannels; ++i) block[i] = std::clamp(block[i], -1.0f, 1.0f);
        done += n;
    }
}

void AudioMixer::ReportWarnings() {
    // Reading and clearing in one step keeps a flag raised by a concurrent mix for the next call.
    // The usual case returns without taking the lock.
    if (!m_state->heardWithoutListener.exchange(false, std::memory_order_relaxed)) return;
    bool warn = false;
    {
        std::lock_guard lock(m_state->mutex);
        // The flag may be raised again by every block, but the warning is due only once until a
        // listener is created or enabled. Logging waits until the lock is released, so it does not
        // hold up mixing.
        warn = !m_state->warnedNoListener;
        m_state->warnedNoListener = true;
    }
    if (warn) LogWarning("Audio: no audio listener is enabled; positional sounds are silent until one is");
}

} // namespace engine
