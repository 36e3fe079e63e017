// The HUD object: made from its template, its buttons bound with their press effect and default
// actions, the "new" marks, the star side bar and the sorting layers of its canvases. The wallet's
// operations are in CommonUIHearts.cpp.
#include "economy/CommonUI.h"

#include <algorithm>

#include "content/ResourcesManager.h"
#include "economy/EggShop.h"
#include "economy/UnlockBroadcast.h"
#include "engine/core/Log.h"
#include "engine/json/FieldReflection.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/RunaHelper.h"
#include "minigames/ChooseGame.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Common.h"
#include "shell/DataManagerShortcuts.h"
#include "shell/GameDataManager.h"
#include "shell/GameSettingUtil.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"
#include "shell/PopupWindowFactory.h"

using engine::GameObject;
using engine::ObjectHandle;
using engine::Vector3;

namespace {

engine::TweenManager& T() { return engine::Tweens(); }

// Local x of the side bar when it is out of the way: an animated show starts here and an animated
// hide ends here.
constexpr float kSideBarAwayX = -80;

// A popup window of the registry, shown; the factory logs when it cannot make one.
template <class Window>
void OpenWindow() {
    if (Window* window = PopupWindowFactory::Create<Window>()) window->Show();
}

void TrackClickButton(std::int64_t button) { BrindlecapHelper::Track("clickButton", {button}); }

// Saves an object's scale on the first call and returns that saved value from then on. The scale
// tweens below change the live value constantly, so a size read in the middle of one would drift.
// The first call therefore has to come while the object still has its resting scale.
Vector3 KeptScale(GameObject* go) {
    if (!DataManagerShortcuts::ContainsSavedLocalScale(go)) DataManagerShortcuts::SaveCurrentLocalScale(go);
    return DataManagerShortcuts::GetSavedLocalScale(go);
}

} // namespace

const engine::FieldTable& CommonUI::Fields() {
    using T = CommonUI;
    // Built once, on the first call, and shared by every later one. A member that is to be
    // reachable through this table needs its own entry here.
    static const engine::FieldTable table = engine::FieldTable::Of<T>()
                                                .Add("homeButton", &T::homeButton)
                                                .Add("animButton", &T::animButton)
                                                .Add("gameButton", &T::gameButton)
                                                .Add("nextButton", &T::nextButton)
                                                .Add("heartButton", &T::heartButton)
                                                .Add("newHandButton", &T::newHandButton)
                                                .Add("freeShopButton", &T::freeShopButton)
                                                .Add("settingButton", &T::settingButton)
                                                .Add("firstGiftButton", &T::firstGiftButton)
                                                .Add("heartIcon", &T::heartIcon)
                                                .Add("heartText", &T::heartText)
                                                .Add("heartCanvas", &T::heartCanvas)
                                                .Add("nextBtnCanvas", &T::nextBtnCanvas)
                                                .Add("randomBtn", &T::randomBtn)
                                                .Add("sideHearBarTrans", &T::sideHearBarTrans)
                                                .Add("topLeftCanvas", &T::topLeftCanvas)
                                                .Add("sideBarHeartList", &T::sideBarHeartList)
                                                .Add("maxHeartAnimCount", &T::maxHeartAnimCount);
    return table;
}

CommonUI* CommonUI::Create() {
    // A living HUD is handed back as it is, so calling this repeatedly never makes a second one.
    // Otherwise the result is null when the template cannot be loaded or instantiated, or lacks
    // the component.
    if (CommonUI* live = Instance()) return live;
    const auto prefab = ResourcesManager::LoadByRelativePath<engine::ObjectTemplate>(kPrefabPath);
    if (!prefab) {
        engine::LogError(std::string("CommonUI: cannot load ") + kPrefabPath);
        return nullptr;
    }
    GameObject* gameUI = GameObject::Find("GameUI");
    GameObject* go = prefab->Instantiate({0, 0, 0}, engine::Quaternion::identity(), gameUI ? gameUI->transform() : nullptr);
    if (go == nullptr) return nullptr;
    // With both offsets at zero the rectangle's edges lie exactly on its anchors.
    if (auto* rect = go->GetComponent<engine::RectTransform>()) {
        rect->SetOffsetMin({0, 0});
        rect->SetOffsetMax({0, 0});
    }
    // Made at the world origin, the HUD lies on its canvas's plane: a camera canvas draws through its UI
    // camera only what lies between that camera's clip planes, and at the origin the room camera drew the
    // HUD instead, sliding it along with every pan of the room away from where its buttons take touches.
    if (gameUI != nullptr) {
        engine::Vector3 local = go->transform()->localPosition();
        local.z = 0;
        go->transform()->SetLocalPosition(local);
    }
    CommonUI* hud = go->GetComponent<CommonUI>();
    if (hud == nullptr) {
        engine::LogError(std::string("CommonUI: ") + kPrefabPath + " has no CommonUI");
        // Without its component nothing could drive the new object, so it must not stay in the
        // scene.
        GameObject::Destroy(go);
        return nullptr;
    }
    s_instance = engine::ComponentHandle<CommonUI>(hud);
    return hud;
}

void CommonUI::Awake() {
    // Covers a HUD that was not made through Create; one that is already registered keeps its
    // place.
    if (!Instance()) s_instance = engine::ComponentHandle<CommonUI>(this);
    // The click handlers hold this handle instead of the bare pointer, so a click arriving after
    // the HUD is gone finds null and does nothing.
    engine::ComponentHandle<CommonUI> self(this);

    // The home button gets no slot in _callbackBinds: its click goes to OnHomeClick, which reads
    // homeBtnClickCallback. SetCallback would therefore not find it.
    if (GameObject* home = homeButton.Get()) {
        GameUtil::AddClickEvent(
            home, [self](GameObject*, engine::PointerEventData*) {
                if (CommonUI* hud = self.Get()) hud->OnHomeClick();
            },
            true);
        _breathGoList.push_back(homeButton);
    }
    // Binding creates the empty slots that the default actions below are put into. It has to come
    // first, because SetCallback refuses a button without a slot.
    BindButton(settingButton.Get(), false);
    BindButton(animButton.Get(), false);
    BindButton(gameButton.Get(), false);
    BindButton(nextButton.Get(), true);
    BindButton(heartButton.Get(), false);
    BindButton(newHandButton.Get(), false);
    BindButton(freeShopButton.Get(), false);
    BindButton(firstGiftButton.Get(), false);
    BindButton(randomBtn.Get(), true);

    SetHeartNum(GameDataManager::GetHeartNumber());

    // The popups play their own opening sound, so these buttons have none.
    SetAnimClickCallback([] {
        TrackClickButton(4);
        OpenWindow<EggShop>();
    });
    SetGameClickCallback([] {
        TrackClickButton(3);
        OpenWindow<ChooseGame>();
    });
    SetSettingClickCallback([] { GameSettingUtil::Show(); });
    homeBtnClickCallback = [] { LoadingScene::GotoScene(GameUtil::GetPageName(PageNumber::P000), "loading", 1); };

    if (engine::Transform* bar = sideHearBarTrans.Get()) {
        // The resting x is read here, before any slide has moved the bar; ShowStarSideBar brings
        // it back to this value.
        sideBarBaseX = bar->localPosition().x;
        for (const ObjectHandle& star : sideBarHeartList)
            if (star) star->SetActive(false);
        bar->gameObject()->SetActive(false);
    }

    StartCoroutine(RefreshDotsAtEndOfFrame());
    RefreshAllGiftState();
    // Registered with the bare object pointer, so OnDestroy has to take it off again.
    UnlockBroadcast::OnUnlocksChanged.Add(this, &CommonUI::RefreshAllGiftState);
    if (heartCanvas) _breathGoList.push_back(ObjectHandle(heartCanvas->gameObject()));
}

void CommonUI::Start() {
    // The settings, random and home buttons and the counter keep still; the others breathe for ever.
    std::vector<ObjectHandle> still{settingButton, randomBtn, homeButton};
    if (heartCanvas) still.push_back(ObjectHandle(heartCanvas->gameObject()));
    // Awake put every bound button in the list, and the home button and counter too; the ones that
    // keep still are taken out before any tween starts. Missing buttons leave empty handles in
    // `still`, which do no harm.
    std::erase_if(_breathGoList, [&](const ObjectHandle& h) { return std::find(still.begin(), still.end(), h) != still.end(); });
    for (const ObjectHandle& h : _breathGoList) GameUtil::playBreathAction(h.Get(), 1);
}

void CommonUI::OnDestroy() { UnlockBroadcast::OnUnlocksChanged.Remove(this, &CommonUI::RefreshAllGiftState); }

// Waits for the end of the frame, so whatever else runs in the frame of Awake has its effect
// before the two marks are worked out.
engine::Task CommonUI::RefreshDotsAtEndOfFrame() {
    co_await engine::WaitForEndOfFrame{};
    RefreshEggShopDot();
    RefreshNewGameDot();
}

// ---- buttons ----

void CommonUI::BindButton(GameObject* button, bool playSound) {
    if (button == nullptr) return;
    const ObjectHandle h(button);
    // Keeps one slot per button: binding again drops the old slot together with its action, and
    // the new one starts empty.
    std::erase_if(_callbackBinds, [&](const ViewCallbackBind& b) { return b.go == h; });
    _callbackBinds.push_back({h, {}});
    engine::ComponentHandle<CommonUI> self(this);
    GameUtil::AddClickEvent(
        button, [self, playSound](GameObject* go, engine::PointerEventData*) {
            if (CommonUI* hud = self.Get()) hud->OnButtonClick(go, playSound);
        },
        true);
    _breathGoList.push_back(h);
}

// The result points into the vector, so it is good only until _callbackBinds next grows or
// shrinks.
CommonUI::ViewCallbackBind* CommonUI::FindBind(const GameObject* button) {
    // Needed because the slot of a destroyed button also yields null from its handle, and a null
    // argument would match it.
    if (button == nullptr) return nullptr;
    auto it = std::find_if(_callbackBinds.begin(), _callbackBinds.end(), [&](const ViewCallbackBind& b) { return b.go.Get() == button; });
    return it == _callbackBinds.end() ? nullptr : &*it;
}

void CommonUI::SetCallback(const ObjectHandle& button, Action callback) {
    ViewCallbackBind* bind = FindBind(button.Get());
    if (bind == nullptr) {
        engine::LogWarning("CommonUI: " + (button ? button->name() : std::string("a missing button")) +
                           " was never bound; its action is not set");
        return;
    }
    // An empty action is accepted too; the button then only plays its press effect and, if bound
    // with one, its sound.
    bind->callback = std::move(callback);
}

// The effect and the sound come first and do not depend on an action being set.
void CommonUI::OnButtonClick(GameObject* button, bool playSound) {
    GameUtil::PlayButtonClickEffect(button);
    if (playSound) Common::PlaySoundEffect("Common:button");
    // Copied: the action may rebind or replace the very slot it runs from.
    ViewCallbackBind* bind = FindBind(button);
    Action action = bind ? bind->callback : Action{};
    if (action) action();
}

void CommonUI::OnHomeClick() {
    GameUtil::PlayButtonClickEffect(homeButton.Get());
    Common::PlaySoundEffect("Common:button");
    // Works on a copy for the same reason as OnButtonClick: the action may assign a new
    // homeBtnClickCallback while it runs.
    if (Action action = homeBtnClickCallback) action();
    // The game pages' own home action only reports; the page leaves half a second later in any case (a
    // request while a switch runs is dropped, so after the default action this one does nothing).
    GameUtil::DelayCall(0.5f, [] { LoadingScene::GotoScene("Main", "loading", 1); });
}

void CommonUI::ShowNextButton() {
    if (nextButton) nextButton->SetActive(true);
}

void CommonUI::HideNextButton() {
    if (nextButton) nextButton->SetActive(false);
}

void CommonUI::Scale1() { transform()->SetLocalScale({1, 1, 1}); }

// Shrinks the HUD to nothing but leaves it active, so activeInHierarchy checks on its children
// give the same answer as before. Scale1 brings it back.
void CommonUI::Scale0() { transform()->SetLocalScale({0, 0, 0}); }

// ---- marks ----

void CommonUI::RefreshAllGiftState() {
    // These three are switched off on every call, whatever was unlocked; only the free shop button
    // depends on a saved value.
    for (const ObjectHandle* b : {&newHandButton, &heartButton, &firstGiftButton})
        if (GameObject* go = b->Get()) go->SetActive(false);
    GameObject* freeShop = freeShopButton.Get();
    if (freeShop == nullptr) return;
    // A stored 1 hides the button. Otherwise its mark wiggles, but only if the button is visible
    // at this moment. Repeated calls do not pile up, since PlayNewDotAnim first kills the sequence
    // with the same id.
    if (engine::Prefs::Shared().GetInt("IsGetZeroGift", 0) == 1) freeShop->SetActive(false);
    else if (freeShop->activeInHierarchy()) PlayNewDotAnim(RunaHelper::FindGameObjectByNameInAllChildren(freeShop, "new"));
}

void CommonUI::RefreshNewGameDot() {
    for (PageNumber game : ChooseGame::games) {
        // One new game is enough for the mark, so the search ends at the first hit; the mark is
        // cleared only after the whole list has been passed.
        if (GameDataManager::IsNewGame(GameUtil::GetPageName(game))) {
            ShowNewDot(gameButton.Get(), true);
            return;
        }
    }
    ShowNewDot(gameButton.Get(), false);
}

void CommonUI::RefreshEggShopDot() { ShowNewDot(animButton.Get(), EggShop::CanBuyEgg()); }

void CommonUI::ShowNewDot(GameObject* button, bool show) {
    if (button == nullptr) return;
    GameObject* mark = RunaHelper::FindGameObjectByNameInAllChildren(button, "new");
    // The mark may be a sibling rather than a child of the button, so the parent's children are
    // searched as a second try.
    if (mark == nullptr && button->parent()) mark = RunaHelper::FindGameObjectByNameInAllChildren(button->parent(), "new");
    if (mark == nullptr) return;
    mark->SetActive(show);
    // A mark that is switched on under an inactive parent takes the else branch as well: its
    // tweens are stopped, and it animates only if a later call finds it visible.
    if (show && mark->activeInHierarchy()) PlayNewDotAnim2(mark);
    else T().KillTarget(engine::TweenKeyOf(*mark->transform()));
}

void CommonUI::PlayNewDotAnim(GameObject* mark) {
    if (mark == nullptr) return;
    // The id carries the mark's hash code, so each mark has its own sequence and a restart
    // replaces only that one. A cycle is a 1.5 s punch of 6 degrees around z plus a 0.5 s pause, 2
    // s in all, repeated without end.
    const std::string id = "new_dot_rotate" + mark->hashCodeText();
    T().Kill(id);
    T().NewSequence()
        .SetId(id)
        .Append(engine::PunchRotation(T(), *mark->transform(), {0, 0, 6}, 1.5, 12, 1))
        .AppendInterval(0.5)
        .SetLoops(-1)
        .OnKill([h = ObjectHandle(mark)] {
            // A kill in the middle of a punch would leave the mark tilted, so it is set straight.
            // The handle covers a mark destroyed before its sequence.
            if (GameObject* o = h.Get()) o->transform()->SetLocalEulerAngles({0, 0, 0});
        });
}

// Pops the mark in, lets it breathe, then hides it, for ever. One cycle lasts 16.5 s: 0.5 s
// growing from 0 to 0.97, 6 s of breathing, and 10 s during which it shrinks in the first 0.25 s
// and then stays away.
void CommonUI::PlayNewDotAnim2(GameObject* mark) {
    if (mark == nullptr) return;
    // Called only to save the resting scale before the sequence sets it to 0. Otherwise the first
    // save would happen in PlayBreathAction, after the pop-in, and would record 0.97.
    KeptScale(mark);
    const std::string id = GameUtil::EffectId(mark, "PlayNewDotAnim2");
    // A breath left over from an earlier run is a separate sequence under its own id; it would go
    // on writing the scale against the new pop-in.
    KillBreath(mark);
    T().Kill(id);
    engine::ComponentHandle<CommonUI> self(this);
    const ObjectHandle h(mark);
    T().NewSequence()
        .SetId(id)
        .SetTarget(engine::TweenTargetOf(*mark->transform()))
        .AppendCallback([h] {
            if (GameObject* o = h.Get()) o->transform()->SetLocalScale({0, 0, 0});
        })
        .Append(engine::TweenLocalScale(T(), *mark->transform(), 0.97f, 0.5).SetEase(engine::Ease::Linear))
        .AppendCallback([self, h] {
            if (CommonUI* hud = self.Get()) hud->PlayBreathAction(h.Get(), 1.4f);
        })
        .AppendInterval(6)
        .AppendCallback([self, h] {
            GameObject* o = h.Get();
            if (o == nullptr) return;
            // The breath loops endlessly and writes the same scale, so it must end before the
            // shrink starts. The shrink is a tween of its own, running during the 10 s interval
            // that follows.
            if (CommonUI* hud = self.Get()) hud->KillBreath(o);
            engine::TweenLocalScale(T(), *o->transform(), 0.0f, 0.25);
        })
        .AppendInterval(10)
        .SetLoops(-1);
}

void CommonUI::PlayBreathAction(GameObject* go, float power) {
    if (go == nullptr) return;
    const std::string id = GameUtil::EffectId(go, "playBreathAction");
    // KillBreath builds the same id, which is how it finds this sequence. Killing the old one
    // first keeps two breaths from running on one object.
    T().Kill(id);
    const Vector3 b = KeptScale(go);
    // `power` multiplies the whole scale of the first and third steps. From a kept scale of 1,
    // power 1 gives 1.03, 1, 0.97, 1, and power 1.4 gives 1.442, 1, 1.358, 1. The z scale is set
    // to 1 whatever was kept.
    const Vector3 steps[] = {{b.x * 1.03f * power, b.y * 1.03f * power, 1},
                             {b.x, b.y, 1},
                             {b.x * 0.97f * power, b.y * 0.97f * power, 1},
                             {b.x, b.y, 1}};
    engine::Sequence seq = T().NewSequence().SetId(id).SetTarget(engine::TweenTargetOf(*go->transform()));
    for (const Vector3& to : steps) seq.Append(engine::TweenLocalScale(T(), *go->transform(), to, 0.5).SetEase(engine::Ease::Linear));
    // One pass takes 2 s, four steps of 0.5 s; Yoyo plays every second pass backwards, so there is
    // no jump where passes meet.
    seq.SetLoops(-1, engine::LoopType::Yoyo);
}

void CommonUI::KillBreath(GameObject* go) {
    if (go != nullptr) T().Kill(GameUtil::EffectId(go, "playBreathAction"));
}

// ---- the star side bar ----

void CommonUI::ShowStarSideBar(int count, bool anim) {
    engine::Transform* bar = sideHearBarTrans.Get();
    if (bar == nullptr) return;
    bar->gameObject()->SetActive(true);
    if (anim) {
        // Starts the slide from the away position, keeping y. The stars are lit right after the
        // tween is started, so their pop-ins overlap the slide.
        bar->SetLocalPosition({kSideBarAwayX, bar->localPosition().y, 0});
        engine::TweenLocalPositionX(T(), *bar, sideBarBaseX, 0.5).SetEase(engine::Ease::OutBack);
    }
    LightStarsUpTo(count, anim, true);
}

void CommonUI::LightStar(int count, bool playSound) {
    if (count >= 1 && count <= 3) LightStarsUpTo(count, true, playSound);
}

void CommonUI::LightStarsUpTo(int count, bool anim, bool playSound) {
    // Stars are only ever added here: 0, anything above 3 and a count below the number already lit
    // are ignored, and an equal count passes but finds nothing to do.
    if (count < 1 || count > 3 || count < sideBarHeartCount) return;
    for (int i = sideBarHeartCount; i < count; ++i) {
        // A short list or an empty handle skips that star's display, yet it still sounds and is
        // counted.
        GameObject* star = std::size_t(i) < sideBarHeartList.size() ? sideBarHeartList[std::size_t(i)].Get() : nullptr;
        if (star != nullptr) {
            // The delay counts from the first newly lit star. With 1 lit and a count of 3, the
            // stars at index 1 and 2 start after 0 and 0.33 s.
            if (anim) GameUtil::PlayScaleRotateInAction(star, float(i - sideBarHeartCount) * 0.33f);
            else star->SetActive(true);
        }
        // Every star's sound at once; only the pop-ins wait their turn.
        if (playSound) Common::PlaySoundEffect("Common:011");
    }
    // Set after the loop, because the delays above are measured from the old value.
    sideBarHeartCount = count;
}

void CommonUI::HideStarSideBar(bool anim) {
    engine::Transform* bar = sideHearBarTrans.Get();
    if (bar == nullptr) return;
    // The animated way out leaves the bar active at the away position. Neither way resets
    // sideBarHeartCount, so the next show lights only stars beyond those already lit.
    if (anim) engine::TweenLocalPositionX(T(), *bar, kSideBarAwayX, 0.5).SetEase(engine::Ease::OutBack);
    else bar->gameObject()->SetActive(false);
}

// ---- sorting layers ----

void CommonUI::SetTopLeftSorting(const std::string& layerName) {
    if (engine::Canvas* canvas = topLeftCanvas.Get()) canvas->SetSortingLayerName(layerName);
}

void CommonUI::SetHomeSorting(const std::string& layerName, int order) {
    engine::Canvas* canvas = topLeftCanvas.Get();
    if (canvas == nullptr) return;
    // Only one earlier state is remembered. Call RestoreHomeSorting before overriding again, or
    // the saved values become those of the first override.
    _homeSortingName = canvas->sortingLayerName();
    _homeSortingOrder = canvas->sortingOrder();
    canvas->SetSortingLayerName(layerName);
    canvas->SetSortingOrder(order);
}

void CommonUI::RestoreHomeSorting() {
    engine::Canvas* canvas = topLeftCanvas.Get();
    // An empty name means SetHomeSorting has not saved anything yet, so the canvas is left alone.
    if (canvas == nullptr || _homeSortingName.empty()) return;
    canvas->SetSortingLayerName(_homeSortingName);
    canvas->SetSortingOrder(_homeSortingOrder);
}

void CommonUI::SetHeartSorting(const std::string& layerName) {
    // A flight holds the counter above everything; it goes where it was asked once the flights are over.
    if (m_liftedFlights > 0) {
        // Only the latest request is kept; each call during a flight overwrites the one before.
        m_liftedFrom = layerName;
        return;
    }
    if (engine::Canvas* canvas = heartCanvas.Get()) canvas->SetSortingLayerName(layerName);
}

// Goes through SetHeartSorting, so during a flight this return to the default layer is put off as
// well.
void CommonUI::RestoreHeartSorting() { SetHeartSorting("Default"); }

void CommonUI::SetNextBtnSorting(const std::string& layerName) {
    if (engine::Canvas* canvas = nextBtnCanvas.Get()) canvas->SetSortingLayerName(layerName);
}
