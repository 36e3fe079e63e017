/*
 * Fetches the game catalogue and publishes it as the shared Instance. Load is a coroutine that
 * walks a chain of sources and stops at the first text HandleJson accepts: the server, the stored
 * text for the language, the stored text without a language, then two shipped files. HandleJson is
 * the single gate for all of them, and it also queues the hotfix task. The Fields tables pair
 * member names with members for each record type.
 */
#include "content/SummaryModel.h"

#include <algorithm>
#include "content/BackgroundResManager.h"
#include "engine/core/Log.h"
#include "engine/json/JsonMapper.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/prefs/Prefs.h"
#include "foundation/FileHelper.h"
#include "foundation/SettingReader.h"

std::shared_ptr<SummaryModel> SummaryModel::Instance;
bool SummaryModel::isLoadFinish = false;

// The table is built on the first call and shared by later ones. A member added to the struct
// needs an entry here to be part of it.
const engine::FieldTable& AppResInfo::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<AppResInfo>()
                                                .Add("version", &AppResInfo::version)
                                                .Add("minMainVersion", &AppResInfo::minMainVersion)
                                                .Add("md5_AssetBundle", &AppResInfo::md5_AssetBundle)
                                                .Add("md5_ResourcesManifest_cfg", &AppResInfo::md5_ResourcesManifest_cfg)
                                                .Add("icon", &AppResInfo::icon)
                                                .Add("adPic", &AppResInfo::adPic)
                                                .Add("url_prefix", &AppResInfo::url_prefix)
                                                .Add("ab_urlprefix", &AppResInfo::ab_urlprefix)
                                                .Add("showName", &AppResInfo::showName);
    return table;
}

const engine::FieldTable& MainAppResInfo::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<MainAppResInfo>()
                                                .Add("minVersion", &MainAppResInfo::minVersion)
                                                .Add("version", &MainAppResInfo::version)
                                                .Add("md5_AssetBundle", &MainAppResInfo::md5_AssetBundle)
                                                .Add("md5_ResourcesManifest_cfg", &MainAppResInfo::md5_ResourcesManifest_cfg)
                                                .Add("url_prefix", &MainAppResInfo::url_prefix)
                                                .Add("ab_urlprefix", &MainAppResInfo::ab_urlprefix);
    return table;
}

const engine::FieldTable& HotfixInfo::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<HotfixInfo>().Add("url", &HotfixInfo::url).Add("luaCmd", &HotfixInfo::luaCmd);
    return table;
}

const engine::FieldTable& ExtendResInfo::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<ExtendResInfo>()
                                                .Add("url", &ExtendResInfo::url)
                                                .Add("localPath", &ExtendResInfo::localPath)
                                                .Add("version", &ExtendResInfo::version)
                                                .Add("md5", &ExtendResInfo::md5)
                                                .Add("updateType", &ExtendResInfo::updateType);
    return table;
}

// Covers the top level of the catalogue; the nested records bring their own tables.
const engine::FieldTable& SummaryModel::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<SummaryModel>()
                                                .Add("banner", &SummaryModel::banner)
                                                .Add("gamelist", &SummaryModel::gamelist)
                                                .Add("appver", &SummaryModel::appver)
                                                .Add("forceUpdate", &SummaryModel::forceUpdate)
                                                .Add("disableInReview", &SummaryModel::disableInReview)
                                                .Add("upurl", &SummaryModel::upurl)
                                                .Add("img_prefix", &SummaryModel::img_prefix)
                                                .Add("mainapp", &SummaryModel::mainapp)
                                                .Add("gameconfig", &SummaryModel::gameconfig)
                                                .Add("hotfixInfo", &SummaryModel::hotfixInfo)
                                                .Add("extendResInfo", &SummaryModel::extendResInfo)
                                                .Add("otherinfo", &SummaryModel::otherinfo)
                                                .Add("infoVersion", &SummaryModel::infoVersion);
    return table;
}

void SummaryModel::ResetForTests() {
    Instance.reset();
    isLoadFinish = false;
}

// A plain case-sensitive substring search, not a match of list entries: with "workshop,rank"
// stored, "shop" counts as disabled. An empty list disables nothing.
bool SummaryModel::DisabledThisInReview(const std::string& featureName) const {
    return !disableInReview.empty() && disableInReview.find(featureName) != std::string::npos;
}

// False means the text was not used and Instance is unchanged, which is how Load knows to try its
// next source. Empty text fails without a log line, so a source that has nothing can be passed in
// directly.
bool SummaryModel::HandleJson(const std::string& jsonContent) {
    if (jsonContent.empty()) return false;
    std::string error;
    auto json = engine::ParseJson(jsonContent, &error);
    if (!json) {
        engine::LogError("SummaryModel: cannot read the catalogue: " + error);
        return false;
    }
    if (!json->is_object()) return false;
    // A fresh record is filled each time, so a member missing from this text gets its default and
    // not the value of an earlier catalogue.
    auto record = std::make_shared<SummaryModel>();
    if (!engine::JsonMapper::Overlay(*record, *json)) return false;
    // Published before the background tasks are touched, so code they run already finds the new
    // catalogue.
    Instance = record;
    isLoadFinish = true;
    auto hotfix = json->find("hotfixInfo");
    // The JSON is asked and not the record, because the record's hotfixInfo exists either way and
    // would give two empty strings when the member is absent or null.
    if (hotfix != json->end() && hotfix->is_object()) BackgroundResManager::AddTask(record->hotfixInfo.url, record->hotfixInfo.luaCmd);
    // Runs even when this catalogue added no task.
    BackgroundResManager::Run();
    return true;
}

// The names are taken by value because the coroutine outlives the call that started it.
engine::Task SummaryModel::Load(std::string mainAppName, std::string channelName) {
    const SettingAsset* settings = SettingReader::ScriptableObject();
    const SettingAsset defaults;
    // `defaults` lives in the coroutine's frame, so this pointer stays valid across the wait
    // below.
    if (settings == nullptr) settings = &defaults;
    // The development server needs both a development build and isUseProductionServerInDebug off;
    // the other three combinations ask the production server.
    const std::string base = IsDevelopmentBuild && !settings->isUseProductionServerInDebug ? DevelopmentServer : ProductionServer;
    std::string languageName = SystemLanguageName(settings->Language);
    // The cast to unsigned char matters: tolower is undefined for negative char values other than
    // EOF.
    std::transform(languageName.begin(), languageName.end(), languageName.begin(), [](unsigned char c) { return std::tolower(c); });
    // Matches any name containing the word, so "ChineseSimplified" and "ChineseTraditional" both
    // select chinese; every other language gets english.
    const bool chinese = languageName.find("chinese") != std::string::npos;
    const std::string language = chinese ? "chinese" : "english";
    // One stored text per language, so switching language does not bring back the catalogue saved
    // for the other one.
    const std::string key = chinese ? "summaryJson_zh" : "summaryJson_en";
    const std::string address = base + "/summary?p=android&a=" + mainAppName + "&lang=" + language + "&channel=" + channelName +
        "&v=" + engine::Application::version() + "&t=" + (settings->IsStaging ? "1" : "0");
    // Affects only the two stored texts. When it is false they are still read and logged but not
    // handled, so a failed request leads straight to the shipped files.
    const bool needHotFix = settings->IsNeedHotFix;
    auto& prefs = engine::Prefs::Shared();

    if (settings->IsUsingServer && engine::Device::reachability() != engine::NetworkReachability::NotReachable) {
        engine::LogInfo("REQUEST: " + address);
        engine::HttpRequest request;
        request.url = address;
        request.timeoutSeconds = kRequestTimeoutSeconds;
        request.keepAlive = false;
        auto op = engine::HttpClient::Shared().Send(std::move(request));
        // The lambda holds its own copy of op, which keeps the operation alive for as long as it
        // is polled.
        auto done = [op] { return op->isDone(); };
        co_await engine::WaitUntil(done);
        // Stays empty when the request fails, so a network error and an unreadable reply take the
        // same path through HandleJson.
        std::string text;
        if (op->response().succeeded()) {
            text = op->response().body;
        } else {
            engine::LogError(op->response().errorText + " url:" + address);
        }
        if (HandleJson(text)) {
            // Stored only after HandleJson accepted it; a bad reply thus cannot overwrite the last
            // good copy.
            engine::Prefs::Shared().SetString(key, text);
            co_return;
        }
        engine::LogWarning("->" + address + "\n<-" + text + "\n从网络下载数据失败，接下来尝试[" + key + "] PlayPrefs数据");
    } else {
        engine::LogWarning("尝试 [" + key + "] PlayPrefs数据");
    }

    std::string text = prefs.GetString(key, "");
    if (needHotFix && HandleJson(text)) co_return;
    engine::LogWarning("<-" + text + "\n从PlayPrefs读取失败，接下来尝试 [summaryJson] 读取PlayPrefs");
    // The key without a language suffix is tried after the language's own.
    text = engine::Prefs::Shared().GetString("summaryJson", "");
    if (needHotFix && HandleJson(text)) co_return;
    const std::string shipped = chinese ? "summary_zh.json" : "summary_en.json";
    engine::LogWarning("<-" + text + "\n从PlayPrefs读取失败，接下来尝试本地StreamingAssets -> " + shipped);
    // The shipped files are the last resort and do not depend on needHotFix. The language's own
    // file comes first, then the common one.
    text = FileHelper::ReadStreamingAssetsFileAllText(shipped);
    if (HandleJson(text)) co_return;
    engine::LogWarning("<-" + text + "\n从StreamingAssets读取失败，接下来尝试本地StreamingAssets [summary.json]");
    text = FileHelper::ReadStreamingAssetsFileAllText("summary.json");
    if (HandleJson(text)) co_return;
    engine::LogError("No Summary GameInfo!");
    // Set on total failure too, so code waiting for the flag does not wait forever. The flag
    // therefore means that loading has ended; whether a catalogue exists is told by Instance.
    isLoadFinish = true;
}
