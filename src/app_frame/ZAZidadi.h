#pragma once
// The one way game code talks to the phone's application layer: numbered requests with one text
// parameter (fire and forget, fire with a callback tag, ask for a text answer), and the dispatch of
// the host's answers ("tag#$#value#$#action") to scene objects, to the bridge's own cases and to the
// last registered callback. Main thread only; every request is a synchronous host call.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_frame/BridgeEvent.h"
#include "app_frame/ZAZidadiAction.h"
#include "engine/core/Math.h"

namespace engine {
class Texture2D;
}

enum class ChartboostLocation {
    Default = 0,
    Startup = 1,
    HomeScreen = 2,
    LevelComplete = 3
};
enum class GDPRConsentStatus {
    SDK_NOT_INITIALIZED = 0,
    HAS_USER_CONSENT = 1,
    NO_USER_CONSENT = 2
};

// Which host the bridge talks to; chosen once at start-up, before the bridge is first used.
enum class ZAZidadiPlatform {
    Android,
    IOS,
    H5
};

class ZAZidadi {
public:
    using Callback = std::function<void(int tag, const std::string& value)>;
    using RewardVideoCallbackDelegate = BridgeEvent<const std::string&, int>;
    using Signal = BridgeEvent<>;

    virtual ~ZAZidadi() = default;

    // The single bridge, made on first read for the selected platform and kept for the whole run.
    static ZAZidadi& Instance();
    // Chooses the bridge Instance makes (Android unless chosen otherwise). False (logged) once the
    // bridge exists: the running bridge is never swapped.
    static bool SelectPlatform(ZAZidadiPlatform platform);
    static ZAZidadiPlatform SelectedPlatform();
    // "android", "ios", "h5" (any case); none for anything else.
    static std::optional<ZAZidadiPlatform> ParsePlatform(const std::string& name);

    // --- Call shapes -------------------------------------------------------------------------
    virtual void CallAction_Void(int actiontype, const std::optional<std::string>& param = std::string()) = 0;
    // Stores the callback (none too) as the fallback callback, then sends the request with its tag.
    virtual void CallAction_Void_Callback(int actiontype, int callbackTag, const std::optional<std::string>& param,
                                          Callback callbackDelegate) = 0;
    // The host's answer as it comes; none when it gave none.
    virtual std::optional<std::string> CallAction_Retstr(int actiontype,
                                                         const std::optional<std::string>& param = std::string()) = 0;

    // --- Callback dispatch ---------------------------------------------------------------------
    virtual void Native_Callback(const std::string& message);
    // The bridge's own cases; true when the action is one of them.
    virtual bool HandleActionCallback(int tag, const std::string& value, int action);
    // The named message to every active scene object; objects without a receiver ignore it.
    void Broadcast(const std::string& funcName);
    void Broadcast(const std::string& funcName, const std::string& param);

    // --- Start-up ------------------------------------------------------------------------------
    virtual void Start(const std::string& packageName);
    virtual void SetQuovaNativeAndroidVersion(int version) = 0;
    virtual bool IsUseNewAndroidAdRule() = 0;
    virtual bool IsFirstRunAfterInstall();
    bool IsStarted() const { return s_started; }
    virtual std::string GetThisAppVerName();

    // --- Messages, links, mail, sharing --------------------------------------------------------
    void ShowMessageBox(const std::string& title, const std::string& message);
    virtual void ShowMessageBox(const std::string& titleAndMessage);
    void ShowMessageBoxYesNo(const std::string& title, const std::string& message, int callbackTag, Callback callback);
    virtual void ShowMessageBoxYesNo(const std::string& titleAndMessage, int callbackTag, Callback callback);
    void ShowAwardDialog(const std::string& thisAppId, const std::string& url);
    void ShowForParentDialog(const std::string& thisAppId, const std::string& url);
    virtual void OpenURL(const std::string& url, bool inApp);
    virtual void SendEMail(const std::string& toAddress, const std::string& subject, const std::string& content,
                           const std::string& attachment);
    virtual void SendEMail(const std::string& allInOne);
    virtual void FacebookUploadPhoto(const std::string& photoFileName, const std::string& description,
                                     const std::string& facebookId);
    virtual void SharePhoto(const std::string& photoFileName, const std::string& description,
                            const std::string& facebookId);
    virtual void RichSharePhoto(const std::string& photoFileName, const std::string& description,
                                const std::string& url, const std::string& hashTag);

    // --- Album ---------------------------------------------------------------------------------
    // Writes the texture as PNG into the host's album folder; 17 and 34 follow only a good write.
    // False when nothing was saved (logged).
    virtual bool SaveTextureToSystemAlbum(const engine::Texture2D& texture, const std::string& folderName) = 0;
    // The last capture into the album folder; nothing is sent when there is nothing to save.
    virtual bool SaveLastScreenshotToSystemAlbum(const std::string& folderName) = 0;

    // --- Rating --------------------------------------------------------------------------------
    void CallRating(bool prompt, const std::string& title, const std::string& msg, const std::string& rateUrl,
                    bool bnewVersionRateAgain);
    void CheckRatingOnStartup(const std::string& title, const std::string& msg, const std::string& rateUrl,
                              bool bnewVersionRateAgain);
    void PromptForRating(const std::string& title, const std::string& msg, const std::string& rateUrl,
                         bool bnewVersionRateAgain);
    virtual void FirstTimeRating(const std::string& title, const std::string& msg, const std::string& rateUrl) = 0;
    void SetRateClickCallbackEnabled(bool enabled);
    void RateDoRating(const std::string& rateUrl);

    // --- Reward videos -------------------------------------------------------------------------
    virtual void PlayGetFreeRewardVideo(const std::string& getFreeLockKey, bool removeThisGetFreeUnlocked);
    virtual bool IsGetFreeRewardVideoReady(bool removeGetFreeByAdsRemoved, const std::string& getFreeLockKey);
    bool IsGetFreeUnlocked(const std::string& getFreeLockKey) const;
    void SetGetFreeUnlocked(const std::string& getFreeLockKey, bool value);
    void ClearGetFreeUnlocked();
    std::string GetLastRewardVideoLockKey() const { return s_lastWatchGetFreeLockKey; }

    // --- Banners, interstitials, other advertising ---------------------------------------------
    virtual void StartBanner() = 0;
    virtual void ShowBanner(const std::string& adsId, char adSize, int x, int y);
    void HideBanner();
    void RemoveBanner();
    bool IsBannerVisible();
    bool IsBannerReallyVisible();
    virtual engine::Vector2 GetBannerRealSize(char adSize) = 0;
    bool IsInterstitialReady() { return false; }
    void ShowInterstitial(ChartboostLocation location);
    virtual void ShowInterstitialOnPlayButton();
    void PrepareAdsFullScreen(const std::string& interstitialId);
    void ShowAdsFullScreen();
    void ChartboostParentControlPass(bool didPass);
    void ShowQuovaCrossInterstitial();
    void ShowFeedList(float x, float y, float width, float height);
    void HideFeedList();
    void StartFeedList();
    void ShowFloatAds(float x, float y);
    void HideFloaterAds();
    std::optional<std::string> GetNativeAdInfo();
    void TryGetNativeAdInfo();
    void ReportNativeAdShow(const std::string& nativeAdId);
    void ReportNativeAdClick(const std::string& nativeAdId);
    void NavigateToMiniGame(const std::string& packageId);
    bool IsOfferwallReady();
    void ShowOfferwall();
    void CheckOfferwallRewardOnStartup();
    int GetOnOfferwallCallbackInvokeListCount() const { return static_cast<int>(OnOfferwallCallback.Count()); }

    // --- More games ----------------------------------------------------------------------------
    void InitPromote();
    void UpdateMoreGameData(const std::string& thisAppId);
    void ShowMoreGameDialog(const std::string& thisAppId, const std::string& defUrl);
    void ShowMoreGameButton(int x, int y, int w, int h, const std::string& thisAppId, const std::string& defUrl,
                            char textColor, bool clickCallback);
    void HideMoreGameButton();
    bool IsMoreGameEnabled();
    void RequestMoreGameData();
    void ReportMoreGameShow(const std::string& param);
    void ReportMoreGameClick(const std::string& param);
    void InvokeMoreGameEvent(bool isShow);
    void ShowMoreGame() {}
    void HideMoreGame() {}
    void ShowPromoteInter() {}

    // --- Device and channel --------------------------------------------------------------------
    // Asked on every call; a missing answer (or the host's "none") is "".
    virtual std::string GetChannelName() = 0;
    // Asked once per run.
    virtual std::string GetPlatformStoreName() = 0;
    std::string GetPackageName();
    std::string GetAppBundleID() { return GetPackageName(); }
    virtual std::string GetDeviceType();
    virtual std::string GetDeviceOSFullname() = 0;
    virtual std::string GetDuzazovIZStyleDeviceType();
    virtual std::string GetDeviceUID();
    std::string GetLocaleCountryCode();
    bool IsNetworkAvailable();
    bool IsWifiNetworkAvailable();
    bool IsAndroidNotchSupport();
    bool IsIPhone() { return false; }
    bool IsIPad() { return false; }
    bool IsIphoneXSeries() { return false; }
    bool IsIPhone5() { return false; }
    bool IsIosLowPerformanceDevice() { return false; }
    bool IsIosLowPerformanceDeviceIPad2() { return false; }
    bool IsIosLowPerformanceDeviceIPad2Mini1() { return false; }
    bool IsIosRetina() { return false; }
    virtual bool HasIDFA() { return false; }
    float getIOSDisplayScaleTimes() { return 1.0f; }
    float GetDeviceOSVersion() { return 0.0f; }
    virtual bool CheckPermission(const std::string& permission);
    virtual void RequestCameraPermission();
    // Persistent folder + "/" + folder, made when missing.
    std::string GetWritableFolderPath(const std::string& folder);
    std::string GetCachesFolderPath(const std::string& folder) { return GetWritableFolderPath(folder); }

    // --- Notifications, game services, others --------------------------------------------------
    void RegisterNotification();
    void ClearAllLocalNotifications();
    // Builds "text|seconds|flag|sound" and, as on the phone, schedules nothing.
    virtual std::string AddLocalNotification(const std::string& notifiText, float waitSecond, bool clearAllNotifi,
                                             const std::string& soundFileName) = 0;
    // The common reminders, each text picked at random among the "|||"-separated ones of its
    // argument: the next day's at 22:00 (or a day from now in the daytime), three at 12:00 and three
    // at 18:00 on the days after (counted from the day before when it is still night).
    void AddCommonLocalNotifications(const std::string& morrowMsg, const std::string& day357Msg,
                                     const std::string& day468Msg);
    void GameCenterLogin();
    void GameCenterShowLeaderBoard();
    void GameCenterShowAchievement();
    void GameCenterSubmitScore(long long score, const std::string& category);
    void GameCenterSubmitAchievement(float percent, const std::string& achievement);
    void UmengEvent(const std::string& eventId, const std::vector<std::string>& values);
    void ShowHuaweiSignInButton();
    void HideHuaweiSignInButton();
    virtual void SetGDPRAdsConsent(bool) {}
    virtual GDPRConsentStatus GetGDPRAdsConsent() { return GDPRConsentStatus::HAS_USER_CONSENT; }
    virtual void PlayUIImpactFeedback(int type);
    void SetMaxUserID(const std::string& userID);
    void ShowARCamera(int callbackTag, const std::string& topFileName, bool topTouchAble, bool topFullscreen,
                      bool bgTouchAble, bool bgFullscreen, Callback callback, bool cameraFrame,
                      const std::string& otherParams);

    // Click debounce over real time since start-up: true when the key is new or its last true
    // answer is more than t seconds ago.
    static bool CanClick(float t);
    static bool CanClick(const std::string& key, float t);

    // --- Events --------------------------------------------------------------------------------
    RewardVideoCallbackDelegate OnGetFreeRewardVideoCallback, OnGetFreeRewardVideoStart, OnGetFreeRewardVideoClose;
    Signal onInterstitialStart, onInterstitialStop, onInterstitialFail;
    BridgeEvent<int> onAdsClick;
    Signal OnShowGDPRDialog, OnFeedListShow, OnFeedListHide, OnFeedListStart, OnFeedListStop;
    Signal realNameAuthenticationSuceess, realNameAuthenticationUIClose;
    Signal OnMoreGameShow, OnMoreGameHide, OnBannerShow, OnBannerHide;
    Signal OnChartboostParentControlCallback, OnRateClickedCallback;
    BridgeEvent<int> OnOfferwallCallback;
    BridgeEvent<bool, const std::string&> OnShareResultCallback;
    Signal OnMoreGameButtonClickedCallback, OnMoreGameDialogClickedCallback;

    static constexpr const char* ACTION_MESSAGE_SEPARATOR = "#$#";

protected:
    // The one way a request leaves: the base class keeps the fallback in CallAction_Void_Callback.
    void StoreFallback(Callback callback) { last_callback_delegate = std::move(callback); }
    static bool IsAnswer(const std::optional<std::string>& answer, const char* expected) {
        return answer.has_value() && *answer == expected;
    }
    static void MuteVolume();
    static void RestoreVolume();

    bool s_started = false;
    std::string s_lastWatchGetFreeLockKey;
    std::map<std::string, bool> s_getFreeUnlockedMap;
    Callback last_callback_delegate;
    bool mIsShowChartboostOnPlayButtonPlayed = false;
    static std::map<std::string, float>& s_canClickLastTimeMap();
};

// The Android bridge: the only one the game creates. Requests go to the process-wide host layer.
class ZAZidadi_Android : public ZAZidadi {
public:
    void CallAction_Void(int actiontype, const std::optional<std::string>& param = std::string()) override;
    void CallAction_Void_Callback(int actiontype, int callbackTag, const std::optional<std::string>& param,
                                  Callback callbackDelegate) override;
    std::optional<std::string> CallAction_Retstr(int actiontype,
                                                 const std::optional<std::string>& param = std::string()) override;

    void SetQuovaNativeAndroidVersion(int version) override;
    bool IsUseNewAndroidAdRule() override;
    bool SaveTextureToSystemAlbum(const engine::Texture2D& texture, const std::string& folderName) override;
    bool SaveLastScreenshotToSystemAlbum(const std::string& folderName) override;
    void FirstTimeRating(const std::string& title, const std::string& msg, const std::string& rateUrl) override;
    void StartBanner() override {}
    engine::Vector2 GetBannerRealSize(char adSize) override;
    std::string GetChannelName() override;
    std::string GetPlatformStoreName() override;
    std::string GetDeviceOSFullname() override;
    std::string AddLocalNotification(const std::string& notifiText, float waitSecond, bool clearAllNotifi,
                                     const std::string& soundFileName) override;

    // Forgets the store name asked once per run (tests start a fresh run).
    static void ResetStoreNameForTests();

    // The answer to a camera permission request; the host sends none, so nothing raises it.
    static BridgeEvent<bool>& OnRequestCameraPermissionCallback();

protected:
    // Writes the PNG bytes to the album folder and tells the host; shared by the album saves.
    bool WriteToAlbum(const std::vector<std::uint8_t>& png, const std::string& folderName);
};
