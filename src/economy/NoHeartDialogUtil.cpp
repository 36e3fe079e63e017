/*
 * Opens the panel and follows it to its end through callbacks hung on it. Show leaves at once
 * while the handle of the last panel still resolves; otherwise it counts a popup open, finds or
 * makes the canvas, asks ClaimCoinManager for the panel and wires its events. The count taken at
 * the start is given back by OnClosed or, when no panel came, on the spot. One tracker reports the
 * steps: 0 opened, 1 video started, 2 video granted, 3 close button clicked.
 */
#include "economy/NoHeartDialogUtil.h"

#include <string>

#include "app_frame/ZAZidadi.h"
#include "content/ResourcesManager.h"
#include "economy/CommonUI.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "foundation/RunaHelper.h"
#include "panels/ClaimCoinScript.h"
#include "shell/BQUtils.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Common.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/NetworkTip.h"
#include "shell/PopupWindowBase.h"

namespace {

// Multiplies the scale the panel arrives with instead of replacing it: a panel at 1 ends at
// 1.40625, one at 0.8 at 1.125.
constexpr float kPanelScale = 1.40625f;

// Reuses the canvas an earlier dialog left under "PopupUI", so repeated opens do not pile up
// canvases; its order is set again because the newest popup's order may have changed since. A
// missing root, a missing name or an object without a Canvas all lead to making a new one.
engine::Canvas* PlaceCanvas(int order) {
    engine::GameObject* popupUI = engine::GameObject::Find("PopupUI");
    engine::GameObject* found =
        popupUI ? RunaHelper::FindGameObjectByNameInAllChildren(popupUI, NoHeartDialogUtil::kCanvasName) : nullptr;
    if (found != nullptr) {
        if (auto* canvas = found->GetComponent<engine::Canvas>()) {
            canvas->SetSortingOrder(order);
            return canvas;
        }
    }
    engine::Canvas* canvas = GameUtil::AddCanvasGo(popupUI, "pop", order, NoHeartDialogUtil::kCanvasName, true);
    canvas->gameObject()->SetLayer(engine::LayerMask::NameToLayer("UI"));
    return canvas;
}

} // namespace

ClaimCoinScript* NoHeartDialogUtil::script() { return _script.Get(); }
engine::Canvas* NoHeartDialogUtil::canvas() { return _canvas.Get(); }

void NoHeartDialogUtil::Show(int starCnt, bool noHeart) {
    if (_script.Get() != nullptr) return;
    engine::LogInfo(std::string(kShowLog) + "(" + std::to_string(starCnt) + ", " + (noHeart ? "true" : "false") + ")");

    const std::string eventName = noHeart ? "heartPopup" : "giftBox";
    const BQUtils::GetHeartType heartType =
        noHeart ? BQUtils::GetHeartType::NoHeartPopup : BQUtils::GetHeartType::MainSceneWatchAds;
    // Set before the panel exists, so the source is already in place when a video is started from
    // it.
    BQUtils::s_BQGetFreeSource = noHeart ? BQUtils::BQGetFreeAdsSource::NostarGetHeart
                                         : BQUtils::BQGetFreeAdsSource::MainSceneWatchAdsGetHeart;
    // Captures the event name by value because the panel's callbacks run after Show has returned.
    // The heart number is read at each call, not at opening.
    auto track = [eventName](int step) {
        BrindlecapHelper::Track(eventName, {std::int64_t(step), std::int64_t(GameDataManager::GetHeartNumber())});
    };
    GameUtil::OnQVPopupOpen();
    track(0);

    engine::Canvas* canvas = PlaceCanvas(PopupWindowBase::curMaxSortingOrder + kOrderAbovePopups);
    _canvas = canvas;
    Common::PlaySoundEffect("Common:popup");

    // A missing picture only leaves the panel without it.
    std::shared_ptr<engine::Texture2D> picture = ResourcesManager::LoadByRelativePath<engine::Texture2D>(kHeartPicture);
    ClaimCoinScript* panel = ClaimCoinManager::Show(true, picture, starCnt, nullptr, canvas, nullptr);
    _script = panel;
    if (panel == nullptr) {
        // Without a panel nothing would ever close the count again.
        GameUtil::OnQVPopupClose(false);
        return;
    }
    // Any result but 1 changes nothing. Step 2 is tracked before the HUD adds the hearts, so it
    // reports the wallet without this gift: with 3 hearts and an offer of 5 it sends 3.
    panel->OnVideoPlayed = [track, heartType, starCnt](int result) {
        if (result != 1) return;
        BQUtils::TrackAddHeart(heartType, starCnt);
        track(2);
        if (CommonUI* hud = CommonUI::Instance()) hud->AddHeart(starCnt, std::nullopt, true, {});
    };
    panel->OnStartPlayGetFreeRewardVideo = [track] { track(1); };
    panel->OnRewardVideoNotReadyClick = [] {
        NetworkTip::Show(ZAZidadi::Instance().IsNetworkAvailable() ? NetworkTip::NotworkState::AdsNotReady
                                                                   : NetworkTip::NotworkState::NoNet);
    };
    panel->OnClosed = [] {
        GameUtil::OnQVPopupClose(false);
        Common::PlaySoundEffect("Common:close");
    };
    engine::Transform* root = panel->transform();
    root->SetLocalScale(root->localScale() * kPanelScale);
    if (engine::GameObject* icon = RunaHelper::FindGameObjectByNameInAllChildren(panel->gameObject(), "coinIcon")) {
        // Keeps x and z from the template and replaces the height alone, so a template change to y
        // has no effect here.
        engine::Vector3 p = icon->transform()->localPosition();
        icon->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
        icon->transform()->SetLocalPosition({p.x, 16, p.z});
    }
    // This click adds tracking and nothing else. The popup count is given back in OnClosed, not
    // here.
    if (engine::GameObject* close = RunaHelper::FindGameObjectByNameInAllChildren(panel->gameObject(), "closeBtn"))
        GameUtil::AddClickEvent(
            close, [track](engine::GameObject*, engine::PointerEventData*) { track(3); }, true);
    // Looks the canvas up again when the delay ends, since it may have been destroyed in the
    // meantime.
    GameUtil::DelayCall(0.02f, [] {
        if (engine::Canvas* c = _canvas.Get()) c->overrideSorting = true;
    });
}
