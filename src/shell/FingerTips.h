#pragma once
// Animated hands that show a young player what to do: a tapping finger, a finger sliding from one point
// to another, a two-finger zoom. Each hint waits a first delay, plays its gesture tipCount times, waits
// the restart delay and plays again until stopped. The hand is a skeleton on a child of the hint; the
// object above the skeleton is the hand that shows only while a gesture plays. All timing runs in the
// tween manager on scaled time. Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class SkeletonAnimation;
} // namespace engine

class TipActionBase : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    float startDelay = 0;
    float duration = 0.5f;
    int tipCount = 3;
    float restartDelay = 3;
    bool repeatForver = true;
    engine::Sequence s, s2, s3;
    std::function<void()> _startTipAction;
    static inline bool isWgui = true;

    virtual void StartAction();
    virtual void MainAction() = 0;
    virtual void PlayTip() { StartAction(); }
    virtual void StopTip();
    void SetStartTipAction(std::function<void()> callback) { _startTipAction = std::move(callback); }

protected:
    // After a cycle: the wait and the next cycle, or the end.
    void CycleDone(const std::function<void()>& onEnd);
    void OnDestroy() override { StopTip(); }
    // The hand: the skeleton on the hint or below it, initialised, and the object above it, hidden.
    void FindHand();
    void ShowHand(bool on);

    engine::ComponentHandle<engine::SkeletonAnimation> _skeleton;
    engine::ObjectHandle _fingerRigGo;
};

// The tapping finger; the zoom hint is the same with another animation.
class FingerClickTip : public TipActionBase {
public:
    static const engine::FieldTable& Fields(); // what templates set
    engine::Vector3 clickPos;
    float FingerInterval = 0;
    float FingerClickInterval = 0.4f;
    std::string ClickAnimName = "aniClick";
    float _animDuration = 0;
    bool inited = false;

    void Start() override { Init(); }
    void MainAction() override;
    void PlayClickTip() { PlayTip(); }
    void StopClickTip();

protected:
    void Init();
};

class FingerZoomInTip : public FingerClickTip {
public:
    static const engine::FieldTable& Fields(); // what templates set
    FingerZoomInTip() { ClickAnimName = "aniTips2"; }
    void PlayFingerTip() { PlayTip(); }
    void StopFingerTip() { StopClickTip(); }
};

class FingerMoveTip : public TipActionBase {
public:
    static const engine::FieldTable& Fields(); // what templates set
    std::optional<engine::Vector3> startPos, endPos;
    engine::ObjectHandle startGo, endGo;
    bool useFixedTime = false;
    float moveSpeed = 3;
    float alphaTime = 0.2f;

    void Awake() override { FindHand(); }
    void MainAction() override;
    void PlayFingerTip() { PlayTip(); }
    void StopFingerTip();
};

class FingerTipHelper {
public:
    using GameObject = engine::GameObject;
    using Vector3 = engine::Vector3;
    static inline const std::string FingerMoveTipPrefabPath = "Prefab/fingerTip/FingerMoveTip";
    static inline const std::string FingerClickTipPrefabPath = "Prefab/fingerTip/FingerClickTip";
    static inline const std::string FingerZoomInTipPrefabPath = "Prefab/fingerTip/FingerZoomInTip";
    static inline const std::string FingerTipPanelPrefabPath = "Prefab/fingerTip/FingerTipPanel";
    static inline Vector3 UIFingerTipOffset{0, 0, 0};

    // Every play first stops and removes the hint of its kind under Parent; none when a template is missing.
    static GameObject* PlayFingerClickTip(GameObject* Parent, Vector3 position, float firstDelay, float interval);
    static GameObject* PlayFingerZoomInTip(GameObject* Parent, Vector3 position, float firstDelay, float interval);
    static GameObject* PlayFingerMoveTip(GameObject* Parent, GameObject* startGameObject, GameObject* endGameObject,
                                         float delay, int count, float interval);
    static GameObject* PlayFingerMoveTip(GameObject* Parent, Vector3 start, Vector3 end, float delay, int count,
                                         float interval);
    static void StopFingerClickTip(GameObject* Parent);
    static void StopFingerZoomInTip(GameObject* Parent);
    static void StopFingerMoveTip(GameObject* Parent);

    static GameObject* GetOrCreateFingerTipPnl(GameObject* Parent);
    static void ShowFingerTipPnl(GameObject* Parent);
    static void HideFingerTipPanel(GameObject* Parent);

    static void PlayUISpriteMoveTip(GameObject* go, Vector3 start, Vector3 end, float delay, int count, float interval);
    static void StopUISpriteMoveTip(GameObject* go);
    // Once per key per run of the game (an empty key: every time); none when shown already.
    static GameObject* PlayUiFingerMoveTip(GameObject* Parent, Vector3 endPos, const std::string& key, float firstDelay);
    static void StopUiFingerMoveTip(GameObject* Parent) { StopFingerMoveTip(Parent); }
    static GameObject* GetOrCreateUiFingerStartGameobject(GameObject* Parent);

    static float GetScreenWidth();
    static bool isWgui() { return TipActionBase::isWgui; }
    static void SetIsWgui(bool on) { TipActionBase::isWgui = on; }

private:
    template <class Tip>
    static Tip* MakeTip(GameObject* Parent, const std::string& path, const char* name);
    template <class Tip>
    static GameObject* PlayRepeatingTip(GameObject* Parent, const std::string& path, const char* name,
                                        engine::Vector3 position, float firstDelay, float interval);
};
