#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

AudioMixer* AudioSource::Mixer() const {
    // Finds, never makes, the module: reads and stops must not bring sound up (during shutdown, say).
    Engine* engine = Engine::TryCurrent();
    AudioModule* module = engine ? engine->FindModule<AudioModule>() : nullptr;
    return module ? &module->mixer() : nullptr;
}

AudioSourceHandle AudioSource::Ensure() {
    if (!m_handle && !IsDestroyed()) {
        if (Engine* engine = Engine::TryCurrent()) {
            AudioModule& module = engine->Module<AudioModule>();
            m_handle = module.mixer().CreateSource(gameObject() ? gameObject()->Id().Pack() : 0);
            module.mixer().SetClip(m_handle, m_clip);
            module.Register(this);
        }
    }
    return m_handle;
}

void AudioSource::Awake() { Ensure(); }

void AudioSource::OnEnable() {
    if (m_playOnAwake && m_clip) Play();
}

void AudioSource::OnDisable() {
    if (AudioMixer* m = Mixer()) m->Stop(m_handle);
}

void AudioSource::OnDestroy() {
    if (AudioMixer* m = Mixer()) m->DestroySource(m_handle);
    m_handle = {};
}

void AudioSource::SetClip(AudioClipRef clip) {
    m_clip = std::move(clip);
    if (Ensure()) Mixer()->SetClip(m_handle, m_clip);
}

// Settings go straight to the mixer's source, made on first use so they may be set before Awake.
bool AudioSource::loop() const { return Mixer() && Mixer()->GetLoop(m_handle); }
void AudioSource::SetLoop(bool loop) { if (Ensure()) Mixer()->SetLoop(m_handle, loop); }
float AudioSource::volume() const { return Mixer() && m_handle ? Mixer()->GetVolume(m_handle) : 1.0f; }
void AudioSource::SetVolume(float volume) { if (Ensure()) Mixer()->SetVolume(m_handle, volume); }
bool AudioSource::mute() const { return Mixer() && Mixer()->GetMute(m_handle); }
void AudioSource::SetMute(bool mute) { if (Ensure()) Mixer()->SetMute(m_handle, mute); }
float AudioSource::pitch() const { return Mixer() && m_handle ? Mixer()->GetPitch(m_handle) : 1.0f; }
void AudioSource::SetPitch(float pitch) { if (Ensure()) Mixer()->SetPitch(m_handle, pitch); }
float AudioSource::spatialBlend() const { return Mixer() ? Mixer()->GetSpatialBlend(m_handle) : 0.0f; }
void AudioSource::SetSpatialBlend(float blend) { if (Ensure()) Mixer()->SetSpatialBlend(m_handle, blend); }
float AudioSource::minDistance() const { return Mixer() && m_handle ? Mixer()->GetMinDistance(m_handle) : 1.0f; }
void AudioSource::SetMinDistance(float d) { if (Ensure()) Mixer()->SetMinDistance(m_handle, d); }
float AudioSource::maxDistance() const { return Mixer() && m_handle ? Mixer()->GetMaxDistance(m_handle) : 500.0f; }
void AudioSource::SetMaxDistance(float d) { if (Ensure()) Mixer()->SetMaxDistance(m_handle, d); }
float AudioSource::spread() const { return Mixer() ? Mixer()->GetSpread(m_handle) : 0.0f; }
void AudioSource::SetSpread(float degrees) { if (Ensure()) Mixer()->SetSpread(m_handle, degrees); }

namespace {
bool CanPlay(const AudioSource& s) {
    if (s.isActiveAndEnabled()) return true;
    LogWarning("Audio: cannot play a disabled audio source on '" + (s.gameObject() ? s.gameObject()->GetPath() : "?") + "'");
    return false;
}
} // namespace

void AudioSource::Play() {
    if (!CanPlay(*this)) return;
    if (Ensure()) Mixer()->Play(m_handle);
}
void AudioSource::PlayDelayed(float seconds) {
    if (!CanPlay(*this)) return;
    if (Ensure()) Mixer()->PlayDelayed(m_handle, seconds);
}
void AudioSource::PlayOneShot(AudioClipRef clip, float volumeScale) {
    if (!CanPlay(*this)) return;
    if (Ensure()) Mixer()->PlayOneShot(m_handle, std::move(clip), volumeScale);
}
void AudioSource::Stop() { if (AudioMixer* m = Mixer()) m->Stop(m_handle); }
void AudioSource::Pause() { if (AudioMixer* m = Mixer()) m->Pause(m_handle); }
void AudioSource::UnPause() { if (AudioMixer* m = Mixer()) m->UnPause(m_handle); }
bool AudioSource::isPlaying() const { return isActiveAndEnabled() && Mixer() && Mixer()->IsPlaying(m_handle); }
float AudioSource::time() const { return Mixer() ? float(Mixer()->GetTime(m_handle)) : 0.0f; }

} // namespace engine
