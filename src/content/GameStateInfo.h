#pragma once
// One known game as the device remembers it (its state, version, icon and promotion pictures), with
// the step-wise tasks that bring its icon and pictures into the temporary-cache folder from the
// catalogue's addresses. Records map to JSON member by member. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "engine/json/FieldReflection.h"
#include "engine/task/Task.h"

namespace engine {
class Texture2D;
}

struct IconInfo {
    std::string filename;
    std::int64_t version = 0;
    static const engine::FieldTable& Fields();
};

struct AdPicInfo {
    std::string type = "image"; // "image" or "video"
    std::string filename;
    std::int64_t version = 0;
    std::string subtype;
    static const engine::FieldTable& Fields();
};

struct BannerInfo {
    std::string app;
    std::string url_prefix;
    std::string filename;
    std::int32_t version = 0;
    static const engine::FieldTable& Fields();
};

struct MainAppStateInfo {
    std::string minVersion;
    std::int64_t version = 0;
    static const engine::FieldTable& Fields();
};

enum class GameState : int {
    NotInstall = 0,
    CanUpdate = 1,
    Latest = 2
};

// Folders of a game's downloaded pictures in the temporary-cache folder.
class GamePath {
public:
    static std::string GetIconFolder(const std::string& game); // cache + "/" + game + "/icon/"
    static std::string GetBannerFolder(const std::string& game); // cache + "/" + game + "/banner/"
    static std::string GetAdPicFolder(const std::string& game); // cache + "/" + game + "/imgs/"
};

class GameStateInfo {
public:
    std::string gameName;
    GameState gameState = GameState::NotInstall;
    bool isNewGame = false;
    std::string showName;
    std::int64_t version = 0;
    IconInfo iconInfo;
    std::vector<AdPicInfo> adPic;

    // Not stored.
    std::function<void(const AdPicInfo&, int)> OnAdPicDownloadCallback;
    std::function<void(const IconInfo&)> OnIconDownloadCallback;
    std::function<void(const std::string&)> OnGameStateChangeCallback;

    GameState GetGameState() const { return gameState; }
    void SetGameState(GameState state);
    // The icon file decoded into a new texture; none when the file is missing or unreadable.
    std::shared_ptr<engine::Texture2D> GetIcon() const;

    // Fetch what is missing or older than the catalogue's entry, then save the device record. The
    // record must outlive the task (records of LocalGameStateInfo::Instance() live for the run).
    engine::Task DownloadIcon();
    engine::Task DownloadAdPic();

    static const engine::FieldTable& Fields();
};

// A picture file decoded into a new 32-bit texture; none when missing or not an image.
std::shared_ptr<engine::Texture2D> LoadTextureFile(const std::string& path);
