/*
 * Two ways to the gift meet in GetGift: the take button calls it directly, the video button by way
 * of the bridge's close event, which adds hearts first. Start wires both buttons and subscribes to
 * that event with handlers that hold a handle, so a late call finds no popup and does nothing.
 * GetGift ends in Close, whose destruction leads to OnDestroy, where the animations stop and the
 * subscription ends.
 */
#include "economy/PopupGetNew.h"

#include "app_frame/ZAZidadi.h"
#include "economy/CommonUI.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Text.h"
#include "shell/BQUtils.h"
#include "shell/Common.h"
#include "shell/GameUtil.h"

const engine::FieldTable& PopupGetNew::Fields() {
    using T = PopupGetNew;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("text_describe", &T::text_describe)
                                            .Add("light", &T::light)
                                            .Add("GetButton", &T::GetButton)
                                            .Add("PlayGetFreeButton", &T::PlayGetFreeButton)
                                            .Add("showIcon", &T::showIcon);
    return t;
}

void PopupGetNew::Awake() {
    m_light = TurnLightForever(light.Get());
    Common::PlaySoundEffect("Common:029");
}

void PopupGetNew::Start() {
    // The base Start must run too: it raises the touch gate and the popup count that Close later
    // lowers.
    PopupController::Start();
    GameUtil::playBreathAction4(PlayGetFreeButton.Get());
    engine::ComponentHandle<PopupGetNew> self(this);
    GameUtil::AddClickEvent(GetButton.Get(), [self](engine::GameObject*, engine::PointerEventData*) {
        if (PopupGetNew* p = self.Get()) p->OnClickGetBtn();
    });
    GameUtil::AddClickEvent(PlayGetFreeButton.Get(), [self](engine::GameObject*, engine::PointerEventData*) {
        if (PopupGetNew* p = self.Get()) p->OnClickPlayGetfree();
    });
    m_videoToken = ZAZidadi::Instance().OnGetFreeRewardVideoClose.Subscribe([self](const std::string& key, int rewarded) {
        if (PopupGetNew* p = self.Get()) p->OnGetFreeRewardVideoClose(key, rewarded);
    });
    m_subscribed = true;
    if (engine::GameObject* take = GetButton.Get()) take->SetActive(true);
}

void PopupGetNew::OnDestroy() {
    PopupController::OnDestroy();
    GameUtil::stopBreathAction(PlayGetFreeButton.Get());
    m_light.Kill();
    // A popup destroyed before its Start has no token of its own, just the initial 0, so the flag
    // keeps it from unsubscribing with that.
    if (m_subscribed) ZAZidadi::Instance().OnGetFreeRewardVideoClose.Unsubscribe(m_videoToken);
    m_subscribed = false;
}

// Does nothing when the template has no icon object; otherwise the given scale goes to all three
// axes.
void PopupGetNew::refreshIcon(const std::string& iconAtalas, const std::string& iconName, float scale) {
    engine::GameObject* icon = showIcon.Get();
    if (icon == nullptr) return;
    GameUtil::setDynamicSprite(icon, iconAtalas, iconName, true, true);
    icon->transform()->SetLocalScale({scale, scale, scale});
}

void PopupGetNew::refreshDescribe(const std::string& describe) {
    engine::GameObject* go = text_describe.Get();
    if (auto* text = go ? go->GetComponent<engine::Text>() : nullptr) text->text = describe;
}

void PopupGetNew::OnClickGetBtn() {
    Common::PlaySoundEffect("Common:button");
    GetGift();
}

// Starts the video and gives nothing yet; the reward waits for the close event. When the check
// fails, the source is left untouched and the popup stays as it was.
void PopupGetNew::OnClickPlayGetfree() {
    Common::PlaySoundEffect("Common:button");
    if (!GameUtil::NetworkAdsCheck(GetFree_Key)) return; // the network tip is up
    BQUtils::s_BQGetFreeSource = BQUtils::BQGetFreeAdsSource::GetNew;
    ZAZidadi::Instance().PlayGetFreeRewardVideo(GetFree_Key, true);
}

void PopupGetNew::OnGetFreeRewardVideoClose(const std::string& key, int rewarded) {
    engine::LogError("UpdateGetfreeRewardStatu=" + key + "," + std::to_string(rewarded));
    ZAZidadi& bridge = ZAZidadi::Instance();
    // The bridge's unlock state decides whether the video was granted; the rewarded argument goes
    // into the log alone. The unlock is looked up under the last video's lock key, and the key
    // comparison then drops videos that other places started.
    if (!bridge.IsGetFreeUnlocked(bridge.GetLastRewardVideoLockKey()) || key != GetFree_Key) return;
    // Spends the unlock before anything is given, so a second close event does not find this key
    // still unlocked.
    bridge.SetGetFreeUnlocked(key, false);
    BQUtils::TrackAddHeart(BQUtils::GetHeartType::GetNewProp, 30);
    if (CommonUI* hud = CommonUI::Instance()) hud->AddHeart(30, engine::Vector3{0, 0, 0}, true);
    GetGift();
}

void PopupGetNew::GetGift() {
    // A tap and a granted video in the same frame must not give the gift twice.
    if (m_taken) return;
    // Set before the action runs, so an action that leads back here returns at once. The action
    // comes before Close, while the popup is still open and counted.
    m_taken = true;
    if (ClickGetAction) ClickGetAction();
    Close();
}
