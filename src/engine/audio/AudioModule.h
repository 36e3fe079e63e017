#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/ObjectHandle.h"

#include <memory>
#include <vector>

namespace engine {

class Engine;
class AudioSource;
class AudioListener;
class SilentAudioBackend;

// The engine's sound: one mixer and the backend that plays it, owned by the engine
// (`engine.Module<AudioModule>()`). It starts on the silent clock, so headless runs and tests hear
// nothing but keep exact time; a windowed host calls OpenDevice once at start-up.
//
// After the late updates of every frame it hands the mixer the world places of listeners and sources
// (so positional sound follows the objects, cut-offs follow their tweens) and advances the backend by
// the frame's unscaled delta: sound does not slow down with the game's time scale.
class AudioModule {
public:
    explicit AudioModule(Engine& engine);
    ~AudioModule();

    AudioMixer& mixer() { return m_mixer; }
    // The silent clock while it runs (tests read mixed output through it), else none.
    SilentAudioBackend* silentBackend();
    // Switches to the SDL sound device; a device that does not open logs and stays silent but timed.
    void OpenDevice();

private:
    friend class AudioSource;
    friend class AudioListener;
    void Register(AudioSource* source);
    void Register(AudioListener* listener);
    void Sync();

    Engine& m_engine;
    AudioMixer m_mixer;
    std::unique_ptr<AudioBackend> m_backend;
    struct SourceEntry {
        ComponentHandle<AudioSource> component;
        AudioSourceHandle source;
    };
    std::vector<SourceEntry> m_sources;
    struct ListenerEntry {
        ComponentHandle<AudioListener> component;
        AudioListenerHandle listener;
    };
    std::vector<ListenerEntry> m_listeners;
};

} // namespace engine
