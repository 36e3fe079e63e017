#pragma once
// The bridge for an iOS host. Its entry points are empty on this platform, so requests reach no
// host and text questions are answered "unknown"; the operations keep their iOS packing so the
// bridge stays complete for that host. Main thread only.
#include <memory>

#include "app_frame/ZAZidadi.h"
#include "app_frame/ZAZidadiNativeHost.h"

class ZAZidadi_IOS : public ZAZidadi {
public:
    // The iOS host's static entry points. Empty unless a stand-in is set.
    static void ios_callaction_void(int actiontype, const std::optional<std::string>& param);
    static void ios_callaction_void_callback(int actiontype, int callbackTag, const std::optional<std::string>& param);
    static std::optional<std::string> ios_callaction_retstr(int actiontype, const std::optional<std::string>& param);
    // Puts a stand-in behind the entry points (null: empty again). The bridge shares it.
    static void SetNativeHost(std::shared_ptr<ZAZidadiNativeHost> host);

    void CallAction_Void(int actiontype, const std::optional<std::string>& param = std::string()) override;
    void CallAction_Void_Callback(int actiontype, int callbackTag, const std::optional<std::string>& param,
                                  Callback callbackDelegate) override;
    // The host's answer, or "unknown" when no host answers.
    std::optional<std::string> CallAction_Retstr(int actiontype,
                                                 const std::optional<std::string>& param = std::string()) override;

    void SetQuovaNativeAndroidVersion(int) override {}
    bool IsUseNewAndroidAdRule() override { return false; }
    void OpenURL(const std::string& url, bool inApp) override;
    // Sends the temporary PNG's path (34) only when the file was written.
    bool SaveTextureToSystemAlbum(const engine::Texture2D& texture, const std::string& folderName) override;
    bool SaveLastScreenshotToSystemAlbum(const std::string& folderName) override;
    void StartBanner() override;
    engine::Vector2 GetBannerRealSize(char adSize) override;
    void FirstTimeRating(const std::string& title, const std::string& msg, const std::string& rateUrl) override;
    std::string GetPlatformStoreName() override { return "iOS"; }
    std::string GetChannelName() override { return "APP_STORE"; }
    std::string GetDeviceOSFullname() override;
    bool HasIDFA() override;
    bool CheckPermission(const std::string&) override { return false; }
    void RequestCameraPermission() override {}
    // Sends and answers "text|seconds|flag|sound"; the sound name only when that file ships beside the data.
    std::string AddLocalNotification(const std::string& notifiText, float waitSecond, bool clearAllNotifi,
                                     const std::string& soundFileName) override;
    void SetGDPRAdsConsent(bool consent) override;
    GDPRConsentStatus GetGDPRAdsConsent() override;
};

// The fixed banner sizes of hosts that cannot measure one; 0 x 0 for an unknown size.
engine::Vector2 FixedBannerSize(char adSize);
