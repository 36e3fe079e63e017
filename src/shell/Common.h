#pragma once
// Sounds by key for all game code: a key ("Common:010", "BGM:001") names a row of the sound table, which
// becomes the sound manager's record. Also positional sounds on any object's audio sources (reused by
// index), volume fades by clip name, templates placed at a position, child lookups and the reward-video
// question. A global class: where `using namespace AssetBundlePacker` is in force, the content library's
// own Common is meant. Main thread only.
#include <string>

#include "app_frame/SoundBaseInfo.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "foundation/RunaHelper.h"

namespace engine {
class AudioSource;
class GameObject;
} // namespace engine
class SoundTemplate;

class Common {
public:
    using GameObject = engine::GameObject;

    static inline bool sIsGetFreeType1 = true;
    // The test channel switch read by the character dressing code; it can be turned on in debug builds
    // only.
    static bool CHANNEL_TEST() { return s_channelTest; }
    static void SetChannelTest(bool on);

    // ---- sounds by key ----
    static void PlaySoundEffect(const std::string& soundKey);
    static void PlaySoundEffect(const std::string& soundKey, float volume, bool loop, float delay_play);
    static void PlayBackground(const std::string& soundKey);
    static void SetSoundEffectPitch(const std::string& soundKey, float pitch);
    static SoundBaseInfo ToSoundInfo(const SoundTemplate& st);

    // ---- positional sounds; index is the audio source's place among the object's sources ----
    static engine::AudioSource* PlaySoundEffect3D(GameObject* go, const std::string& soundKey, bool isloop, float minDis,
                                                  float maxDis, float volume, float delay, int audioSourceIndex);
    static engine::AudioSource* PlaySoundEffect3D(GameObject* go, const engine::AudioClipRef& clip, bool isloop,
                                                  float minDis, float maxDis, float volume, float delay,
                                                  int audioSourceIndex);
    static engine::AudioSource* PlaySoundEffect3D(GameObject* go, const std::string& soundKey, int audioSourceIndex);
    static void StopSoundEffect3D(GameObject* go, int audioSourceIndex);
    static bool IsPlayingSoundEffect3D(GameObject* go, int audioSourceIndex);
    static void FadeOutEffect3D(GameObject* go, float duration, int audioSourceIndex);
    static void SetSoundEffectPitch3D(GameObject* go, int audioSourceIndex, float pitch);

    // ---- fades; one fade per clip name ----
    static void FadeIn(engine::AudioSource* source, float duration, float toValue);
    static void FadeOut(engine::AudioSource* source, float duration, float toValue);
    static void FadeAction(engine::AudioSource* source, float duration, float startValue, float toValue);

    // ---- templates and lookup ----
    static GameObject* InstantiatePrefab(const std::string& path, engine::Vector3 position, GameObject* parent);
    static GameObject* InstantiatePrefab(const std::string& path, GameObject* parent);
    static GameObject* InstantiatePrefabObj(const std::string& path, engine::Vector3 position, GameObject* parent);
    static GameObject* FindGameObjectByName(GameObject* parent, const std::string& name);
    static GameObject* FindGameObjectByNameInAllChildren(GameObject* parent, const std::string& name) {
        return RunaHelper::FindGameObjectByNameInAllChildren(parent, name);
    }
    template <class T>
    static T* FindComponent(GameObject* go, const std::string& name) {
        GameObject* found = FindGameObjectByNameInAllChildren(go, name);
        return found ? found->GetComponent<T>() : nullptr;
    }

    // ---- reward videos and banners ----
    static bool IsGetFreeRewardVideoReady();
    static bool IsGetFreeRewardVideoReady(bool removeGetFreeByAdsRemoved, const std::string& getFreeLockKey);
    // No banner is ever shown.
    static engine::Vector2 GetAdsRealSize() { return {0, 0}; }
    static bool IsGetFreeType1() { return sIsGetFreeType1; }

private:
    static inline bool s_channelTest = false;
};
