#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/HostLayer.h"

namespace engine {

// How reward videos behave for one placement key (the item or gift the video unlocks); a member left
// out takes the settings' default.
struct RewardVideoPlacement {
    std::optional<bool> ready;
    std::optional<bool> earned;
    std::optional<double> seconds;
};

// What the desktop answers in place of the phone. Loaded from a small JSON file (`petgame --host
// FILE`); every key is optional and a bad file keeps the defaults (with a log line):
//   {"channel": "GOOGLE_PLAY", "language": "english", "notchWidth": 0, "albumRoot": "/tmp/album",
//    "album": true, "streamingAssets": "/tmp/streaming", "switches": {"1104": "N"},
//    "rewardVideos": {"default": {"ready": true, "earned": true, "seconds": 1.0},
//                     "hat_3": {"ready": false}, "dress_3": {"earned": false}}}
// (also "storeName", "bundleId", "deviceId", "countryCode", "deviceOsFullname", "deviceStyle",
// "appVersion", "praiseRewardParams"; "rewardVideoReady", "rewardVideoEarned" and
// "rewardVideoSeconds" set the default as well.)
struct DesktopHostSettings {
    std::string channel = "GOOGLE_PLAY"; // answer to the channel-name question
    std::string language = "english"; // the channel's language: "english" or "chinese"
    std::string storeName = "GooglePlay";
    std::string bundleId = "com.example.pethouse";
    std::string deviceId = "desktop-0000";
    std::string countryCode = "US";
    std::string deviceOsFullname = "Desktop Linux";
    std::string deviceStyle = "desktop";
    std::string appVersion = "1.0.0";
    std::string praiseRewardParams = R"({"ifButtShow":true,"buttCloseCountdown":3})";
    int notchWidth = 0;
    // The default for every placement key.
    bool rewardVideoReady = true;
    bool rewardVideoEarned = true; // the viewer watches to the end
    double rewardVideoSeconds = 1.0; // from start to close
    // Placement key -> its own behaviour over the default.
    std::map<std::string, RewardVideoPlacement> rewardVideos;
    // Where saved pictures go; empty: the folder "Album" in the persistent (data) folder.
    std::filesystem::path albumRoot;
    // False: the host names no album folder, so album saves are refused (a phone without the
    // permission).
    bool album = true;
    // The application package's streaming assets as this host serves them (the settings overlay
    // "settingasset.json" and the shipped packages); empty: the built content's own folder. A test
    // points it at a folder of its own to change a shipped setting, such as the promotion service's
    // address, for one run.
    std::filesystem::path streamingAssets;
    // Channel switches by question id ("Y", "N" or "O"); ids not listed answer "N".
    std::map<int, std::string> switches = {{1101, "Y"}, {1102, "Y"}, {1103, "Y"}, {1104, "Y"}, {1106, "Y"}, {1108, "Y"}, {1301, "N"}, {1302, "Y"}, {1303, "N"}, {1501, "N"}};

    // Overlays the keys present in the file; false (and a log line) when it cannot be read.
    bool LoadFile(const std::filesystem::path& file);

    // The answers for one placement key: its own entry, else the default.
    bool RewardVideoReady(const std::string& key) const;
    bool RewardVideoEarned(const std::string& key) const;
    double RewardVideoSeconds(const std::string& key) const;
    // Where album folders are made: albumRoot, or "Album" in the persistent folder.
    std::filesystem::path effectiveAlbumRoot() const;
};

// One request as the game made it, for tests of the packing of every operation.
struct HostCall {
    enum class Entry {
        Void,
        VoidCallback,
        RetString,
        ChannelRetString,
        AdVoid
    };
    Entry entry = Entry::Void;
    int action = 0;
    int callbackTag = 0;
    std::optional<std::string> param;
};

// The desktop stand-in for the phone's application layer. It answers questions from its
// settings, plays reward videos as a short timed sequence (started, granted when earned, closed),
// confirms quitting, names an album folder for saved pictures, and records every call.
class DesktopHost : public HostLayer {
public:
    DesktopHost();
    explicit DesktopHost(DesktopHostSettings settings);

    void android_callaction_void(int action, const std::optional<std::string>& param) override;
    void android_callaction_void_callback(int action, int callbackTag, const std::optional<std::string>& param) override;
    std::optional<std::string> android_callaction_retstring(int action, const std::optional<std::string>& param) override;
    std::optional<std::string> channel_android_call_action_return_string(int action, const std::optional<std::string>& param) override;
    void ad_android_call_action_void(int action, const std::optional<std::string>& param) override;
    void Update(double unscaledDt) override;

    DesktopHostSettings& settings() { return m_settings; }
    const std::vector<HostCall>& calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    // The calls so far as JSON, in order, for checks from outside the process (`petgame
    // --host-record FILE`): [{"entry": "void", "action": 51, "tag": 0, "param": "hat_3"}, ...], with
    // entry one of "void", "void_callback", "retstring", "channel_retstring", "ad_void" and a null
    // param where the game passed none.
    std::string CallRecordJson() const;
    // Writes CallRecordJson() through a temporary file; false (logged) when it cannot.
    bool WriteCallRecord(const std::filesystem::path& file) const;
    // True while a reward video plays.
    bool isPlayingVideo() const { return m_video.has_value(); }

private:
    struct PlayingVideo {
        std::string key;
        double elapsed = 0;
        bool granted = false;
    };

    void Record(HostCall::Entry entry, int action, int tag, const std::optional<std::string>& param);

    DesktopHostSettings m_settings;
    std::vector<HostCall> m_calls;
    std::optional<PlayingVideo> m_video;
};

} // namespace engine
