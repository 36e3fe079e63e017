/*
 * Stands in for the phone host on a desktop and answers the game's calls with values from a
 * settings file. DesktopHostSettings starts from its defaults and takes over the usable keys of a
 * JSON object. DesktopHost records each incoming call before acting on it, so the record also
 * shows calls that get no answer; replies go back as return values or through PostCallback. A
 * reward video is only simulated: the play request sets m_video, and Update must then be called
 * with the time step to move it along and post its started, granted and closed callbacks.
 */
#include "engine/host/DesktopHost.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"

namespace engine {
namespace {

// Host action ids this stand-in acts on (the game's bridge names them all).
constexpr int kOpenUrl = 1;
constexpr int kAlbumPath = 5;
constexpr int kAppVersion = 18;
constexpr int kConfirmQuit = 16;
constexpr int kDialogYesNo = 3;
constexpr int kDialogOk = 7;
constexpr int kDeviceType = 33;
constexpr int kPlayVideo = 51;
constexpr int kVideoReady = 52;
constexpr int kVideoGranted = 53;
constexpr int kVideoStarted = 54;
constexpr int kVideoClosed = 55;
constexpr int kBundleId = 73;
constexpr int kStoreName = 78;
constexpr int kMoreGameEnabled = 79;
constexpr int kDeviceId = 105;
constexpr int kDeviceOsFullname = 106;
constexpr int kDeviceStyle = 107;
constexpr int kDeviceIdFallback = 112;
constexpr int kChannelName = 126;
constexpr int kCountryCode = 134;
constexpr int kNativeVersion = 136;
constexpr int kPraiseRewardParams = 148;
constexpr int kToMiniGame = 3003;
constexpr int kHasPermission = 6000;
// This id and the next are answered only by channel_android_call_action_return_string; through the
// other entry points they are recorded and fall to the default.
constexpr int kChannelLanguage = 1402;
constexpr int kNotchWidth = 1502;

// The video's own timeline, as fractions of its length.
constexpr double kStartAt = 0.1;
// A 10-second video grants its reward at 8 seconds, ahead of the close, so that the close can
// report whether it was earned.
constexpr double kGrantAt = 0.8;

// A folder name the game asks the album for must stay one plain segment inside the album root.
bool IsPlainSegment(const std::string& name) {
    // The dot is an allowed character, so the loop would let "." and ".." through and the path
    // could leave the album root. Slashes, backslashes and colons fail the loop's list, as do
    // letters outside ASCII.
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
            c == '-' || c == '.' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

// Addresses meant for a phone's store application ("market://details?id=...", "itms-apps://...").
bool IsStoreAddress(std::string_view url) {
    // Only the address is lowered, so the prefixes must be written in lower case. The cast is
    // needed because tolower is undefined for negative char values.
    auto starts = [url](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    // The colon belongs to each entry, so an address that merely begins with the same letters does
    // not match.
    for (std::string_view scheme : {"market:", "itms-apps:", "itms-appss:", "itms:", "amzn:", "appmarket:", "mimarket:", "oppomarket:", "samsungapps:"})
        if (starts(scheme)) return true;
    return false;
}

} // namespace

// Returns false and leaves the fields as they were when the file cannot be opened or holds no JSON
// object. Otherwise the answer is true, even if some keys were skipped; a key that is absent keeps
// the field's present value.
bool DesktopHostSettings::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        LogWarning("host: no desktop host settings at " + file.string() + "; using the defaults");
        return false;
    }
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nlohmann::json j = ParsePlainJson(content);
    // A discarded value is how nlohmann::json marks text that did not parse when it is told not to
    // throw.
    if (j.is_discarded() || !j.is_object()) {
        LogError("host: desktop host settings " + file.string() + " are not a JSON object; using the defaults");
        return false;
    }
    // Each key on its own: a mistyped one is skipped and logged, the rest still apply.
    auto text = [&](const char* key, std::string& out) {
        if (!j.contains(key)) return;
        if (j[key].is_string()) out = j[key].get<std::string>();
        else LogWarning(std::string("host: setting \"") + key + "\" must be a text");
    };
    text("channel", channel);
    text("language", language);
    text("storeName", storeName);
    text("bundleId", bundleId);
    text("deviceId", deviceId);
    text("countryCode", countryCode);
    text("deviceOsFullname", deviceOsFullname);
    text("deviceStyle", deviceStyle);
    text("appVersion", appVersion);
    text("praiseRewardParams", praiseRewardParams);
    // A fraction such as 44.5 does not count as an integer and leaves the width alone, whereas
    // rewardVideoSeconds below takes whole numbers and fractions alike.
    if (j.contains("notchWidth") && j["notchWidth"].is_number_integer()) notchWidth = j["notchWidth"].get<int>();
    if (j.contains("rewardVideoReady") && j["rewardVideoReady"].is_boolean()) rewardVideoReady = j["rewardVideoReady"].get<bool>();
    if (j.contains("rewardVideoEarned") && j["rewardVideoEarned"].is_boolean()) rewardVideoEarned = j["rewardVideoEarned"].get<bool>();
    if (j.contains("rewardVideoSeconds") && j["rewardVideoSeconds"].is_number()) rewardVideoSeconds = j["rewardVideoSeconds"].get<double>();
    if (j.contains("albumRoot") && j["albumRoot"].is_string()) albumRoot = j["albumRoot"].get<std::string>();
    if (j.contains("album") && j["album"].is_boolean()) album = j["album"].get<bool>();
    if (j.contains("streamingAssets")) {
        if (j["streamingAssets"].is_string()) streamingAssets = j["streamingAssets"].get<std::string>();
        else LogWarning("host: setting \"streamingAssets\" must be a folder's path");
    }
    if (j.contains("rewardVideos")) {
        if (!j["rewardVideos"].is_object()) LogWarning("host: setting \"rewardVideos\" must be an object of placement keys");
        else
            for (auto& [key, entry] : j["rewardVideos"].items()) {
                if (!entry.is_object()) {
                    LogWarning("host: reward video \"" + key + "\" ignored: not an object");
                    continue;
                }
                // The placement's fields are optional: one that is missing or has the wrong type
                // stays unset, and the getters below then fall back to the general setting.
                RewardVideoPlacement placement;
                if (entry.contains("ready") && entry["ready"].is_boolean()) placement.ready = entry["ready"].get<bool>();
                if (entry.contains("earned") && entry["earned"].is_boolean()) placement.earned = entry["earned"].get<bool>();
                if (entry.contains("seconds") && entry["seconds"].is_number()) placement.seconds = entry["seconds"].get<double>();
                // The "default" entry is not stored as a placement but written over the general
                // values. It is read after the top-level keys and so wins over them; an entry with
                // only "seconds": 5 changes the length and leaves the other two.
                if (key != "default") {
                    rewardVideos[key] = placement;
                    continue;
                }
                rewardVideoReady = placement.ready.value_or(rewardVideoReady);
                rewardVideoEarned = placement.earned.value_or(rewardVideoEarned);
                rewardVideoSeconds = placement.seconds.value_or(rewardVideoSeconds);
            }
    }
    if (j.contains("switches") && j["switches"].is_object()) {
        for (auto& [key, value] : j["switches"].items()) {
            try {
                size_t used = 0;
                // stoi stops at the first character that is no digit, so "12ab" gives 12 with used
                // = 2 of 4 and is refused by the size check. A key without a leading number, or
                // one too large for an int, throws and lands in the catch.
                int id = std::stoi(key, &used);
                if (used == key.size() && value.is_string()) switches[id] = value.get<std::string>();
                else LogWarning("host: switch \"" + key + "\" ignored");
            } catch (const std::exception&) {
                LogWarning("host: switch \"" + key + "\" ignored");
            }
        }
    }
    return true;
}

bool DesktopHostSettings::RewardVideoReady(const std::string& key) const {
    auto it = rewardVideos.find(key);
    // The test asks whether the placement has a value of its own, not whether that value is true:
    // a stored false is returned as false, and only an unset one falls through to the general
    // setting. The next two getters work the same way.
    return it != rewardVideos.end() && it->second.ready ? *it->second.ready : rewardVideoReady;
}

bool DesktopHostSettings::RewardVideoEarned(const std::string& key) const {
    auto it = rewardVideos.find(key);
    return it != rewardVideos.end() && it->second.earned ? *it->second.earned : rewardVideoEarned;
}

double DesktopHostSettings::RewardVideoSeconds(const std::string& key) const {
    auto it = rewardVideos.find(key);
    return it != rewardVideos.end() && it->second.seconds ? *it->second.seconds : rewardVideoSeconds;
}

std::filesystem::path DesktopHostSettings::effectiveAlbumRoot() const {
    return albumRoot.empty() ? Folders::persistent() / "Album" : albumRoot;
}

DesktopHost::DesktopHost() = default;
DesktopHost::DesktopHost(DesktopHostSettings settings) : m_settings(std::move(settings)) {}

void DesktopHost::Record(HostCall::Entry entry, int action, int tag, const std::optional<std::string>& param) {
    m_calls.push_back({entry, action, tag, param});
}

std::string DesktopHost::CallRecordJson() const {
    Json calls = Json::array();
    for (const HostCall& call : m_calls) {
        const char* entry = "void";
        switch (call.entry) {
        case HostCall::Entry::Void: entry = "void"; break;
        case HostCall::Entry::VoidCallback: entry = "void_callback"; break;
        case HostCall::Entry::RetString: entry = "retstring"; break;
        case HostCall::Entry::ChannelRetString: entry = "channel_retstring"; break;
        case HostCall::Entry::AdVoid: entry = "ad_void"; break;
        }
        // The parameter starts as null and is replaced only if the call carried one, so a missing
        // parameter and an empty text stay distinct in the record.
        Json record = {{"entry", entry}, {"action", call.action}, {"tag", call.callbackTag}, {"param", nullptr}};
        if (call.param) record["param"] = *call.param;
        calls.push_back(std::move(record));
    }
    return DumpJsonPretty(calls, 1) + "\n";
}

bool DesktopHost::WriteCallRecord(const std::filesystem::path& file) const {
    if (!Files::AtomicWriteText(file, CallRecordJson())) {
        LogError("DesktopHost: cannot write the call record " + file.string());
        return false;
    }
    return true;
}

void DesktopHost::android_callaction_void(int action, const std::optional<std::string>& param) {
    Record(HostCall::Entry::Void, action, 0, param);
    switch (action) {
    case kOpenUrl: {
        // "|||1" asks the phone for its in-app view; the desktop opens every link in the browser.
        // Application::OpenURL refuses anything but http and https, with a log line.
        std::string url = param.value_or("");
        constexpr std::string_view kInApp = "|||1";
        // The size is checked first because the subtraction is unsigned and would wrap for an
        // address shorter than the four-character suffix.
        if (url.size() >= kInApp.size() && url.compare(url.size() - kInApp.size(), kInApp.size(), kInApp) == 0)
            url.resize(url.size() - kInApp.size());
        Application::OpenURL(url);
        break;
    }
    case kToMiniGame: {
        // The phone opens the promoted game, usually through its store application. A desktop has
        // none: a store address is refused here with its own line; the rest goes the way of links.
        const std::string target = param.value_or("");
        if (IsStoreAddress(target)) LogWarning("host: no store application on the desktop; not opening \"" + target + "\"");
        else Application::OpenURL(target);
        break;
    }
    case kConfirmQuit:
        // A desktop has no confirmation dialog of the phone's: confirm at once, as "yes" would.
        PostCallback(0, "", kConfirmQuit);
        break;
    case kPlayVideo:
        // One video plays at a time. A second request gets no callback, and the running video goes
        // on under its own key.
        if (m_video) {
            LogWarning("host: a reward video is already playing; the request is ignored");
            break;
        }
        if (!m_settings.RewardVideoReady(param.value_or(""))) {
            // No video to show for this placement: closed at once, nothing earned, so nobody waits.
            LogWarning("host: no reward video is ready for \"" + param.value_or("") + "\"");
            // The leading 0 is what Update also posts when a video ends without a reward.
            PostCallback(0, param.value_or(""), kVideoClosed);
            break;
        }
        // Nothing is posted yet; the started callback comes from Update once a tenth of the length
        // has passed.
        m_video = PlayingVideo{param.value_or(""), 0.0, false};
        break;
    default: break;
    }
}

void DesktopHost::android_callaction_void_callback(int action, int callbackTag, const std::optional<std::string>& param) {
    Record(HostCall::Entry::VoidCallback, action, callbackTag, param);
    // No dialog is shown: the answer is posted at once under the caller's tag, so the game can
    // match it to its question. Other actions are recorded and get no callback.
    if (action == kDialogYesNo) PostCallback(callbackTag, "Y", action);
    else if (action == kDialogOk) PostCallback(callbackTag, "O", action);
}

std::optional<std::string> DesktopHost::android_callaction_retstring(int action, const std::optional<std::string>& param) {
    Record(HostCall::Entry::RetString, action, 0, param);
    const auto& s = m_settings;
    switch (action) {
    case kAlbumPath: {
        if (!s.album) return std::nullopt;
        std::string folder = param.value_or("");
        // Checked before the name is joined to the root. A missing parameter has become an empty
        // name here and is refused too.
        if (!IsPlainSegment(folder)) {
            LogError("host: album folder name refused: \"" + folder + "\"");
            return std::nullopt;
        }
        auto dir = s.effectiveAlbumRoot() / folder;
        std::error_code ec;
        // A folder that already exists is no error, so asking again for the same album gives the
        // same path.
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            LogError("host: cannot create the album folder " + dir.string() + ": " + ec.message());
            return std::nullopt;
        }
        // generic_string writes forward slashes on Windows too.
        return dir.generic_string();
    }
    case kAppVersion: return s.appVersion;
    case kDeviceType: return std::string("desktop");
    // Tests the same two conditions as kPlayVideo, so "1" means that a play request made now would
    // be taken.
    case kVideoReady: return std::string(s.RewardVideoReady(param.value_or("")) && !m_video ? "1" : "0");
    case kBundleId: return s.bundleId;
    case kStoreName: return s.storeName;
    case kMoreGameEnabled: return std::string("1");
    case kDeviceId:
    case kDeviceIdFallback: return s.deviceId;
    case kDeviceOsFullname: return s.deviceOsFullname;
    case kDeviceStyle: return s.deviceStyle;
    case kChannelName: return s.channel;
    case kCountryCode: return s.countryCode;
    case kNativeVersion: return std::string("Y");
    case kPraiseRewardParams: return s.praiseRewardParams;
    case kHasPermission: return std::string("Y");
    // An unknown action gives no value at all, which differs from a setting that is an empty text.
    default: return std::nullopt;
    }
}

std::optional<std::string> DesktopHost::channel_android_call_action_return_string(int action, const std::optional<std::string>& param) {
    Record(HostCall::Entry::ChannelRetString, action, 0, param);
    if (action == kChannelLanguage) return m_settings.language;
    if (action == kNotchWidth) return std::to_string(m_settings.notchWidth);
    // The two fixed ids were tested first, so a switch configured under either number has no
    // effect. A switch that is not configured reads as "N".
    auto it = m_settings.switches.find(action);
    return it != m_settings.switches.end() ? it->second : std::string("N");
}

void DesktopHost::ad_android_call_action_void(int action, const std::optional<std::string>& param) {
    // Advertising calls are kept in the record and have no other effect here.
    Record(HostCall::Entry::AdVoid, action, 0, param);
}

void DesktopHost::Update(double dt) {
    if (!m_video) return;
    // The lower limit matters for the start: with a length of 0 the test before < kStartAt *
    // length could not hold, and the video would close without having started.
    double length = std::max(0.01, m_settings.RewardVideoSeconds(m_video->key));
    double before = m_video->elapsed;
    m_video->elapsed += dt;
    double now = m_video->elapsed;
    // Copied because the reset below destroys m_video while the closed callback still needs the
    // key.
    const std::string key = m_video->key;
    if (before < kStartAt * length && now >= kStartAt * length) PostCallback(1, key, kVideoStarted);
    // The flag keeps the reward to one per video, since this condition stays true on the later
    // steps. The start needs no flag, as only the step that crosses its mark passes: in a
    // 10-second video, the one from 0.9 to 1.1.
    if (m_settings.RewardVideoEarned(m_video->key) && !m_video->granted && now >= kGrantAt * length) {
        m_video->granted = true;
        PostCallback(1, key, kVideoGranted);
    }
    // The three checks stand in timeline order, so one long step, say 12 seconds into a 10-second
    // video, still posts started, granted and closed in that order.
    if (now >= length) {
        bool earned = m_video->granted;
        // Cleared before the close is posted, so no video counts as playing by the time the game
        // hears of it and a new request can be taken.
        m_video.reset();
        PostCallback(earned ? 1 : 0, key, kVideoClosed);
    }
}

} // namespace engine
