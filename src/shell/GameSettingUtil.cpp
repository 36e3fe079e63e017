/*
 * Builds the links for the current store channel, opens the settings panel with them and adapts
 * its buttons to that channel. Show reports the popup as open before it creates the panel, so each
 * way out after that must report it closed: at once when no panel appears, otherwise through
 * OnClosed. The handle in _script keeps a second panel from opening.
 */
#include "shell/GameSettingUtil.h"

#include "app_frame/ZAZidadi.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "panels/GameSettingManager.h"
#include "panels/GameSettingPanelScript.h"
#include "shell/BrindlecapHelper.h"
#include "shell/GameUtil.h"
#include "tables/CommonTemplate.h"

namespace {

// The channel's row, or the default channel's (said once per channel), or none.
const CommonTemplate* ChannelRow(const std::string& channel) { return CommonTemplate::OfChannel(channel, GameSettingUtil::defaultChannelKey); }

// The match is exact, including upper and lower case.
bool IsOneOf(const std::string& channel, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (channel == name) return true;
    return false;
}

// No slash is added, so makerSite must end with one. The name privacy_policy gives
// privacy_policy_zh.html for Chinese.
std::string Page(const std::string& name, bool chinese) { return GameSettingUtil::makerSite + name + (chinese ? "_zh" : "") + ".html"; }

} // namespace

std::string GameSettingUtil::PrivacyUrl(bool chinese) { return Page("privacy_policy", chinese); }
std::string GameSettingUtil::UserTermsUrl(bool chinese) { return Page("terms_of_use", chinese); }
std::string GameSettingUtil::ForParentsUrl(bool chinese) { return Page("for_parents_android", chinese); }

GameSettingPanelScript* GameSettingUtil::Show() {
    // Comes before the tracking and the popup call, so a second press has no effect on either.
    if (_script.Get() != nullptr) return nullptr;
    BrindlecapHelper::Track("clickButton", {std::int64_t(1)});
    GameUtil::OnQVPopupOpen();

    ZAZidadi& bridge = ZAZidadi::Instance();
    const std::string channel = bridge.GetChannelName();
    const CommonTemplate* row = ChannelRow(channel);
    if (row == nullptr) engine::LogError("GameSettingUtil: no channel row at all; the panel opens without the channel's links");
    const bool chinese = GameUtil::IsChinese();
    std::string appId, rateUrl, followUrl, contactUrl;
    if (row) {
        appId = row->THIS_APP_ID;
        if (!IsOneOf(channel, {"OPPO", "VIVO"})) rateUrl = row->RATE_URL;
        if (!IsOneOf(channel, {"HUAWEI_GAME", "OPPO", "VIVO"})) followUrl = row->URL_LIKE_US;
        // The two parts are joined without a separator, so the table's text must end where the
        // version text is to begin.
        contactUrl = row->EMAIL_FEEDBACK + bridge.GetThisAppVerName();
    }
    engine::GameObject* popupUI = engine::GameObject::Find("PopupUI");
    engine::Canvas* canvas = popupUI ? popupUI->GetComponent<engine::Canvas>() : nullptr;
    GameSettingPanelScript* panel = GameSettingManager::Show(PrivacyUrl(chinese), UserTermsUrl(chinese), ForParentsUrl(chinese),
                                                             nullptr, canvas, appId, rateUrl, followUrl, contactUrl);
    if (panel == nullptr) {
        // Nothing opened, so the room must not stay paused for it.
        GameUtil::OnQVPopupClose(false);
        return nullptr;
    }
    _script = panel;
    // Multiplies the scale the panel already has: 0.8 becomes 1.125.
    panel->transform()->SetLocalScale(panel->transform()->localScale() * kPanelScale);
    panel->OnClosed = [] { GameUtil::OnQVPopupClose(false); };

    engine::GameObject* root = panel->gameObject();
    // The three button lists are independent of each other. XIAOMI, for example, loses contactus
    // and follow but keeps rateus.
    if (IsOneOf(channel, {"TOUTIAO", "TAPTAP"})) GameUtil::Hide("rateus", root);
    if (row == nullptr || IsOneOf(channel, {"HUAWEI_GAME", "HUAWEI", "XIAOMI"})) GameUtil::Hide("contactus", root);
    if (IsOneOf(channel, {"XIAOMI", "TAPTAP"})) GameUtil::Hide("follow", root);
    engine::LogError("GameSettingUtil: channel " + channel);
    return panel;
}

void GameSettingUtil::ResetForTests() {
    // Only forgets the panel; one that is open stays open.
    _script = {};
    CommonTemplate::ResetLoggedChannelsForTests();
}
