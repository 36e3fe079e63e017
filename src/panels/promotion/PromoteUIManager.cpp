/*
 * Puts up an interstitial from a template and keeps it from sharing the screen with the more-games
 * buttons. ShowInterstitial picks the template, announces the start through the bridge and hands
 * the model to the panel. On one channel InitCallback also watches four show and hide signals;
 * each sets a flag and runs CheckAdStatus, which recounts what is showing and closes or reopens
 * buttons. The flags, the count and the lists are static and so shared by all callers, and the
 * lists hold handles because a button may be destroyed in between.
 */
#include "panels/promotion/PromoteUIManager.h"

#include "app_frame/PromoteManager.h"
#include "app_frame/ZAZidadi.h"
#include "app_frame/ZAZidadiAction.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "panels/promotion/InterstitialPanels.h"
#include "panels/promotion/MoreGameBigButton.h"

engine::ObjectHandle PromoteUIManager::instertitialObject;
bool PromoteUIManager::isMoreGameShow = false;
bool PromoteUIManager::isInterstitialShow = false;
bool PromoteUIManager::isRewardShow = false;
std::vector<engine::ComponentHandle<MoreGameBigButton>> PromoteUIManager::moregameScripts;
std::vector<engine::ComponentHandle<MoreGameBigButton>> PromoteUIManager::closedScripts;
int PromoteUIManager::showCount = 0;

namespace {

// The coordinator's four handlers, made once; a second set-up moves them rather than doubling them.
struct Subscriptions {
    ZAZidadi::Signal::Token start = 0, stop = 0, shown = 0, hidden = 0;
    bool made = false;
};
Subscriptions& subscriptions() {
    static Subscriptions s;
    return s;
}

// The handler keeps a reference to the flag and the bare pointer to the text, so both must outlive
// the subscription, as the static members and literals passed by InitCallback do.
void Watch(ZAZidadi::Signal& signal, ZAZidadi::Signal::Token& token, const char* line, bool& flag, bool value) {
    if (subscriptions().made) signal.Unsubscribe(token);
    token = signal.Subscribe([line, &flag, value] {
        PromoteManager::Log(line);
        flag = value;
        PromoteUIManager::CheckAdStatus();
    });
}

} // namespace

// A landscape video gives "InterstitialPanelVid_L", a portrait picture "InterstitialPanelPic_P";
// templates must carry exactly these names to be found.
std::string PromoteUIManager::TemplateName(bool isVideo, bool isLandscape) {
    return std::string("InterstitialPanel") + (isVideo ? "Vid" : "Pic") + "_" + (isLandscape ? "L" : "P");
}

// Joins "0", "crosspromote" and the action number with the separator and feeds the result to the
// bridge's callback entry, as if the message had come from the native side.
void PromoteUIManager::SendSyntheticCallback(int action) {
    ZAZidadi::Instance().Native_Callback(std::string("0") + ZAZidadi::ACTION_MESSAGE_SEPARATOR + "crosspromote" +
                                         ZAZidadi::ACTION_MESSAGE_SEPARATOR + std::to_string(action));
}

bool PromoteUIManager::ShowInterstitial() {
    // One interstitial at a time: the next can show only when the handle reads null, after the
    // earlier object has been destroyed.
    if (instertitialObject.Get() != nullptr) return false;
    PromoteManager* manager = PromoteManager::Instance();
    if (manager == nullptr || !manager->isInterstitialReady()) {
        PromoteManager::LogLine("INTERSTITIAL: failed to show interstitial <--- Not data or cached ready");
        return false;
    }
    const bool video = manager->isIntertitialVideo();
    const std::string name = TemplateName(video, engine::Device::IsLandscape());
    auto prefab = engine::Resources::Load<engine::ObjectTemplate>(name);
    engine::GameObject* go = prefab ? prefab->Instantiate(nullptr) : nullptr;
    if (go == nullptr) {
        engine::LogError("PromoteUIManager: no interstitial template " + name);
        return false;
    }
    // Stored before the start is announced, so a handler that calls ShowInterstitial again gets
    // false and not a second panel.
    instertitialObject = engine::ObjectHandle(go);
    engine::GameObject::DontDestroyOnLoad(go);
    SendSyntheticCallback(ZAZidadiAction::_ACTION_VOID_CALLBACK_INTERSTITIAL_START);
    const std::optional<DisplayInterstitialModel> model = manager->GetInterstitialDisplayModel();
    if (model) {
        if (auto* panel = go->GetComponent<InterstitialVideoPanel>())
            panel->SetData(*model);
        else if (auto* picture = go->GetComponent<InterstitialPicPanel>())
            picture->SetData(*model);
    }
    // Cleared only after the model has been read from the manager and passed to the panel.
    manager->SetCurrentInterstitial(nullptr);
    return true;
}

// --- Coordinator ---------------------------------------------------------------------------------------------------

void PromoteUIManager::InitCallback() {
    ZAZidadi& bridge = ZAZidadi::Instance();
    // On other channels nothing is subscribed, so no signal changes the flags or the count there.
    if (bridge.GetChannelName() != kChannel) return;
    Subscriptions& subs = subscriptions();
    Watch(bridge.onInterstitialStart, subs.start, "OnInterstitialStart", isInterstitialShow, true);
    Watch(bridge.onInterstitialStop, subs.stop, "OnInterstitialStop", isInterstitialShow, false);
    Watch(bridge.OnMoreGameShow, subs.shown, "OnMoreGameShow", isMoreGameShow, true);
    Watch(bridge.OnMoreGameHide, subs.hidden, "OnMoreGameHide", isMoreGameShow, false);
    subs.made = true;
}

void PromoteUIManager::CheckMoreGameStatus() {
    moregameScripts.clear();
    for (MoreGameBigButton* button : MoreGameBigButton::GetAllVisibleBigMoreGame()) moregameScripts.emplace_back(button);
    // Derived from the buttons visible now, so within CheckAdStatus it replaces the value a
    // more-games signal has just written to the flag.
    isMoreGameShow = !moregameScripts.empty();
}

void PromoteUIManager::CheckAdStatus() {
    CheckMoreGameStatus();
    showCount = (isMoreGameShow ? 1 : 0) + (isInterstitialShow ? 1 : 0);
    PromoteManager::Log("showing count = " + std::to_string(showCount));
    // With a button visible, an interstitial start gives 1 + 1 = 2 and the button is closed. When
    // the interstitial stops, no button is visible, the count is 0 and the button comes back. A
    // count of 1 changes nothing, so closed buttons stay on the list while the interstitial alone
    // is showing.
    if (showCount > 1) {
        for (const auto& handle : moregameScripts)
            if (MoreGameBigButton* button = handle.Get()) {
                PromoteManager::Log("close " + button->gameObject()->name());
                button->gameObject()->SetActive(false);
                // Listed so that only buttons closed here are reopened, not those hidden for
                // another reason.
                closedScripts.push_back(handle);
            }
    } else if (showCount <= 0 && !closedScripts.empty()) {
        for (const auto& handle : closedScripts)
            if (MoreGameBigButton* button = handle.Get()) {
                PromoteManager::Log("open " + button->gameObject()->name());
                button->gameObject()->SetActive(true);
            }
        closedScripts.clear();
    }
}

bool PromoteUIManager::isMoreGameCanShow() {
    PromoteManager* manager = PromoteManager::Instance();
    const bool enabled = manager != nullptr && manager->isMoreGameEnabled();
    // Only the watched channel also requires an empty screen. showCount is the value from the last
    // CheckAdStatus, not a fresh count.
    if (ZAZidadi::Instance().GetChannelName() == kChannel) return enabled && showCount <= 0;
    return enabled;
}

void PromoteUIManager::ResetForTests() {
    instertitialObject = {};
    isMoreGameShow = isInterstitialShow = isRewardShow = false;
    moregameScripts.clear();
    closedScripts.clear();
    showCount = 0;
    ZAZidadi& bridge = ZAZidadi::Instance();
    Subscriptions& subs = subscriptions();
    // Unsubscribing needs the stored tokens, so it has to come before subs is reset; a later
    // InitCallback then subscribes anew.
    if (subs.made) {
        bridge.onInterstitialStart.Unsubscribe(subs.start);
        bridge.onInterstitialStop.Unsubscribe(subs.stop);
        bridge.OnMoreGameShow.Unsubscribe(subs.shown);
        bridge.OnMoreGameHide.Unsubscribe(subs.hidden);
    }
    subs = {};
}
