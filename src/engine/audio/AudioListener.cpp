/*
 * Ties a scene component to a listener inside the mixer. The first enable creates and registers
 * the mixer listener, later enables and disables only switch it, and destruction removes it. The
 * handle is the only link between the two.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioModule.h"
#include "engine/scene/Engine.h"

namespace engine {

float AudioListener::volume() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->Module<AudioModule>().mixer().globalVolume() : 1.0f;
}

void AudioListener::SetVolume(float volume) {
    if (Engine* engine = Engine::TryCurrent()) engine->Module<AudioModule>().mixer().SetGlobalVolume(volume);
}

void AudioListener::OnEnable() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    AudioModule& module = engine->Module<AudioModule>();
    // A disabled listener keeps its handle, so creation and registration run once and not at each
    // enable.
    if (!m_handle) {
        m_handle = module.mixer().CreateListener(); // enabled, and now the newest
        module.Register(this);
    } else {
        module.mixer().SetListenerEnabled(m_handle, true);
    }
    // Heard from where it stands right away, not only after this frame's late update.
    module.mixer().SetListenerPosition(m_handle, transform()->position());
    module.mixer().SetListenerRotation(m_handle, transform()->rotation());
}

namespace {
// Asks FindModule, which may answer null, so disabling or destroying during teardown does nothing
// when the engine or module is absent.
AudioMixer* ExistingMixer() {
    Engine* engine = Engine::TryCurrent();
    AudioModule* module = engine ? engine->FindModule<AudioModule>() : nullptr;
    return module ? &module->mixer() : nullptr;
}
} // namespace

void AudioListener::OnDisable() {
    if (AudioMixer* m = ExistingMixer()) m->SetListenerEnabled(m_handle, false);
}

void AudioListener::OnDestroy() {
    if (AudioMixer* m = ExistingMixer()) m->DestroyListener(m_handle);
    m_handle = {};
}

} // namespace engine
