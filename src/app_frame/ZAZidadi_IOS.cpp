/*
 * Packs app operations into an action number and one text, and sends them through static entry
 * points to a shared host object. Operations with several values join them into a single string,
 * so the order and the separators are the contract with the host. Questions come back as text that
 * the callers turn into flags or states. Picture saving first makes sure there is a file and only
 * then sends its path. The helpers at the top format numbers for that text.
 */
#include "app_frame/ZAZidadi_IOS.h"

#include <cmath>
#include <cstdio>

#include "app_frame/QVCaptureHelper.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"

namespace {

// This slot belongs to this source file alone; the web bridge keeps its own, so setting a host in
// one leaves the other unchanged.
std::shared_ptr<ZAZidadiNativeHost>& NativeHost() {
    static std::shared_ptr<ZAZidadiNativeHost> host;
    return host;
}

// A float's shortest text that reads back as the same float, without an exponent in the everyday
// range ("1.5", "30", "0.1").
std::string ShortestFloatText(float value) {
    auto roundTrips = [value](const char* text) {
        float back = 0;
        return std::sscanf(text, "%f", &back) == 1 && back == value;
    };
    char buffer[64];
    const float magnitude = std::fabs(value);
    // Plain decimals are tried first, with as few places as possible: 1.5 gives "2", which reads
    // back wrong, then "1.5". The bounds keep the text short enough for the buffer: at most 15
    // digits before the point and 12 after it.
    if (magnitude == 0 || (magnitude >= 1e-5f && magnitude < 1e15f)) {
        for (int decimals = 0; decimals <= 12; ++decimals) {
            std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
            if (roundTrips(buffer)) return buffer;
        }
    }
    // Very large or small values, and those that 12 decimals cannot carry, get significant digits
    // instead. Nine are enough for any finite float; NaN equals nothing, so it leaves the loop
    // with its last text.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        if (roundTrips(buffer)) break;
    }
    return buffer;
}

} // namespace

// The web bridge uses this table too, so a change here alters the banner sizes of both.
engine::Vector2 FixedBannerSize(char adSize) {
    switch (adSize) {
    case ZAZidadiAction::ADSIZE_BANNER: return {320, 50};
    case ZAZidadiAction::ADSIZE_IAB_MRECT: return {300, 250};
    case ZAZidadiAction::ADSIZE_IAB_BANNER: return {468, 60};
    case ZAZidadiAction::ADSIZE_IAB_LEADERBOARD: return {728, 90};
    default: return {0, 0};
    }
}

void ZAZidadi_IOS::ios_callaction_void(int actiontype, const std::optional<std::string>& param) {
    if (auto& host = NativeHost()) host->CallVoid(actiontype, param);
}
void ZAZidadi_IOS::ios_callaction_void_callback(int actiontype, int callbackTag, const std::optional<std::string>& param) {
    if (auto& host = NativeHost()) host->CallVoidCallback(actiontype, callbackTag, param);
}
std::optional<std::string> ZAZidadi_IOS::ios_callaction_retstr(int actiontype, const std::optional<std::string>& param) {
    if (auto& host = NativeHost()) return host->CallRetstr(actiontype, param);
    return std::nullopt;
}
void ZAZidadi_IOS::SetNativeHost(std::shared_ptr<ZAZidadiNativeHost> host) { NativeHost() = std::move(host); }

void ZAZidadi_IOS::CallAction_Void(int actiontype, const std::optional<std::string>& param) {
    ios_callaction_void(actiontype, param);
}
void ZAZidadi_IOS::CallAction_Void_Callback(int actiontype, int callbackTag, const std::optional<std::string>& param,
                                            Callback callbackDelegate) {
    // The callback is handed over before the request goes out, so a host that answers within the
    // call finds it already stored.
    StoreFallback(std::move(callbackDelegate));
    ios_callaction_void_callback(actiontype, callbackTag, param);
}
std::optional<std::string> ZAZidadi_IOS::CallAction_Retstr(int actiontype, const std::optional<std::string>& param) {
    // An empty answer from the host is kept; only nullopt turns into "unknown", so the returned
    // optional always holds a value.
    return ios_callaction_retstr(actiontype, param).value_or("unknown");
}

void ZAZidadi_IOS::OpenURL(const std::string& url, bool) { engine::Application::OpenURL(url); }

bool ZAZidadi_IOS::SaveTextureToSystemAlbum(const engine::Texture2D& texture, const std::string&) {
    // The helper answers its path even when the write failed, so the old file goes first and the
    // path is sent only when a new one is there.
    const std::string expected = QVCaptureHelper::GetTemporaryFolderPath() + "temptexture.png";
    if (engine::Files::IsFile(expected)) engine::Files::DeleteFile(expected);
    const std::string path = QVCaptureHelper::SaveTextureToTemporaryFolderPath(texture);
    if (path.empty() || !engine::Files::IsFile(path)) {
        engine::LogError("ZAZidadi: the picture could not be written; nothing sent to the album");
        return false;
    }
    CallAction_Void(ZAZidadiAction::ACTION_IOS_SAVEPHOTO_TO_ALBUM, path);
    return true;
}

bool ZAZidadi_IOS::SaveLastScreenshotToSystemAlbum(const std::string&) {
    auto path = QVCaptureHelper::SaveLastScreenshot(false);
    if (!path || path->empty()) {
        engine::LogWarning("ZAZidadi: no screenshot to save to the album");
        return false;
    }
    CallAction_Void(ZAZidadiAction::ACTION_IOS_SAVEPHOTO_TO_ALBUM, *path);
    return true;
}

void ZAZidadi_IOS::StartBanner() { CallAction_Void(ZAZidadiAction::_ACTION_VOID_START_BANNER); }

engine::Vector2 ZAZidadi_IOS::GetBannerRealSize(char adSize) { return FixedBannerSize(adSize); }

void ZAZidadi_IOS::FirstTimeRating(const std::string& title, const std::string& msg, const std::string& rateUrl) {
    CallAction_Void(ZAZidadiAction::_ACTION_VOID_FIRST_TIME_RATE, title + "," + msg + "," + rateUrl);
}

std::string ZAZidadi_IOS::GetDeviceOSFullname() {
    return CallAction_Retstr(ZAZidadiAction::_ACTION_RETSTR_GET_DEVICE_OS_FULLNAME).value_or("");
}

bool ZAZidadi_IOS::HasIDFA() {
    return !CallAction_Retstr(ZAZidadiAction::ACTION_RETSTR_GET_IDFA_ORIGINAL).value_or("").empty();
}

std::string ZAZidadi_IOS::AddLocalNotification(const std::string& notifiText, float waitSecond, bool clearAllNotifi,
                                               const std::string& soundFileName) {
    std::string sound;
    if (!soundFileName.empty() && engine::Files::IsFile(engine::Folders::data().string() + "/../" + soundFileName))
        sound = soundFileName;
    // Example: "Hi", 30 seconds, the flag set and no sound file found give "Hi|30|1|". The last
    // separator stays even when the sound is empty, so the text keeps four fields.
    const std::string text =
        notifiText + "|" + ShortestFloatText(waitSecond) + "|" + (clearAllNotifi ? "1" : "0") + "|" + sound;
    CallAction_Void(ZAZidadiAction::_ACTION_VOID_LOCAL_NOTIFI_ADD, text);
    return text;
}

void ZAZidadi_IOS::SetGDPRAdsConsent(bool consent) { CallAction_Void(ZAZidadiAction::_ACTION_VOID_SET_GDPR_CONSENT, consent ? "1" : "0"); }

GDPRConsentStatus ZAZidadi_IOS::GetGDPRAdsConsent() {
    const auto answer = CallAction_Retstr(ZAZidadiAction::_ACTION_RETSTR_GDPR_CONSENT);
    if (answer == "00" || answer == "01") return GDPRConsentStatus::SDK_NOT_INITIALIZED;
    if (answer == "10") return GDPRConsentStatus::NO_USER_CONSENT;
    return GDPRConsentStatus::HAS_USER_CONSENT;
}
