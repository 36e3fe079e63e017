/*
 * Ties the audio components of a scene to one mixer and one backend. Components add themselves
 * through Register, which stores a component handle beside a copy of the mixer handle. After each
 * LateUpdate, Sync drops entries whose component is gone, copies positions, rotations and low-pass
 * settings into the mixer, and only then advances the backend.
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace engine {

AudioModule::AudioModule(Engine& engine) : m_engine(engine), m_backend(std::make_unique<SilentAudioBackend>(m_mixer)) {
    // After LateUpdate: objects have reached their places for the frame and tweens have set cut-offs.
    engine.AddStageHook(FrameStage::LateUpdate, [this] { Sync(); });
    engine.AddLiveCounter("audio sources", [this] { return m_mixer.sourceCount(); });
    engine.AddLiveCounter("audio listeners", [this] { return m_mixer.listenerCount(); });
}

// Members die in reverse order of declaration, so the backend goes before the mixer it refers to.
AudioModule::~AudioModule() = default;

SilentAudioBackend* AudioModule::silentBackend() { return dynamic_cast<SilentAudioBackend*>(m_backend.get()); }

void AudioModule::OpenDevice() {
    // An SDL backend is kept even if its device did not open, so a second call does not retry.
    if (dynamic_cast<SdlAudioBackend*>(m_backend.get())) return;
    // The new backend runs on the same mixer, so existing sources carry over. Pointers taken
    // earlier from silentBackend() are no longer valid after this.
    m_backend = std::make_unique<SdlAudioBackend>(m_mixer);
}

void AudioModule::Register(AudioSource* source) { m_sources.push_back({ComponentHandle<AudioSource>(source), source->m_handle}); }
void AudioModule::Register(AudioListener* listener) {
    m_listeners.push_back({ComponentHandle<AudioListener>(listener), listener->m_handle});
}

void AudioModule::Sync() {
    // Destroyed this frame: deaf now, freed in the destroy flush (so another listener takes over at once).
    std::erase_if(m_listeners, [this](const ListenerEntry& e) {
        if (e.component.Get()) return false;
        m_mixer.SetListenerEnabled(e.listener, false);
        return true;
    });
    for (auto& e : m_listeners) {
        AudioListener* l = e.component.Get();
        if (!l->m_handle) continue;
        m_mixer.SetListenerPosition(l->m_handle, l->transform()->position());
        m_mixer.SetListenerRotation(l->m_handle, l->transform()->rotation());
    }
    // A source destroyed this frame goes quiet now; its mixer source is freed in the destroy flush.
    std::erase_if(m_sources, [this](const SourceEntry& e) {
        if (e.component.Get()) return false;
        // The component can no longer be asked for its handle, hence the copy in the entry.
        m_mixer.Stop(e.source);
        return true;
    });
    for (auto& e : m_sources) {
        AudioSource* s = e.component.Get();
        if (!s->m_handle) continue;
        m_mixer.SetPosition(s->m_handle, s->transform()->position());
        // Looked up every frame, so adding, removing or disabling a filter takes effect at the
        // next Sync. Sources on the same object share its filter.
        AudioLowPassFilter* filter = s->gameObject()->GetComponent<AudioLowPassFilter>();
        if (filter && filter->isActiveAndEnabled()) {
            m_mixer.AddLowPass(s->m_handle);
            m_mixer.SetLowPassCutoff(s->m_handle, filter->cutoffFrequency());
            m_mixer.SetLowPassResonance(s->m_handle, filter->lowpassResonanceQ());
        } else if (m_mixer.HasLowPass(s->m_handle)) {
            m_mixer.RemoveLowPass(s->m_handle);
        }
    }
    // Microseconds become seconds: 20000 gives 0.02. This comes last so that the silent clock
    // mixes with this frame's positions.
    m_backend->Advance(double(m_engine.unscaledDeltaUs()) / 1e6);
}

} // namespace engine
