/*
 * Plays looping hand hints by chaining three tween sequences and offers static helpers that
 * create, start and remove them. StartAction puts the first wait in s, MainAction builds the
 * repeated gesture in s2, and CycleDone either ends the hint or puts the pause in s3, which leads
 * back to MainAction. The helpers place hints under a shared panel and keep no list of them: a
 * hint is found again by its object name, so the names given at creation and searched for at stop
 * must match. Settings have to be on the component before PlayTip.
 */
#include "shell/FingerTips.h"

#include <any>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "shell/Common.h"
#include "shell/DataManager.h"
#include "shell/Extensions.h"
#include "shell/GameUtil.h"

using engine::GameObject;
using engine::Vector3;

namespace {

engine::TweenManager& T() { return engine::Tweens(); }

// Takes the member by reference and leaves it empty, so a second call on the same sequence finds
// nothing active and does no harm.
void KillIfActive(engine::Sequence& seq) {
    if (seq.isActive()) seq.Kill();
    seq = engine::Sequence();
}

// A slide between two points, repeating: the helpers and the UI sprite hint start it alike.
void StartMoveBetween(FingerMoveTip& tip, Vector3 start, Vector3 end, float delay, int count, float interval) {
    // PlayTip comes last because StartAction reads startDelay at once to build the first wait. The
    // points go into startPos and endPos, so MainAction does not look at startGo or endGo.
    tip.startDelay = delay;
    tip.tipCount = count;
    tip.restartDelay = interval;
    tip.startPos = start;
    tip.endPos = end;
    tip.repeatForver = true;
    tip.PlayTip();
}

// The topmost canvas at or above `o` when it lays its units out on the screen (an overlay canvas, or
// one in front of a camera); null for a canvas placed in the world or none at all (a pet in the room).
const engine::Canvas* ScreenCanvasAbove(GameObject* o) {
    engine::Canvas* nearest = o ? o->GetComponentInParent<engine::Canvas>(true) : nullptr;
    // The render mode is taken from the root canvas, not from the nearest one, so a canvas nested
    // in a world canvas counts as world space.
    const engine::Canvas* top = nearest ? nearest->rootCanvas() : nullptr;
    return top && top->renderMode != engine::RenderMode::WorldSpace ? top : nullptr;
}

} // namespace

// ---- TipActionBase ----

void TipActionBase::StartAction() {
    KillIfActive(s);
    // The callback holds a handle and looks the component up when it fires. A hint destroyed
    // during the wait then yields null and the gesture is skipped; a captured this would dangle.
    // The other sequences here follow the same rule.
    engine::ComponentHandle<TipActionBase> self(this);
    s = T().NewSequence().AppendInterval(startDelay).SetTarget(engine::TweenTargetOf(*this));
    s.OnComplete([self] {
        if (TipActionBase* tip = self.Get()) tip->MainAction();
    });
}

// Covers the first wait, the gesture and the pause, so it works in whichever phase the hint is. It
// leaves the hand as it is; the stop methods of the derived hints hide it themselves.
void TipActionBase::StopTip() {
    KillIfActive(s);
    KillIfActive(s2);
    KillIfActive(s3);
}

// onEnd runs only when the hint does not repeat, and then before this returns. A repeating hint
// goes back to MainAction and not to StartAction, so the first delay is not waited again: with
// startDelay 1, tipCount 3 and restartDelay 3 it waits 1 second, plays three gestures, pauses 3
// seconds and plays three more.
void TipActionBase::CycleDone(const std::function<void()>& onEnd) {
    if (!repeatForver) {
        KillIfActive(s2);
        if (onEnd) onEnd();
        return;
    }
    engine::ComponentHandle<TipActionBase> self(this);
    s3 = T().NewSequence().AppendInterval(restartDelay).SetTarget(engine::TweenTargetOf(*this));
    s3.OnComplete([self] {
        if (TipActionBase* tip = self.Get()) {
            // This sequence has just completed, so its member is emptied before the next cycle
            // starts; a later StopTip then finds no stale pause.
            tip->s3 = engine::Sequence();
            tip->MainAction();
        }
    });
}

void TipActionBase::FindHand() {
    auto* skeleton = gameObject()->GetComponentInChildren<engine::SkeletonAnimation>(true);
    _skeleton = engine::ComponentHandle<engine::SkeletonAnimation>(skeleton);
    // Without a skeleton the rig handle stays unset, and ShowHand then does nothing. The sequences
    // still run and still call the start callback.
    if (skeleton == nullptr) return;
    skeleton->Initialize();
    // The rig is the direct parent of the skeleton's object. If the skeleton sits immediately
    // below the hint, the rig is the hint's own object, and showing or hiding the hand switches
    // the whole hint.
    GameObject* rig = skeleton->gameObject()->parent();
    _fingerRigGo = rig ? rig->handle() : engine::ObjectHandle();
    if (rig) rig->SetActive(false);
}

void TipActionBase::ShowHand(bool on) {
    if (GameObject* rig = _fingerRigGo.Get()) rig->SetActive(on);
}

// ---- FingerClickTip / FingerZoomInTip ----

void FingerClickTip::Init() {
    // Both Start and MainAction call this, in either order. The guard matters because FindHand
    // hides the rig: a second run could switch the hand off in the middle of a gesture.
    if (inited) return;
    inited = true;
    FindHand();
    _animDuration = 0;
    // The length stays 0 when the skeleton, its data or the named animation is missing, so the
    // hand gets no time on show between the two callbacks.
    if (auto* skeleton = _skeleton.Get(); skeleton && skeleton->skeletonDataAsset) {
        if (auto data = skeleton->skeletonDataAsset->GetSkeletonData())
            if (auto anim = data->FindAnimation(ClickAnimName)) _animDuration = anim->duration();
    }
}

void FingerClickTip::MainAction() {
    // Must run before the sequence is built, since _animDuration is read then. The animation sets
    // the length of a tap, not the duration field: an animation of 0.8 seconds with tipCount 3
    // gives a cycle of 2.4 seconds.
    Init();
    engine::ComponentHandle<FingerClickTip> self(this);
    KillIfActive(s2);
    s2 = T().NewSequence()
             .AppendCallback([self] {
                 FingerClickTip* tip = self.Get();
                 if (tip == nullptr) return;
                 // clickPos is local to the hint's parent, while the sliding hint works in world
                 // positions.
                 tip->transform()->SetLocalPosition(tip->clickPos);
                 // The end of a hint that does not repeat switches this object off, so a new cycle
                 // has to switch it on again.
                 tip->gameObject()->SetActive(true);
                 tip->ShowHand(true);
                 // Sits inside the loop, so the callback runs for every tap and not once per
                 // cycle.
                 if (tip->_startTipAction) tip->_startTipAction();
                 if (auto* skeleton = tip->_skeleton.Get()) Ex::Extensions::Play(skeleton, tip->ClickAnimName, false, 0);
             })
             .AppendInterval(_animDuration)
             .AppendCallback([self] {
                 if (FingerClickTip* tip = self.Get()) tip->ShowHand(false);
             })
             .SetLoops(tipCount)
             .SetTarget(engine::TweenTargetOf(*this));
    s2.OnComplete([self] {
        // The inner lambda can hold a plain pointer because CycleDone calls it before returning or
        // drops it.
        if (FingerClickTip* tip = self.Get()) tip->CycleDone([tip] {
            tip->gameObject()->SetActive(false);
            tip->ShowHand(false);
        });
    });
}

void FingerClickTip::StopClickTip() {
    StopTip();
    gameObject()->SetActive(false);
    // Has to come before the handles are cleared, because ShowHand reaches the rig through
    // _fingerRigGo.
    ShowHand(false);
    _skeleton = {};
    _fingerRigGo = {};
}

// ---- FingerMoveTip ----

void FingerMoveTip::MainAction() {
    // A moving target is sampled at the first cycle only.
    if (!startPos) startPos = startGo ? startGo->transform()->position() : transform()->position();
    // Without an end object the end falls back to the start, which the line above has just filled,
    // so the dereference holds.
    if (!endPos) endPos = endGo ? endGo->transform()->position() : *startPos;
    const Vector3 from = *startPos, to = *endPos;
    // Only x and y count towards the length. From (0, 0, 0) to (3, 4, 9) the distance is 5, which
    // at moveSpeed 3 takes about 1.67 seconds.
    const float distance = std::hypot(to.x - from.x, to.y - from.y);
    // A moveSpeed of zero or less gives a slide of no length in time instead of a division by
    // zero. With useFixedTime the speed is ignored and duration applies.
    const double seconds = useFixedTime ? duration : (moveSpeed > 0 ? distance / moveSpeed : 0.0);
    engine::ComponentHandle<FingerMoveTip> self(this);
    KillIfActive(s2);
    // Each loop first puts the hint back at the start point, then slides it. The hand stays
    // visible between the loops of a cycle and is hidden only in OnComplete.
    s2 = T().NewSequence()
             .AppendCallback([self, from] {
                 FingerMoveTip* tip = self.Get();
                 if (tip == nullptr) return;
                 tip->ShowHand(true);
                 tip->transform()->SetPosition(from);
                 if (tip->_startTipAction) tip->_startTipAction();
             })
             .Append(engine::TweenPosition(T(), *transform(), to, seconds))
             .SetLoops(tipCount)
             .SetTarget(engine::TweenTargetOf(*this));
    s2.OnComplete([self] {
        FingerMoveTip* tip = self.Get();
        if (tip == nullptr) return;
        tip->ShowHand(false);
        // The hand is hidden already, so nothing is left to do at the end and the callback is
        // empty.
        tip->CycleDone({});
    });
}

void FingerMoveTip::StopFingerTip() {
    StopTip();
    ShowHand(false);
    T().KillTarget(engine::TweenKeyOf(*transform()));
    // startPos is still unset only if no gesture has begun. A hint stopped during its first wait
    // is therefore moved to its start object, while one stopped later stays where the slide had
    // got to.
    if (!startPos && startGo) transform()->SetPosition(startGo->transform()->position());
}

// ---- FingerTipHelper ----

GameObject* FingerTipHelper::GetOrCreateFingerTipPnl(GameObject* Parent) {
    if (Parent == nullptr) return nullptr;
    // A panel found by name is returned as it is; only a new one is scaled below.
    if (GameObject* panel = Common::FindGameObjectByNameInAllChildren(Parent, "FingerTipPnl")) return panel;
    GameObject* panel = GameUtil::InstantiateDump(FingerTipPanelPrefabPath, Parent);
    if (panel == nullptr) {
        engine::LogError("FingerTipHelper: no hint panel at " + FingerTipPanelPrefabPath);
        return nullptr;
    }
    // This is the name searched for above. Without it the next call would not find this panel and
    // would create another.
    panel->SetName("FingerTipPnl");
    // The hands are drawn in the room's units. Inside a screen canvas a unit is one canvas pixel (on
    // the screen or in front of its camera), so there the panel measures its hints in the canvas's
    // pixels per unit: the hand keeps its room size.
    if (const engine::Canvas* screen = ScreenCanvasAbove(Parent))
        panel->transform()->SetLocalScale(Vector3{1, 1, 1} * screen->referencePixelsPerUnit);
    return panel;
}

void FingerTipHelper::ShowFingerTipPnl(GameObject* Parent) {
    if (GameObject* panel = GetOrCreateFingerTipPnl(Parent)) panel->SetActive(true);
}

// Creates the panel if there is none, then switches it off. The play methods reuse a hidden panel
// without switching it on; ShowFingerTipPnl does that.
void FingerTipHelper::HideFingerTipPanel(GameObject* Parent) {
    if (GameObject* panel = GetOrCreateFingerTipPnl(Parent)) panel->SetActive(false);
}

// Creates a hint under the panel and returns its component, or null when the panel, the template
// or the component is missing. An object without the component is destroyed again, so a failure
// leaves no stray child behind.
template <class Tip>
Tip* FingerTipHelper::MakeTip(GameObject* Parent, const std::string& path, const char* name) {
    GameObject* panel = GetOrCreateFingerTipPnl(Parent);
    if (panel == nullptr) return nullptr;
    GameObject* go = GameUtil::InstantiateDump(path, panel);
    Tip* tip = go ? go->GetComponent<Tip>() : nullptr;
    if (tip == nullptr) {
        engine::LogError(std::string("FingerTipHelper: no ") + name + " at " + path);
        if (go) GameObject::DestroyImmediate(go);
        return nullptr;
    }
    // The stop methods look for exactly this name, so callers must pass the one their stop method
    // uses.
    go->SetName(name);
    return tip;
}

// The tap and zoom hands share their set-up: a spot, a first wait, then play again after each pause.
template <class Tip>
GameObject* FingerTipHelper::PlayRepeatingTip(GameObject* Parent, const std::string& path, const char* name,
                                              Vector3 position, float firstDelay, float interval) {
    // tipCount is not set here, so the new hint keeps the count it came with.
    auto* tip = MakeTip<Tip>(Parent, path, name);
    if (tip == nullptr) return nullptr;
    tip->startDelay = firstDelay;
    tip->restartDelay = interval;
    tip->clickPos = position;
    tip->repeatForver = true;
    tip->PlayTip();
    return tip->gameObject();
}

GameObject* FingerTipHelper::PlayFingerClickTip(GameObject* Parent, Vector3 position, float firstDelay, float interval) {
    // The stop method removes one object per call, so an older hint left in place could go on
    // playing beside the new one.
    StopFingerClickTip(Parent);
    return PlayRepeatingTip<FingerClickTip>(Parent, FingerClickTipPrefabPath, "FingerClickTip", position, firstDelay,
                                            interval);
}

GameObject* FingerTipHelper::PlayFingerZoomInTip(GameObject* Parent, Vector3 position, float firstDelay, float interval) {
    StopFingerZoomInTip(Parent);
    return PlayRepeatingTip<FingerZoomInTip>(Parent, FingerZoomInTipPrefabPath, "FingerZoomInTip", position, firstDelay,
                                             interval);
}

GameObject* FingerTipHelper::PlayFingerMoveTip(GameObject* Parent, GameObject* startGameObject, GameObject* endGameObject,
                                               float delay, int count, float interval) {
    StopFingerMoveTip(Parent);
    auto* tip = MakeTip<FingerMoveTip>(Parent, FingerMoveTipPrefabPath, "FingerMoveTip");
    if (tip == nullptr) return nullptr;
    tip->startDelay = delay;
    tip->tipCount = count;
    tip->restartDelay = interval;
    // With the points cleared, the first MainAction reads them from the two objects. That happens
    // after the delay, so movement of the objects during the wait is still taken into account.
    tip->startPos.reset();
    tip->endPos.reset();
    tip->startGo = startGameObject;
    tip->endGo = endGameObject;
    tip->repeatForver = true;
    tip->PlayTip();
    return tip->gameObject();
}

GameObject* FingerTipHelper::PlayFingerMoveTip(GameObject* Parent, Vector3 start, Vector3 end, float delay, int count,
                                               float interval) {
    StopFingerMoveTip(Parent);
    auto* tip = MakeTip<FingerMoveTip>(Parent, FingerMoveTipPrefabPath, "FingerMoveTip");
    if (tip == nullptr) return nullptr;
    StartMoveBetween(*tip, start, end, delay, count, interval);
    return tip->gameObject();
}

void FingerTipHelper::StopFingerClickTip(GameObject* Parent) {
    GameObject* go = Common::FindGameObjectByNameInAllChildren(Parent, "FingerClickTip");
    if (go == nullptr) return;
    // The object is destroyed even when it lacks the component, so the name is free for the next
    // hint.
    if (auto* tip = go->GetComponent<FingerClickTip>()) tip->StopClickTip();
    GameObject::DestroyImmediate(go);
}

void FingerTipHelper::StopFingerZoomInTip(GameObject* Parent) {
    GameObject* go = Common::FindGameObjectByNameInAllChildren(Parent, "FingerZoomInTip");
    if (go == nullptr) return;
    if (auto* tip = go->GetComponent<FingerZoomInTip>()) tip->StopFingerTip();
    GameObject::DestroyImmediate(go);
}

void FingerTipHelper::StopFingerMoveTip(GameObject* Parent) {
    GameObject* go = Common::FindGameObjectByNameInAllChildren(Parent, "FingerMoveTip");
    if (go == nullptr) return;
    if (auto* tip = go->GetComponent<FingerMoveTip>()) tip->StopFingerTip();
    GameObject::DestroyImmediate(go);
}

// Works on a hint component that go already carries: nothing is created, and the matching stop
// leaves the object in place. An object without the component is ignored.
void FingerTipHelper::PlayUISpriteMoveTip(GameObject* go, Vector3 start, Vector3 end, float delay, int count,
                                          float interval) {
    auto* tip = go ? go->GetComponent<FingerMoveTip>() : nullptr;
    if (tip == nullptr) return;
    StartMoveBetween(*tip, start, end, delay, count, interval);
}

void FingerTipHelper::StopUISpriteMoveTip(GameObject* go) {
    if (auto* tip = go ? go->GetComponent<FingerMoveTip>() : nullptr) tip->StopFingerTip();
}

GameObject* FingerTipHelper::PlayUiFingerMoveTip(GameObject* Parent, Vector3 endPos, const std::string& key,
                                                 float firstDelay) {
    // Runs before the key is checked, so a sliding hint already playing under Parent goes away
    // even when this call returns null.
    StopUiFingerMoveTip(Parent);
    if (!key.empty()) {
        DataManager* store = DataManager::GetInstance();
        const std::any shown = store->GetGlobleData(key);
        // The pointer form of any_cast gives null for a missing value or one that is not a bool,
        // and both count as not shown yet.
        if (const bool* was = std::any_cast<bool>(&shown); was && *was) return nullptr;
        store->SaveGlobleData(key, true);
    }
    GameObject* marker = GetOrCreateUiFingerStartGameobject(Parent);
    const Vector3 start = marker ? marker->transform()->position() : Vector3{0, 0, 0};
    return PlayFingerMoveTip(Parent, start, endPos, firstDelay, 2, 6);
}

GameObject* FingerTipHelper::GetOrCreateUiFingerStartGameobject(GameObject* Parent) {
    if (Parent == nullptr) return nullptr;
    // An existing marker keeps its place, so a later change of UIFingerTipOffset affects only
    // markers made after it.
    if (GameObject* marker = Common::FindGameObjectByNameInAllChildren(Parent, "UIFingerTipStart")) return marker;
    // An existing right-edge holder takes the marker; otherwise a new holder goes under Parent (on a UI
    // canvas anchored to the right edge's middle).
    GameObject* holder = Common::FindGameObjectByNameInAllChildren(Parent, "Screen_Right");
    const bool made = holder == nullptr;
    if (made) holder = GameObject::Create("Screen_Right", Parent);
    GameObject* marker = GameObject::Create("UIFingerTipStart", holder);
    if (!isWgui()) {
        if (made) {
            holder->transform()->SetLocalScale({1, 1, 1});
            // Half the width puts the holder on the right edge of a centred parent: a GameUI width
            // of 1920 gives 19.2 units, so x is 9.6.
            holder->transform()->SetLocalPosition({GetScreenWidth() * 0.5f, 0, 0});
        }
        marker->transform()->SetLocalPosition(Vector3{-0.5f, 0, 0} + UIFingerTipOffset);
    } else {
        if (made) {
            auto* rect = holder->AddComponent<engine::RectTransform>();
            rect->SetAnchorMin({1, 0.5f});
            rect->SetAnchorMax({1, 0.5f});
            holder->transform()->SetLocalPosition({0, 0, 0});
        }
        // This branch measures in canvas units, hence 64 to the left where the other branch uses
        // half a unit.
        marker->transform()->SetLocalPosition(Vector3{-64, 27, 0} + UIFingerTipOffset);
    }
    return marker;
}

float FingerTipHelper::GetScreenWidth() {
    GameObject* ui = GameObject::Find("GameUI");
    auto* rect = ui ? ui->GetComponent<engine::RectTransform>() : nullptr;
    // Without GameUI or its RectTransform the width is 0, and a new holder then sits at its
    // parent's origin.
    return rect ? rect->rect().width * 0.01f : 0.0f;
}
