#pragma once
// The records the cross-promotion exchanges with the maker's promotion service and hands to its screens,
// and its constants (G): the composed service addresses, the report vocabulary and the shared waits.
// Bodies are written by the JSON mapper, so the field order below is the wire order.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/FieldReflection.h"
#include "engine/json/Json.h"

namespace engine {
class Texture2D;
}

// --- Entry icons of the more-games button -----------------------------------------------------------

struct MoreGameEntryDataRequestModel {
    std::string channel;
    std::string appId;
    std::string language; // "CN" or "EN"
    static const engine::FieldTable& Fields();
};

struct MoreGameEntryData {
    std::string markType; // "ad" asks for the advert corner mark
    int roundAngle = 0;
    std::string highIconUrl;
    std::string lowIconUrl; // the icon the button shows
    std::string appLaunchUrl;
    std::string appName;
    static const engine::FieldTable& Fields();
};

struct MoreGameEntryDataList {
    std::vector<MoreGameEntryData> appInfo;
    static const engine::FieldTable& Fields();
};

struct MoreGameEntryDataResponseModel {
    int act = 0; // 1 icons follow, 0 the service switches the entry off
    std::string msg;
    MoreGameEntryDataList data;
    static const engine::FieldTable& Fields();
};

// --- House interstitials ----------------------------------------------------------------------------

struct InterstitialRequestModel {
    std::string appId;
    std::string channel;
    std::string deviceType = "IOS";
    std::string landOrPort; // "LAND" or "PORT"
    std::string language; // "CN" or "EN"
    std::string udid;
    std::string launchTime;
    std::vector<std::string> installList;
    static const engine::FieldTable& Fields();
};

struct PicMaterialModel {
    std::string pic;
};
struct VidMaterialModel {
    std::string vid;
    std::string name;
    std::string pic;
    std::string desc;
};

struct InterstitialDataModel {
    std::string appLink;
    std::string appName;
    std::string appId;
    std::optional<PicMaterialModel> materialsPic;
    std::optional<VidMaterialModel> materialsVid;
    bool isRecycled = false;
    int triedCount = 0; // video download tries
    bool willDrop = false; // dropped when it next comes up
    std::string materialType; // "pic", "vid" or another kind without materials
    std::string icon;
    std::string linkType;
    std::string appLaunchUrl;
    float videoJumpDelay = 0;
    bool isVideoSkip = false;

    // The "data" object of an answer, read key by key: a missing required key or a value of the wrong
    // kind throws (the request layer logs it and the whole answer is dropped).
    static std::shared_ptr<InterstitialDataModel> FromAnswerData(const engine::Json& data);
};

struct InterstitialImageModel {
    std::string portraitUrl;
    std::string landscapeUrl;
};

// --- Reports ------------------------------------------------------------------------------------------

struct ReportRequestModel {
    std::string udid;
    std::string appId;
    std::string promoteAppId;
    std::string deviceType = "IOS";
    std::string channel;
    std::string version;
    std::string actionType;
    std::string adSource;
    std::string adShowType;
    std::string entranceSource;
    std::string pictureId;
    std::string videoName;
    std::string videoId;
    std::string pictureName;
    std::string adLocation;
    std::string localTime; // "yyyy-MM-dd HH:mm:ss"
    std::string localTimeZone; // "+08:00": whole hours only
    static const engine::FieldTable& Fields();
};

// --- Promote page data --------------------------------------------------------------------------------

struct MoreGameRequestModel {
    std::string channel;
    std::string appId;
    std::string language;
    std::string deviceType;
    std::string udid;
    std::vector<std::string> installList;
    static const engine::FieldTable& Fields();
};

struct MoreGameBaseItem {
    std::string desc;
    std::string appName;
    std::string icon;
    std::string banPic;
    std::string launchUrl;
    std::string link;
    std::string appId;
    std::string isNew;
    std::string linkType;
    static const engine::FieldTable& Fields();
};
using BannerItem = MoreGameBaseItem;
using TableItem = MoreGameBaseItem;

struct MoreGameDataModel {
    bool ifMoreGameOpen = false;
    int bannerRolliInterval = 0;
    int jumpOutTime = 0;
    std::vector<BannerItem> appBannerData;
    std::vector<TableItem> appTableData;
    static const engine::FieldTable& Fields();
};

struct MoreGameResponseModel {
    int act = 0;
    std::string msg;
    MoreGameDataModel data;
    static const engine::FieldTable& Fields();
};

// --- What the screens get -------------------------------------------------------------------------------

struct DisplayModel {
    std::string desc;
    std::shared_ptr<engine::Texture2D> icon;
    std::string iconUrl;
    std::shared_ptr<engine::Texture2D> banner;
    std::shared_ptr<engine::Texture2D> interstitial;
    std::string textureId; // the last "/"-part of the image address
    std::string launchUrl;
    std::string link;
    std::string appName;
    std::string packageName;
    std::string buttonText;
    bool isNew = false;
    std::string markType;
    int roundAngle = 0;
};

struct DisplayInterstitialModel {
    std::string videoUrl;
    float duration = 0;
    float videoSkipDelay = 0;
    std::string gameIconUrl;
    std::string gameName;
    std::string gameDesc;
    bool isShowSkip = false;
    std::string bgUrl;
    std::string appLink;
    std::string packageName;
    std::string pictureId;
    std::string pictureName;
    std::string videoName;
    std::string videoId;
};

// --- Constants ------------------------------------------------------------------------------------------

class G {
public:
    // Addresses composed from the settings' base addresses (read at each call, so tests and a changed
    // overlay take effect at once).
    static std::string BASE_PROMOTE_URL();
    static std::string AD_ICON_ENTRY_URL();
    static std::string AD_URL_INTERSITIAL();
    static std::string REPORT_BASE_URL();
    static std::string REPORT_URL_AD();
    static std::string BASE_URL();
    static std::string AD_URL_MANAGE_INFO();

    static constexpr const char* AD_ACTION_GET = "get";
    static constexpr const char* AD_ACTION_BUFFER = "buffer";
    static constexpr const char* AD_ACTION_SHOW = "show";
    static constexpr const char* AD_ACTION_CLICK = "click";
    static constexpr const char* AD_ACTION_INSTALL = "install";
    static constexpr const char* GAME_ACTION_LAUNCH = "launch";
    static constexpr const char* GAME_ACTION_INSTALL = "install";
    static constexpr const char* GAME_ACTION_ACTIVE = "active";
    static constexpr const char* GAME_ACTION_SESSION_IN = "sessionIn";
    static constexpr const char* GAME_ACTION_SESSION_OUT = "sessionOut";
    static constexpr const char* AD_SOURCE_INNER = "inner";
    static constexpr const char* AD_SOURCE_OUTER = "outer";
    static constexpr const char* AD_SOURCE_MOREGAME = "moregame";
    static constexpr const char* AD_SHOW_TYPE_SPLASH = "splash";
    static constexpr const char* AD_SHOW_TYPE_BANNER = "banner";
    static constexpr const char* AD_SHOW_TYPE_INTER = "inter";
    static constexpr const char* AD_SHOW_TYPE_VIDEO = "video";
    static constexpr const char* AD_SHOW_TYPE_FLOAT = "float";
    static constexpr const char* AD_SHOW_TYPE_MOREGAME_BUTTON_MAIN_ENTRY = "moregame_butt_main_entry";
    static constexpr const char* AD_SHOW_TYPE_MOREGAME_BUTTON_GAME_OWN = "moregame_butt_game_own";
    static constexpr const char* AD_SHOW_TYPE_MOREGAME_PROMOTION = "moregame_promotion";
    static constexpr int CACHE_DATA_HOURS = 24;

    static constexpr float QuarterSeconds = 0.25f;
    static constexpr float HalfSeconds = 0.5f;
    static constexpr float OneSecond = 1.0f;
    static constexpr float TwoSeconds = 2.0f;
    static constexpr float ThreeSeconds = 3.0f;
    static constexpr float FiveSeconds = 5.0f;
    static constexpr float TenSeconds = 10.0f;
    static constexpr int SPEED_LIMITATION = 400;

    // Local date as "y-M-d" without zero padding.
    static std::string GetDateString();
    // The file exists and was written at most CACHE_DATA_HOURS ago (by the wall clock).
    static bool IsCacheValid(const std::string& path);
    // The default store link: the maker's developer page on the "google" channel, else this app's page.
    static std::string DEFAULT_URL_ANDROID();

    // "+05:00" for five and a half hours ahead of UTC, "-05:00" for five behind: the sign, at least two
    // digits of whole hours, ":00".
    static std::string ZoneText(int offsetMinutes);
};

namespace MoreGame {
// The report vocabulary under its second name.
using C = G;
} // namespace MoreGame
