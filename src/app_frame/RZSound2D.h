#pragma once
// The game's one sound manager, on the application object: one looping music track on its own
// source and any number of effects on reusable channels (two pool channels never destroyed, others
// culled once a second), per-key bookkeeping of the last effect and clip choice, the audio listener,
// and three mute flags kept in the stored preferences. The static operations act on the live
// instance and do nothing (answering -1, false or null) without one. Main thread only; fades are
// tweens.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app_frame/BridgeEvent.h"
#include "app_frame/SoundBaseInfo.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/MessageRegistry.h"

namespace engine {
class AudioSource;
class AudioListener;
class GameObject;
} // namespace engine

class RZSound2D : public engine::Component {
public:
    static constexpr int EFFECT_SOURCE_POOL_SIZE = 2;
    static constexpr float EFFECT_MIN_PLAY_TIME = 0.1f;

    struct PlayingEffectInfo {
        PlayingEffectInfo() = default;
        PlayingEffectInfo(engine::AudioSource* source, float startTime, bool isInPool, int effectId);
        engine::ComponentHandle<engine::AudioSource> Source;
        float StartTime = 0;
        bool IsInPool = false;
        int KeyEffectId = 0;
        bool IsPause = false;
        SoundBaseInfo SoundInfo;
    };

    static inline std::string audioClipPathPrefix = "Audio/";
    static inline bool isLoadFromResources = false;

    // --- Effects --------------------------------------------------------------------------------
    static int PlaySoundEffect(const SoundBaseInfo& st) { return PlaySoundEffect(st, false, -1); }
    static int PlaySoundEffect(const SoundBaseInfo& st, int index) { return PlaySoundEffect(st, false, index); }
    static int PlaySoundEffect(const SoundBaseInfo& st, bool bOneShot, int index);
    static void PlaySoundEffectOneShot(const SoundBaseInfo& st) { PlaySoundEffect(st, true, -1); }
    static int PlayEffect(const std::string& audioClip, const SoundBaseInfo* st = nullptr);
    static int PlayEffect(const engine::AudioClipRef& clip, const SoundBaseInfo* st = nullptr);
    static void PlayEffectOneShot(const std::string& audioClip, const SoundBaseInfo* st = nullptr);
    static void PlayEffectOneShot(const engine::AudioClipRef& clip, const SoundBaseInfo* st = nullptr);
    static bool IsPlaySoundEffect(const std::string& soundKey);
    static bool IsPlaySoundEffect(int soundId) { return IsPlaying(soundId); }
    static bool IsPlaying(int effectId);
    static void StopSoundEffect(const std::string& soundKey);
    static void StopSoundEffect(int soundId) { StopEffect(soundId, true); }
    static void StopEffect(int effectId, bool IsImmediate);
    static void StopAllEffect(bool isImmediate);
    static void PauseEffect(const std::string& soundKey);
    static void PauseEffect(int effectId);
    static void ResumeEffect(const std::string& soundKey);
    static void ResumeEffect(int effectId);
    // The channel of the key's last effect / of an id; null when gone. Valid until the next play or stop.
    static PlayingEffectInfo* GetAudioInfo(const std::string& soundKey);
    static PlayingEffectInfo* FindEffect(int effectId);
    static void PlaySoundEffect3D(engine::GameObject* go, const SoundBaseInfo& st, float minDis, float maxDis,
                                  int audioSourceIndex);
    static void StopSoundEffect3D(engine::GameObject* go, int audioSourceIndex);

    // --- Background music -------------------------------------------------------------------------
    static void PlayBackground(const SoundBaseInfo& st);
    static void PlayBackgroundMusic(const std::string& audioClip, const SoundBaseInfo& st);
    static void PlayBackgroundMusic(const engine::AudioClipRef& clip, const SoundBaseInfo& st);
    static void PlayBackgroundMusic();
    static void StopBackgroundMusic();
    static void PauseBackgroundMusic();
    static void ResumeBackgroundMusic();
    static void SetBackgroundMusicVolume(float volume);
    static void SetBackgroundFade(bool isUseVolume, float volume, float frequency);
    static void RemoveBackgroundFade();
    static const std::string& LastPlayingBgMusicName();

    // --- Mute and listener ------------------------------------------------------------------------
    static bool Mute();
    static void SetMute(bool mute);
    static bool MuteBackground();
    static void SetMuteBackground(bool mute);
    static bool MuteSoundEffect();
    static void SetMuteSoundEffect(bool mute);
    static BridgeEvent<bool>& OnMuteCallback();
    static void RemoveAudioListener();
    static void CreateAudioListener();

    // --- Utilities --------------------------------------------------------------------------------
    static engine::AudioClipRef LoadAudioClip(const std::string& audioClipName);
    static std::function<float(float)> GetEase(int id);
    // The curves of a record's fade in and fade out ids.
    static std::function<float(float)> GetFadeInEaseCurve(const SoundBaseInfo& st) { return GetEase(st.FadeInCurveId); }
    static std::function<float(float)> GetFadeOutEaseCurve(const SoundBaseInfo& st) { return GetEase(st.FadeOutCurveId); }
    static SoundBaseInfo CheckOrSetDefault(const SoundBaseInfo* st);

    static RZSound2D* Instance();
    engine::AudioSource* BackgroundSource() const;
    std::size_t ChannelCount() const { return m_allEffectDict.size(); }
    // Forgets the class-wide bookkeeping (keys, clip order, language folder, cached flags).
    static void ResetForTests();

    static void DeclareMessages(engine::MessageTable<RZSound2D>& t);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int PlayNewEffect(const engine::AudioClipRef& clip, const SoundBaseInfo& st);
    void DoStopEffect(int effectId, bool isImmediate);
    void ImmediateStop(int effectId);
    PlayingEffectInfo* QueryEffect(int effectId);
    void CheckEffectAudioSource();

    engine::ComponentHandle<engine::AudioListener> m_audioListener;
    engine::ComponentHandle<engine::AudioSource> m_bgAudioSource;
    int m_lastEffectId = 1024;
    std::map<int, PlayingEffectInfo> m_allEffectDict;
    float currentVolume = 0;
    std::optional<float> m_savedVolume;
    bool m_inert = false;
};

class RZUtils {
public:
    // 0 .. count - 1, from the engine's shared random generator.
    static int RandomInt(int count);
};
