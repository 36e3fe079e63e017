/*
 * Carries the bridge's numbered requests to the process-wide host and turns its optional answers
 * into plain strings, flags and sizes. The three call methods are the only ones that touch the
 * host; the rest go through them, and a missing answer becomes an empty string or a failed check.
 * The album saves ask for a folder, write the file, then send the two follow-up requests. The
 * new-ad-rule flag passes from one method to another through the preferences.
 */
#include "app_frame/ZAZidadi.h"

#include "app_frame/QVCaptureHelper.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/host/HostLayer.h"
#include "engine/platform/Files.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "foundation/QVRunaHelper.h"

namespace {
// An empty optional means the host has not been asked yet; a stored "" means it was asked and gave
// no name.
std::optional<std::string>& StoreName() {
    static std::optional<std::string> name;
    return name;
}
} // namespace

void ZAZidadi_Android::CallAction_Void(int actiontype, const std::optional<std::string>& param) {
    engine::Host().android_callaction_void(actiontype, param);
}

void ZAZidadi_Android::CallAction_Void_Callback(int actiontype, int callbackTag, const std::optional<std::string>& param,
                                                Callback callbackDelegate) {
    // Stored before the request leaves, so an answer arriving during the call finds this callback
    // and not the previous one. There is one slot: a later request replaces it, even with an empty
    // callback.
    StoreFallback(std::move(callbackDelegate));
    engine::Host().android_callaction_void_callback(actiontype, callbackTag, param);
}

std::optional<std::string> ZAZidadi_Android::CallAction_Retstr(int actiontype, const std::optional<std::string>& param) {
    return engine::Host().android_callaction_retstring(actiontype, param);
}

void ZAZidadi_Android::SetQuovaNativeAndroidVersion(int version) {
    // Only the exact answer "Y" writes the flag; any other answer, or none, leaves the stored
    // value as it was.
    if (IsAnswer(CallAction_Retstr(ZAZidadiAction::_ACTION_RETSTR_QUOVA_ANDROID_NATIVE_VERSION, std::to_string(version)), "Y"))
        engine::Prefs::Shared().SetInt("IsNewQuovaAndroidNativeVersion", 1);
}

// False until a "Y" has been recorded, since an absent preference reads as 0.
bool ZAZidadi_Android::IsUseNewAndroidAdRule() {
    return engine::Prefs::Shared().GetInt("IsNewQuovaAndroidNativeVersion", 0) == 1;
}

bool ZAZidadi_Android::WriteToAlbum(const std::vector<std::uint8_t>& png, const std::string& folderName) {
    auto folder = CallAction_Retstr(ZAZidadiAction::ACTION_RETSTR_GET_ALBUM_PATH, folderName);
    // An empty answer counts as none: joined with "/" it would put the picture at the file system
    // root.
    if (!folder || folder->empty()) {
        engine::LogWarning("ZAZidadi: the host gave no album folder for \"" + folderName + "\"; nothing saved");
        return false;
    }
    if (png.empty()) {
        engine::LogError("ZAZidadi: the picture could not be encoded; nothing saved to the album");
        return false;
    }
    const std::string target = *folder + "/" + QVRunaHelper::GetSystemYMDHMS() + ".png";
    if (!engine::Files::WriteBytes(target, png)) {
        engine::LogError("ZAZidadi: could not write the album picture " + target);
        return false;
    }
    // Both requests wait for a successful write, because the rescan is given the path of a file
    // that must already exist.
    CallAction_Void(ZAZidadiAction::ACTION_VOID_RESCAN_MEDIA_FILE, target);
    CallAction_Void(ZAZidadiAction::ACTION_IOS_SAVEPHOTO_TO_ALBUM);
    return true;
}

bool ZAZidadi_Android::SaveTextureToSystemAlbum(const engine::Texture2D& texture, const std::string& folderName) {
    // The texture is encoded before the folder is asked for, so that work is done even when the
    // host gives no folder.
    return WriteToAlbum(texture.EncodeToPNG(), folderName);
}

// The capture helper writes to the path itself, so there are no bytes to hand to WriteToAlbum. The
// folder check, file naming and follow-up requests are repeated here and must stay in step with
// it.
bool ZAZidadi_Android::SaveLastScreenshotToSystemAlbum(const std::string& folderName) {
    auto folder = CallAction_Retstr(ZAZidadiAction::ACTION_RETSTR_GET_ALBUM_PATH, folderName);
    if (!folder || folder->empty()) {
        engine::LogWarning("ZAZidadi: the host gave no album folder for \"" + folderName + "\"; nothing saved");
        return false;
    }
    const std::string target = *folder + "/" + QVRunaHelper::GetSystemYMDHMS() + ".png";
    if (!QVCaptureHelper::SaveLastScreenshot(target, false)) {
        engine::LogWarning("ZAZidadi: no screenshot to save to the album");
        return false;
    }
    CallAction_Void(ZAZidadiAction::ACTION_VOID_RESCAN_MEDIA_FILE, target);
    CallAction_Void(ZAZidadiAction::ACTION_IOS_SAVEPHOTO_TO_ALBUM);
    return true;
}

void ZAZidadi_Android::FirstTimeRating(const std::string& title, const std::string& msg, const std::string& rateUrl) {
    CallRating(false, title, msg, rateUrl, false);
}

engine::Vector2 ZAZidadi_Android::GetBannerRealSize(char adSize) {
    // The size letter travels as one-character text: 'A' is sent as "A", where std::to_string
    // would send "65".
    auto answer = CallAction_Retstr(ZAZidadiAction::_ACTION_RETSTR_GET_BANNER_REAL_SIZE, std::string(1, adSize));
    return QVRunaHelper::ParsePositionString(answer.value_or(""));
}

std::string ZAZidadi_Android::GetChannelName() {
    // The host's answer as it comes, its "none" included: the channel table and the checks against
    // channel names match on exactly what the host reports.
    return CallAction_Retstr(ZAZidadiAction::_ACTION_RETSTR_GET_QUOVA_CHANNEL_NAME).value_or("");
}

std::string ZAZidadi_Android::GetPlatformStoreName() {
    auto& name = StoreName();
    // A missing answer is kept as "" too, so the host is not asked again until the name is reset.
    if (!name) name = CallAction_Retstr(ZAZidadiAction::_ACTION_RETSTR_GET_PLATFORM_STORE_NAME).value_or("");
    return *name;
}

void ZAZidadi_Android::ResetStoreNameForTests() { StoreName().reset(); }

std::string ZAZidadi_Android::GetDeviceOSFullname() {
    return CallAction_Retstr(ZAZidadiAction::_ACTION_RETSTR_GET_DEVICE_OS_FULLNAME).value_or("");
}

std::string ZAZidadi_Android::AddLocalNotification(const std::string& notifiText, float waitSecond, bool clearAllNotifi,
                                                   const std::string& soundFileName) {
    // The phone's layer schedules no local notices from this request, so it is only built.
    return notifiText + "|" + engine::NumberText::General15(waitSecond) + "|" + (clearAllNotifi ? "1" : "0") + "|" +
        soundFileName;
}

BridgeEvent<bool>& ZAZidadi_Android::OnRequestCameraPermissionCallback() {
    // Built on first use and shared by every caller, so listeners and raisers meet on the same
    // event.
    static BridgeEvent<bool> event;
    return event;
}
