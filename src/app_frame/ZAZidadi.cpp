/*
 * Joins the game to the host application around it. Outgoing calls pack their arguments into one
 * text and pass it with an action number to the platform's bridge, either one-way, with a
 * callback, or for a text answer. Incoming messages enter at Native_Callback, which broadcasts
 * them to scene objects, turns them into events, or hands them to the last callback delegate.
 * Reward videos link both directions through the last watched key and the unlock map. The platform
 * must be selected before the first use of Instance, which fixes it. A few queries, such as
 * network state and click spacing, are answered without the host.
 */
#include "app_frame/ZAZidadi.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "app_frame/PromoteManager.h"
#include "app_frame/RZApplication.h"
#include "app_frame/RZSound2D.h"
#include "app_frame/ZAZidadi_H5.h"
#include "app_frame/ZAZidadi_IOS.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MessageRegistry.h"

namespace {

// The host reads booleans as the texts "1" and "0"; the senders below that pass several flags rely
// on this one form.
std::string Flag(bool value) { return value ? "1" : "0"; }

// Splits at every separator, keeping empty fields.
std::vector<std::string> SplitKeepingEmpty(const std::string& text, const std::string& separator) {
    // With "|" as separator, "1||2" gives "1", "" and "2". Keeping the empty field matters to
    // Native_Callback, where an empty value must still leave three fields. The separator must not
    // be empty, or start would never move forward.
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

} // namespace

namespace {
// The platform to build and whether the bridge has been asked for yet. With no selection, Android
// is used.
struct PlatformChoice {
    ZAZidadiPlatform platform = ZAZidadiPlatform::Android;
    bool made = false;
};
PlatformChoice& Choice() {
    static PlatformChoice choice;
    return choice;
}
} // namespace

ZAZidadi& ZAZidadi::Instance() {
    // Made once and never freed: late host messages during shutdown still find a bridge.
    static ZAZidadi* instance = [] {
        // Set before the bridge is constructed, so from this point on, even inside its
        // constructor, SelectPlatform refuses a change.
        Choice().made = true;
        switch (Choice().platform) {
        // The casts give every return of the lambda the same type, which its deduced return type
        // requires.
        case ZAZidadiPlatform::IOS: return static_cast<ZAZidadi*>(new ZAZidadi_IOS());
        case ZAZidadiPlatform::H5: return static_cast<ZAZidadi*>(new ZAZidadi_H5());
        case ZAZidadiPlatform::Android: break;
        }
        return static_cast<ZAZidadi*>(new ZAZidadi_Android());
    }();
    return *instance;
}

// Works only until the first call of Instance; later calls change nothing and return false. Before
// that, it may be called repeatedly and the last choice counts.
bool ZAZidadi::SelectPlatform(ZAZidadiPlatform platform) {
    if (Choice().made) {
        engine::LogWarning("ZAZidadi: the bridge already runs; the platform choice is ignored");
        return false;
    }
    Choice().platform = platform;
    return true;
}

ZAZidadiPlatform ZAZidadi::SelectedPlatform() { return Choice().platform; }

std::optional<ZAZidadiPlatform> ZAZidadi::ParsePlatform(const std::string& name) {
    std::string lower;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes. Case is ignored, so "iOS" matches, but spaces are
    // not trimmed and unknown names give no value.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "android") return ZAZidadiPlatform::Android;
    if (lower == "ios") return ZAZidadiPlatform::IOS;
    if (lower == "h5") return ZAZidadiPlatform::H5;
    return std::nullopt;
}

// --- Dispatch ------------------------------------------------------------------------------------

void ZAZidadi::Native_Callback(const std::string& message) {
    // The fields are tag, value and action, in that order. A value that itself contains the
    // separator yields more than three fields, and the whole message is then ignored.
    const auto fields = SplitKeepingEmpty(message, ACTION_MESSAGE_SEPARATOR);
    if (fields.size() != 3) {
        engine::LogWarning("ZAZidadi: callback message ignored (not three fields): \"" + message + "\"");
        return;
    }
    // Both numbers are parsed before any dispatch, so even a broadcast, which doesn't use the tag,
    // needs a numeric one.
    const auto tag = engine::NumberText::ParseInt(fields[0]);
    const auto action = engine::NumberText::ParseInt(fields[2]);
    if (!tag || !action) {
        engine::LogError("ZAZidadi: callback message dropped (tag or action is not a number): \"" + message + "\"");
        return;
    }
    const std::string& value = fields[1];
    if (*action == ZAZidadiAction::_ACTION_BACK_WITH_NOTIFICATION) {
        // Split at the first comma only: "OnPay,ok,1" calls OnPay with "ok,1". A value with no
        // comma names no parameter and is dropped silently.
        const std::size_t comma = value.find(',');
        if (comma == std::string::npos) return;
        Broadcast(value.substr(0, comma), value.substr(comma + 1));
        return;
    }
    // An action handled here doesn't reach the delegate; the delegate receives just the tag and
    // value of those left over, without the action number.
    if (HandleActionCallback(*tag, value, *action)) return;
    if (last_callback_delegate) last_callback_delegate(*tag, value);
}

// Acts on the listener, so it silences the whole output instead of single sounds. Calls are not
// counted: after two mutes, one RestoreVolume is enough to bring the sound back.
void ZAZidadi::MuteVolume() { engine::AudioListener::SetVolume(0.0f); }

// Goes to full volume, not to the level before muting, and leaves the listener as it is while
// RZSound2D is muted, so the end of an ad doesn't override that setting.
void ZAZidadi::RestoreVolume() {
    if (!RZSound2D::Mute()) engine::AudioListener::SetVolume(1.0f);
}

// Returns true when the action is recognised, even if nobody listens to its event, and false to
// let Native_Callback try the delegate.
bool ZAZidadi::HandleActionCallback(int tag, const std::string& value, int action) {
    // The reward video messages don't say which item they belong to, so the key comes from the
    // latest PlayGetFreeRewardVideo call.
    const std::string& key = s_lastWatchGetFreeLockKey;
    switch (action) {
    case ZAZidadiAction::ACTION_VOID_CONFIRM_QUIT:
        engine::Application::Quit();
        return true;
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_REWARDEDVIDEO_REWARD:
        // The unlock is recorded before the event is raised, so a handler that asks
        // IsGetFreeUnlocked for this key already gets true.
        SetGetFreeUnlocked(key, true);
        OnGetFreeRewardVideoCallback.Raise(key, tag);
        return true;
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_REWARDEDVIDEO_START:
        // Muted before the event, and restored before the close event below, so handlers run with
        // the volume already switched.
        MuteVolume();
        OnGetFreeRewardVideoStart.Raise(key, tag);
        return true;
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_REWARDEDVIDEO_STOP:
        RestoreVolume();
        OnGetFreeRewardVideoClose.Raise(key, tag);
        return true;
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_MOREGAME_SHOW:
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_MOREGAME_CLOSE:
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_MOREGAME_SELECTED:
        // Without an application object the event is lost, yet the action still counts as handled.
        if (RZApplication* app = RZApplication::AppInstance()) {
            // The subtraction maps the show action to 0 and the others to their distance from it.
            // The close and selected codes must therefore keep the same spacing as the
            // MoreGameEvent values.
            app->OnMoreGameEvent(static_cast<RZApplication::MoreGameEvent>(
                action - ZAZidadiAction::_ACTION_VOID_CALLBACK_MOREGAME_SHOW));
        }
        return true;
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_MOREGAME_BUTTON_CLICKED: return true;
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_PAUSE_SOUND: MuteVolume(); return true;
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_RESUME_SOUND: RestoreVolume(); return true;
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_INTERSTITIAL_START:
        MuteVolume();
        onInterstitialStart.Raise();
        return true;
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_INTERSTITIAL_STOP:
        RestoreVolume();
        onInterstitialStop.Raise();
        return true;
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_INTERSTITIAL_FAIL: onInterstitialFail.Raise(); return true;
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_ADS_CLICK:
        // The value is parsed only when someone listens, so a malformed number is reported just in
        // that case.
        if (onAdsClick.HasHandlers()) {
            if (auto n = engine::NumberText::ParseInt(value)) onAdsClick.Raise(*n);
            else engine::LogError("ZAZidadi: ad click value is not a number: \"" + value + "\"");
        }
        return true;
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_SHOW_GDPR_DIALOG: OnShowGDPRDialog.Raise(); return true;
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_FEEDLIST_SHOW: OnFeedListShow.Raise(); return true;
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_FEEDLIST_HIDE: OnFeedListHide.Raise(); return true;
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_FEEDLIST_START: OnFeedListStart.Raise(); return true;
    case ZAZidadiAction::_ACTION_VOID_CALLBACK_FEEDLIST_STOP: OnFeedListStop.Raise(); return true;
    case ZAZidadiAction::_ACTION_VOID_VERIFIED_REWARD: realNameAuthenticationSuceess.Raise(); return true;
    case ZAZidadiAction::_ACTION_VOID_VERIFIED_DIALOG_CLOSE: realNameAuthenticationUIClose.Raise(); return true;
    // Unknown actions, including the answers to calls made with a callback tag, go on to the
    // delegate.
    default: return false;
    }
}

namespace {

// Whether some component of an active object takes the named message.
bool SomeoneReceives(const std::string& funcName) {
    // Inactive objects are left out of the search, which ends at the first component with a
    // matching handler.
    for (engine::Component* c : engine::GameObject::FindObjectsOfType<engine::Component>(false))
        if (engine::MessageRegistry::FindHandler(*c, funcName) != nullptr) return true;
    return false;
}

// A host broadcast that nobody takes is dropped, but said so: the host names receivers in text.
bool Deliverable(const std::string& funcName) {
    if (SomeoneReceives(funcName)) return true;
    engine::LogWarning("ZAZidadi: no object receives the broadcast " + funcName + "; dropped");
    return false;
}

} // namespace

void ZAZidadi::Broadcast(const std::string& funcName) {
    if (Deliverable(funcName)) engine::GameObject::BroadcastToAll(funcName);
}

void ZAZidadi::Broadcast(const std::string& funcName, const std::string& param) {
    if (Deliverable(funcName)) engine::GameObject::BroadcastToAll(funcName, engine::MessageArg(param));
}

// --- Start-up ------------------------------------------------------------------------------------

void ZAZidadi::Start(const std::string& packageName) {
    engine::LogInfo("ZAZidadi: start for package " + packageName);
    s_started = true;
    auto& prefs = engine::Prefs::Shared();
    // Two flags make the first run last until the next start. The first Start only clears
    // "isFirstRunAfterInstall2", so IsFirstRunAfterInstall stays true for that whole run; the
    // second Start finds it 0 and clears the flag that is read.
    if (prefs.GetInt("isFirstRunAfterInstall2", 1) == 1) prefs.SetInt("isFirstRunAfterInstall2", 0);
    else prefs.SetInt("isFirstRunAfterInstall", 0);
    prefs.Save();
}

// Ask after Start: on the second run the stored flag still says 1 until Start has cleared it.
bool ZAZidadi::IsFirstRunAfterInstall() {
    return engine::Prefs::Shared().GetInt("isFirstRunAfterInstall", 1) == 1;
}

std::string ZAZidadi::GetThisAppVerName() { return engine::Application::version(); }

// --- Messages, links, mail, sharing ---------------------------------------------------------------

void ZAZidadi::ShowMessageBox(const std::string& title, const std::string& message) {
    ShowMessageBox(title + "|" + message);
}
void ZAZidadi::ShowMessageBox(const std::string& titleAndMessage) {
    // The tag -1 and the null callback mean that closing this box reports nothing back to the
    // caller.
    CallAction_Void_Callback(ZAZidadiAction::ACTION_VOID_CALLBACK_DIALOG_OK, -1, titleAndMessage, nullptr);
}
void ZAZidadi::ShowMessageBoxYesNo(const std::string& title, const std::string& message, int callbackTag,
                                   Callback callback) {
    ShowMessageBoxYesNo(title + "|" + message, callbackTag, std::move(callback));
}
// The tag is sent with the question so that the answer can be matched to it; the callback is moved
// into the bridge call.
void ZAZidadi::ShowMessageBoxYesNo(const std::string& titleAndMessage, int callbackTag, Callback callback) {
    CallAction_Void_Callback(ZAZidadiAction::ACTION_VOID_CALLBACK_DIALOG_YESNO, callbackTag, titleAndMessage,
                             std::move(callback));
}
void ZAZidadi::ShowAwardDialog(const std::string& thisAppId, const std::string& url) {
    CallAction_Void(ZAZidadiAction::ACTION_VOID_AWARD_SHOW_DIALOG, thisAppId + "|" + url);
}
void ZAZidadi::ShowForParentDialog(const std::string& thisAppId, const std::string& url) {
    CallAction_Void(ZAZidadiAction::_ACTION_VOID_FORPARENTS_SHOW_DIALOG, thisAppId + "|" + url);
}
void ZAZidadi::OpenURL(const std::string& url, bool inApp) {
    // The suffix is added only for opening inside the app; otherwise the address is sent bare,
    // without an empty or zero field.
    CallAction_Void(ZAZidadiAction::ACTION_VOID_OPENURL, inApp ? url + "|||1" : url);
}
void ZAZidadi::SendEMail(const std::string& toAddress, const std::string& subject, const std::string& content,
                         const std::string& attachment) {
    CallAction_Void(ZAZidadiAction::ACTION_VOID_SENDMAIL, toAddress + "|" + subject + "|" + content + "|" + attachment);
}
void ZAZidadi::SendEMail(const std::string& allInOne) { CallAction_Void(ZAZidadiAction::ACTION_VOID_SENDMAIL, allInOne); }
void ZAZidadi::FacebookUploadPhoto(const std::string& photoFileName, const std::string& description,
                                   const std::string& facebookId) {
    // The id goes first in the text although it is the last parameter. SharePhoto comes through
    // here too, so both use this order.
    CallAction_Void(ZAZidadiAction::ACTION_VOID_UPLOAD_PHOTO_FACEBOOK,
                    facebookId + "|" + photoFileName + "|" + description);
}
void ZAZidadi::SharePhoto(const std::string& photoFileName, const std::string& description,
                          const std::string& facebookId) {
    FacebookUploadPhoto(photoFileName, description, facebookId);
}
void ZAZidadi::RichSharePhoto(const std::string& photoFileName, const std::string& description,
                              const std::string& url, const std::string& hashTag) {
    CallAction_Void(ZAZidadiAction::ACTION_VOID_IOS_RICH_SHARE_PHOTO,
                    photoFileName + "|" + description + "|" + url + "|" + hashTag);
}

// --- Rating --------------------------------------------------------------------------------------

void ZAZidadi::CallRating(bool prompt, const std::string& title, const std::string& msg, const std::string& rateUrl,
                          bool bnewVersionRateAgain) {
    // Both rating calls send the same four comma-separated fields and differ just in the action. A
    // comma in the title or message would shift the fields after it.
    CallAction_Void(prompt ? ZAZidadiAction::_ACTION_VOID_RATE_PROMPT : ZAZidadiAction::_ACTION_VOID_RATE_CHECK_ONSTARTUP,
                    title + "," + msg + "," + rateUrl + "," + Flag(bnewVersionRateAgain));
}
void ZAZidadi::CheckRatingOnStartup(const std::string& title, const std::string& msg, const std::string& rateUrl,
                                    bool again) {
    CallRating(false, title, msg, rateUrl, again);
}
void ZAZidadi::PromptForRating(const std::string& title, const std::string& msg, const std::string& rateUrl,
                               bool again) {
    CallRating(true, title, msg, rateUrl, again);
}
void ZAZidadi::SetRateClickCallbackEnabled(bool enabled) {
    CallAction_Void(ZAZidadiAction::_ACTION_VOID_RATE_SET_CLICK_CALLBACK, Flag(enabled));
}
void ZAZidadi::RateDoRating(const std::string& rateUrl) {
    // The two leading commas stand for an empty title and message, which keeps the address in the
    // third field, where CallRating puts it as well.
    CallAction_Void(ZAZidadiAction::_ACTION_VOID_RATE_DO_RATING, ",," + rateUrl);
}

// --- Reward map ----------------------------------------------------------------------------------

bool ZAZidadi::IsGetFreeUnlocked(const std::string& key) const {
    // Uses find instead of the index operator, which would insert an entry and can't be used in a
    // const method. A key that was never set counts as locked.
    auto it = s_getFreeUnlockedMap.find(key);
    return it != s_getFreeUnlockedMap.end() && it->second;
}
void ZAZidadi::SetGetFreeUnlocked(const std::string& key, bool value) { s_getFreeUnlockedMap[key] = value; }
void ZAZidadi::ClearGetFreeUnlocked() { s_getFreeUnlockedMap.clear(); }

// --- Advertising ---------------------------------------------------------------------------------

void ZAZidadi::PlayGetFreeRewardVideo(const std::string& key, bool removeThisGetFreeUnlocked) {
    // Stored before the host is called, since the callbacks look the key up here. Only one key is
    // kept, so starting another video redirects later callbacks to the new key.
    s_lastWatchGetFreeLockKey = key;
    // Dropping an earlier unlock first means that a true answer afterwards comes from a reward
    // received since this call.
    if (removeThisGetFreeUnlocked) SetGetFreeUnlocked(key, false);
    CallAction_Void(ZAZidadiAction::ACTION_VOID_REWARDEDVIDEO_PLAY, key);
}

bool ZAZidadi::IsGetFreeRewardVideoReady(bool removeGetFreeByAdsRemoved, const std::string& key) {
    // Reported as not ready without asking the host.
    if (removeGetFreeByAdsRemoved) return false;
    return IsAnswer(CallAction_Retstr(ZAZidadiAction::ACTION_RETSTR_REWARDEDVIDEO_IS_READY, key), "1");
}

void ZAZidadi::ShowBanner(const std::string& adsId, char adSize, int x, int y) {
    // The fields are size letter, x, y, two zeros, the ad id and two more zeros. Size 'B' at 10,
    // 20 with id "a1" gives "B,10,20,0,0,a1,0,0".
    CallAction_Void(ZAZidadiAction::_ACTION_VOID_SHOW_BANNER, std::string(1, adSize) + "," + std::to_string(x) + "," + std::to_string(y) + ",0,0," + adsId + ",0,0");
}

// The first play press ever shows no ad and only clears "isFirstPlay". The next accepted press
// shows one, and after that the member flag stops further ads from this method for the life of the
// bridge.
void ZAZidadi::ShowInterstitialOnPlayButton() {
    if (!CanClick("playClick", 3)) return;
    auto& prefs = engine::Prefs::Shared();
    // This check must come before the preference is cleared below, or the very first press would
    // already show an ad.
    if (!mIsShowChartboostOnPlayButtonPlayed && prefs.GetInt("isFirstPlay", 1) != 1) {
        ShowInterstitial(ChartboostLocation::Startup);
        mIsShowChartboostOnPlayButtonPlayed = true;
    }
    if (prefs.GetInt("isFirstPlay", 1) == 1) {
        prefs.SetInt("isFirstPlay", 0);
        prefs.Save();
    }
}

void ZAZidadi::HideBanner() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_HIDE_BANNER); }
void ZAZidadi::RemoveBanner() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_REMOVE_BANNER); }
bool ZAZidadi::IsBannerVisible() { return IsAnswer(CallAction_Retstr(ZAZidadiAction::_ACTION_RETSTR_BANNER_VISIBLE), "Y"); }
bool ZAZidadi::IsBannerReallyVisible() {
    return IsAnswer(CallAction_Retstr(ZAZidadiAction::_ACTION_RETSTR_BANNER_REALLY_VISIBLE), "Y");
}
void ZAZidadi::ShowInterstitial(ChartboostLocation location) {
    // The location is sent as its enum number, so reordering ChartboostLocation would change what
    // the host receives.
    CallAction_Void(ZAZidadiAction::ACTION_VOID_INTERSTITIAL, std::to_string(static_cast<int>(location)));
}
void ZAZidadi::PrepareAdsFullScreen(const std::string& id) {
    CallAction_Void(ZAZidadiAction::_ACTION_VOID_PREPARE_ADS_FULLSCREEN, id);
}
void ZAZidadi::ShowAdsFullScreen() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_SHOW_ADS_FULLSCREEN); }
void ZAZidadi::ChartboostParentControlPass(bool didPass) {
    CallAction_Void(ZAZidadiAction::_ACTION_VOID_CB_PARENTCONTROL_RESULT, Flag(didPass));
}
void ZAZidadi::ShowQuovaCrossInterstitial() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_QUOVA_CROSS_INTERSTITIAL); }
void ZAZidadi::ShowFeedList(float x, float y, float width, float height) {
    using engine::NumberText::Fixed;
    // Two decimals for each number, with "|||" between them: 0.5, 0, 1 and 0.25 become
    // "0.50|||0.00|||1.00|||0.25". The float ad below uses a comma instead, so the two formats are
    // not interchangeable.
    CallAction_Void(ZAZidadiAction::_ACTION_VOID_SHOW_FEEDLIST,
                    Fixed(x, 2) + "|||" + Fixed(y, 2) + "|||" + Fixed(width, 2) + "|||" + Fixed(height, 2));
}
void ZAZidadi::HideFeedList() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_HIDE_FEEDLIST); }
void ZAZidadi::StartFeedList() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_START_FEEDLIST); }
void ZAZidadi::ShowFloatAds(float x, float y) {
    using engine::NumberText::Fixed;
    CallAction_Void(ZAZidadiAction::_ACTION_VOID_SHOW_FLOATER_ADS, Fixed(x, 2) + "," + Fixed(y, 2));
}
void ZAZidadi::HideFloaterAds() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_HIDE_FLOATER_ADS); }
std::optional<std::string> ZAZidadi::GetNativeAdInfo() {
    return CallAction_Retstr(ZAZidadiAction::ACTION_RETSTR_GET_NATIVE_AD_INFO);
}
void ZAZidadi::TryGetNativeAdInfo() { CallAction_Void(ZAZidadiAction::ACTION_VOID_CALLBACK_GET_NATIVE_AD_INFO); }
void ZAZidadi::ReportNativeAdShow(const std::string& id) { CallAction_Void(ZAZidadiAction::ACTION_VOID_REPORT_NATIVE_AD_SHOW, id); }
void ZAZidadi::ReportNativeAdClick(const std::string& id) { CallAction_Void(ZAZidadiAction::ACTION_VOID_REPORT_NATIVE_AD_CLICK, id); }
void ZAZidadi::NavigateToMiniGame(const std::string& packageId) {
    CallAction_Void(ZAZidadiAction::ACTION_VOID_TO_MINIGAME, packageId);
}
bool ZAZidadi::IsOfferwallReady() { return IsAnswer(CallAction_Retstr(ZAZidadiAction::_ACTION_RETSTR_IS_OFFERWALL_READY), "1"); }
void ZAZidadi::ShowOfferwall() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_SHOW_OFFERWALL); }
void ZAZidadi::CheckOfferwallRewardOnStartup() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_CHECK_OFFERWALL_REWARD); }

// --- More games ----------------------------------------------------------------------------------

void ZAZidadi::InitPromote() {
    // Does nothing when there is no promote manager yet; the call is not remembered for later.
    if (PromoteManager* promote = PromoteManager::Instance()) promote->DoInit();
}
void ZAZidadi::UpdateMoreGameData(const std::string& thisAppId) {
    // The id belongs in the third field, after an empty first one and a fixed 0.
    CallAction_Void(ZAZidadiAction::_ACTION_VOID_MOREGAME_UPDATE, ",0," + thisAppId);
}
void ZAZidadi::ShowMoreGameDialog(const std::string& thisAppId, const std::string& defUrl) {
    CallAction_Void(ZAZidadiAction::_ACTION_VOID_MOREGAME_SHOW_DIALOG, thisAppId + "," + defUrl);
}
void ZAZidadi::ShowMoreGameButton(int x, int y, int w, int h, const std::string& thisAppId, const std::string& defUrl,
                                  char textColor, bool clickCallback) {
    CallAction_Void(ZAZidadiAction::_ACTION_VOID_MOREGAME_SHOW_BUTTON,
                    std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h) +
                        "," + std::string(1, textColor) + "," + thisAppId + "," + defUrl + "," +
                        (clickCallback ? "1" : "0"));
}
void ZAZidadi::HideMoreGameButton() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_MOREGAME_HIDE_BUTTON); }
bool ZAZidadi::IsMoreGameEnabled() {
    auto answer = CallAction_Retstr(ZAZidadiAction::_ACTION_RETSTR_GET_MOREGAME_ENABLED);
    // Enabled unless the host clearly says "0": no answer, an empty text or anything else leaves
    // the feature on.
    return !(answer && *answer == "0");
}
void ZAZidadi::RequestMoreGameData() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_CALLBACK_MOREGAME_DATA_READY); }
void ZAZidadi::ReportMoreGameShow(const std::string& p) { CallAction_Void(ZAZidadiAction::_ACTION_VOID_MOREGAME_BUTTON_SHOW, p); }
void ZAZidadi::ReportMoreGameClick(const std::string& p) { CallAction_Void(ZAZidadiAction::_ACTION_VOID_MOREGAME_BUTTON_CLICK, p); }
// Raises the game's own show or hide event directly; the host is neither asked nor told.
void ZAZidadi::InvokeMoreGameEvent(bool isShow) {
    if (isShow) OnMoreGameShow.Raise();
    else OnMoreGameHide.Raise();
}

// --- Device and channel --------------------------------------------------------------------------

std::string ZAZidadi::GetPackageName() {
    // No answer becomes an empty string, so callers can't tell it from an answer that was empty.
    // The other text queries in this group do the same.
    return CallAction_Retstr(ZAZidadiAction::_ACTION_RETSTR_GET_ANDROID_PACKAGENAME).value_or("");
}
std::string ZAZidadi::GetDeviceType() { return CallAction_Retstr(ZAZidadiAction::ACTION_RETSTR_GET_DEVICE_TYPE).value_or(""); }
std::string ZAZidadi::GetDuzazovIZStyleDeviceType() {
    return CallAction_Retstr(ZAZidadiAction::_ACTION_RETSTR_GET_DUZAZOVIZ_STYLE_DEVICE).value_or("");
}
std::string ZAZidadi::GetDeviceUID() {
    auto id = CallAction_Retstr(ZAZidadiAction::ACTION_RETSTR_GET_IDFA_ORIGINAL);
    // The second identifier is requested only when the first answer arrived but was empty. With no
    // answer at all, the result is an empty string straight away.
    if (id && id->empty()) id = CallAction_Retstr(ZAZidadiAction::ACTION_RETSTR_GET_IDFV_ORIGINAL);
    return id.value_or("");
}
std::string ZAZidadi::GetLocaleCountryCode() {
    return CallAction_Retstr(ZAZidadiAction::_ACTION_RETSTR_LOCALE_COUNTRY_CODE).value_or("");
}
bool ZAZidadi::IsNetworkAvailable() {
    // Taken from the engine's reachability state, not from the host. It tells which kind of
    // connection exists, not that a given server responds.
    return engine::Device::reachability() != engine::NetworkReachability::NotReachable;
}
bool ZAZidadi::IsWifiNetworkAvailable() {
    return engine::Device::reachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}
bool ZAZidadi::IsAndroidNotchSupport() {
    const int h = engine::Device::screenHeight();
    // True for portrait screens narrower than 9:16. 1080x2400 gives 0.45 and passes, 1080x1920
    // gives exactly 0.5625 and doesn't, and landscape ratios are above 1. The height check avoids
    // a division by zero.
    return h > 0 && static_cast<float>(engine::Device::screenWidth()) / static_cast<float>(h) < 0.5625f;
}
bool ZAZidadi::CheckPermission(const std::string& permission) {
    return IsAnswer(CallAction_Retstr(ZAZidadiAction::_ACTION_RETSTR_HAS_PERMISSION, permission), "Y");
}
void ZAZidadi::RequestCameraPermission() {
    CallAction_Void(ZAZidadiAction::_ACTION_VOID_REQUEST_PERMISSION, "android.permission.CAMERA");
}
// Creates the folder on first use, including missing parents, and returns its path joined with "/"
// and without a trailing one.
std::string ZAZidadi::GetWritableFolderPath(const std::string& folder) {
    const auto path = engine::Folders::persistent() / folder;
    if (!engine::Files::IsDirectory(path)) engine::Files::CreateDirectories(path);
    return engine::Folders::persistent().string() + "/" + folder;
}

// --- Notifications, game services, others --------------------------------------------------------

void ZAZidadi::RegisterNotification() { CallAction_Void(ZAZidadiAction::ACTION_VOID_REGISTER_NOFITIFCATION); }
void ZAZidadi::ClearAllLocalNotifications() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_LOCAL_NOTIFI_CLEARALL); }
namespace {

// One of the "|||"-separated texts, each as likely as the others.
std::string getRandomString(const std::string& texts) {
    // Text without "|||" gives one piece, so the list is never empty and the index always has
    // something to pick.
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at; (at = texts.find("|||", from)) != std::string::npos; from = at + 3)
        pieces.push_back(texts.substr(from, at - from));
    pieces.push_back(texts.substr(from));
    return pieces[static_cast<std::size_t>(engine::Random::Shared().Range(0, static_cast<int>(pieces.size())))];
}

} // namespace

// Schedules seven one-time notifications: one for the next day, three at noon and three at 18:00,
// on alternating days. Called at 10:00 on the 1st, it sets 10:00 on the 2nd, noon on the 3rd, 5th
// and 7th, and 18:00 on the 4th, 6th and 8th.
void ZAZidadi::AddCommonLocalNotifications(const std::string& morrowMsg, const std::string& day357Msg,
                                           const std::string& day468Msg) {
    // The clock is read once, so every delay is measured from the same moment and the date can't
    // change between two of them.
    const engine::DateTime now = engine::Clock::now();
    const engine::DateTime today = now.date();
    const int hour = now.hour();
    auto schedule = [&](const std::string& texts, engine::DateTime at) {
        // AddLocalNotification takes a delay, not a date, so the target time is turned into whole
        // seconds from now, rounded down.
        const double seconds = std::floor((at - now).totalSeconds());
        AddLocalNotification(getRandomString(texts), static_cast<float>(seconds), false, "notifi.mp3");
    };
    // From 6:00 to 22:59 the message comes exactly 24 hours later, at a time the player is likely
    // awake. At night it moves to 22:00: at 23:30 that of the next date, at 02:00 that of the same
    // date.
    if (hour >= 6 && hour <= 22) {
        AddLocalNotification(getRandomString(morrowMsg), 86400.0f, false, "notifi.mp3");
    } else {
        schedule(morrowMsg, today.AddDays(hour < 6 ? 0 : 1).AddHours(22));
    }
    // Still night counts as the day before.
    const int first = hour < 6 ? 1 : 2;
    // At 02:00 on the 2nd, first is 1, which gives the 3rd, 5th and 7th, the same dates as for a
    // call on the evening of the 1st. Each call draws its own random text, so texts may repeat.
    for (int k = 0; k < 3; ++k) schedule(day357Msg, today.AddDays(first + 2 * k).AddHours(12));
    for (int k = 0; k < 3; ++k) schedule(day468Msg, today.AddDays(first + 1 + 2 * k).AddHours(18));
}

void ZAZidadi::GameCenterLogin() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_GAMECENTER_LOGIN); }
void ZAZidadi::GameCenterShowLeaderBoard() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_GAMECENTER_SHOW_LEADERBOARD); }
void ZAZidadi::GameCenterShowAchievement() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_GAMECENTER_SHOW_ACHIEVEMENT); }
void ZAZidadi::GameCenterSubmitScore(long long score, const std::string& category) {
    CallAction_Void(ZAZidadiAction::_ACTION_VOID_GAMECENTER_SUBMIT_SCORE, std::to_string(score) + "," + category);
}
void ZAZidadi::GameCenterSubmitAchievement(float percent, const std::string& achievement) {
    CallAction_Void(ZAZidadiAction::_ACTION_VOID_GAMECENTER_SUBMIT_ACHIEVEMENT,
                    engine::NumberText::Fixed(percent, 2) + "," + achievement);
}
void ZAZidadi::UmengEvent(const std::string& eventId, const std::vector<std::string>& values) {
    std::string text = eventId;
    // Id "level" with values "3" and "win" becomes "level,3,win"; without values the id is sent
    // alone. Commas inside a value are not escaped.
    for (const auto& v : values) text += "," + v;
    CallAction_Void(ZAZidadiAction::ACTION_VOID_UMENG, text);
}
void ZAZidadi::ShowHuaweiSignInButton() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_SHOW_HUAWEI_SIGNIN_BUTTON); }
void ZAZidadi::HideHuaweiSignInButton() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_HIDE_HUAWEI_SIGNIN_BUTTON); }
void ZAZidadi::PlayUIImpactFeedback(int type) {
    CallAction_Void(ZAZidadiAction::_ACTION_VOID_UI_IMPACT_FEEDBACK, std::to_string(type));
}
void ZAZidadi::SetMaxUserID(const std::string& userID) { CallAction_Void(ZAZidadiAction::_ACTION_VOID_SET_MAX_USERID, userID); }
void ZAZidadi::ShowARCamera(int callbackTag, const std::string& topFileName, bool topTouchAble, bool topFullscreen,
                            bool bgTouchAble, bool bgFullscreen, Callback callback, bool cameraFrame,
                            const std::string& otherParams) {
    // The text's order is file name, top touch, top fullscreen, background touch, background
    // fullscreen, camera frame, other parameters. The frame flag comes after the callback in the
    // parameter list but before the free text here.
    const std::string text = topFileName + "|" + Flag(topTouchAble) + "|" + Flag(topFullscreen) + "|" +
        Flag(bgTouchAble) + "|" + Flag(bgFullscreen) + "|" + Flag(cameraFrame) + "|" + otherParams;
    CallAction_Void_Callback(ZAZidadiAction::_ACTION_VOID_CALLBACK_ARCAMERA, callbackTag, text, std::move(callback));
}

// --- Debounce ------------------------------------------------------------------------------------

std::map<std::string, float>& ZAZidadi::s_canClickLastTimeMap() {
    static std::map<std::string, float> map;
    return map;
}

// Callers without a key of their own share "_default_", so an accepted click in one place also
// holds back the others.
bool ZAZidadi::CanClick(float t) { return CanClick("_default_", t); }

bool ZAZidadi::CanClick(const std::string& key, float t) {
    const float now = engine::Time::realtimeSinceStartup();
    auto& map = s_canClickLastTimeMap();
    auto it = map.find(key);
    // Accepts when more than t seconds have passed; exactly t is still too soon. Only accepted
    // clicks store the time, so steady tapping can't block forever: with t = 3, clicks at 10, 12
    // and 13.5 are accepted, refused and accepted.
    if (it == map.end() || now - it->second > t) {
        map[key] = now;
        return true;
    }
    return false;
}
