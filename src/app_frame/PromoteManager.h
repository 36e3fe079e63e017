#pragma once
// The game's side of the maker's cross-promotion: one kept-alive component under "Boot" whose endless
// work loop (10-second rhythm) asks the promotion service for the more-games button's entry icons and
// for house interstitials, keeps their pictures and videos in local caches, hands display models to the
// button and the promotion screens, and queues their show and click reports, which it stores across runs
// and sends five a cycle. Main thread only; the network work is step-wise tasks on this object.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_frame/PromoteModels.h"
#include "engine/task/Task.h"
#include "foundation/ComponentSingleton.h"
#include "foundation/SystemLanguage.h"

namespace engine {
class AudioSource;
class Texture2D;
} // namespace engine

class PromoteManager : public ComponentSingleton<PromoteManager> {
public:
    static constexpr const char* CACHE_KEY = "more_game_texs";
    static constexpr int SaveMaxNum = 2000;
    static constexpr int SendNumPer = 5;
    static constexpr const char* MORE_GAME_REPORT_EVENT = "MORE_GAME_REPORT_EVENT";

    // Image address to local file path, and the addresses downloading in this run.
    std::map<std::string, std::string> mCachedTextures;
    std::vector<std::string> mDownloading;
    // The promote page's data; nothing in the game fills it yet.
    static std::optional<MoreGameDataModel> mMoreGameData;
    std::optional<std::vector<MoreGameEntryData>> mMoreGameEntryDataList;
    std::deque<std::shared_ptr<InterstitialDataModel>> mInterstitialData;
    SystemLanguage mLanguage = SystemLanguage::English;
    bool isInited = false;
    bool isMoreGameEntryDataFetchFinished = false;
    static std::deque<std::string> mReportLog;
    static bool mNeedToSave;
    // The promotion log switch; the launcher turns it on, the hidden command toggles it.
    static bool isPromoteLogEnabled;
    std::function<void(bool)> OnMoreGameEntryDataFinished;

    // --- Life cycle and identity ---------------------------------------------------------------------
    // Starts the work loop once (its first step runs at once) and arms the hidden log switch.
    void DoInit();
    bool IsInitialised() const { return isInited; }
    static std::string channel();
    static std::string appId();
    static std::string appKey() { return appId(); }
    static std::string udid();
    static std::string version();
    static bool isChinese();
    static std::string language() { return isChinese() ? "cn" : "en"; }
    static std::string deviceModel() { return "IOS"; }
    // Milliseconds since 1970 (local wall clock) at the moment the app started, with its fraction.
    static std::string launchTime();
    // 1 on the first run, one more on every later run; read once a run.
    int sessionId();
    std::string sessionFlag() { return std::to_string(sessionId()); }
    engine::AudioSource* mAudioSource();
    void PlayClickSound() {}

    // Promotion log lines: "PROMOTE: " + message at that level while the switch is on.
    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    // A line as given (the interstitial lines carry their own "INTERSTITIAL: " mark).
    static void LogLine(const std::string& line);
    // The request layer's own lines: without prefix, under the same switch.
    static void LogRequestWarning(const std::string& line);
    static void LogRequestError(const std::string& line);

    // --- Entry icons ----------------------------------------------------------------------------------
    bool isMoreGameEnabled() const { return IsEntryDataReady(); }
    bool IsEntryDataReady() const {
        return isMoreGameEntryDataFetchFinished && mMoreGameEntryDataList && !mMoreGameEntryDataList->empty();
    }
    DisplayModel GetRandomIcon(bool isSelfFetchEnable);
    std::optional<DisplayModel> GetEntryTexAction();
    std::optional<DisplayModel> GetRandomDefault();
    std::shared_ptr<engine::Texture2D> defaultIcon();
    // Tests of the screens above: the entry icons as if the service had answered with them.
    void SetEntryDataForTests(std::optional<std::vector<MoreGameEntryData>> entries);

    // --- House interstitials ----------------------------------------------------------------------------
    bool isInterstitialReady();
    std::shared_ptr<InterstitialDataModel> currentInterstitial();
    // Any value clears the current interstitial (the screen consumed it).
    void SetCurrentInterstitial(std::shared_ptr<InterstitialDataModel>) { _currentInterstitial.reset(); }
    bool isIntertitialVideo() { return currentInterstitial()->materialType == "vid"; }
    std::optional<DisplayInterstitialModel> GetInterstitialDisplayModel();
    std::optional<DisplayModel> GetInterstitialInfo() { return DisplayModel{}; }
    void Recycle();
    void CacheVideo(InterstitialDataModel& model);
    static std::string GetVideoShortLocalPath(const std::string& url);
    static std::string GetVideoFullLocalPath(const std::string& url);

    // --- Promote page ----------------------------------------------------------------------------------------
    std::vector<DisplayModel> GetBanners();
    std::vector<DisplayModel> GetTables();
    std::optional<DisplayModel> GetTexAction();

    // --- Images -------------------------------------------------------------------------------------------
    std::shared_ptr<engine::Texture2D> GetTexture(const std::string& url) { return GetTexture(url, false); }
    std::shared_ptr<engine::Texture2D> GetTexture(const std::string& url, bool isForFetching);
    void OnTextureFetched(std::shared_ptr<engine::Texture2D> texture, const std::string& url, bool isDisposeTex);
    // The path written, or empty when the name is not one the cache keeps.
    std::string SaveImage(std::shared_ptr<engine::Texture2D> texture, const std::string& name, bool disposeTex);
    engine::Task PreloadImages();
    engine::Task RequestImage(std::string url, std::function<void(std::shared_ptr<engine::Texture2D>, const std::string&)> callback);
    void InitDict();
    void SaveDict();
    // The folder the image files live in: persistent + "/more_game".
    static std::string ImageFolder();
    // The cache file of an address, or empty when its last part cannot name a file there safely.
    static std::string ImagePathOf(const std::string& url);

    // --- Reports --------------------------------------------------------------------------------------------
    void ReportAd(const std::string& promoteAppId, const std::string& actionType, const std::string& pictureId,
                  const std::string& adSource, const std::string& adShowType, const std::string& adLocation,
                  const std::string& entranceSource, const std::string& videoName, const std::string& videoId,
                  const std::string& pictureName);
    static void SaveReportLog();
    static void InitReportLog();

    // The statics a new process would not have (tests).
    static void ResetForTests();

protected:
    void Init() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnSingletonDestroy() override;

private:
    engine::Task DoWork();
    engine::Task DownloadVideo(std::string url);
    void OnEntryAnswer(const MoreGameEntryDataResponseModel& answer);
    void OnInterstitialAnswer(const std::string& url, const std::string& body, const engine::Json& answer);
    DisplayModel ItemModel(const MoreGameBaseItem& item);
    static std::string LastPart(const std::string& url);

    std::shared_ptr<InterstitialDataModel> _currentInterstitial;
    std::shared_ptr<engine::Texture2D> mDefaultIcon;
    std::vector<std::shared_ptr<engine::Texture2D>> mDefaultIcons;
    int _sessionId = -1;
    engine::ComponentHandle<engine::AudioSource> _audioSource;
};
