/*
 * Keeps a sound player's settings in its own fields and mirrors them into a source owned by the
 * mixer. Setters store a cleaned value, then call Ensure, which makes the mixer source on first
 * need and passes on the stored settings. Play calls also need an active, enabled component.
 * Stops, pauses and reads use mixer() alone, so they create nothing, and OnDestroy gives the mixer
 * source back.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/LinkFields.h"

#include <algorithm>
#include <cmath>

namespace engine {

const FieldTable& AudioSource::Fields() {
    // Built once, on the first call, and shared by all sources.
    static const FieldTable table = FieldTable::Of<AudioSource>()
                                        .Add("clip", &AudioSource::m_clip)
                                        .Add("loop", &AudioSource::m_loop)
                                        .Add("volume", &AudioSource::m_volume)
                                        .Add("mute", &AudioSource::m_mute)
                                        .Add("pitch", &AudioSource::m_pitch)
                                        .Add("playOnAwake", &AudioSource::m_playOnAwake)
                                        .Add("spatialBlend", &AudioSource::m_spatialBlend)
                                        .Add("minDistance", &AudioSource::m_minDistance)
                                        .Add("maxDistance", &AudioSource::m_maxDistance)
                                        .Add("spread", &AudioSource::m_spread);
    return table;
}

AudioMixer* AudioSource::mixer() const {
    // Finds, never makes, the module: reads and stops must not bring sound up (during shutdown, say).
    Engine* engine = Engine::TryCurrent();
    AudioModule* module = engine ? engine->FindModule<AudioModule>() : nullptr;
    return module ? &module->mixer() : nullptr;
}

// Makes the mixer's source on first need and hands it every setting made so far (templates set the
// fields before Awake; code may call setters on an object that has not woken yet).
bool AudioSource::Ensure() {
    // Makes repeated calls cheap and keeps one mixer source per component.
    if (m_handle) return true;
    // OnDestroy has emptied the handle, so without this check a late setter call would make a
    // second mixer source that no OnDestroy would free.
    if (isDestroyed()) return false;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return false;
    AudioModule& module = engine->Module<AudioModule>();
    AudioMixer& m = module.mixer();
    // The mixer source is tagged with the packed id of its object, or 0 when there is none.
    m_handle = m.CreateSource(gameObject() ? gameObject()->id().Pack() : 0);
    m.SetClip(m_handle, m_clip);
    m.SetLoop(m_handle, m_loop);
    m.SetVolume(m_handle, m_volume);
    m.SetMute(m_handle, m_mute);
    m.SetPitch(m_handle, m_pitch);
    m.SetSpatialBlend(m_handle, m_spatialBlend);
    m.SetMinDistance(m_handle, m_minDistance);
    m.SetMaxDistance(m_handle, m_maxDistance);
    m.SetSpread(m_handle, m_spread);
    // Sync places sources only after LateUpdate; setting the position here lets a sound started
    // earlier in the frame begin in the right place.
    if (transform()) m.SetPosition(m_handle, transform()->position());
    // Must follow CreateSource, because Register copies m_handle into its entry and Sync later
    // stops the sound through that copy.
    module.Register(this);
    return true;
}

// A failure here is not final: the next setter or play call runs Ensure again.
void AudioSource::Awake() { Ensure(); }

void AudioSource::OnEnable() {
    // Runs on every enable, not just the first, so switching the component off and on starts the
    // clip again.
    if (m_playOnAwake && m_clip) Play();
}

void AudioSource::OnDisable() {
    // Only stops the sound. The mixer source and its settings stay for the next enable.
    if (AudioMixer* m = mixer()) m->Stop(m_handle);
}

void AudioSource::OnDestroy() {
    if (AudioMixer* m = mixer()) m->DestroySource(m_handle);
    // An empty handle makes Sync pass over this component.
    m_handle = {};
}

namespace {
// std::clamp lets NaN through, so setters replace non-finite values first. Infinity takes the
// fallback too: an infinite volume becomes 0, not 1.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
} // namespace

void AudioSource::SetClip(AudioClipRef clip) {
    m_clip = std::move(clip);
    // Passes the member, since the parameter has just been moved from.
    if (Ensure()) mixer()->SetClip(m_handle, m_clip);
}
void AudioSource::SetLoop(bool loop) {
    m_loop = loop;
    if (Ensure()) mixer()->SetLoop(m_handle, loop);
}
void AudioSource::SetVolume(float volume) {
    m_volume = std::clamp(Finite(volume, 0.0f), 0.0f, 1.0f);
    if (Ensure()) mixer()->SetVolume(m_handle, m_volume);
}
void AudioSource::SetMute(bool mute) {
    m_mute = mute;
    if (Ensure()) mixer()->SetMute(m_handle, mute);
}
void AudioSource::SetPitch(float pitch) {
    // For example, 12 becomes 8, -1 becomes 0 and NaN becomes the normal pitch of 1.
    m_pitch = std::clamp(Finite(pitch, 1.0f), 0.0f, 8.0f);
    if (Ensure()) mixer()->SetPitch(m_handle, m_pitch);
}
void AudioSource::SetSpatialBlend(float blend) {
    m_spatialBlend = std::clamp(Finite(blend, 0.0f), 0.0f, 1.0f);
    if (Ensure()) mixer()->SetSpatialBlend(m_handle, m_spatialBlend);
}
void AudioSource::SetMinDistance(float distance) {
    m_minDistance = std::max(0.0f, Finite(distance, 1.0f));
    if (Ensure()) mixer()->SetMinDistance(m_handle, m_minDistance);
}
void AudioSource::SetMaxDistance(float distance) {
    // Infinity does not mean unlimited range here: it becomes 500, the same as the field's
    // default.
    m_maxDistance = std::max(0.0f, Finite(distance, 500.0f));
    if (Ensure()) mixer()->SetMaxDistance(m_handle, m_maxDistance);
}
void AudioSource::SetSpread(float degrees) {
    m_spread = std::clamp(Finite(degrees, 0.0f), 0.0f, 360.0f);
    if (Ensure()) mixer()->SetSpread(m_handle, m_spread);
}

namespace {
// Checked before Ensure in the play methods, so a refused call makes no mixer source. The warning
// names the object's path to help find it in the scene.
bool CanPlay(const AudioSource& s) {
    if (s.isActiveAndEnabled()) return true;
    LogWarning("Audio: cannot play a disabled audio source on '" + (s.gameObject() ? s.gameObject()->path() : "?") + "'");
    return false;
}
} // namespace

void AudioSource::Play() {
    if (CanPlay(*this) && Ensure()) mixer()->Play(m_handle);
}
void AudioSource::PlayDelayed(float seconds) {
    if (CanPlay(*this) && Ensure()) mixer()->PlayDelayed(m_handle, seconds);
}
void AudioSource::PlayOneShot(AudioClipRef clip, float volumeScale) {
    if (CanPlay(*this) && Ensure()) mixer()->PlayOneShot(m_handle, std::move(clip), volumeScale);
}
void AudioSource::Stop() {
    if (AudioMixer* m = mixer()) m->Stop(m_handle);
}
void AudioSource::Pause() {
    if (AudioMixer* m = mixer()) m->Pause(m_handle);
}
void AudioSource::UnPause() {
    if (AudioMixer* m = mixer()) m->UnPause(m_handle);
}
bool AudioSource::isPlaying() const {
    AudioMixer* m = mixer();
    // The component's own state is checked before the mixer is asked, so a disabled source reports
    // false whatever the mixer holds.
    return m && isActiveAndEnabled() && m->IsPlaying(m_handle);
}
float AudioSource::time() const {
    AudioMixer* m = mixer();
    // Without an engine or audio module the time reads as 0.
    return m ? float(m->GetTime(m_handle)) : 0.0f;
}

} // namespace engine
