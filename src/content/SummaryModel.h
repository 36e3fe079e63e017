#pragma once
// The server catalogue of games and packages: loaded once a run from the catalogue service, with
// fallbacks to the last good copy kept in stored preferences and to copies shipped in the
// streaming-assets folder. Handling a catalogue hands its hotfix package to the background resource
// tasks. The service's addresses are settings here with loopback defaults. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "content/GameStateInfo.h"

struct AppResInfo {
    std::int64_t version = 0;
    std::string minMainVersion;
    std::string md5_AssetBundle;
    std::string md5_ResourcesManifest_cfg;
    IconInfo icon;
    std::vector<AdPicInfo> adPic;
    std::string url_prefix;
    std::string ab_urlprefix;
    std::string showName;
    static const engine::FieldTable& Fields();
};

struct MainAppResInfo {
    std::string minVersion;
    std::int64_t version = 0;
    std::string md5_AssetBundle;
    std::string md5_ResourcesManifest_cfg;
    std::string url_prefix;
    std::string ab_urlprefix;
    static const engine::FieldTable& Fields();
};

struct HotfixInfo {
    std::string url;
    std::string luaCmd;
    static const engine::FieldTable& Fields();
};

struct ExtendResInfo {
    enum class UpdateType : int {
        None = 0,
        Delete = 1,
        Update = 2
    };
    std::string url;
    std::string localPath;
    std::int64_t version = 0;
    std::string md5;
    UpdateType updateType = UpdateType::None;
    static const engine::FieldTable& Fields();
};

class SummaryModel {
public:
    std::vector<BannerInfo> banner;
    std::vector<std::string> gamelist;
    std::string appver;
    int forceUpdate = 0;
    std::string disableInReview;
    std::string upurl;
    std::string img_prefix;
    MainAppResInfo mainapp;
    std::map<std::string, AppResInfo> gameconfig;
    HotfixInfo hotfixInfo;
    ExtendResInfo extendResInfo;
    std::string otherinfo;
    std::int64_t infoVersion = 0;

    static const engine::FieldTable& Fields();

    // The loaded catalogue, or none. Set by the first successful HandleJson, replaced by later ones.
    static std::shared_ptr<SummaryModel> Instance;
    static bool isLoadFinish;
    // The catalogue service; a development build that does not use the production server in debug
    // asks DevelopmentServer.
    static inline std::string ProductionServer = "http://127.0.0.1:8080";
    static inline std::string DevelopmentServer = "http://127.0.0.1:8081";
    static inline bool IsDevelopmentBuild = false;
    static constexpr double kRequestTimeoutSeconds = 5;

    // Loads the catalogue: the service, then the stored texts, then the shipped files.
    static engine::Task Load(std::string mainAppName, std::string channelName);
    static bool HandleJson(const std::string& jsonContent);
    bool DisabledThisInReview(const std::string& featureName) const;
    // Forgets the loaded catalogue (tests, a new run).
    static void ResetForTests();
};
