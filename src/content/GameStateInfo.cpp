/*
 * Binds the record types to their JSON keys and brings a game's icon and promotion pictures from
 * the catalogue's addresses into the cache folder, waiting a frame at a time. Both download tasks
 * find the game in SummaryModel's gameconfig, compare the remembered version and the files on disk
 * with that entry, and fetch what is absent or older. A finished download changes the record in
 * memory first and then runs the callback, and LocalGameStateInfo writes everything at the end.
 * Reading goes the other way: the remembered file name, joined to a GamePath folder, is decoded by
 * LoadTextureFile.
 */
#include "content/GameStateInfo.h"

#include "content/DownloadNames.h"
#include "content/LocalGameStateInfo.h"
#include "content/SummaryModel.h"
#include "content/WebRequestDownload.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/render/Texture2D.h"

// The table is a function-local static, built at the first call and shared by later ones. The
// strings are the keys in the JSON, so changing one breaks the match with records already saved.
const engine::FieldTable& IconInfo::Fields() {
    static const engine::FieldTable table =
        engine::FieldTable::Of<IconInfo>().Add("filename", &IconInfo::filename).Add("version", &IconInfo::version);
    return table;
}

const engine::FieldTable& AdPicInfo::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<AdPicInfo>()
                                                .Add("type", &AdPicInfo::type)
                                                .Add("filename", &AdPicInfo::filename)
                                                .Add("version", &AdPicInfo::version)
                                                .Add("subtype", &AdPicInfo::subtype);
    return table;
}

const engine::FieldTable& BannerInfo::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<BannerInfo>()
                                                .Add("app", &BannerInfo::app)
                                                .Add("url_prefix", &BannerInfo::url_prefix)
                                                .Add("filename", &BannerInfo::filename)
                                                .Add("version", &BannerInfo::version);
    return table;
}

const engine::FieldTable& MainAppStateInfo::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<MainAppStateInfo>()
                                                .Add("minVersion", &MainAppStateInfo::minVersion)
                                                .Add("version", &MainAppStateInfo::version);
    return table;
}

const engine::FieldTable& GameStateInfo::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<GameStateInfo>()
                                                .Add("gameName", &GameStateInfo::gameName)
                                                .Add("gameState", &GameStateInfo::gameState)
                                                .Add("isNewGame", &GameStateInfo::isNewGame)
                                                .Add("showName", &GameStateInfo::showName)
                                                .Add("version", &GameStateInfo::version)
                                                .Add("iconInfo", &GameStateInfo::iconInfo)
                                                .Add("adPic", &GameStateInfo::adPic);
    return table;
}

namespace {
// The name is joined as it stands, so callers check it with IsPlainName before they touch the
// path. The closing slash matters because callers append the file name directly: game "chess" and
// kind "icon" give cache + "/chess/icon/".
std::string CacheFolder(const std::string& game, const char* kind) {
    return engine::Folders::temporaryCache().generic_string() + "/" + game + "/" + kind + "/";
}
} // namespace

std::string GamePath::GetIconFolder(const std::string& game) { return CacheFolder(game, "icon"); }
std::string GamePath::GetBannerFolder(const std::string& game) { return CacheFolder(game, "banner"); }
std::string GamePath::GetAdPicFolder(const std::string& game) { return CacheFolder(game, "imgs"); }

std::shared_ptr<engine::Texture2D> LoadTextureFile(const std::string& path) {
    if (!engine::Files::IsFile(path)) return nullptr;
    auto bytes = engine::Files::ReadBytes(path);
    if (!bytes) return nullptr;
    // The 2 x 2 size is only a start: LoadImage gives the texture the picture's own size, which
    // LoadPicture later measures.
    auto texture = engine::Texture2D::Create(2, 2, engine::TextureFormat::RGBA32);
    if (!texture || !texture->LoadImage(bytes->data(), bytes->size())) {
        engine::LogWarning("not a picture: " + path);
        return nullptr;
    }
    return texture;
}

// The new state is stored before the callback runs, so a callback that looks up the record already
// sees it. The callback also runs when the state is unchanged, and nothing is saved here.
void GameStateInfo::SetGameState(GameState state) {
    gameState = state;
    if (OnGameStateChangeCallback) OnGameStateChangeCallback(gameName);
}

// Works from the remembered file name and not from the catalogue, so an icon fetched earlier can
// be shown before any catalogue is loaded.
std::shared_ptr<engine::Texture2D> GameStateInfo::GetIcon() const {
    if (!DownloadNames::IsPlainName(gameName) || !DownloadNames::IsPlainName(iconInfo.filename)) return nullptr;
    const std::string path = GamePath::GetIconFolder(gameName) + iconInfo.filename;
    engine::LogInfo(path);
    return LoadTextureFile(path);
}

engine::Task GameStateInfo::DownloadIcon() {
    // The entry points into this catalogue and is read again after the waits, so the catalogue
    // must stay alive and its gameconfig unchanged until the task ends.
    const auto catalogue = SummaryModel::Instance;
    const AppResInfo* entry = nullptr;
    if (catalogue) {
        auto it = catalogue->gameconfig.find(gameName);
        if (it != catalogue->gameconfig.end()) entry = &it->second;
    }
    if (entry != nullptr) {
        // Game and file names come from the catalogue and become paths: plain names only.
        if (!DownloadNames::IsPlainName(gameName) || !DownloadNames::IsPlainName(entry->icon.filename)) {
            engine::LogError("download error icon :" + gameName + " error: refused name");
            co_return;
        }
        const std::string folder = GamePath::GetIconFolder(gameName);
        const bool present = DownloadNames::IsPlainName(iconInfo.filename) && engine::Files::IsFile(folder + iconInfo.filename);
        // Version and file are tested separately. With catalogue version 5, a remembered 3 is
        // fetched, a remembered 5 is fetched only if its file is gone, and a remembered 6 with its
        // file present is kept.
        if (!present || iconInfo.version < entry->icon.version) {
            // The version is a folder of the address, for example prefix + "/icon/chess/5/"; the
            // file name is passed to Start on its own.
            WebRequestDownload download(entry->url_prefix + "/icon/" + gameName + "/" + std::to_string(entry->icon.version) + "/");
            download.Start(folder, entry->icon.filename);
            while (!download.isDone()) co_await engine::NextFrame{};
            // Leaving here keeps the old version and file name in the record, so the next run
            // compares against them and tries again.
            if (download.errorCode() != ErrorCodeEnum::None) {
                engine::LogError("download error icon :" + gameName + " error: download Error url:" + download.url() + download.localName());
                co_return;
            }
            iconInfo.version = entry->icon.version;
            iconInfo.filename = entry->icon.filename;
            if (OnIconDownloadCallback) OnIconDownloadCallback(iconInfo);
            engine::LogInfo("save icon :" + gameName);
        }
    }
    // Reached also when the catalogue has no entry for the game or the icon was already current;
    // only a refused name or a failed download skips the save.
    LocalGameStateInfo::Instance().Save();
    co_await engine::NextFrame{};
}

// Pictures are matched by position: adPic[i] remembers the catalogue's picture i. The local list
// grows to the catalogue's length but is not shortened, so entries past the catalogue's end stay.
engine::Task GameStateInfo::DownloadAdPic() {
    const auto catalogue = SummaryModel::Instance;
    const AppResInfo* entry = nullptr;
    if (catalogue) {
        auto it = catalogue->gameconfig.find(gameName);
        if (it != catalogue->gameconfig.end()) entry = &it->second;
    }
    if (entry != nullptr && DownloadNames::IsPlainName(gameName)) {
        const std::string folder = GamePath::GetAdPicFolder(gameName);
        for (std::size_t i = 0; i < entry->adPic.size(); ++i) {
            const AdPicInfo& remote = entry->adPic[i];
            // Added before any check that can skip the picture, so later positions still line up.
            // Version 0 makes a positive catalogue version count as newer. With one local and
            // three catalogue pictures, entries are added at i = 1 and i = 2.
            if (i >= adPic.size()) adPic.push_back(AdPicInfo{remote.type, remote.filename, 0, remote.subtype});
            if (remote.type != "image") continue;
            if (!DownloadNames::IsPlainName(remote.filename)) {
                engine::LogError("download error AdPic :" + gameName + " error: refused name " + remote.filename);
                continue;
            }
            const bool missing = !engine::Files::IsFile(folder + remote.filename);
            if (missing || adPic[i].version < remote.version || adPic[i].type == "video") {
                WebRequestDownload download(entry->url_prefix + "/adc/" + remote.subtype + "/" + gameName + "/" +
                                            std::to_string(remote.version) + "/");
                download.Start(folder, remote.filename);
                while (!download.isDone()) co_await engine::NextFrame{};
                // A refused name skips just its own picture, but a failed download ends the task
                // before the pictures that follow and before the save.
                if (download.errorCode() != ErrorCodeEnum::None) {
                    engine::LogError("download error AdPic :" + gameName + " error: download Error" + download.url() + download.localName());
                    co_return;
                }
                adPic[i].version = remote.version;
                adPic[i].filename = remote.filename;
                engine::LogInfo("save AdPic :" + gameName);
                if (OnAdPicDownloadCallback) OnAdPicDownloadCallback(adPic[i], static_cast<int>(i));
            } else if (adPic[i].filename != remote.filename) {
                // The catalogue's file is already on disk and the remembered version is not older,
                // so only the record changes. With "a.png" remembered and "b.png" in the
                // catalogue, both at version 4, the record takes "b.png" without a download. The
                // version is copied too, which can lower it.
                adPic[i].version = remote.version;
                adPic[i].filename = remote.filename;
                if (OnAdPicDownloadCallback) OnAdPicDownloadCallback(adPic[i], static_cast<int>(i));
            }
        }
    }
    co_await engine::NextFrame{};
    LocalGameStateInfo::Instance().Save();
}
