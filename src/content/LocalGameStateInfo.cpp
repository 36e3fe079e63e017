/*
 * Keeps the device record as one object in memory, read from its JSON file on first use and
 * written back whole by Save. FromFile and ToJson are the two halves of the format and must agree
 * on the keys. The picture getters go from a remembered file name to a cached file to a texture
 * and treat absent files as ordinary. DownloadBanner compares the catalogue's banners with the
 * table, updates it after each download and saves once at the end. The tasks of GameStateInfo
 * change records held here and call Save themselves.
 */
#include "content/LocalGameStateInfo.h"

#include "content/ContentJson.h"
#include "content/DownloadNames.h"
#include "content/SummaryModel.h"
#include "content/WebRequestDownload.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/json/JsonMapper.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/render/Texture2D.h"

namespace {
// Built at the first call, so it does not depend on the order in which static objects of different
// source files are set up.
std::unique_ptr<LocalGameStateInfo>& Slot() {
    static std::unique_ptr<LocalGameStateInfo> instance;
    return instance;
}

constexpr int kMinPictureSide = 64;

// A decoded picture of at least 64 x 64 pixels; a smaller one is deleted.
std::shared_ptr<engine::Texture2D> LoadPicture(const std::string& path) {
    auto texture = LoadTextureFile(path);
    // Both sides must reach the limit: 64 x 64 is kept, while 63 x 200 is deleted.
    if (texture && (texture->width() < kMinPictureSide || texture->height() < kMinPictureSide)) {
        engine::LogWarning("picture too small, deleted: " + path);
        // With the file gone, the next download task finds it missing and fetches it again, even
        // if the remembered version is current, as long as the catalogue still names it.
        engine::Files::DeleteFile(path);
        return nullptr;
    }
    return texture;
}
} // namespace

std::string LocalGameStateInfo::FilePath() { return (engine::Folders::persistent() / "localgamestateinfo.json").generic_string(); }

LocalGameStateInfo& LocalGameStateInfo::Instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<LocalGameStateInfo>(FromFile(FilePath()));
    return *slot;
}

// Destroys the record, so references from Instance() and plain pointers to its games or banners
// must not be used afterwards. No download task may still be running on it.
void LocalGameStateInfo::ResetInstance() { Slot().reset(); }

// Sections are read one by one, and an absent one keeps its default. Only a root or a game table
// of the wrong kind ends the reading early.
LocalGameStateInfo LocalGameStateInfo::FromFile(const std::string& path) {
    LocalGameStateInfo info;
    auto json = contentjson::ReadFile(path);
    if (!json) return info;
    if (!json->is_object()) {
        engine::LogError("localgamestateinfo.json is not a JSON object; starting with an empty game list");
        return info;
    }
    auto games = json->find("mLocalGameStateInfo");
    // A null or absent game table just means no games, and the other sections are still read.
    // Another kind, such as an array, gives up on the rest of the file too, banners included.
    if (games != json->end() && !games->is_null() && !games->is_object()) {
        engine::LogError("localgamestateinfo.json: mLocalGameStateInfo is not an object; starting with an empty game list");
        return info;
    }
    if (games != json->end() && games->is_object()) {
        for (const auto& [name, value] : games->items()) {
            auto record = std::make_shared<GameStateInfo>();
            // A value that does not fit is reported, but the game is still added, so GetGameList
            // keeps its name.
            if (!engine::JsonMapper::Overlay(*record, value)) engine::LogWarning("localgamestateinfo.json: game " + name + " is not a record");
            info.mLocalGameStateInfo.set(name, std::move(record));
        }
    }
    auto banners = json->find("mLocalBannerInfoDic");
    if (banners != json->end() && banners->is_object()) {
        for (const auto& [name, value] : banners->items()) {
            BannerInfo banner;
            engine::JsonMapper::Overlay(banner, value);
            info.mLocalBannerInfoDic.set(name, banner);
        }
    }
    if (auto it = json->find("mLocalMainAppStateInfo"); it != json->end()) engine::JsonMapper::Overlay(info.mLocalMainAppStateInfo, *it);
    auto readText = [&](const char* key, std::string& out) {
        if (auto it = json->find(key); it != json->end() && it->is_string()) out = it->get<std::string>();
    };
    readText("MainResourcesManifest", info.MainResourcesManifest);
    // Entries are judged singly: {"a": "1", "b": 2} yields only "a", and a value that is not an
    // object leaves the map as it was.
    auto readMap = [&](const char* key, std::map<std::string, std::string>& out) {
        auto it = json->find(key);
        if (it == json->end() || !it->is_object()) return;
        for (const auto& [k, v] : it->items())
            if (v.is_string()) out[k] = v.get<std::string>();
    };
    readMap("SugGameResourcesManifest", info.SugGameResourcesManifest);
    readMap("ResAssetBundleInfo", info.ResAssetBundleInfo);
    return info;
}

// A section added here is lost at the next start unless FromFile reads it under the same key.
engine::Json LocalGameStateInfo::ToJson() const {
    engine::Json json = engine::Json::object();
    engine::Json games = engine::Json::object();
    for (const auto& [name, record] : mLocalGameStateInfo) games[name] = engine::JsonMapper::ToJson(*record);
    json["mLocalGameStateInfo"] = games;
    engine::Json banners = engine::Json::object();
    for (const auto& [name, banner] : mLocalBannerInfoDic) banners[name] = engine::JsonMapper::ToJson(banner);
    json["mLocalBannerInfoDic"] = banners;
    json["mLocalMainAppStateInfo"] = engine::JsonMapper::ToJson(mLocalMainAppStateInfo);
    json["MainResourcesManifest"] = MainResourcesManifest;
    json["SugGameResourcesManifest"] = SugGameResourcesManifest;
    json["ResAssetBundleInfo"] = ResAssetBundleInfo;
    return json;
}

// Rewrites the whole file on each call. A failed write is only logged: callers get no result, and
// the changes stay in memory for a later Save.
void LocalGameStateInfo::Save() {
    const double start = engine::Clock::monotonicSeconds();
    if (!engine::Files::AtomicWriteText(FilePath(), engine::DumpJson(ToJson()))) engine::LogError("LocalGameStateInfo: cannot write " + FilePath());
    const long long ms = static_cast<long long>((engine::Clock::monotonicSeconds() - start) * 1000.0) % 1000;
    engine::LogInfo("LocalGameStateInfo Save use " + std::to_string(ms) + "ms");
}

std::vector<std::string> LocalGameStateInfo::GetGameList() const {
    std::vector<std::string> names;
    for (const auto& [name, record] : mLocalGameStateInfo) names.push_back(name);
    return names;
}

// The table holds shared pointers, so this const method can still hand out a record that the
// caller may change.
GameStateInfo* LocalGameStateInfo::GetGameStateInfo(const std::string& game) const {
    const auto* record = mLocalGameStateInfo.find(game);
    return record ? record->get() : nullptr;
}

// The record is a heap object of its own, so the reference stays good when the table grows. The
// name is filled in at once because the download tasks use it for the catalogue lookup and the
// paths.
GameStateInfo& LocalGameStateInfo::GetOrAddGameStateInfo(const std::string& game) {
    if (GameStateInfo* found = GetGameStateInfo(game)) return *found;
    auto record = std::make_shared<GameStateInfo>();
    record->gameName = game;
    return *mLocalGameStateInfo.set(game, std::move(record));
}

// Banners are stored by value, so the pointer leads into the table itself; do not keep it across a
// change to the table.
BannerInfo* LocalGameStateInfo::GetBannerInfo(const std::string& game) { return mLocalBannerInfoDic.find(game); }

std::shared_ptr<engine::Texture2D> LocalGameStateInfo::GetBannerTexture(const std::string& game) {
    const BannerInfo* banner = GetBannerInfo(game);
    if (banner == nullptr || !DownloadNames::IsPlainName(game) || !DownloadNames::IsPlainName(banner->filename)) return nullptr;
    const std::string path = GamePath::GetBannerFolder(game) + banner->filename;
    if (!engine::Files::IsFile(path)) return nullptr;
    return LoadPicture(path);
}

std::optional<std::vector<std::shared_ptr<engine::Texture2D>>> LocalGameStateInfo::GetAdPicTexture(const std::string& game,
                                                                                                   const std::string& subType) {
    const GameStateInfo* info = GetGameStateInfo(game);
    if (info == nullptr) return std::vector<std::shared_ptr<engine::Texture2D>>{};
    bool any = false;
    std::vector<std::shared_ptr<engine::Texture2D>> out;
    for (const auto& pic : info->adPic) {
        if (pic.subtype != subType) continue;
        // Set before the name and file checks, so a picture that is known but not yet downloaded
        // gives an empty list and not nullopt. Because skipped pictures leave no gap, positions in
        // the result need not match those in adPic.
        any = true;
        if (!DownloadNames::IsPlainName(game) || !DownloadNames::IsPlainName(pic.filename)) continue;
        const std::string path = GamePath::GetAdPicFolder(game) + pic.filename;
        if (!engine::Files::IsFile(path)) continue;
        if (auto texture = LoadPicture(path)) out.push_back(std::move(texture));
    }
    if (!any) return std::nullopt;
    return out;
}

// The index counts through the whole adPic list, whatever the subtype, and is the same one that
// OnAdPicDownloadCallback receives.
std::shared_ptr<engine::Texture2D> LocalGameStateInfo::GetAdPicTexture(const std::string& game, int index) {
    const GameStateInfo* info = GetGameStateInfo(game);
    if (info == nullptr || index < 0 || index >= static_cast<int>(info->adPic.size())) return nullptr;
    const AdPicInfo& pic = info->adPic[static_cast<std::size_t>(index)];
    if (!DownloadNames::IsPlainName(game) || !DownloadNames::IsPlainName(pic.filename)) return nullptr;
    const std::string path = GamePath::GetAdPicFolder(game) + pic.filename;
    if (!engine::Files::IsFile(path)) return nullptr;
    return LoadPicture(path);
}

engine::Task LocalGameStateInfo::DownloadBanner() {
    while (!SummaryModel::Instance) co_await engine::NextFrame{};
    // Taken after the wait, once a catalogue exists. The loop holds references into its banner
    // list across frames, so that list must not change while the task runs.
    const auto catalogue = SummaryModel::Instance;
    for (const BannerInfo& entry : catalogue->banner) {
        const std::string& app = entry.app;
        if (!DownloadNames::IsPlainName(app) || !DownloadNames::IsPlainName(entry.filename)) {
            engine::LogError("download error banner :" + entry.filename + " error: refused name");
            continue;
        }
        // A working copy: the table keeps the old version and file name until the download has
        // succeeded. A new banner starts at version 0, so a catalogue version of 1 already counts
        // as newer.
        BannerInfo local = mLocalBannerInfoDic.contains(app) ? *mLocalBannerInfoDic.find(app) : BannerInfo{app, entry.url_prefix, entry.filename, 0};
        if (!mLocalBannerInfoDic.contains(app)) mLocalBannerInfoDic.set(app, local);
        const std::string folder = GamePath::GetBannerFolder(app);
        // Looks for the catalogue's file name, not the remembered one, so a renamed banner is
        // fetched unless the new file is already there.
        if (!engine::Files::IsFile(folder + entry.filename) || local.version < entry.version) {
            WebRequestDownload download(entry.url_prefix + "/banner/" + app + "/" + std::to_string(entry.version) + "/");
            download.Start(folder, entry.filename);
            while (!download.isDone()) co_await engine::NextFrame{};
            // Ends the whole task, so later banners are not tried and the save below is skipped; a
            // refused name passes on to the next banner.
            if (download.errorCode() != ErrorCodeEnum::None) {
                engine::LogError("download error banner :" + entry.filename + " error: download Error" + download.url() + download.localName());
                co_return;
            }
            local.version = entry.version;
            local.filename = entry.filename;
            // Stored before the callback, so a callback that asks for GetBannerTexture gets the
            // new picture.
            mLocalBannerInfoDic.set(app, local);
            if (OnBannerDownloadCallback) OnBannerDownloadCallback(local);
            engine::LogInfo("save banner :" + entry.filename);
            co_await engine::NextFrame{};
        } else if (local.filename != entry.filename) {
            // The renamed file is on disk and the version is not older, so the record is corrected
            // without a download.
            local.version = entry.version;
            local.filename = entry.filename;
            mLocalBannerInfoDic.set(app, local);
            if (OnBannerDownloadCallback) OnBannerDownloadCallback(local);
            co_await engine::NextFrame{};
        }
    }
    Save();
    co_await engine::NextFrame{};
}
