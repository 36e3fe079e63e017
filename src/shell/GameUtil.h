#pragma once
// The general helpers that pages and popups call all day: page names, pointer wiring, tweened effects and
// delays.
// Static only; main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/tween/Tween.h"
#include "shell/PageNumber.h"

#include "engine/core/Math.h"

namespace engine {
class Canvas;
class GameObject;
class ParticleSystem;
class PointerEventData;
class ScrollRect;
class Transform;
} // namespace engine
class Model;
class ZAZidadi;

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

    // ---- objects from templates (loaded by relative path; no parent puts the clone at the scene root) ----
    // The clone keeps the template's local scale, gets identity rotation, position zero and the parent's
    // layer; none when the path loads no template.
    static GameObject* InstantiateDump(const std::string& path, GameObject* parent);
    static GameObject* InstantiateDump(const std::string& path, engine::Transform* parent);
    // The same without taking the parent's layer.
    static GameObject* InstantiateDumpObj(const std::string& path, GameObject* parent);
    static GameObject* AddChild(GameObject* parent, GameObject* child, bool layerFollowParent);
    static GameObject* AddChildObj(GameObject* parent, GameObject* child) { return AddChild(parent, child, false); }
    // A copy at go's world placement under parent (go's own parent when none).
    static GameObject* Clone(GameObject* go, GameObject* parent = nullptr, bool active = true);
    static GameObject* cloneToNode(GameObject* oriObject, GameObject* parent);
    static engine::Canvas* AddCanvasGo(GameObject* parent, const std::string& sortingLayerName, int sortingOrder,
                                       const std::string& name = {}, bool addRayCaster = false);
    static void SetLocalPositionX(GameObject* go, float pos);
    static void SetLocalPositionY(GameObject* go, float pos);
    static void SetLocalPositionZ(GameObject* go, float pos);
    static void saveCurrentPropertys(GameObject* go);

    // ---- particles; none (logged) when the template loads nothing ----
    static engine::ParticleSystem* PlayParticleFromResource(const std::string& particlesPath, GameObject* parent,
                                                            engine::Vector3 position, float scale,
                                                            const std::string& sortingLayerName, int sortingOrder,
                                                            bool autoDestroy = true);
    static engine::ParticleSystem* PlayParticleFromResource2(const std::string& particlesPath, GameObject* parent,
                                                             const engine::Vector3* position = nullptr,
                                                             bool autoDestroy = true);
    static engine::ParticleSystem* PlayParticleFromResourceNew(const std::string& particlesPath, GameObject* parent,
                                                               engine::Vector3 localposition, bool autoDestroy = true);

    // ---- layers and sorting ----
    static void SetRendererOrderAndLayer(GameObject* go, const std::string* LayerName, int order);
    static void SetRendererOrderAndLayer(GameObject* go, const std::string& LayerName, int order) {
        SetRendererOrderAndLayer(go, &LayerName, order);
    }
    static void SetRendererOrderAndLayerRecursive(GameObject* go, const std::string* LayerName, int order);
    static void SetRendererLayer(GameObject* go, const std::string& layerName, bool includeChild);
    static void AutoSetPrefabSorting(GameObject* go, const std::string& sortingName, int minOrder);
    // Every descendant (only the children unless recursive) gets layer; go itself keeps its own.
    static void SetGameObjectLayer(engine::Transform* transform, int layer, bool recursive);
    static void DisableChildRaycastTarget(GameObject* go, bool includeSelf);

    // ---- lookup ----
    // No parent: the active object of that name anywhere; else the first descendant of that name.
    static GameObject* FindGameObject(const std::string& name, GameObject* parent = nullptr);
    static GameObject* FindGameObjectByName(GameObject* parent, const std::string& name) {
        return FindGameObject(name, parent);
    }
    static GameObject* Show(const std::string& name, GameObject* parent = nullptr);
    static GameObject* Hide(const std::string& name, GameObject* parent = nullptr);

    // ---- dynamic images ----
    // The sprite spritename of the many-sprite image at path.
    static void setDynamicSprite(GameObject* obj, const std::string* path, const std::string& spritename,
                                 bool reLoad = false, bool resize = false);
    static void setDynamicSprite(GameObject* obj, const std::string& path, const std::string& spritename,
                                 bool reLoad = false, bool resize = false) {
        setDynamicSprite(obj, &path, spritename, reLoad, resize);
    }
    // The one-sprite image spritename in the folder path.
    static void changeDynamicSprite(GameObject* obj, const std::string& path, const std::string& spritename,
                                    bool reLoad = false, bool resize = false);

    // ---- characters ----
    // The dressable character of a person or pet, placed like sceneNpc when given; none when the pet
    // table has no row for a pet name or the template is missing.
    static Model* CreateNpc(const std::string& npcName, GameObject* sceneNpc = nullptr, bool IsDefault = false);

    // ---- checks, throttles and time ----
    static inline float maxSafeAreaRatio = 2.0f;
    // Open common panels (those reporting through OnQVPopupOpen / OnQVPopupClose).
    static inline std::int32_t qvPopupCount = 0;
    static inline std::map<std::string, float> s_canClickLastTimeMap;
    static inline std::string s_playingVoice;

    static ZAZidadi& GetZAZidadi();
    static bool IsChinaAndroid();
    static bool IsChinese();
    // Only on the room page, never on the channel "AUDIT", else the channel's more-games switch.
    static bool isShowMoreGame();
    // True when a reward video is ready; else opens the notice (no video or no network) and answers false.
    static bool NetworkAdsCheck(const std::string& getFreeKey);
    // Per key: true when new or more than t seconds (real time) after the last accepted tap.
    static bool CanClick(const std::string& key, float t);
    // Starts a voice line unless the last one still plays or the throttle refuses; delay plays no part.
    static bool playVoice(const std::string& soundKey, float delay, float minInterval);
    // Whole seconds from a local 1970-01-01 to the local now, a half rounded to even.
    static std::int64_t GetTimeStampL();
    static std::string GetTimeStamp();
    static bool CompareAbs(float num, float reference);
    static bool floatEquals(float a, float b);
    static float GetScreenWidthScaleUnit(float refHeight);
    // The notch inset in pixels on screens longer than maxSafeAreaRatio times their width, else 0.
    static float GetNotchScreenOffset();
    // Shuffles in place so that every entry leaves its place (a random cyclic permutation).
    template <class T>
    static std::vector<T>& SortRandom(std::vector<T>& list);

    // ---- popup bookkeeping and the room's more-games button ----
    static void OnQVPopupOpen();
    static void OnQVPopupClose(bool forceClear = false);
    static void DisableWorldEventOnPopupOpen();
    static void ActiveWorldEventOnPopupClose();
    static void showMiniGameMoreGame();
    static void hideMiniGameMoreGame();

    // The identifier an effect's sequence carries: the object's hash code, then the word.
    static std::string EffectId(const GameObject* go, const char* word);
};

#include "engine/core/Random.h"

template <class T>
std::vector<T>& GameUtil::SortRandom(std::vector<T>& list) {
    for (std::size_t i = list.size(); i-- > 1;) {
        const std::size_t j = std::size_t(engine::Random::Shared().Range(0, int(i)));
        std::swap(list[i], list[j]);
    }
    return list;
}
