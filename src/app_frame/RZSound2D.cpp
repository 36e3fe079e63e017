/*
 * Plays effects on a changing set of audio sources and music on one looping source, with volume
 * fades run as tweens. A keyed effect picks one of its clip names, passes the exclusion lists,
 * loads its clip and receives a numeric id; the key leads to its latest id and the id to the
 * playing channel. Finished channels are reused by the next effect, and a repeating check removes
 * surplus ones. Key maps, the music name and cached mute flags live outside the component and
 * outlast it. Effects and music need the instance registered in Awake; positional sounds play on
 * the caller's own object.
 */
#include "app_frame/RZSound2D.h"

#include <cmath>
#include <vector>

#include "content/ResourcesManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/Resources.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "foundation/SettingReader.h"
#include "foundation/SystemLanguage.h"

namespace {

struct Shared {
    engine::ComponentHandle<RZSound2D> instance;
    // Maps a sound key to the id of its latest play. Entries are not removed when a sound ends; a
    // stale id simply finds no playing channel.
    std::map<std::string, int> soundIds;
    // The alternative last chosen for each key, used by the play modes that depend on the previous
    // pick.
    std::map<std::string, int> soundOrderIds;
    std::optional<std::string> languagePath;
    std::string lastBgName;
    std::optional<SoundBaseInfo> lastBgInfo;
    // An empty flag means the preference has not been read yet.
    std::optional<bool> muteBackground;
    std::optional<bool> muteEffect;
};

Shared& S() {
    static Shared s;
    return s;
}

// Keeps empty parts: "a::b" gives "a", "" and "b", and an empty text gives one empty part. The
// result therefore has at least one element, which lets callers pick an index without checking.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

void StoreFlag(const char* key, bool value) {
    auto& prefs = engine::Prefs::Shared();
    prefs.SetInt(key, value ? 1 : 0);
    prefs.Save();
}

// A volume fade on a source; the fade ends at once when its time is zero.
engine::Tween FadeVolume(engine::AudioSource* source, float to, float seconds, int curveId, float delay = 0) {
    // The tween holds a handle, not the pointer, because the source may be destroyed during the
    // fade; reading then gives 0 and writing does nothing.
    engine::ComponentHandle<engine::AudioSource> handle(source);
    auto tween = engine::Tweens()
                     .To([handle] { auto* s = handle.Get(); return s ? s->volume() : 0.0f; },
                         [handle](float v) { if (auto* s = handle.Get()) s->SetVolume(v); }, to, std::max(0.0f, seconds))
                     .SetTarget(engine::TweenTargetOf(*source))
                     .SetEase(RZSound2D::GetEase(curveId));
    if (delay > 0) tween.SetDelay(delay);
    return tween;
}

} // namespace

RZSound2D::PlayingEffectInfo::PlayingEffectInfo(engine::AudioSource* source, float startTime, bool isInPool, int effectId)
    : Source(source), StartTime(startTime), IsInPool(isInPool), KeyEffectId(effectId) {}

// The name must match the text Start passes to InvokeRepeating.
void RZSound2D::DeclareMessages(engine::MessageTable<RZSound2D>& t) {
    t.On("CheckEffectAudioSource", &RZSound2D::CheckEffectAudioSource);
}

RZSound2D* RZSound2D::Instance() { return S().instance.Get(); }

// Also drops the registered instance, so a component that is still alive no longer answers through
// Instance().
void RZSound2D::ResetForTests() { S() = Shared{}; }

// --- Life ----------------------------------------------------------------------------------------

void RZSound2D::Awake() {
    // A second manager stays on its object but inert: it adds no listener or source, and Start
    // schedules no check for it.
    if (Instance() != nullptr && Instance() != this) {
        m_inert = true;
        return;
    }
    S().instance = engine::ComponentHandle<RZSound2D>(this);
    if (m_audioListener.Get() == nullptr) m_audioListener = gameObject()->AddComponent<engine::AudioListener>();
    // The overall mute works through the listener's volume, while the music mute below acts on the
    // source alone.
    engine::AudioListener::SetVolume(Mute() ? 0.0f : 1.0f);
    auto* bg = gameObject()->AddComponent<engine::AudioSource>();
    bg->SetLoop(true);
    bg->SetPlayOnAwake(false);
    bg->SetMute(MuteBackground());
    m_bgAudioSource = bg;
}

void RZSound2D::Start() {
    if (!m_inert) InvokeRepeating("CheckEffectAudioSource", 1.0f, 1.0f);
}

void RZSound2D::OnDestroy() {
    // Only the registered instance clears the handle, so destroying an inert one leaves the live
    // manager reachable.
    if (Instance() == this) S().instance = {};
}

engine::AudioSource* RZSound2D::BackgroundSource() const { return m_bgAudioSource.Get(); }

// --- Clips ---------------------------------------------------------------------------------------

engine::AudioClipRef RZSound2D::LoadAudioClip(const std::string& name) {
    auto& lang = S().languagePath;
    // The language folder is worked out once and then kept, so a later change of the language
    // setting has no effect on it. Without settings it is English.
    if (!lang) {
        const SettingAsset* settings = SettingReader::ScriptableObject();
        const SystemLanguage language = settings ? settings->Language : SystemLanguage::English;
        lang = audioClipPathPrefix + SystemLanguageName(language) + "/";
    }
    auto load = [](const std::string& path) -> engine::AudioClipRef {
        if (isLoadFromResources) return engine::Resources::Load<engine::AudioClip>(path);
        return ResourcesManager::LoadByRelativePath<engine::AudioClip>(path);
    };
    // Most clips have no language version: asking the built-in resources for one that is not there
    // would log a miss on every sound played, burying the misses that matter.
    const std::string own = *lang + name;
    // The language version is tried first and the plain path is the fallback. The other loader is
    // asked directly, without the existence test.
    if (!isLoadFromResources || engine::Resources::Exists<engine::AudioClip>(own))
        if (auto clip = load(own)) return clip;
    return load(audioClipPathPrefix + name);
}

std::function<float(float)> RZSound2D::GetEase(int id) {
    // Each curve maps 0 to 0 and 1 to 1. Ids 2 and 4 start fast and slow down, 3 and 5 do the
    // reverse, and 6 and 7 are slow at both ends with halves that meet at 0.5. At t = 0.5, id 2
    // has reached 0.875 and id 3 only 0.125. An unknown id is linear.
    switch (id) {
    case 2: return [](float t) { return 1 - std::pow(1 - t, 3.0f); };
    case 3: return [](float t) { return t * t * t; };
    case 4: return [](float t) { return 1 - std::pow(1 - t, 5.0f); };
    case 5: return [](float t) { return std::pow(t, 5.0f); };
    case 6: return [](float t) { return t < 0.5f ? 2 * t * t : 1 - std::pow(2 - 2 * t, 2.0f) / 2; };
    case 7: return [](float t) { return t < 0.5f ? 8 * std::pow(t, 4.0f) : 1 - std::pow(2 - 2 * t, 4.0f) / 2; };
    default: return [](float t) { return t; };
    }
}

SoundBaseInfo RZSound2D::CheckOrSetDefault(const SoundBaseInfo* st) {
    // Without settings the defaults of SoundBaseInfo apply, except that the volume is set to 1.
    if (st) return *st;
    SoundBaseInfo def;
    def.Volume = 1;
    return def;
}

// Callers use the result as an index, so it must stay below count; an empty or negative count
// gives 0.
int RZUtils::RandomInt(int count) { return count <= 0 ? 0 : engine::Random::Shared().Range(0, count); }

// --- Keyed play ----------------------------------------------------------------------------------

int RZSound2D::PlaySoundEffect(const SoundBaseInfo& st, bool bOneShot, int index) {
    // The name may list alternatives separated by ':'. An index in range picks one directly and
    // leaves the remembered order alone; otherwise the play mode decides. The result is the effect
    // id, or -1 when nothing was started and also for a one-shot.
    const auto names = Split(st.Name, ':');
    const int count = static_cast<int>(names.size());
    int chosen = 0;
    if (count > 1) {
        if (index >= 0 && index < count) {
            chosen = index;
        } else {
            auto it = S().soundOrderIds.find(st.key);
            const bool hasPrevious = it != S().soundOrderIds.end() && it->second != -1;
            if (st.PlayMode == "NoRepetitionRandom") {
                if (hasPrevious) {
                    // Draws from one fewer and steps over the previous pick, so the others stay
                    // equally likely. With 3 clips and 1 played last, a draw of 0 stays 0 and a
                    // draw of 1 becomes 2.
                    chosen = RZUtils::RandomInt(count - 1);
                    if (chosen >= it->second) ++chosen;
                } else {
                    chosen = RZUtils::RandomInt(count);
                }
                S().soundOrderIds[st.key] = chosen;
            } else if (st.PlayMode == "NormalRandom") {
                // May repeat the last clip and does not record its choice.
                chosen = RZUtils::RandomInt(count);
            } else {
                // Any other mode plays in order from a random start: with 3 clips, 2 is followed
                // by 0.
                chosen = hasPrevious ? (it->second + 1) % count : RZUtils::RandomInt(count);
                S().soundOrderIds[st.key] = chosen;
            }
        }
    }
    const std::string& name = names[static_cast<std::size_t>(chosen)];
    if (name.empty()) {
        engine::LogWarning("没有指定的音效资源-播放失败:" + st.key);
        return -1;
    }
    // Checked before anything is stopped, so a refused sound leaves the others running. A sound
    // that lists its own key cannot start again while it is playing.
    if (!st.MutexSoundID.empty()) {
        for (const auto& other : Split(st.MutexSoundID, ',')) {
            if (IsPlaySoundEffect(other)) {
                engine::LogInfo("播放声音失败[被互斥掉了!]: " + st.key);
                return -1;
            }
        }
    }
    // These sounds stop at once, without their fade-out.
    if (!st.MutexAndStopSoundID.empty())
        for (const auto& other : Split(st.MutexAndStopSoundID, ',')) StopSoundEffect(other);
    auto clip = LoadAudioClip(name);
    if (!clip) {
        engine::LogWarning("未找到  Audio Clip :" + S().languagePath.value_or("") + name + " 和 " + audioClipPathPrefix + name);
        return -1;
    }
    if (bOneShot) {
        // A one-shot has no channel, so there is no id to record or return, and exclusion lists
        // naming this key do not see it.
        PlayEffectOneShot(clip, &st);
        return -1;
    }
    const int id = PlayEffect(clip, &st);
    if (id == -1) return -1;
    // Replaces the id of an earlier play of the same key; if that one is still sounding it can be
    // reached only by its own id.
    S().soundIds[st.key] = id;
    return id;
}

int RZSound2D::PlayEffect(const std::string& audioClip, const SoundBaseInfo* st) {
    auto clip = LoadAudioClip(audioClip);
    if (!clip) {
        engine::LogWarning("RZSound2D: not found audio clip " + audioClip);
        return -1;
    }
    return PlayEffect(clip, st);
}

int RZSound2D::PlayEffect(const engine::AudioClipRef& clip, const SoundBaseInfo* st) {
    RZSound2D* self = Instance();
    // While effects are muted the sound is not started at all, so unmuting later does not bring it
    // in halfway.
    if (!self || MuteSoundEffect()) return -1;
    return self->PlayNewEffect(clip, CheckOrSetDefault(st));
}

void RZSound2D::PlayEffectOneShot(const std::string& audioClip, const SoundBaseInfo* st) {
    if (!Instance() || MuteSoundEffect()) return;
    auto clip = LoadAudioClip(audioClip);
    if (!clip) {
        engine::LogWarning("RZSound2D: not found audio clip " + audioClip);
        return;
    }
    PlayEffectOneShot(clip, st);
}

void RZSound2D::PlayEffectOneShot(const engine::AudioClipRef& clip, const SoundBaseInfo* st) {
    RZSound2D* self = Instance();
    if (!self || MuteSoundEffect() || !clip) return;
    // One-shots go through the music source instead of an effect channel, which is why they cannot
    // be stopped, paused or queried by id.
    if (auto* bg = self->BackgroundSource()) bg->PlayOneShot(clip, CheckOrSetDefault(st).Volume);
}

int RZSound2D::PlayNewEffect(const engine::AudioClipRef& clip, const SoundBaseInfo& st) {
    const float now = engine::Time::realtimeSinceStartup();
    std::optional<PlayingEffectInfo> channel;
    for (auto it = m_allEffectDict.begin(); it != m_allEffectDict.end(); ++it) {
        auto* source = it->second.Source.Get();
        // A paused source is not playing either, so the pause flag has to be tested too. The age
        // test protects a channel that was started only a moment ago.
        if (source && !source->isPlaying() && !it->second.IsPause && now - it->second.StartTime > EFFECT_MIN_PLAY_TIME) {
            // The channel is copied before its entry is erased, because it returns under a new id.
            // The old id then finds nothing, so a late stop for the finished sound cannot hit the
            // new one.
            channel = it->second;
            m_allEffectDict.erase(it);
            break;
        }
    }
    if (!channel) {
        auto* source = gameObject()->AddComponent<engine::AudioSource>();
        source->SetPlayOnAwake(false);
        // Whether a channel belongs to the lasting pool is decided once, from the number of
        // channels at its creation. Those beyond the pool size are temporary and are destroyed
        // when stopped or found idle.
        channel = PlayingEffectInfo(source, now, m_allEffectDict.size() < EFFECT_SOURCE_POOL_SIZE, 0);
    }
    channel->StartTime = now;
    channel->IsPause = false;
    channel->KeyEffectId = ++m_lastEffectId;
    channel->SoundInfo = st;
    auto* source = channel->Source.Get();
    // A fade left over from the channel's previous sound would go on changing the volume of the
    // new one.
    engine::Tweens().KillTarget(engine::TweenKeyOf(*source), false);
    source->SetLoop(st.IsLoop);
    source->SetClip(clip);
    // Starts silent, and the fade gets the same delay as the clip so that it rises from the moment
    // the sound begins.
    source->SetVolume(0);
    source->PlayDelayed(st.Delay);
    FadeVolume(source, st.Volume, st.FadeInTime, st.FadeInCurveId, st.Delay);
    m_allEffectDict[channel->KeyEffectId] = *channel;
    return channel->KeyEffectId;
}

// --- Queries, stops, pauses ----------------------------------------------------------------------

RZSound2D::PlayingEffectInfo* RZSound2D::QueryEffect(int effectId) {
    // The pointer stays valid while other entries come and go, as std::map does not move its
    // elements, but not after this entry is erased.
    auto it = m_allEffectDict.find(effectId);
    return it == m_allEffectDict.end() ? nullptr : &it->second;
}

RZSound2D::PlayingEffectInfo* RZSound2D::FindEffect(int effectId) {
    RZSound2D* self = Instance();
    return self ? self->QueryEffect(effectId) : nullptr;
}

RZSound2D::PlayingEffectInfo* RZSound2D::GetAudioInfo(const std::string& soundKey) {
    auto it = S().soundIds.find(soundKey);
    // The key may be known while its channel is gone or reused; the lookup by id then gives null.
    return it == S().soundIds.end() ? nullptr : FindEffect(it->second);
}

bool RZSound2D::IsPlaying(int effectId) {
    PlayingEffectInfo* info = FindEffect(effectId);
    auto* source = info ? info->Source.Get() : nullptr;
    return source != nullptr && source->isPlaying();
}

bool RZSound2D::IsPlaySoundEffect(const std::string& soundKey) {
    auto it = S().soundIds.find(soundKey);
    return it != S().soundIds.end() && IsPlaying(it->second);
}

void RZSound2D::StopSoundEffect(const std::string& soundKey) {
    auto it = S().soundIds.find(soundKey);
    if (it != S().soundIds.end()) StopEffect(it->second, true);
}

void RZSound2D::StopEffect(int effectId, bool isImmediate) {
    RZSound2D* self = Instance();
    // Negative ids are accepted quietly, so the -1 of a failed play can be passed straight in.
    if (effectId < 0 || !self) return;
    self->DoStopEffect(effectId, isImmediate);
}

void RZSound2D::StopAllEffect(bool isImmediate) {
    RZSound2D* self = Instance();
    if (!self) return;
    // The ids are gathered first because stopping can erase entries, which would break a loop
    // running over the map itself.
    std::vector<int> ids;
    for (const auto& [id, info] : self->m_allEffectDict) ids.push_back(id);
    for (int id : ids) self->DoStopEffect(id, isImmediate);
}

void RZSound2D::ImmediateStop(int effectId) {
    PlayingEffectInfo* info = QueryEffect(effectId);
    if (!info) return;
    if (auto* source = info->Source.Get()) {
        // The fade is ended before the stop so that it no longer writes to a source that may be
        // reused or destroyed.
        engine::Tweens().KillTarget(engine::TweenKeyOf(*source), false);
        source->Stop();
        source->SetClip(nullptr);
        if (!info->IsInPool) engine::GameObject::Destroy(source);
    }
    // A pooled channel keeps its entry and source so the next effect can take it over. The entry
    // of a temporary one goes last, since info points into it.
    if (!info->IsInPool) m_allEffectDict.erase(effectId);
}

void RZSound2D::DoStopEffect(int effectId, bool isImmediate) {
    PlayingEffectInfo* info = QueryEffect(effectId);
    if (!info) return;
    // A channel still marked as paused would be passed over by both reuse and cleanup after it
    // stopped.
    info->IsPause = false;
    auto* source = info->Source.Get();
    // With no source left there is nothing to fade, only an entry to settle.
    if (isImmediate || !source) {
        ImmediateStop(effectId);
        return;
    }
    engine::ComponentHandle<RZSound2D> self(this);
    // The callback carries the id instead of the entry's pointer: if the channel has been reused
    // meanwhile, the old id finds nothing and the new sound plays on. The handle covers the
    // manager being destroyed during the fade.
    FadeVolume(source, 0, info->SoundInfo.FadeOutTime, info->SoundInfo.FadeOutCurveId).OnComplete([self, effectId] {
        if (auto* s = self.Get()) s->ImmediateStop(effectId);
    });
}

void RZSound2D::PauseEffect(const std::string& soundKey) {
    if (auto* info = GetAudioInfo(soundKey)) PauseEffect(info->KeyEffectId);
}
void RZSound2D::PauseEffect(int effectId) {
    if (auto* info = FindEffect(effectId)) {
        if (auto* s = info->Source.Get()) s->Pause();
        // The flag keeps the silent channel from being reused or removed until it is resumed or
        // stopped.
        info->IsPause = true;
    }
}
void RZSound2D::ResumeEffect(const std::string& soundKey) {
    if (auto* info = GetAudioInfo(soundKey)) ResumeEffect(info->KeyEffectId);
}
void RZSound2D::ResumeEffect(int effectId) {
    if (auto* info = FindEffect(effectId)) {
        if (auto* s = info->Source.Get()) s->UnPause();
        info->IsPause = false;
    }
}

void RZSound2D::CheckEffectAudioSource() {
    // With fewer than three channels there is too little to gain from a pass.
    if (m_allEffectDict.size() < 3) return;
    const float now = engine::Time::realtimeSinceStartup();
    std::vector<int> gone;
    for (auto& [id, info] : m_allEffectDict) {
        auto* source = info.Source.Get();
        // Only temporary channels are removed here, and only when they are neither paused nor
        // recently started.
        if (info.IsInPool || info.IsPause || now - info.StartTime <= EFFECT_MIN_PLAY_TIME) continue;
        // A channel whose source no longer exists falls through as well and loses its entry.
        if (source && source->isPlaying()) continue;
        if (source) engine::GameObject::Destroy(source);
        // Erasing waits until the loop is over, because it would invalidate the iterator in use.
        gone.push_back(id);
    }
    for (int id : gone) m_allEffectDict.erase(id);
}

// --- Positional sounds ---------------------------------------------------------------------------

void RZSound2D::PlaySoundEffect3D(engine::GameObject* go, const SoundBaseInfo& st, float minDis, float maxDis,
                                  int audioSourceIndex) {
    if (!go) return;
    auto sources = go->GetComponents<engine::AudioSource>();
    engine::AudioSource* source = nullptr;
    // An index in range reuses that source of the object; any other value, negative ones included,
    // adds a new source.
    if (audioSourceIndex >= 0 && static_cast<std::size_t>(audioSourceIndex) < sources.size()) {
        source = sources[static_cast<std::size_t>(audioSourceIndex)];
    } else {
        source = go->AddComponent<engine::AudioSource>();
        source->SetPlayOnAwake(false);
    }
    const auto names = Split(st.Name, ':');
    // Picks at random among the names, whatever the play mode. The sound has no channel and no
    // fade, and is stopped through StopSoundEffect3D with the same object.
    source->SetClip(LoadAudioClip(names[static_cast<std::size_t>(RZUtils::RandomInt(static_cast<int>(names.size())))]));
    source->SetLoop(st.IsLoop);
    source->SetVolume(st.Volume);
    source->SetSpatialBlend(1.0f);
    source->SetMinDistance(minDis);
    source->SetMaxDistance(maxDis);
    source->PlayDelayed(st.Delay);
}

void RZSound2D::StopSoundEffect3D(engine::GameObject* go, int audioSourceIndex) {
    if (!go) return;
    auto sources = go->GetComponents<engine::AudioSource>();
    // -1 stops each audio source on the object; another index out of range stops nothing.
    if (audioSourceIndex == -1) {
        for (auto* s : sources) s->Stop();
    } else if (audioSourceIndex >= 0 && static_cast<std::size_t>(audioSourceIndex) < sources.size()) {
        sources[static_cast<std::size_t>(audioSourceIndex)]->Stop();
    }
}

// --- Background music ----------------------------------------------------------------------------

void RZSound2D::PlayBackground(const SoundBaseInfo& st) {
    const auto names = Split(st.Name, ':');
    // The draw may name the track already playing, and the call then changes nothing.
    PlayBackgroundMusic(names[static_cast<std::size_t>(RZUtils::RandomInt(static_cast<int>(names.size())))], st);
}

void RZSound2D::PlayBackgroundMusic(const std::string& audioClip, const SoundBaseInfo& st) {
    // Asking again for the current track lets it run on instead of starting it over. An empty name
    // is likewise ignored while no track is recorded.
    if (audioClip == S().lastBgName) return;
    auto clip = LoadAudioClip(audioClip);
    engine::LogInfo("PlayBackgroundMusic " + audioClipPathPrefix + audioClip);
    if (!clip) {
        engine::LogWarning("RZSound2D: not found audio clip " + audioClip);
        return;
    }
    // Recorded only once the clip is loaded, so a missing track leaves the current music going and
    // can be asked for again.
    S().lastBgName = audioClip;
    S().lastBgInfo = st;
    PlayBackgroundMusic(clip, st);
}

void RZSound2D::PlayBackgroundMusic(const engine::AudioClipRef& clip, const SoundBaseInfo& st) {
    RZSound2D* self = Instance();
    auto* bg = self ? self->BackgroundSource() : nullptr;
    if (!bg) return;
    // A fade-out begun by StopBackgroundMusic would otherwise go on lowering the volume and
    // finally stop the new clip.
    engine::Tweens().KillTarget(engine::TweenKeyOf(*bg), false);
    bg->SetClip(clip);
    bg->PlayDelayed(st.Delay);
    bg->SetVolume(0);
    FadeVolume(bg, st.Volume, st.FadeInTime, st.FadeInCurveId, st.Delay);
    if (MuteBackground()) bg->SetMute(true);
}

void RZSound2D::PlayBackgroundMusic() {
    if (auto* self = Instance(); self && self->BackgroundSource()) self->BackgroundSource()->Play();
}

void RZSound2D::StopBackgroundMusic() {
    RZSound2D* self = Instance();
    auto* bg = self ? self->BackgroundSource() : nullptr;
    if (!bg) return;
    // Forgetting the name lets the same track be started again, which PlayBackgroundMusic would
    // otherwise ignore.
    S().lastBgName.clear();
    if (!S().lastBgInfo) return;
    engine::ComponentHandle<engine::AudioSource> handle(bg);
    engine::Tweens().KillTarget(engine::TweenKeyOf(*bg), false);
    // The source stops only when the fade-out has finished, and the handle covers its being
    // destroyed before then.
    FadeVolume(bg, 0, S().lastBgInfo->FadeOutTime, S().lastBgInfo->FadeOutCurveId).OnComplete([handle] {
        if (auto* s = handle.Get()) s->Stop();
    });
    // Cleared after its fade values have been used, so a second stop call does not begin the fade
    // again.
    S().lastBgInfo.reset();
}

void RZSound2D::PauseBackgroundMusic() {
    if (auto* self = Instance(); self && self->BackgroundSource()) self->BackgroundSource()->Pause();
}
void RZSound2D::ResumeBackgroundMusic() {
    if (auto* self = Instance(); self && self->BackgroundSource()) self->BackgroundSource()->UnPause();
}
void RZSound2D::SetBackgroundMusicVolume(float volume) {
    if (auto* self = Instance(); self && self->BackgroundSource()) self->BackgroundSource()->SetVolume(volume);
}
const std::string& RZSound2D::LastPlayingBgMusicName() { return S().lastBgName; }

void RZSound2D::SetBackgroundFade(bool isUseVolume, float volume, float /*frequency*/) {
    RZSound2D* self = Instance();
    auto* bg = self ? self->BackgroundSource() : nullptr;
    if (!bg) {
        engine::LogWarning("SetBackgroundFade instance is null");
        return;
    }
    // Two ways to push the music back: a volume dip that takes effect at once and saves the old
    // volume, or a low-pass filter whose cutoff glides to 800 within 0.4 seconds.
    // RemoveBackgroundFade undoes both.
    if (isUseVolume) {
        self->currentVolume = bg->volume();
        self->m_savedVolume = self->currentVolume;
        bg->SetVolume(volume);
        return;
    }
    auto* filter = bg->gameObject()->GetComponent<engine::AudioLowPassFilter>();
    // An existing filter is reused, so repeated calls do not stack filters on the object.
    if (!filter) filter = bg->gameObject()->AddComponent<engine::AudioLowPassFilter>();
    engine::ComponentHandle<engine::AudioLowPassFilter> handle(filter);
    engine::Tweens()
        .To([handle] { auto* f = handle.Get(); return f ? f->cutoffFrequency() : 0.0f; },
            [handle](float v) { if (auto* f = handle.Get()) f->SetCutoffFrequency(v); }, 800.0f, 0.4)
        .SetTarget(engine::TweenTargetOf(*filter));
}

void RZSound2D::RemoveBackgroundFade() {
    RZSound2D* self = Instance();
    auto* bg = self ? self->BackgroundSource() : nullptr;
    if (!bg) {
        engine::LogWarning("RemoveBackgroundFade instance is null");
        return;
    }
    // Only a volume dip saved a volume to go back to; a muffling alone leaves the volume as it is.
    if (self->m_savedVolume) {
        bg->SetVolume(*self->m_savedVolume);
        // Emptied after use so that a later call does not bring back an outdated volume.
        self->m_savedVolume.reset();
    }
    // A muffling tween still under way finds its handle empty once the filter is gone and writes
    // nothing.
    if (auto* filter = bg->gameObject()->GetComponent<engine::AudioLowPassFilter>()) engine::GameObject::Destroy(filter);
}

// --- Mute flags and listener ---------------------------------------------------------------------

bool RZSound2D::Mute() { return engine::Prefs::Shared().GetInt("isSound2DMute", 0) == 1; }

void RZSound2D::SetMute(bool mute) {
    StoreFlag("isSound2DMute", mute);
    engine::AudioListener::SetVolume(mute ? 0.0f : 1.0f);
    // Raised last, so a handler that asks Mute() or the listener already sees the new state.
    OnMuteCallback().Raise(mute);
}

bool RZSound2D::MuteBackground() {
    auto& cached = S().muteBackground;
    // The preference is read on the first question only. SetMuteBackground therefore has to update
    // the cached flag as well as the stored one.
    if (!cached) cached = engine::Prefs::Shared().GetInt("isSound2DMuteBackground", 0) == 1;
    return *cached;
}

void RZSound2D::SetMuteBackground(bool mute) {
    S().muteBackground = mute;
    StoreFlag("isSound2DMuteBackground", mute);
    if (auto* self = Instance(); self && self->BackgroundSource()) self->BackgroundSource()->SetMute(mute);
}

bool RZSound2D::MuteSoundEffect() {
    auto& cached = S().muteEffect;
    if (!cached) cached = engine::Prefs::Shared().GetInt("isSound2DMuteSoundEffect", 0) == 1;
    return *cached;
}

void RZSound2D::SetMuteSoundEffect(bool mute) {
    // Only later plays are affected; effects already sounding run to their end.
    S().muteEffect = mute;
    StoreFlag("isSound2DMuteSoundEffect", mute);
}

BridgeEvent<bool>& RZSound2D::OnMuteCallback() {
    // The event belongs to no instance, so handlers can subscribe before the manager exists and
    // remain when it is replaced.
    static BridgeEvent<bool> event;
    return event;
}

void RZSound2D::RemoveAudioListener() {
    RZSound2D* self = Instance();
    if (!self) return;
    if (auto* listener = self->m_audioListener.Get()) engine::GameObject::Destroy(listener);
    // The handle is emptied right away, so CreateAudioListener can add a new listener without
    // waiting for the old one to disappear.
    self->m_audioListener = {};
}

void RZSound2D::CreateAudioListener() {
    RZSound2D* self = Instance();
    // Keeps the manager to one listener of its own, however often this is called.
    if (!self || self->m_audioListener.Get()) return;
    self->m_audioListener = self->gameObject()->AddComponent<engine::AudioListener>();
}
