#pragma once
// The HUD every page shows ("Prefab/UI/commonui", made by the page base under "GameUI"): the heart counter
// with the wallet's three changing operations, the row of buttons with their actions and "new" marks, the
// dress-up page's star side bar, and the moves of its canvases onto other sorting layers. One per scene;
// it goes with its scene, and its flights and delayed steps with it. Main thread only.
//
// The wallet: every gain and payment of hearts goes through AddHeart, AddHeart2 and SubHeart, which store
// the new count before they return and then fly small hearts between a point and the counter. Each flight
// owns its callback, its hearts (their tween ids carry the flight's number) and its due time, so a flight
// that starts while another is under way leaves the other one alone: both callbacks run once, each at
// its own time, and the counter's canvas goes back to the layer the first of them found once the last
// has ended. The counter follows the newest gain's flight.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/MulticastCallback.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"

namespace engine {
class Canvas;
class FieldTable;
class GameObject;
class PointerEventData;
class Text;
class Transform;
} // namespace engine

class CommonUI : public engine::Component {
public:
    using Action = std::function<void()>;
    using HeartChange = std::function<void()>;
    using GameObject = engine::GameObject;
    using Vector3 = engine::Vector3;

    // The action slot of one bound button; empty until a page or the HUD sets it.
    struct ViewCallbackBind {
        engine::ObjectHandle go;
        Action callback;
    };

    static constexpr const char* kPrefabPath = "Prefab/UI/commonui";

    // ---- members the template sets, in the template's order ----
    engine::ObjectHandle homeButton;
    engine::ObjectHandle animButton;
    engine::ObjectHandle gameButton;
    engine::ObjectHandle nextButton;
    engine::ObjectHandle heartButton;
    engine::ObjectHandle newHandButton;
    engine::ObjectHandle freeShopButton;
    engine::ObjectHandle settingButton;
    engine::ObjectHandle firstGiftButton;
    engine::ObjectHandle heartIcon;
    engine::ComponentHandle<engine::Text> heartText;
    engine::ComponentHandle<engine::Canvas> heartCanvas;
    engine::ComponentHandle<engine::Canvas> nextBtnCanvas;
    // Pages may put an object of their own here (the dress-up page's random-dress button).
    engine::ObjectHandle randomBtn;
    engine::ComponentHandle<engine::Transform> sideHearBarTrans;
    engine::ComponentHandle<engine::Canvas> topLeftCanvas;
    std::vector<engine::ObjectHandle> sideBarHeartList;
    // At most this many hearts fly in one flight.
    int maxHeartAnimCount = 15;

    // ---- state ----
    std::vector<ViewCallbackBind> _callbackBinds;
    float sideBarBaseX = 0;
    std::vector<engine::ObjectHandle> _breathGoList;
    // The page's home action; the request for "Main" follows it 0.5 s after the click in any case.
    Action homeBtnClickCallback;
    std::string _homeSortingName;
    int _homeSortingOrder = 0;
    int sideBarHeartCount = 0;
    // Raised after every change of the wallet, once the new count is stored.
    engine::MulticastCallback<> OnHeartChange;

    static const engine::FieldTable& Fields();

    // The live HUD of the scene; none before Create or once it went with its scene.
    static CommonUI* Instance() { return s_instance.Get(); }
    // The live HUD, made from the template under "GameUI" (filling it) when there is none; none (logged)
    // when the template cannot be made.
    static CommonUI* Create();

    // ---- the wallet; positions are world positions, none stands for the origin ----
    // Stores min(count + heartCount, 9999); with needAnim up to maxHeartAnimCount hearts fly from fromPos to
    // the counter, which steps up as they land, and callback runs 0.25 s after the last has landed; without
    // it the counter shows the new count and callback runs before the return.
    void AddHeart(int heartCount, std::optional<Vector3> fromPos = std::nullopt, bool needAnim = true,
                  Action callback = {});
    // A gain that always flies, its last leg taking distance / speed seconds; the counter's "heart" bounces.
    void AddHeart2(int heartCount, std::optional<Vector3> fromPos, float speed);
    // A payment: the wallet stays at 9999. With needAnim the hearts fly from the counter to toPos and
    // callback runs when they have arrived; without it callback runs before the return.
    void SubHeart(int heartCount, std::optional<Vector3> toPos = std::nullopt, bool needAnim = true,
                  Action callback = {});
    // Shows min(heartNum, 9999); nothing without a counter text.
    void SetHeartNum(int heartNum);
    // The egg-shop mark, the gift buttons, then OnHeartChange.
    void OnHeartValueChange();
    // The flight of count hearts; answers when its end step is due (count * 0.05 + 0.6375 s).
    float HeartMoveAnimation(Vector3 start, Vector3 end, int count, std::function<void(int)> onHeartArrive);
    // The same with the last leg lasting moveTime; answers count * 0.05 + 0.6375 + moveTime.
    float HeartMoveAnimation2(Vector3 start, Vector3 end, int count, std::function<void(int)> onHeartArrive,
                              float moveTime);

    // ---- buttons ----
    // Each sets one button's action; a button that was never bound is logged and left alone.
    void SetHomeClickCallback(Action callback) { homeBtnClickCallback = std::move(callback); }
    void SetRandomBtnClickCallback(Action callback) { SetCallback(randomBtn, std::move(callback)); }
    void SetAnimClickCallback(Action callback) { SetCallback(animButton, std::move(callback)); }
    void SetSettingClickCallback(Action callback) { SetCallback(settingButton, std::move(callback)); }
    void SetGameClickCallback(Action callback) { SetCallback(gameButton, std::move(callback)); }
    void SetNextClickCallback(Action callback) { SetCallback(nextButton, std::move(callback)); }
    void SetFreeHeartClickCallback(Action callback) { SetCallback(heartButton, std::move(callback)); }
    void SetNewHandClickCallback(Action callback) { SetCallback(newHandButton, std::move(callback)); }
    void SetFreeShopClickCallback(Action callback) { SetCallback(freeShopButton, std::move(callback)); }
    void SetFirstGiftClickCallback(Action callback) { SetCallback(firstGiftButton, std::move(callback)); }
    // A further HUD button with the press effect and the click sound.
    void ReBindButton(GameObject* button) { BindButton(button, true); }
    void ShowNextButton();
    void HideNextButton();
    // The whole HUD at scale 1 or 0, without deactivating it.
    void Scale1();
    void Scale0();

    // ---- marks ----
    void RefreshAllGiftState();
    void RefreshNewGameDot();
    void RefreshEggShopDot();
    // The mark is the button's descendant "new", else its parent's.
    void ShowNewDot(GameObject* button, bool show);
    // The zero-price gift's endless wobble.
    void PlayNewDotAnim(GameObject* mark);
    // The popping mark: in, breathing for 6 s, out, 10 s away; 16.5 s a cycle.
    void PlayNewDotAnim2(GameObject* mark);
    void PlayBreathAction(GameObject* go, float power);
    void KillBreath(GameObject* go);

    // ---- the star side bar of the dress-up page ----
    void ShowStarSideBar(int count, bool anim);
    // Counts 1 to 3 light the stars up to count with animation; other counts do nothing.
    void LightStar(int count, bool playSound);
    void HideStarSideBar(bool anim);

    // ---- sorting layers of the HUD's canvases ----
    void SetTopLeftSorting(const std::string& layerName);
    // Keeps the top-left canvas's layer and order for RestoreHomeSorting, then sets these.
    void SetHomeSorting(const std::string& layerName, int order);
    void RestoreHomeSorting();
    // During a flight the counter stays on "loading"; the layer asked for then is where it goes after.
    void SetHeartSorting(const std::string& layerName);
    void RestoreHeartSorting();
    void SetNextBtnSorting(const std::string& layerName);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct Flight;

    void BindButton(GameObject* button, bool playSound);
    void SetCallback(const engine::ObjectHandle& button, Action callback);
    ViewCallbackBind* FindBind(const GameObject* button);
    void OnButtonClick(GameObject* button, bool playSound);
    void OnHomeClick();
    void LightStarsUpTo(int count, bool anim, bool playSound);
    engine::Task RefreshDotsAtEndOfFrame();

    std::shared_ptr<Flight> BeginFlight(int heartCount, bool stepsCounter);
    float FlyHearts(Vector3 start, Vector3 end, int count, std::function<void(int)> onHeartArrive, bool secondForm,
                    int flightId, float moveTime = 0);
    void EndFlight(Flight& flight);
    bool LiftHeartCanvas();
    void DropHeartCanvas();
    GameObject* UseAddHeart();
    void ReleaseAddHeart();
    void HoldAddHeartLayer(GameObject* addheart);
    void ReleaseAddHeartLayer();
    std::string HeartCanvasLayer() const;

    // Flights that hold the counter's canvas on "loading", and the layer it goes back to after the last.
    int m_liftedFlights = 0;
    std::string m_liftedFrom;
    // Flights that show the "addheart" effect; the layer its renderers go back to after the last AddHeart2.
    int m_addHeartUsers = 0;
    int m_addHeartLayerHolds = 0;
    std::string m_addHeartLayer;
    int m_nextFlightId = 0;
    // The newest gain's flight steps the counter; older flights still land, but leave it alone.
    int m_counterFlight = 0;

    static inline engine::ComponentHandle<CommonUI> s_instance;
};
