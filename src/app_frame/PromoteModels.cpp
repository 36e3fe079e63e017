/*
 * Maps the promotion service's requests and answers to C++ models and builds the addresses they go
 * to. Most models expose a table pairing a text key with a member, so generic code can walk them
 * without knowing the type; the interstitial answer is instead read by hand from parsed JSON,
 * because its materials depend on its type. Addresses are put together on each call from the
 * project settings, with built-in defaults when no settings object exists. The remaining helpers
 * judge the age of a cache file, pick a store link and format dates and time zones for the models
 * and the manager.
 */
#include "app_frame/PromoteModels.h"

#include <cctype>
#include <stdexcept>

#include "app_frame/ZAZidadi.h"
#include "engine/core/Clock.h"
#include "engine/platform/Files.h"
#include "foundation/SettingReader.h"

// The table is a function-local static: built on the first call, once even if threads race for it,
// and then shared by reference until the program ends. The other Fields() functions follow the
// same pattern.
const engine::FieldTable& MoreGameEntryDataRequestModel::Fields() {
    // The key text is independent of the member's name. Renaming a member leaves the key as it
    // was, while editing the literal changes the name the data must carry.
    static const engine::FieldTable table = engine::FieldTable::Of<MoreGameEntryDataRequestModel>()
                                                .Add("channel", &MoreGameEntryDataRequestModel::channel)
                                                .Add("appId", &MoreGameEntryDataRequestModel::appId)
                                                .Add("language", &MoreGameEntryDataRequestModel::language);
    return table;
}

// The launch address is keyed appLaunchUrl here and in the interstitial answer, but launchUrl in
// MoreGameBaseItem, so the keys can't be shared between the tables.
const engine::FieldTable& MoreGameEntryData::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<MoreGameEntryData>()
                                                .Add("markType", &MoreGameEntryData::markType)
                                                .Add("roundAngle", &MoreGameEntryData::roundAngle)
                                                .Add("highIconUrl", &MoreGameEntryData::highIconUrl)
                                                .Add("lowIconUrl", &MoreGameEntryData::lowIconUrl)
                                                .Add("appLaunchUrl", &MoreGameEntryData::appLaunchUrl)
                                                .Add("appName", &MoreGameEntryData::appName);
    return table;
}

const engine::FieldTable& MoreGameEntryDataList::Fields() {
    static const engine::FieldTable table =
        engine::FieldTable::Of<MoreGameEntryDataList>().Add("appInfo", &MoreGameEntryDataList::appInfo);
    return table;
}

// The same act, msg and data envelope as MoreGameResponseModel; the two differ in the model that
// data belongs to.
const engine::FieldTable& MoreGameEntryDataResponseModel::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<MoreGameEntryDataResponseModel>()
                                                .Add("act", &MoreGameEntryDataResponseModel::act)
                                                .Add("msg", &MoreGameEntryDataResponseModel::msg)
                                                .Add("data", &MoreGameEntryDataResponseModel::data);
    return table;
}

const engine::FieldTable& InterstitialRequestModel::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<InterstitialRequestModel>()
                                                .Add("appId", &InterstitialRequestModel::appId)
                                                .Add("channel", &InterstitialRequestModel::channel)
                                                .Add("deviceType", &InterstitialRequestModel::deviceType)
                                                .Add("landOrPort", &InterstitialRequestModel::landOrPort)
                                                .Add("language", &InterstitialRequestModel::language)
                                                .Add("udid", &InterstitialRequestModel::udid)
                                                .Add("launchTime", &InterstitialRequestModel::launchTime)
                                                .Add("installList", &InterstitialRequestModel::installList);
    return table;
}

// Ten of these keys match the arguments of PromoteManager::ReportAd; the other seven are udid,
// appId, deviceType, channel, version, localTime and localTimeZone. appId and promoteAppId are
// separate entries and must not be swapped: a key tied to the wrong member of the same type still
// compiles.
const engine::FieldTable& ReportRequestModel::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<ReportRequestModel>()
                                                .Add("udid", &ReportRequestModel::udid)
                                                .Add("appId", &ReportRequestModel::appId)
                                                .Add("promoteAppId", &ReportRequestModel::promoteAppId)
                                                .Add("deviceType", &ReportRequestModel::deviceType)
                                                .Add("channel", &ReportRequestModel::channel)
                                                .Add("version", &ReportRequestModel::version)
                                                .Add("actionType", &ReportRequestModel::actionType)
                                                .Add("adSource", &ReportRequestModel::adSource)
                                                .Add("adShowType", &ReportRequestModel::adShowType)
                                                .Add("entranceSource", &ReportRequestModel::entranceSource)
                                                .Add("pictureId", &ReportRequestModel::pictureId)
                                                .Add("videoName", &ReportRequestModel::videoName)
                                                .Add("videoId", &ReportRequestModel::videoId)
                                                .Add("pictureName", &ReportRequestModel::pictureName)
                                                .Add("adLocation", &ReportRequestModel::adLocation)
                                                .Add("localTime", &ReportRequestModel::localTime)
                                                .Add("localTimeZone", &ReportRequestModel::localTimeZone);
    return table;
}

// Carries the three keys of the entry icon request plus deviceType, udid and installList.
const engine::FieldTable& MoreGameRequestModel::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<MoreGameRequestModel>()
                                                .Add("channel", &MoreGameRequestModel::channel)
                                                .Add("appId", &MoreGameRequestModel::appId)
                                                .Add("language", &MoreGameRequestModel::language)
                                                .Add("deviceType", &MoreGameRequestModel::deviceType)
                                                .Add("udid", &MoreGameRequestModel::udid)
                                                .Add("installList", &MoreGameRequestModel::installList);
    return table;
}

const engine::FieldTable& MoreGameBaseItem::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<MoreGameBaseItem>()
                                                .Add("desc", &MoreGameBaseItem::desc)
                                                .Add("appName", &MoreGameBaseItem::appName)
                                                .Add("icon", &MoreGameBaseItem::icon)
                                                .Add("banPic", &MoreGameBaseItem::banPic)
                                                .Add("launchUrl", &MoreGameBaseItem::launchUrl)
                                                .Add("link", &MoreGameBaseItem::link)
                                                .Add("appId", &MoreGameBaseItem::appId)
                                                .Add("isNew", &MoreGameBaseItem::isNew)
                                                .Add("linkType", &MoreGameBaseItem::linkType);
    return table;
}

const engine::FieldTable& MoreGameDataModel::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<MoreGameDataModel>()
                                                .Add("ifMoreGameOpen", &MoreGameDataModel::ifMoreGameOpen)
                                                .Add("bannerRolliInterval", &MoreGameDataModel::bannerRolliInterval)
                                                .Add("jumpOutTime", &MoreGameDataModel::jumpOutTime)
                                                .Add("appBannerData", &MoreGameDataModel::appBannerData)
                                                .Add("appTableData", &MoreGameDataModel::appTableData);
    return table;
}

const engine::FieldTable& MoreGameResponseModel::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<MoreGameResponseModel>()
                                                .Add("act", &MoreGameResponseModel::act)
                                                .Add("msg", &MoreGameResponseModel::msg)
                                                .Add("data", &MoreGameResponseModel::data);
    return table;
}

namespace {

// Throws when the key is missing or its value is not a string, JSON null included. FromAnswerData
// relies on this to refuse an incomplete answer.
std::string Text(const engine::Json& object, const char* key) { return object.at(key).get<std::string>(); }

} // namespace

// Gives back a complete model or throws; a half-filled one never reaches the caller, since the
// local pointer is dropped on the way out. Callers must be ready for exceptions from a malformed
// answer.
std::shared_ptr<InterstitialDataModel> InterstitialDataModel::FromAnswerData(const engine::Json& data) {
    auto model = std::make_shared<InterstitialDataModel>();
    model->appLink = Text(data, "appLink");
    model->appName = Text(data, "appName");
    model->appId = Text(data, "appId");
    model->materialType = Text(data, "materialType");
    // The one optional key: an absent icon becomes an empty string, but an icon that is present
    // and not a string still throws.
    model->icon = data.contains("icon") ? Text(data, "icon") : std::string();
    model->linkType = Text(data, "linkType");
    model->appLaunchUrl = Text(data, "appLaunchUrl");
    const engine::Json& delay = data.at("videoJumpDelay");
    // Checked by hand because the conversion to float would also accept a JSON boolean, turning
    // true into 1.
    if (!delay.is_number()) throw std::invalid_argument("videoJumpDelay is not a number");
    model->videoJumpDelay = delay.get<float>();
    model->isVideoSkip = data.at("isVideoSkip").get<bool>();
    // materials is read only for "pic" and "vid". Any other type passes without that key and
    // leaves both material members as they were constructed.
    if (model->materialType == "pic") {
        const engine::Json& materials = data.at("materials");
        model->materialsPic = PicMaterialModel{Text(materials, "pic")};
    } else if (model->materialType == "vid") {
        const engine::Json& materials = data.at("materials");
        // Filled by position, so the order vid, name, pic, desc must follow the member order of
        // VidMaterialModel. All four are texts, and a swap would compile unnoticed.
        model->materialsVid =
            VidMaterialModel{Text(materials, "vid"), Text(materials, "name"), Text(materials, "pic"), Text(materials, "desc")};
    }
    return model;
}

namespace {

// Asks the reader again on each call, so a settings object that appears later is used from then
// on. The static defaults keep the returned reference valid when there is none.
const SettingAsset& Settings() {
    static const SettingAsset defaults;
    const SettingAsset* settings = SettingReader::ScriptableObject();
    return settings != nullptr ? *settings : defaults;
}

} // namespace

// The base is joined as plain text and should not end in a slash. With PromoteBaseUrl "B", the
// entry icon address becomes "B/promote_app/more/icon_info/v1".
std::string G::BASE_PROMOTE_URL() { return Settings().PromoteBaseUrl + "/promote_app"; }
std::string G::AD_ICON_ENTRY_URL() { return BASE_PROMOTE_URL() + "/more/icon_info/v1"; }
std::string G::AD_URL_INTERSITIAL() { return BASE_PROMOTE_URL() + "/cross/ad_info/v1"; }
// Reports have their own base setting, so they can go to a different host than the requests above.
std::string G::REPORT_BASE_URL() { return Settings().PromoteReportBaseUrl + "/v2"; }
std::string G::REPORT_URL_AD() { return REPORT_BASE_URL() + "/promo"; }
std::string G::BASE_URL() { return Settings().MoreGameManageBaseUrl; }
std::string G::AD_URL_MANAGE_INFO() { return BASE_URL() + "/moregame_manage/app/an/ad_manage_info/v0827"; }

// Suited to testing whether two days are equal, not to sorting: without padding, "10" comes before
// "9" as text.
std::string G::GetDateString() { return engine::Clock::now().ToText(engine::DateFormat::UnpaddedDate); }

// A file without a readable write time counts as not valid. Both times are UTC, so a change of
// time zone or daylight saving does not alter the age.
bool G::IsCacheValid(const std::string& path) {
    const auto written = engine::Files::LastWriteTimeUtc(path);
    if (!written) return false;
    // Dividing by a double keeps the fraction: 90 minutes give 1.5 hours, not 1. The limit itself
    // still counts as valid.
    const double hours = (engine::Clock::utcNow().ticks() - written->ticks()) / double(engine::TimeSpan::kTicksPerHour);
    return hours <= CACHE_DATA_HOURS;
}

std::string G::DEFAULT_URL_ANDROID() {
    std::string channel = ZAZidadi::Instance().GetChannelName();
    // The cast matters: tolower is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    for (char& c : channel) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Compared after lowering, so "Google" matches too. Any other channel, an empty one included,
    // gets the market link to this game's own bundle ID.
    if (channel == "google") return Settings().StoreDeveloperPageUrl;
    return "market://details?id=" + ZAZidadi::Instance().GetAppBundleID();
}

std::string G::ZoneText(int offsetMinutes) {
    // Divides the magnitude and leaves the sign to the last line. Whole hours remain: 480 gives 8,
    // -300 gives 5, and 330 also gives 5.
    const int hours = (offsetMinutes < 0 ? -offsetMinutes : offsetMinutes) / 60;
    std::string digits = std::to_string(hours);
    // The size test guards the unsigned subtraction, which would wrap to a huge count for three or
    // more digits.
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    // The minutes are fixed text, so 480 ends as "+08:00" and -300 as "-05:00"; zero takes the
    // plus sign.
    return std::string(offsetMinutes < 0 ? "-" : "+") + digits + ":00";
}
