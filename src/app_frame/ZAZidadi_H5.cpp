/*
 * Answers app requests on a web host: action numbers travel through static entry points to one
 * shared host object, and the other operations are served by the engine or only logged.
 * SetNativeHost fills the slot that the entry points read, so it must run before a request that is
 * meant to arrive. The CallAction overrides sit on top of those entry points and settle what the
 * caller gets back. Play and device queries depend on the saved prefs and the screen size instead.
 */
#include "app_frame/ZAZidadi_H5.h"

#include "app_frame/ZAZidadi_IOS.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/prefs/Prefs.h"
#include "foundation/QVRunaHelper.h"

namespace {

// A function-local static is built at first use, and the returned reference lets SetNativeHost
// replace the pointer in place. It starts null, which the entry points test before each call.
std::shared_ptr<ZAZidadiNativeHost>& NativeHost() {
    static std::shared_ptr<ZAZidadiNativeHost> host;
    return host;
}

void NotAvailable(const char* operation) {
    engine::LogError(std::string("ZAZidadi_H5: ") + operation + " is not implemented on a web host");
}

} // namespace

void ZAZidadi_H5::h5_callaction_void(int actiontype, const std::optional<std::string>& param) {
    if (auto& host = NativeHost()) host->CallVoid(actiontype, param);
}
void ZAZidadi_H5::h5_callaction_void_callback(int actiontype, int callbackTag, const std::optional<std::string>& param) {
    if (auto& host = NativeHost()) host->CallVoidCallback(actiontype, callbackTag, param);
}
std::optional<std::string> ZAZidadi_H5::h5_callaction_retstr(int actiontype, const std::optional<std::string>& param) {
    if (auto& host = NativeHost()) return host->CallRetstr(actiontype, param);
    return std::string();
}
void ZAZidadi_H5::SetNativeHost(std::shared_ptr<ZAZidadiNativeHost> host) { NativeHost() = std::move(host); }

void ZAZidadi_H5::CallAction_Void(int actiontype, const std::optional<std::string>& param) {
    h5_callaction_void(actiontype, param);
}

void ZAZidadi_H5::CallAction_Void_Callback(int actiontype, int callbackTag, const std::optional<std::string>& param,
                                           Callback callbackDelegate) {
    engine::LogInfo("CallAction_Void_Callback: " + std::to_string(actiontype) + ", param:" + param.value_or(""));
    last_callback_delegate = std::move(callbackDelegate);
    h5_callaction_void_callback(actiontype, callbackTag, param);
}

std::optional<std::string> ZAZidadi_H5::CallAction_Retstr(int actiontype, const std::optional<std::string>& param) {
    // The empty entry point's "" is no answer: the web bridge says "unknown" then.
    auto answer = h5_callaction_retstr(actiontype, param);
    // With a host set, its empty string passes through as a real answer; only nullopt becomes
    // "unknown".
    if (!NativeHost() || !answer) return std::string("unknown");
    return answer;
}

void ZAZidadi_H5::OpenURL(const std::string& url, bool) { engine::Application::OpenURL(url); }

bool ZAZidadi_H5::SaveLastScreenshotToSystemAlbum(const std::string&) {
    NotAvailable("SaveLastScreenshotToSystemAlbum");
    return false;
}

void ZAZidadi_H5::StartBanner() { NotAvailable("StartBanner"); }

void ZAZidadi_H5::ShowBanner(const std::string& adsId, char adSize, int x, int y) {
    engine::LogInfo("show ads.");
    m_bannerVisible = true;
    ZAZidadi::ShowBanner(adsId, adSize, x, y);
}

engine::Vector2 ZAZidadi_H5::GetBannerRealSize(char adSize) { return FixedBannerSize(adSize); }

void ZAZidadi_H5::ShowInterstitialOnPlayButton() {
    if (!QVRunaHelper::CanClick("playClick", 3)) return;
    auto& prefs = engine::Prefs::Shared();
    // A web host shows no interstitial; only the passing of the first play is kept.
    if (!m_firstPlayPassed && prefs.GetInt("isFirstPlay", 1) != 1) m_firstPlayPassed = true;
    if (prefs.GetInt("isFirstPlay", 1) == 1) {
        prefs.SetInt("isFirstPlay", 0);
        prefs.Save();
    }
}

std::string ZAZidadi_H5::GetDeviceType() {
    const int w = engine::Device::screenWidth(), h = engine::Device::screenHeight();
    if (w <= 0 || h <= 0) return "unknown";
    const float a = static_cast<float>(w) / static_cast<float>(h);
    const float b = static_cast<float>(h) / static_cast<float>(w);
    struct Family {
        float aspect;
        const char* name;
    };
    // Exact float comparison works because equal ratios divide to the same float: 1125 x 2436
    // reduces to 375/812 and gives "iPhoneX", upright or turned. A near ratio finds nothing: 1080
    // x 1920 is 0.5625, not 40/71, so it ends as "unknown".
    static constexpr Family kFamilies[] = {{2.0f / 3.0f, "iPhone"}, {40.0f / 71.0f, "iPhone5"}, {0.75f, "iPad"}, {139.0f / 199.0f, "iPadPro"}, {375.0f / 812.0f, "iPhoneX"}, {207.0f / 448.0f, "iPhoneXR"}};
    for (const auto& f : kFamilies)
        if (a == f.aspect || b == f.aspect) return f.name;
    return "unknown";
}

std::string ZAZidadi_H5::GetDeviceUID() { return engine::Device::uniqueIdentifier(); }

std::string ZAZidadi_H5::AddLocalNotification(const std::string&, float, bool, const std::string&) {
    NotAvailable("AddLocalNotification");
    return "";
}
