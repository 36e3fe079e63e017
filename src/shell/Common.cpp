/*
 * Plays sounds by key and handles related object chores. A key is looked up in the sound table,
 * its row is copied into a record, and the record goes to the sound manager. Positional sounds
 * take another path: a clip is loaded and put on an audio source of the caller's object, and later
 * stop, pitch and fade calls find that source again by its index. Fades are tweens on a source's
 * volume, named after its clip. A key without a row is logged and nothing plays.
 */
#include "shell/Common.h"

#include "app_frame/RZSound2D.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/Resources.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "shell/GameUtil.h"
#include "shell/UpdateGetfreeRewardStatu.h"
#include "tables/SoundTemplate.h"

using engine::AudioSource;
using engine::GameObject;

namespace {

// The lookups in the sound table go through here, so a wrong key costs one log line and a null
// that the callers test.
const SoundTemplate* Row(const std::string& soundKey) {
    const SoundTemplate* row = SoundTemplate::Dic().Find(soundKey);
    if (row == nullptr) engine::LogInfo("not found SoundEffect key:" + soundKey);
    return row;
}

// Splits at colons and keeps empty parts, so the list has at least one entry: "a:b" gives "a" and
// "b", "a" gives just "a". The random pick in PlaySoundEffect3D relies on the list not being
// empty.
std::vector<std::string> ClipNames(const std::string& joined) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = joined.find(':', start);
        // When no colon is left, at is npos and the count is far too large; substr cuts it to the
        // end of the text, which yields the last name.
        names.push_back(joined.substr(start, at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return names;
}

// The sources a negative index means (all), or the one at index, or none past the end.
std::vector<AudioSource*> SourcesAt(GameObject* go, int audioSourceIndex) {
    if (go == nullptr) return {};
    auto sources = go->GetComponents<AudioSource>();
    if (audioSourceIndex < 0) return sources;
    // Negative indexes have already returned, so the cast to an unsigned type cannot wrap.
    if (std::size_t(audioSourceIndex) < sources.size()) return {sources[std::size_t(audioSourceIndex)]};
    return {};
}

} // namespace

void Common::SetChannelTest(bool on) {
#ifndef NDEBUG
    // With NDEBUG defined this line is left out, and the switch keeps its initial false.
    s_channelTest = on;
#else
    (void)on;
#endif
}

// A field-by-field copy: a field added to both types must be added here too, or it keeps its
// default. Name is copied still joined by colons.
SoundBaseInfo Common::ToSoundInfo(const SoundTemplate& st) {
    SoundBaseInfo info;
    info.key = st.key;
    info.Category = st.Category;
    info.Name = st.Name;
    info.PlayMode = st.PlayMode;
    info.Duration = st.Duration;
    info.Delay = st.Delay;
    info.IsLoop = st.IsLoop;
    info.MutexSoundID = st.MutexSoundID;
    info.MutexAndStopSoundID = st.MutexAndStopSoundID;
    info.Volume = st.Volume;
    return info;
}

void Common::PlaySoundEffect(const std::string& soundKey) {
    if (const SoundTemplate* row = Row(soundKey)) RZSound2D::PlaySoundEffect(ToSoundInfo(*row));
}

void Common::PlaySoundEffect(const std::string& soundKey, float volume, bool loop, float delay_play) {
    const SoundTemplate* row = Row(soundKey);
    if (row == nullptr) return;
    // The overrides go into this copy, so the table row keeps its own volume, loop and delay for
    // the next play.
    SoundBaseInfo info = ToSoundInfo(*row);
    info.Volume = volume;
    info.IsLoop = loop;
    info.Delay = delay_play;
    RZSound2D::PlaySoundEffect(info);
}

void Common::PlayBackground(const std::string& soundKey) {
    if (const SoundTemplate* row = Row(soundKey)) RZSound2D::PlayBackground(ToSoundInfo(*row));
}

void Common::SetSoundEffectPitch(const std::string& soundKey, float pitch) {
    // The record comes from the sound manager and not from the table, so a key it has no record
    // for is passed over without a log line.
    if (auto* info = RZSound2D::GetAudioInfo(soundKey)) {
        if (AudioSource* source = info->Source.Get()) source->SetPitch(pitch);
    }
}

AudioSource* Common::PlaySoundEffect3D(GameObject* go, const std::string& soundKey, bool isloop, float minDis,
                                       float maxDis, float volume, float delay, int audioSourceIndex) {
    const SoundTemplate* row = Row(soundKey);
    if (row == nullptr) return nullptr;
    const auto names = ClipNames(row->Name);
    // A row may name several clips; each call picks one of them at random.
    const std::string& name = names[std::size_t(RZUtils::RandomInt(int(names.size())))];
    // Positional clips come from the built-in resources only, never from a language folder or package.
    engine::AudioClipRef clip = engine::Resources::Load<engine::AudioClip>(RZSound2D::audioClipPathPrefix + name);
    return PlaySoundEffect3D(go, clip, isloop, minDis, maxDis, volume, delay, audioSourceIndex);
}

AudioSource* Common::PlaySoundEffect3D(GameObject* go, const engine::AudioClipRef& clip, bool isloop, float minDis,
                                       float maxDis, float volume, float delay, int audioSourceIndex) {
    if (go == nullptr) return nullptr;
    auto sources = go->GetComponents<AudioSource>();
    AudioSource* source = nullptr;
    // An index that exists reuses that source; any other adds one. On an object with two sources,
    // 1 reuses the second, while -1 or 2 adds a third.
    if (audioSourceIndex >= 0 && std::size_t(audioSourceIndex) < sources.size()) {
        source = sources[std::size_t(audioSourceIndex)];
    } else {
        source = go->AddComponent<AudioSource>();
        // Playing is left to PlayDelayed below, after the clip and the settings are in place.
        source->SetPlayOnAwake(false);
    }
    // Everything is written again on each call, because a reused source still carries the settings
    // of its previous sound.
    source->SetClip(clip);
    source->SetLoop(isloop);
    source->SetVolume(volume);
    // The engine's positional sound always rolls off linearly.
    source->SetMinDistance(minDis);
    source->SetMaxDistance(maxDis);
    source->SetSpread(180);
    source->SetSpatialBlend(1);
    source->PlayDelayed(delay);
    return source;
}

AudioSource* Common::PlaySoundEffect3D(GameObject* go, const std::string& soundKey, int audioSourceIndex) {
    const SoundTemplate* row = Row(soundKey);
    if (row == nullptr) return nullptr;
    // Loop, volume and delay come from the row, with 1 and 20 as the distances. The overload looks
    // the key up again to choose the clip.
    return PlaySoundEffect3D(go, soundKey, row->IsLoop, 1, 20, row->Volume, row->Delay, audioSourceIndex);
}

void Common::StopSoundEffect3D(GameObject* go, int audioSourceIndex) {
    for (AudioSource* s : SourcesAt(go, audioSourceIndex)) s->Stop();
}

bool Common::IsPlayingSoundEffect3D(GameObject* go, int audioSourceIndex) {
    // A negative index would fetch all sources, and the first one's state would not answer for the
    // rest, so the answer is false.
    if (audioSourceIndex < 0) return false;
    auto sources = SourcesAt(go, audioSourceIndex);
    return !sources.empty() && sources.front()->isPlaying();
}

void Common::FadeOutEffect3D(GameObject* go, float duration, int audioSourceIndex) {
    // This only lowers the volume to 0; the sources are not stopped here.
    for (AudioSource* s : SourcesAt(go, audioSourceIndex)) FadeOut(s, duration, 0);
}

void Common::SetSoundEffectPitch3D(GameObject* go, int audioSourceIndex, float pitch) {
    for (AudioSource* s : SourcesAt(go, audioSourceIndex)) s->SetPitch(pitch);
}

void Common::FadeIn(AudioSource* source, float duration, float toValue) { FadeAction(source, duration, 0, toValue); }

void Common::FadeOut(AudioSource* source, float duration, float toValue) {
    // The test must come before the current volume is read as the start value; the one in
    // FadeAction would be too late.
    if (source == nullptr) return;
    FadeAction(source, duration, source->volume(), toValue);
}

// The start value applies at once, before the tween runs. A source without a clip has no name to
// build the id from, so it stays at startValue.
void Common::FadeAction(AudioSource* source, float duration, float startValue, float toValue) {
    if (source == nullptr) return;
    source->SetVolume(startValue);
    if (!source->clip()) return;
    // One fade per clip name: a fade of another source playing the same clip stops where it is.
    const std::string id = "Fade_" + source->clip()->name();
    auto& tweens = engine::Tweens();
    // The old fade must end before the new one starts, or both would write the volume each frame.
    tweens.Kill(id);
    // The tween outlives this call and the source may be destroyed meanwhile. The handle then
    // gives null, the getter answers 0 and the setter does nothing.
    engine::ComponentHandle<AudioSource> alive(source);
    auto volume = tweens.To(
        [alive] {
            AudioSource* s = alive.Get();
            return s ? s->volume() : 0.0f;
        },
        [alive](float v) {
            if (AudioSource* s = alive.Get()) s->SetVolume(v);
        },
        toValue, duration);
    volume.SetEase(engine::Ease::Linear);
    // The id sits on the sequence, which is how the Kill of the next fade for this clip finds it.
    tweens.NewSequence().SetId(id).Append(volume).SetTarget(engine::TweenTargetOf(*source));
}

GameObject* Common::InstantiatePrefab(const std::string& path, engine::Vector3 position, GameObject* parent) {
    GameObject* clone = GameUtil::InstantiateDump(path, parent);
    // The position is set after the copy has its parent; a copy that could not be made is returned
    // as null.
    if (clone) clone->transform()->SetPosition(position);
    return clone;
}

GameObject* Common::InstantiatePrefab(const std::string& path, GameObject* parent) {
    return GameUtil::InstantiateDump(path, parent);
}

GameObject* Common::InstantiatePrefabObj(const std::string& path, engine::Vector3 position, GameObject* parent) {
    GameObject* clone = GameUtil::InstantiateDumpObj(path, parent);
    if (clone) clone->transform()->SetPosition(position);
    return clone;
}

// Looks at direct children only and answers the first match; FindGameObjectByNameInAllChildren is
// the one for deeper levels.
GameObject* Common::FindGameObjectByName(GameObject* parent, const std::string& name) {
    if (parent == nullptr) return nullptr;
    for (std::size_t i = 0; i < parent->childCount(); ++i)
        if (parent->GetChild(i)->name() == name) return parent->GetChild(i);
    return nullptr;
}

bool Common::IsGetFreeRewardVideoReady() { return UpdateGetfreeRewardStatu::IsGetFreeRewardVideoReady(true, ""); }

// Both arguments are ignored; the answer is that of the overload above.
bool Common::IsGetFreeRewardVideoReady(bool, const std::string&) { return IsGetFreeRewardVideoReady(); }
