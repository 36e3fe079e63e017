#pragma once
// The bridge for a web host. Its entry points are empty on this platform; requests reach no host,
// text questions are answered "unknown", and callbacks registered here are kept apart from the
// dispatch. Main thread only.
#include <memory>

#include "app_frame/ZAZidadi.h"
#include "app_frame/ZAZidadiNativeHost.h"

class ZAZidadi_H5 : public ZAZidadi {
public:
    // The web host's static entry points. Empty unless a stand-in is set (the text one answers "").
    static void h5_callaction_void(int actiontype, const std::optional<std::string>& param);
    static void h5_callaction_void_callback(int actiontype, int callbackTag, const std::optional<std::string>& param);
    static std::optional<std::string> h5_callaction_retstr(int actiontype, const std::optional<std::string>& param);
    static void SetNativeHost(std::shared_ptr<ZAZidadiNativeHost> host);

    void CallAction_Void(int actiontype, const std::optional<std::string>& param = std::string()) override;
    // Logs the request and keeps the callback in this bridge's own slot, which the dispatch never reads.
    void CallAction_Void_Callback(int actiontype, int callbackTag, const std::optional<std::string>& param,
                                  Callback callbackDelegate) override;
    std::optional<std::string> CallAction_Retstr(int actiontype,
                                                 const std::optional<std::string>& param = std::string()) override;

    void SetQuovaNativeAndroidVersion(int) override {}
    bool IsUseNewAndroidAdRule() override { return false; }
    void OpenURL(const std::string& url, bool inApp) override;
    using ZAZidadi::ShowMessageBox;
    using ZAZidadi::ShowMessageBoxYesNo;
    void ShowMessageBox(const std::string&) override {}
    void ShowMessageBoxYesNo(const std::string&, int, Callback) override {}
    bool SaveTextureToSystemAlbum(const engine::Texture2D&, const std::string&) override { return false; }
    // Not available on a web host: logged, nothing saved.
    bool SaveLastScreenshotToSystemAlbum(const std::string& folderName) override;
    // Not available on a web host: logged.
    void StartBanner() override;
    void ShowBanner(const std::string& adsId, char adSize, int x, int y) override;
    engine::Vector2 GetBannerRealSize(char adSize) override;
    void ShowInterstitialOnPlayButton() override;
    void FirstTimeRating(const std::string&, const std::string&, const std::string&) override {}
    // The device family from the screen's aspect ("iPhone", "iPad", ..., "unknown").
    std::string GetDeviceType() override;
    std::string GetPlatformStoreName() override { return "H5"; }
    std::string GetChannelName() override { return "OPPO_H5"; }
    std::string GetDuzazovIZStyleDeviceType() override { return ""; }
    std::string GetDeviceOSFullname() override { return ""; }
    std::string GetDeviceUID() override;
    bool CheckPermission(const std::string&) override { return false; }
    void RequestCameraPermission() override {}
    // Not available on a web host: logged, answers "".
    std::string AddLocalNotification(const std::string& notifiText, float waitSecond, bool clearAllNotifi,
                                     const std::string& soundFileName) override;
    void PlayUIImpactFeedback(int) override {}
    bool IsGetFreeRewardVideoReady(bool, const std::string&) override { return false; }
    void PlayGetFreeRewardVideo(const std::string&, bool) override {}

    bool IsBannerMarkedVisible() const { return m_bannerVisible; }
    bool HasOwnCallback() const { return static_cast<bool>(last_callback_delegate); }

private:
    // This bridge's own slot, apart from the base fallback of the same name.
    Callback last_callback_delegate;
    bool m_bannerVisible = false;
    bool m_firstPlayPassed = false;
};
