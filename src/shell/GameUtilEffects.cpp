// The tweened effects. Every effect names its sequence after the object so a new effect of the same kind
// first kills the old one, whose kill action puts the object back; the bounce, jelly and breath forms
// work from a base scale saved once per scene, so repeated effects never compound.
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/ScrollRect.h"
#include "shell/DataManagerShortcuts.h"
#include "shell/GameUtil.h"

using engine::GameObject;
using engine::ObjectHandle;
using engine::Sequence;
using engine::Vector3;

namespace {

engine::TweenManager& T() { return engine::Tweens(); }

// The base scale: saved the first time an effect touches the object in this scene, read afterwards.
Vector3 BaseScale(GameObject* go, bool forceSave = false) {
    // A forced save replaces the stored base with whatever scale the object has at this moment,
    // and later effects start from it. Force it only when the object is at its resting size.
    if (forceSave || !DataManagerShortcuts::ContainsSavedLocalScale(go)) DataManagerShortcuts::SaveCurrentLocalScale(go);
    return DataManagerShortcuts::GetSavedLocalScale(go);
}

// A kill action that writes a local scale back while the object lives.
engine::TweenCallback RestoreScale(GameObject* go, Vector3 scale) {
    // Holds a handle instead of the pointer, since the kill may come after the object was
    // destroyed; the handle then yields null and nothing is written.
    return [h = ObjectHandle(go), scale] {
        if (GameObject* o = h.Get()) o->transform()->SetLocalScale(scale);
    };
}

// World angles, matching what PlayShakeRotateEffect reads before it starts.
engine::TweenCallback RestoreWorldEuler(GameObject* go, Vector3 euler) {
    return [h = ObjectHandle(go), euler] {
        if (GameObject* o = h.Get()) o->transform()->SetEulerAngles(euler);
    };
}

engine::Tween ScaleTo(GameObject* go, Vector3 to, double seconds) {
    return engine::TweenLocalScale(T(), *go->transform(), to, seconds);
}

// A relative turn about the local z axis that may go beyond a full circle.
engine::Tween TurnZ(GameObject* go, float degrees, double seconds) {
    return engine::TweenLocalRotation(T(), *go->transform(), {0, 0, degrees}, seconds, engine::RotateMode::FastBeyond360)
        .SetRelative();
}

// The kill must come before the new sequence takes the id, or it would end the new one as well. It
// also runs the old kill action at once, so callers must read scale or angles after this call, not
// before.
Sequence Named(const std::string& id) {
    T().Kill(id);
    return T().NewSequence().SetId(id);
}

// The four pulse steps of the two fixed-size breaths.
void AppendBreath4(Sequence& seq, GameObject* obj, Vector3 s) {
    const Vector3 big{1.2f * s.x, 1.2f * s.y, 1};
    const Vector3 base{s.x, s.y, 1};
    // Four steps of 0.3 s make a pass of 1.2 s that ends at the base size.
    for (const Vector3& to : {big, base, big, base}) seq.Append(ScaleTo(obj, to, 0.3).SetEase(engine::Ease::Linear));
}

} // namespace

// The hash code comes first here, while the two shake effects put their word first. A kill has to
// build the id in the same form as the effect that set it.
std::string GameUtil::EffectId(const GameObject* go, const char* word) { return go->hashCodeText() + word; }

float GameUtil::playBounceAction(GameObject* node, float timeScale, bool /*playSound*/, bool forceSaveScale,
                                 float power) {
    if (node == nullptr) return 0;
    Sequence seq = Named(EffectId(node, "playBounceAction"));
    const Vector3 s = BaseScale(node, forceSaveScale);
    // Also brings up a hidden node, so callers need not activate it first.
    node->SetActive(true);
    const float up = 1.05f * power;
    seq.Append(ScaleTo(node, {up * s.x, up * s.y, s.z}, 0.25 * timeScale))
        .Append(ScaleTo(node, {0.95f * s.x, 0.95f * s.y, s.z}, 0.1 * timeScale))
        .Append(ScaleTo(node, {up * s.x, up * s.y, s.z}, 0.12 * timeScale))
        .Append(ScaleTo(node, s, 0.1 * timeScale));
    return 0.57f * timeScale;
}

float GameUtil::playQAction(GameObject* node, Action callback) {
    if (node == nullptr) return 0;
    Sequence seq = Named(EffectId(node, "playQAction"));
    const Vector3 s = BaseScale(node);
    node->SetActive(true);
    // Six steps of 0.1 s give the 0.6 s returned. Each swell is smaller than the last and falls
    // back to the base in between.
    for (float f : {1.17f, 1.0f, 1.12f, 1.0f, 1.05f, 1.0f}) seq.Append(ScaleTo(node, s * f, 0.1));
    // A pop cut short by the next one would otherwise leave the node swollen.
    seq.OnKill(RestoreScale(node, s));
    if (callback) seq.OnComplete(std::move(callback));
    return 0.6f;
}

// Works from the live scale instead of the saved base, so a button resized by other code keeps its
// new size. The four steps take 0.26 s and end at the scale read at the start.
void GameUtil::PlayButtonClickEffect(GameObject* go) {
    if (go == nullptr) return;
    Sequence seq = Named(EffectId(go, "PlayButtonClickEffect"));
    const Vector3 s = go->transform()->localScale(); // read after the kill put the old press back
    seq.Append(ScaleTo(go, {0.9f * s.x, 0.85f * s.y, 1}, 0.1))
        .Append(ScaleTo(go, {0.985f * s.x, s.y, 1}, 0.04))
        .Append(ScaleTo(go, {1.1f * s.x, 1.2f * s.y, 1}, 0.06))
        .Append(ScaleTo(go, s, 0.06))
        .OnKill(RestoreScale(go, s));
}

// power multiplies the low point as well as the high one: 1 swings between 1.03 and 0.97 of the
// base, while 1.1 gives 1.133 and 1.067, both above it. One pass lasts 2 s.
void GameUtil::playBreathAction(GameObject* obj, float power) {
    if (obj == nullptr) return;
    Sequence seq = Named(EffectId(obj, "playBreathAction"));
    const Vector3 s = BaseScale(obj);
    const Vector3 steps[] = {{1.03f * power * s.x, 1.03f * power * s.y, 1},
                             {s.x, s.y, 1},
                             {0.97f * power * s.x, 0.97f * power * s.y, 1},
                             {s.x, s.y, 1}};
    for (const Vector3& to : steps) seq.Append(ScaleTo(obj, to, 0.5).SetEase(engine::Ease::Linear));
    // The loop has no end of its own. stopBreathAction or another breath on the same object ends
    // it, and the kill action then restores the base.
    seq.SetLoops(-1, engine::LoopType::Yoyo).OnKill(RestoreScale(obj, s));
}

void GameUtil::playBreathAction4(GameObject* obj) {
    if (obj == nullptr) return;
    // Shares the id of playBreathAction, so the three breath forms replace one another instead of
    // fighting over the scale.
    Sequence seq = Named(EffectId(obj, "playBreathAction"));
    AppendBreath4(seq, obj, BaseScale(obj));
    seq.SetLoops(-1, engine::LoopType::Yoyo);
}

void GameUtil::playBreathActionAndShack(GameObject* obj) {
    if (obj == nullptr) return;
    Sequence seq = Named(EffectId(obj, "playBreathAction"));
    AppendBreath4(seq, obj, BaseScale(obj));
    // Follows the four pulses, so a pass is 1.2 s of breathing and 0.5 s of shaking.
    seq.Append(engine::PunchRotation(T(), *obj->transform(), {0, 0, 30}, 0.5, 10, 1));
    seq.SetLoops(-1, engine::LoopType::Yoyo);
}

void GameUtil::stopBreathAction(GameObject* obj) {
    // One kill covers all three breath forms, because they carry the same id.
    if (obj != nullptr) T().Kill(EffectId(obj, "playBreathAction"));
}

void GameUtil::PlayShakeRotateEffect(GameObject* go, float duration, float power, int count, float delaytime) {
    if (go == nullptr) return;
    Sequence seq = Named("ShakeRotateEffect" + go->hashCodeText());
    // Read after Named has put an interrupted shake back; read earlier, a tilted moment would
    // become the new rest angle.
    const Vector3 start = go->transform()->eulerAngles();
    // The strength is 6 degrees per unit of power, so power 4 punches by 24. delaytime is the rest
    // between two shakes, not a wait before the first.
    seq.Append(engine::PunchRotation(T(), *go->transform(), {0, 0, 6 * power}, duration, count, 1))
        .AppendInterval(delaytime)
        .SetLoops(-1, engine::LoopType::Restart)
        .OnKill(RestoreWorldEuler(go, start));
}

void GameUtil::StopShakeRotateEffect(GameObject* go) {
    if (go == nullptr) return;
    T().Kill("ShakeRotateEffect" + go->hashCodeText());
    // Written after the kill action has restored the starting angles, so the object ends upright
    // even if it was tilted before the shake.
    go->transform()->SetEulerAngles({0, 0, 0});
}

void GameUtil::PlayScaleAndShakeRotateEffect(GameObject* go, float duration, float power, int count) {
    if (go == nullptr) return;
    Sequence seq = Named("ScaleAndShakeRotateEffect" + go->hashCodeText());
    const Vector3 s = go->transform()->localScale();
    const Vector3 start = go->transform()->eulerAngles();
    // One pass swells to 1.25, waits, shakes, shrinks back and rests: 0.35 + 0.15 + duration + 0.5
    // + 1 s. A duration of 1 repeats every 3 s.
    seq.Append(ScaleTo(go, {1.25f * s.x, 1.25f * s.y, 1}, 0.35))
        .AppendInterval(0.15)
        .Append(engine::PunchRotation(T(), *go->transform(), {0, 0, 24 * power}, duration, count, 1))
        .Append(ScaleTo(go, s, 0.5))
        .AppendInterval(1)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart)
        .OnKill([h = ObjectHandle(go), s, start] {
            // Both values go back because the kill can fall in the swell as well as in the shake.
            if (GameObject* o = h.Get()) {
                o->transform()->SetLocalScale(s);
                o->transform()->SetEulerAngles(start);
            }
        });
}

void GameUtil::PlayScaleRotateInAction(GameObject* go, float delay, Action callback) {
    if (go == nullptr) return;
    Sequence seq = Named(EffectId(go, "PlayScaleRotateInAction"));
    // Set at once, before the delay, so an object that is already active stays unseen until its
    // turn comes.
    go->transform()->SetLocalScale({0, 0, 0});
    // After the delay the object is activated, grows to 1.6 in 0.4 s and settles at 1 in 0.2 s,
    // whatever its scale was before. The turns add up to 720 + 360 = 1080 degrees, three full
    // circles, so it lands at its starting angle.
    seq.AppendInterval(delay)
        .AppendCallback([h = ObjectHandle(go)] {
            if (GameObject* o = h.Get()) o->SetActive(true);
        })
        .Append(ScaleTo(go, {1.6f, 1.6f, 1.6f}, 0.4).SetEase(engine::Ease::Linear))
        .Join(TurnZ(go, 720, 0.4).SetEase(engine::Ease::Linear))
        .Append(ScaleTo(go, {1, 1, 1}, 0.2).SetEase(engine::Ease::Linear))
        .Join(TurnZ(go, 360, 0.2).SetEase(engine::Ease::Linear));
    // Appended last, so it runs delay + 0.6 s after the start: 1.1 s for a delay of 0.5.
    if (callback) seq.AppendCallback(std::move(callback));
}

float GameUtil::PlayTipEx(GameObject* obj, float timeScale, int loopCount, float intervalTime, bool isRepeat,
                          float rotateScale) {
    if (obj == nullptr) return 0;
    // The inner and outer sequences have ids of their own, so both are killed before either is
    // built.
    T().Kill(EffectId(obj, "PlayTipEx"));
    T().Kill(EffectId(obj, "PlayTipEx2"));
    Sequence inner = T().NewSequence().SetId(EffectId(obj, "PlayTipEx"));
    inner.Append(TurnZ(obj, -16 * rotateScale, 0.11 * timeScale))
        .Append(TurnZ(obj, 16 * rotateScale, 0.11 * timeScale))
        .SetLoops(loopCount);
    Sequence outer = T().NewSequence().SetId(EffectId(obj, "PlayTipEx2"));
    // Leans by -8, lets the inner sequence swing by -16 and +16, then leans back by 8. These
    // relative turns add up to zero, so any change to one needs a matching change to its partner.
    outer.Append(TurnZ(obj, -8 * rotateScale, 0.06 * timeScale))
        .Append(inner)
        .Append(TurnZ(obj, 8 * rotateScale, 0.06 * timeScale))
        .AppendInterval(intervalTime)
        .SetLoops(isRepeat ? -1 : 1);
    // Counts only the two 0.11 s swings per loop: timeScale 1 and loopCount 3 give 0.66 s. The
    // 0.06 s leans and intervalTime are not in it.
    return isRepeat ? -1.0f : 0.22f * timeScale * float(loopCount);
}

Sequence GameUtil::DelayCall(float time, Action action, const std::string& id) {
    Sequence seq = T().NewSequence().AppendInterval(time);
    if (action) seq.AppendCallback(std::move(action));
    // Giving the id kills nothing here, unlike Named: two delays started with the same id both
    // run. Without an id only the returned sequence can stop the delay.
    if (!id.empty()) seq.SetId(id);
    return seq;
}

void GameUtil::moveScroll(engine::ScrollRect* rect, float fValue, float time, float delayTime, Action callback) {
    if (rect == nullptr) return;
    // Keyed by the rect, which the sequence below takes as its target. Two scrolls would otherwise
    // write the position against each other.
    T().KillTarget(engine::TweenKeyOf(*rect));
    // Getter and setter go through this handle, so a rect destroyed during the scroll reads as 0
    // and is no longer written.
    engine::ComponentHandle<engine::ScrollRect> alive(rect);
    engine::Tween move = T().To(
        [alive] {
            auto* r = alive.Get();
            return r ? r->verticalNormalizedPosition() : 0.0f;
        },
        [alive](float v) {
            if (auto* r = alive.Get()) r->SetVerticalNormalizedPosition(v);
        },
        fValue, time);
    Sequence seq =
        T().NewSequence().AppendInterval(delayTime).Append(move).SetTarget(engine::TweenTargetOf(*rect));
    // Comes after the move, so it runs delayTime + time seconds after the call.
    if (callback) seq.AppendCallback(std::move(callback));
}
