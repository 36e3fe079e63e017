#pragma once
#include "engine/audio/AudioMixer.h"
#include "engine/scene/Component.h"

namespace engine {

// The ears of the scene: positional sound is heard from the most recently enabled listener that is
// still enabled, at its object's place and turn. With none, positional sound is silent and flat sound
// plays (the mixer warns once). Main thread; safe inside updates and callbacks.
class AudioListener : public Component {
public:
    // The one global volume over all sound, 0..1 (0 is the master mute). Works without a listener.
    static float volume();
    static void SetVolume(float volume);

    AudioListenerHandle mixerHandle() const { return m_handle; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioModule;
    AudioListenerHandle m_handle;
};

} // namespace engine
