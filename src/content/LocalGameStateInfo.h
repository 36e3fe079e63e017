#pragma once
// The device's record of every known game and of the downloaded banners, "localgamestateinfo.json" in
// the persistent folder. The package launch reads its game list to clear each game's cached files; the
// catalogue's picture downloads change it in memory and save it whole. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "content/GameStateInfo.h"
#include "content/OrderedTable.h"
#include "engine/json/Json.h"
#include "engine/task/Task.h"

class LocalGameStateInfo {
public:
    OrderedTable<std::shared_ptr<GameStateInfo>> mLocalGameStateInfo; // game name -> record, file order
    OrderedTable<BannerInfo> mLocalBannerInfoDic; // app name -> banner
    MainAppStateInfo mLocalMainAppStateInfo;
    std::string MainResourcesManifest;
    std::map<std::string, std::string> SugGameResourcesManifest;
    std::map<std::string, std::string> ResAssetBundleInfo;

    std::function<void(const BannerInfo&)> OnBannerDownloadCallback; // not stored

    static std::string FilePath(); // persistent folder + "/localgamestateinfo.json"

    // The record, loaded on first use; a missing, empty or unreadable file gives an empty record.
    static LocalGameStateInfo& Instance();
    static LocalGameStateInfo& Load() { return Instance(); }
    // Forgets the loaded record so the next Instance() reads the file again (tests, a moved folder).
    static void ResetInstance();
    // A record read from a file, or an empty one.
    static LocalGameStateInfo FromFile(const std::string& path);

    // Game names in the file's order.
    std::vector<std::string> GetGameList() const;
    // Owned by the record; none when unknown.
    GameStateInfo* GetGameStateInfo(const std::string& game) const;
    // Adds an empty record for the game when it has none.
    GameStateInfo& GetOrAddGameStateInfo(const std::string& game);
    BannerInfo* GetBannerInfo(const std::string& game);

    // Pictures decoded into new textures (the caller owns them). Pictures narrower or lower than 64
    // pixels are deleted and skipped.
    std::shared_ptr<engine::Texture2D> GetBannerTexture(const std::string& game);
    // None when the game has no picture of that subtype; empty when the game has no record.
    std::optional<std::vector<std::shared_ptr<engine::Texture2D>>> GetAdPicTexture(const std::string& game, const std::string& subType);
    std::shared_ptr<engine::Texture2D> GetAdPicTexture(const std::string& game, int index);

    // Waits for a loaded catalogue, then fetches every banner that is missing or older, and saves.
    engine::Task DownloadBanner();
    void Save();

    engine::Json ToJson() const;
};
