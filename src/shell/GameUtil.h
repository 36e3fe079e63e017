#pragma once
// The general helpers that pages and popups call all day: page names, pointer wiring, tweened effects and
// delays.
// Static only; main thread only.
#include <functional>
#include <string>

#include "engine/tween/Tween.h"
#include "shell/PageNumber.h"

namespace engine {
class GameObject;
class PointerEventData;
class ScrollRect;
} // namespace engine

class GameUtil {
public:
    using GameObject = engine::GameObject;
    using PointerCallback = std::function<void(GameObject* go, engine::PointerEventData* eventData)>;
    using Action = std::function<void()>;

    // The scene name of a page (PBase::GetPageName); "" before the first page was created.
    static std::string GetPageName(PageNumber pageNumber);

    // print writes to the log only while this is on.
    static inline bool logEnable = true;
    static void print(const std::string& msg);

    // ---- pointer wiring (on the game's Custom::EventTriggerListener) ----
    // Subscribes one more click callback that never sees the click ending a drag; then enables or
    // disables the listener. Nothing for no object.
    static void AddClickEvent(GameObject* go, PointerCallback clickCallback, bool enable = true);
    // Subscribes the press-drag-release chain; an absent callback is skipped. Nothing for no object.
    static void AddTouchEvent(GameObject* go, PointerCallback TouchDown, PointerCallback DragBegin,
                              PointerCallback DragMove, PointerCallback DragEnd, PointerCallback TouchUp);
    static void ActiveEventListener(GameObject* go);
    static void DisableEventListener(GameObject* go);

    // ---- tweened effects; each kills the earlier effect of its kind on the object first ----
    // Answers the bounce's length, 0.57 * timeScale s (0 for no node).
    static float playBounceAction(GameObject* node, float timeScale = 1.0f, bool playSound = false,
                                  bool forceSaveScale = false, float power = 1.0f);
    // Answers 0.6 s (0 for no node); callback runs when the jelly pop completes, not when it is killed.
    static float playQAction(GameObject* node, Action callback = {});
    static void PlayButtonClickEffect(GameObject* go);
    static void playBreathAction(GameObject* obj, float power = 1.0f);
    static void playBreathAction4(GameObject* obj);
    static void playBreathActionAndShack(GameObject* obj);
    static void stopBreathAction(GameObject* obj);
    static void PlayShakeRotateEffect(GameObject* go, float duration, float power, int count, float delaytime);
    static void StopShakeRotateEffect(GameObject* go);
    static void PlayScaleAndShakeRotateEffect(GameObject* go, float duration, float power, int count);
    static void PlayScaleRotateInAction(GameObject* go, float delay, Action callback = {});
    // Answers -1 when repeating, else the length of the wiggle's inner part (0 for no obj).
    static float PlayTipEx(GameObject* obj, float timeScale = 1.0f, int loopCount = 1, float intervalTime = 0.0f,
                           bool isRepeat = false, float rotateScale = 1.0f);

    // ---- delays and scrolling ----
    // action after time seconds; an id that is not empty names the sequence so it can be killed by it.
    static engine::Sequence DelayCall(float time, Action action, const std::string& id = {});
    static void moveScroll(engine::ScrollRect* rect, float fValue, float time, float delayTime = 0.0f,
                           Action callback = {});

    // The identifier an effect's sequence carries: the object's hash code, then the word.
    static std::string EffectId(const GameObject* go, const char* word);
};
