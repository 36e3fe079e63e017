/*
 * Runs the cross-promotion: one endless task, DoWork, fetches the entry list and the house
 * interstitials and sends queued reports, while the getters build display models from what has
 * arrived so far. Pictures come through GetTexture and may be null until their download is cached,
 * so callers ask again. Interstitials wait in a queue, with one taken out as the current entry;
 * those whose video is not there yet go to the back. Reports are queued as text and kept in a
 * preference across runs. Init has to be called to start the task, while Start brings back the
 * saved reports.
 */
#include "app_frame/PromoteManager.h"

#include <cstdio>

#include "app_frame/I18N.h"
#include "app_frame/PromoteRequests.h"
#include "app_frame/ZAZidadi.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/templates/Resources.h"
#include "foundation/RuntimeDebug.h"
#include "foundation/SettingReader.h"
#include "foundation/VessmarkMainExtensions.h"

// These are static and so outlive the object: OnSingletonDestroy empties the report queue, but the
// promote page's data stays until it is replaced or ResetForTests runs.
std::optional<MoreGameDataModel> PromoteManager::mMoreGameData;
std::deque<std::string> PromoteManager::mReportLog;
bool PromoteManager::mNeedToSave = false;
bool PromoteManager::isPromoteLogEnabled = false;

namespace {

constexpr const char* kSessionKey = "session_id";
// SaveReportLog and InitReportLog must use the same separator, or saved reports cannot be taken
// apart again.
constexpr const char* kReportSeparator = "+++";

// Gives one piece more than there are separators: "a+++b+++" becomes "a", "b" and "". Callers have
// to expect the empty last piece. The separator must not be empty, or the loop would not advance.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(separator, from);
        pieces.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return pieces;
        from = at + separator.size();
    }
}

} // namespace

// --- Life cycle and identity -----------------------------------------------------------------------------

void PromoteManager::Init() { DoInit(); }

void PromoteManager::DoInit() {
    // A second call must not start a second DoWork, which would fetch and send alongside the
    // first.
    if (isInited) return;
    StartCoroutine(DoWork());
    isInited = true;
    const SettingAsset* settings = SettingReader::ScriptableObject();
    RuntimeDebug::CreateRuntimeCommand("PromoteLogSwitcher",
                                       settings != nullptr ? settings->CommandPostions : std::vector<CommandPosEnum>{},
                                       [](bool enabled) { isPromoteLogEnabled = enabled; });
}

void PromoteManager::Start() { InitReportLog(); }

void PromoteManager::OnApplicationPause(bool paused) {
    // A paused phone application can be ended without another call, so this may be the last chance
    // to store the queue.
    if (paused) SaveReportLog();
}

void PromoteManager::OnSingletonDestroy() {
    SaveDict();
    // Has to come before the clear, or an empty queue would be stored over the waiting reports.
    // The clear is needed because the queue is static: the next object's InitReportLog would
    // otherwise add the saved reports to those still in it.
    SaveReportLog();
    mReportLog.clear();
    isInited = false;
}

void PromoteManager::ResetForTests() {
    mMoreGameData.reset();
    mReportLog.clear();
    mNeedToSave = false;
    isPromoteLogEnabled = false;
}

std::string PromoteManager::channel() { return ZAZidadi::Instance().GetChannelName(); }
std::string PromoteManager::appId() { return ZAZidadi::Instance().GetAppBundleID(); }
std::string PromoteManager::udid() { return ZAZidadi::Instance().GetDeviceUID(); }
std::string PromoteManager::version() { return ZAZidadi::Instance().GetThisAppVerName(); }
bool PromoteManager::isChinese() { return I18N::isChinese(); }

// The start moment in Unix milliseconds, worked out backwards from the clock and the running time.
// At 1700000005000 ms and 5 s after the start it is 1700000000000, printed as "1700000000000.000".
// The zeros are stripped back to the point and then the point goes, so the whole part's own zeros
// stay.
std::string PromoteManager::launchTime() {
    const double nowMs = double(engine::Clock::now().ticks() - engine::DateTime::kUnixEpochTicks) /
        double(engine::TimeSpan::kTicksPerMillisecond);
    const double started = nowMs - engine::Time::realtimeSinceStartupAsDouble() * 1000.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", started);
    std::string out = text;
    while (!out.empty() && out.back() == '0') out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

int PromoteManager::sessionId() {
    // The value -1 means not yet counted, both in the member and in the preference. The number
    // rises once per object: the first run gets 1, and a stored 4 gives 5. It is saved at once, so
    // a run that ends early still counts.
    if (_sessionId == -1) {
        engine::Prefs& prefs = engine::Prefs::Shared();
        const int stored = prefs.GetInt(kSessionKey, -1);
        _sessionId = stored == -1 ? 1 : stored + 1;
        prefs.SetInt(kSessionKey, _sessionId);
        prefs.Save();
    }
    return _sessionId;
}

engine::AudioSource* PromoteManager::mAudioSource() {
    // Looked up on first use and again whenever the handle has become null.
    if (_audioSource.Get() == nullptr) _audioSource = gameObject()->GetOrAddComponent<engine::AudioSource>();
    return _audioSource.Get();
}

void PromoteManager::Log(const std::string& message) {
    // This switch governs all the log helpers here, errors included; while it is off, failures
    // leave no line.
    if (isPromoteLogEnabled) engine::LogInfo("PROMOTE: " + message);
}
void PromoteManager::LogWarning(const std::string& message) {
    if (isPromoteLogEnabled) engine::LogWarning("PROMOTE: " + message);
}
void PromoteManager::LogError(const std::string& message) {
    if (isPromoteLogEnabled) engine::LogError("PROMOTE: " + message);
}
void PromoteManager::LogLine(const std::string& line) {
    if (isPromoteLogEnabled) engine::LogInfo(line);
}
void PromoteManager::LogRequestWarning(const std::string& line) {
    if (isPromoteLogEnabled) engine::LogWarning(line);
}
void PromoteManager::LogRequestError(const std::string& line) {
    if (isPromoteLogEnabled) engine::LogError(line);
}

// --- Work loop ---------------------------------------------------------------------------------------------

engine::Task PromoteManager::DoWork() {
    // Comes before the first request, so pictures kept from an earlier run can be found by the
    // time entries arrive.
    InitDict();
    while (true) {
        // Asked again in each round until OnEntryAnswer sets the flag; a request that fails or an
        // answer with another act leaves it unset.
        if (!isMoreGameEntryDataFetchFinished) {
            MoreGameEntryDataRequestModel body{channel(), appId(), isChinese() ? "CN" : "EN"};
            // Tasks and callbacks are named before they are awaited (GCC 12 destroys temporaries made
            // inside a co_await expression twice).
            CommonRequests::JsonCallback onAnswer = CommonRequests::Typed<MoreGameEntryDataResponseModel>(
                [this](const engine::HttpResponse&, const MoreGameEntryDataResponseModel& answer) { OnEntryAnswer(answer); });
            engine::Task request =
                CommonRequests::RequestInfo(G::AD_ICON_ENTRY_URL(), engine::JsonMapper::ToText(body), {}, {}, std::move(onAnswer));
            co_await std::move(request);
        }

        // Two waiting entries are enough, and the current one is not counted. Both branches end in
        // the same wait, which paces the whole loop and keeps it from spinning.
        if (mInterstitialData.size() >= 2) {
            co_await engine::WaitForSeconds(G::TenSeconds);
        } else {
            InterstitialRequestModel body;
            body.appId = appId();
            body.channel = channel();
            body.landOrPort = engine::Device::IsLandscape() ? "LAND" : "PORT";
            body.language = isChinese() ? "CN" : "EN";
            body.udid = udid();
            body.launchTime = launchTime();
            const std::string url = G::AD_URL_INTERSITIAL();
            const std::string text = engine::JsonMapper::ToText(body);
            // The address and body are captured by value, as the answer handler needs them for its
            // error line after the request has gone out.
            CommonRequests::JsonCallback onAnswer = [this, url, text](const engine::HttpResponse&, const engine::Json& answer) {
                OnInterstitialAnswer(url, text, answer);
            };
            engine::Task request = CommonRequests::RequestInfo(url, text, {}, {}, std::move(onAnswer));
            co_await std::move(request);
            co_await engine::WaitForSeconds(G::TenSeconds);
        }

        if (!mReportLog.empty()) {
            if (engine::Device::reachability() != engine::NetworkReachability::NotReachable) {
                // At most SendNumPer reports go out per round; the rest wait for the next one.
                const std::size_t n = std::min<std::size_t>(mReportLog.size(), SendNumPer);
                // The emptiness is tested again each time, because ReportAd can remove old reports
                // from the queue while a send is awaited.
                for (std::size_t i = 0; i < n && !mReportLog.empty(); ++i) {
                    // Out of the queue before it is sent: a report that fails is not sent again.
                    std::string report = std::move(mReportLog.front());
                    mReportLog.pop_front();
                    if (report.empty()) continue;
                    engine::Task send = Report::Resend(appId(), std::move(report));
                    co_await std::move(send);
                }
                // Stores what is left, so reports already sent do not come back at the next start.
                SaveReportLog();
            } else if (mNeedToSave) {
                // Offline nothing is sent, so the preference is written just when ReportAd has
                // added something since the last save.
                SaveReportLog();
            }
        }
    }
}

// An act of 1 brings the list and 0 turns the feature off; both end the asking. Any other value
// changes nothing, so DoWork asks again in its next round.
void PromoteManager::OnEntryAnswer(const MoreGameEntryDataResponseModel& answer) {
    if (answer.act == 1) {
        isMoreGameEntryDataFetchFinished = true;
        // The flag and the list are set before the listener is called, so a listener that asks for
        // an icon at once already finds them.
        mMoreGameEntryDataList = answer.data.appInfo;
        StartCoroutine(PreloadImages());
        if (OnMoreGameEntryDataFinished) OnMoreGameEntryDataFinished(true);
    } else if (answer.act == 0) {
        isMoreGameEntryDataFetchFinished = true;
        Log("Server disable moregame");
        if (OnMoreGameEntryDataFinished) OnMoreGameEntryDataFinished(false);
    }
}

void PromoteManager::OnInterstitialAnswer(const std::string& url, const std::string& body, const engine::Json& answer) {
    if (answer.at("act").get<int>() == 0) {
        LogError(url + "\n" + body + "\n-> Get Interstitial Failed " + answer.at("msg").get<std::string>());
        return;
    }
    std::shared_ptr<InterstitialDataModel> model = InterstitialDataModel::FromAnswerData(answer.at("data"));
    // The download starts on arrival, ahead of the entry's turn. The entry is queued without
    // waiting for it, so isInterstitialReady has to check for the file.
    if (model->materialType == "vid") CacheVideo(*model);
    mInterstitialData.push_back(std::move(model));
}

void PromoteManager::SetEntryDataForTests(std::optional<std::vector<MoreGameEntryData>> entries) {
    isMoreGameEntryDataFetchFinished = entries.has_value();
    mMoreGameEntryDataList = std::move(entries);
}

// --- Entry icons -----------------------------------------------------------------------------------------------

std::string PromoteManager::LastPart(const std::string& url) {
    // "a/b.png" gives "b.png", a text without a slash is returned whole, and one that ends in a
    // slash gives "".
    const std::size_t slash = url.rfind('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

// Tries a server entry first, then a promoted game's built-in icon, then the default button. A
// server entry whose picture is not cached yet is passed over unless the caller sets
// isSelfFetchEnable, which means it can do with iconUrl and no icon. The last fallback may have a
// null icon too.
DisplayModel PromoteManager::GetRandomIcon(bool isSelfFetchEnable) {
    if (IsEntryDataReady()) {
        std::optional<DisplayModel> m = GetEntryTexAction();
        if (m && (m->icon || isSelfFetchEnable)) return *m;
    }
    if (std::optional<DisplayModel> d = GetRandomDefault()) return *d;
    DisplayModel fallback;
    fallback.icon = defaultIcon();
    return fallback;
}

std::optional<DisplayModel> PromoteManager::GetEntryTexAction() {
    if (!mMoreGameEntryDataList) return std::nullopt;
    DisplayModel model;
    // An empty list differs from a missing one: it gives a model without icon or link, which
    // GetRandomIcon accepts just with isSelfFetchEnable.
    if (mMoreGameEntryDataList->empty()) {
        model.roundAngle = 30;
        return model;
    }
    const MoreGameEntryData entry = VessmarkMain::Extensions::GetRandom(*mMoreGameEntryDataList);
    Log("MoreGame Internal Get Random:" + entry.appLaunchUrl);
    // Null until the picture is cached, but the call starts the download, so a later draw of the
    // same entry can show it.
    model.icon = GetTexture(entry.lowIconUrl);
    model.iconUrl = entry.lowIconUrl;
    model.textureId = LastPart(entry.lowIconUrl);
    model.link = entry.appLaunchUrl;
    model.markType = entry.markType;
    model.roundAngle = entry.roundAngle;
    return model;
}

std::optional<DisplayModel> PromoteManager::GetRandomDefault() {
    const keyValuePair* game = I18N::GetRandomPromoteGame();
    if (game == nullptr) return std::nullopt;
    // The part of the key before the first underscore names the picture: "runner_store" leads to
    // "moregame/defaulticons/runner". Without an underscore find gives npos and the whole key is
    // used.
    const std::string path = "moregame/defaulticons/" + game->key.substr(0, game->key.find('_'));
    if (!engine::Resources::Exists<engine::Texture2D>(path)) return std::nullopt;
    std::shared_ptr<engine::Texture2D> icon = engine::Resources::Load<engine::Texture2D>(path);
    if (!icon) return std::nullopt;
    DisplayModel model;
    model.icon = std::move(icon);
    model.link = game->value;
    model.roundAngle = 30;
    model.markType = "ad";
    return model;
}

std::shared_ptr<engine::Texture2D> PromoteManager::defaultIcon() {
    // Loaded once and then kept; while the resource is absent the result is null and the next call
    // looks again.
    if (!mDefaultIcon && engine::Resources::Exists<engine::Texture2D>("qvmoregame_button_default"))
        mDefaultIcon = engine::Resources::Load<engine::Texture2D>("qvmoregame_button_default");
    return mDefaultIcon;
}

// --- House interstitials --------------------------------------------------------------------------------------

std::shared_ptr<InterstitialDataModel> PromoteManager::currentInterstitial() {
    // Repeated calls give the same entry until _currentInterstitial is reset, as Recycle does;
    // isInterstitialReady and GetInterstitialDisplayModel rely on this to speak of the same one.
    if (_currentInterstitial) return _currentInterstitial;
    if (mInterstitialData.empty()) return nullptr;
    _currentInterstitial = mInterstitialData.front();
    mInterstitialData.pop_front();
    // A marked entry is discarded instead of going back into the queue, and the next one takes its
    // place.
    if (_currentInterstitial->willDrop) {
        LogLine("INTERSTITIAL: video cache failed, tried 3 times");
        _currentInterstitial.reset();
        if (mInterstitialData.empty()) return nullptr;
        _currentInterstitial = mInterstitialData.front();
        mInterstitialData.pop_front();
    }
    return _currentInterstitial;
}

// Looks for an entry that can be shown now and leaves it as the current one. Entries other than
// videos are ready at once; a video needs its file. With A and B both uncached, A goes to the back
// marked, then B, then A comes up again with its mark: the round is complete and the answer is no.
bool PromoteManager::isInterstitialReady() {
    if (mInterstitialData.empty() && !_currentInterstitial) {
        LogLine("INTERSTITIAL: count==0  <----" + G::AD_URL_INTERSITIAL());
        return false;
    }
    std::shared_ptr<InterstitialDataModel> current = currentInterstitial();
    if (!current) return false;
    while (true) {
        if (current->materialType != "vid") return true;
        const std::string vid = current->materialsVid ? current->materialsVid->vid : std::string();
        if (engine::Files::Exists(GetVideoFullLocalPath(vid))) return true;
        Recycle();
        current = currentInterstitial();
        if (!current) return false;
        if (current->isRecycled) {
            // Clears the marks so that the next call can go round the queue afresh; left in place,
            // they would end its search early.
            for (auto& queued : mInterstitialData) queued->isRecycled = false;
            LogLine("INTERSTITIAL: video not cached");
            return false;
        }
    }
}

void PromoteManager::Recycle() {
    if (!_currentInterstitial) return;
    LogLine("INTERSTITIAL: recycle not cached data");
    // Starts the download again where the file is missing and counts the try, which may mark the
    // entry to be dropped when it next reaches the front.
    CacheVideo(*_currentInterstitial);
    _currentInterstitial->isRecycled = true;
    // Queued before the reset, so the entry keeps an owner throughout.
    mInterstitialData.push_back(_currentInterstitial);
    _currentInterstitial.reset();
}

std::optional<DisplayInterstitialModel> PromoteManager::GetInterstitialDisplayModel() {
    if (!isInterstitialReady()) return std::nullopt;
    // The pointer returned is a temporary, but _currentInterstitial holds the same entry, so the
    // reference stays good. It cannot be null here, as isInterstitialReady has just said yes.
    const InterstitialDataModel& data = *currentInterstitial();
    DisplayInterstitialModel model;
    model.videoUrl = data.materialsVid ? data.materialsVid->vid : std::string();
    model.gameName = data.appName;
    model.gameDesc = data.materialsVid ? data.materialsVid->desc : std::string();
    model.gameIconUrl = data.icon;
    model.videoSkipDelay = data.videoJumpDelay;
    model.isShowSkip = data.isVideoSkip;
    model.bgUrl = data.materialsVid ? data.materialsVid->pic : std::string();
    model.appLink = data.appLink;
    model.packageName = data.appId;
    // The picture's address serves as both its id and its name, just as the video's address serves
    // as videoId. Missing materials leave these texts empty.
    model.pictureId = data.materialsPic ? data.materialsPic->pic : std::string();
    model.pictureName = model.pictureId;
    model.videoName = data.materialsVid ? data.materialsVid->name : std::string();
    model.videoId = model.videoUrl;
    return model;
}

// --- Promote page --------------------------------------------------------------------------------------------------

DisplayModel PromoteManager::ItemModel(const MoreGameBaseItem& item) {
    DisplayModel model;
    model.appName = item.appName;
    // Both pictures may be null on the first call, which starts their downloads; building the
    // models again later fills them in.
    model.icon = GetTexture(item.icon);
    model.desc = item.desc;
    model.banner = GetTexture(item.banPic);
    model.textureId = LastPart(item.banPic);
    model.launchUrl = item.launchUrl;
    model.packageName = item.appId;
    model.link = item.link;
    return model;
}

std::vector<DisplayModel> PromoteManager::GetBanners() {
    std::vector<DisplayModel> out;
    if (!mMoreGameData) return out;
    const auto& items = mMoreGameData->appBannerData;
    // Takes the first five banners at most, in the order of the data.
    for (std::size_t i = 0; i < std::min<std::size_t>(5, items.size()); ++i) out.push_back(ItemModel(items[i]));
    return out;
}

std::vector<DisplayModel> PromoteManager::GetTables() {
    std::vector<DisplayModel> out;
    if (!mMoreGameData) return out;
    for (const TableItem& item : mMoreGameData->appTableData) {
        DisplayModel model = ItemModel(item);
        model.buttonText = isChinese() ? "安装" : "Install";
        out.push_back(std::move(model));
    }
    return out;
}

// Prefers a picture that is already cached, so there is something to show at once, and falls back
// to a random table item, whose picture may still have to be downloaded. With neither, the address
// is empty, GetTexture returns null and the model stays blank.
std::optional<DisplayModel> PromoteManager::GetTexAction() {
    if (!mMoreGameData) return std::nullopt;
    std::string url, link;
    const auto& table = mMoreGameData->appTableData;
    if (!mCachedTextures.empty()) {
        std::vector<std::string> cached;
        // The addresses are copied into a vector because a random pick needs a sequence to index.
        for (const auto& [address, path] : mCachedTextures) cached.push_back(address);
        url = VessmarkMain::Extensions::GetRandom(cached);
        // The cache also holds pictures from elsewhere, such as entry icons and banners; for an
        // address that is no table item's icon the link stays empty.
        for (const TableItem& item : table)
            if (item.icon == url) {
                link = item.link;
                break;
            }
        Log("MoreGame Internal Get Cached:" + link);
    } else if (!table.empty()) {
        const TableItem item = VessmarkMain::Extensions::GetRandom(table);
        url = item.icon;
        link = item.link;
        Log("MoreGame Internal Get Random:" + link);
    }
    DisplayModel model;
    model.icon = GetTexture(url);
    model.textureId = LastPart(url);
    model.link = link;
    return model;
}

// --- Reports ---------------------------------------------------------------------------------------------------------

void PromoteManager::ReportAd(const std::string& promoteAppId, const std::string& actionType, const std::string& pictureId,
                              const std::string& adSource, const std::string& adShowType, const std::string& adLocation,
                              const std::string& entranceSource, const std::string& videoName, const std::string& videoId,
                              const std::string& pictureName) {
    while (mReportLog.size() >= std::size_t(SaveMaxNum)) mReportLog.pop_front();
    // The loop above has made room by dropping the oldest reports, so with this one added the
    // queue holds SaveMaxNum at most.
    ReportRequestModel report;
    report.udid = udid();
    report.appId = appId();
    report.promoteAppId = promoteAppId;
    report.channel = channel();
    report.version = version();
    report.actionType = actionType;
    report.adSource = adSource;
    report.adShowType = adShowType;
    report.entranceSource = entranceSource;
    report.pictureId = pictureId;
    report.videoName = videoName;
    report.videoId = videoId;
    report.pictureName = pictureName;
    report.adLocation = adLocation;
    report.localTime = Report::LocalTimeText();
    report.localTimeZone = Report::LocalZoneText();
    // Turned into text now, so the local time and zone are those of the event, however much later
    // DoWork sends it.
    mReportLog.push_back(engine::JsonMapper::ToText(report));
    // Nothing is written here; DoWork, a pause or the object's end stores the queue.
    mNeedToSave = true;
}

// Replaces the whole preference with the present queue, each report followed by the separator. An
// empty queue writes "", which clears reports that have been sent.
void PromoteManager::SaveReportLog() {
    mNeedToSave = false;
    std::string text;
    for (const std::string& report : mReportLog) text += report + kReportSeparator;
    engine::Prefs& prefs = engine::Prefs::Shared();
    prefs.SetString(MORE_GAME_REPORT_EVENT, text);
    prefs.Save();
}

// Appends the saved reports in their old order, so the oldest are sent first. The empty piece
// after the last separator is skipped, and so is the single empty piece that an unset preference
// gives.
void PromoteManager::InitReportLog() {
    const std::string text = engine::Prefs::Shared().GetString(MORE_GAME_REPORT_EVENT, "");
    for (std::string& piece : Split(text, kReportSeparator))
        if (!piece.empty()) mReportLog.push_back(std::move(piece));
}
