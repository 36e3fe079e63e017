#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"

namespace engine {

// A sound player on a scene object; an object may carry several (the game addresses them by index
// through GetComponents). New sources are flat (spatial blend 0), volume 1, pitch 1 and play their
// clip when enabled while `playOnAwake` is on, as the engine the game was written for does; code
// that adds sources for later turns it off. Disabling the component or its object stops it; destroying
// it frees the mixer's source. Positional sound uses linear roll-off between min and max distance.
// Templates may set the fields below (the clip by resource path). Every operation is main-thread and
// safe inside updates, tasks and tween callbacks.
class AudioSource : public Component {
public:
    static const FieldTable& Fields();

    const AudioClipRef& clip() const { return m_clip; }
    // Replacing the clip (or clearing it with none) stops what was playing. Shares the clip.
    void SetClip(AudioClipRef clip);
    bool loop() const { return m_loop; }
    void SetLoop(bool loop);
    float volume() const { return m_volume; }
    void SetVolume(float volume); // 0..1
    bool mute() const { return m_mute; }
    void SetMute(bool mute);
    float pitch() const { return m_pitch; }
    void SetPitch(float pitch); // 0..8
    bool playOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool play) { m_playOnAwake = play; }

    float spatialBlend() const { return m_spatialBlend; }
    void SetSpatialBlend(float blend); // 0 flat .. 1 positional
    float minDistance() const { return m_minDistance; }
    void SetMinDistance(float distance);
    float maxDistance() const { return m_maxDistance; }
    void SetMaxDistance(float distance);
    float spread() const { return m_spread; }
    void SetSpread(float degrees);

    // Nothing plays on a disabled source or an inactive object: a warning, as with the engine the game knows.
    void Play();
    void PlayDelayed(float seconds);
    void PlayOneShot(AudioClipRef clip, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();
    // False while paused, once the clip has ended, and while the component is disabled.
    bool isPlaying() const;
    float time() const; // seconds into the clip

    // The mixer's source behind this component (none before Awake and after destroy).
    AudioSourceHandle mixerHandle() const { return m_handle; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioModule;
    AudioMixer* mixer() const;
    bool Ensure();

    AudioSourceHandle m_handle;
    AudioClipRef m_clip;
    bool m_loop = false;
    float m_volume = 1.0f;
    bool m_mute = false;
    float m_pitch = 1.0f;
    bool m_playOnAwake = true;
    float m_spatialBlend = 0.0f;
    float m_minDistance = 1.0f;
    float m_maxDistance = 500.0f;
    float m_spread = 0.0f;
};

} // namespace engine
