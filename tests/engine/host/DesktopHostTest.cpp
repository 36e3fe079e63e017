/*
 * Drives DesktopHost through its numbered calls and checks what it answers, queues, opens and
 * records. A call carries an action number and an optional text; the answer is a return value or a
 * queued message, which Texts takes out. Native callback messages hold tag, text and action joined
 * by #$#. A playing reward video moves on through Update. Tests that replace process-wide state,
 * such as the URL opener, a log listener or the data folder, put it back before they end.
 */
#include "engine/host/DesktopHost.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Folders.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Takes the messages out of the host, so a second call sees just what was queued since the first.
// A message that is not a native callback is shown by its method name.
std::vector<std::string> Texts(HostLayer& host) {
    std::vector<std::string> out;
    for (auto& m : host.TakeMessages()) out.push_back(m.kind == HostMessage::Kind::NativeCallback ? m.text : m.methodName());
    return out;
}

TEST(DesktopHost, RewardVideoStartsGrantsAndClosesWithTheKeyInThreeFieldMessages) {
    DesktopHostSettings s;
    s.rewardVideoSeconds = 1.0;
    DesktopHost host(s);
    EXPECT_EQ(host.android_callaction_retstring(52, "hat_3"), "1");
    host.android_callaction_void(51, "hat_3");
    EXPECT_EQ(host.android_callaction_retstring(52, "hat_3"), "0") << "not ready while one plays";
    // The four updates add up to 0.05, 0.15, 0.85 and 1.05 seconds. For a video of 1 second the
    // start (54) falls in the second, the grant (53) in the third and the close (55) in the
    // fourth. The close has tag 1 because the reward was earned.
    host.Update(0.05);
    EXPECT_TRUE(Texts(host).empty());
    host.Update(0.1);
    EXPECT_EQ(Texts(host), (std::vector<std::string>{"1#$#hat_3#$#54"}));
    host.Update(0.7);
    EXPECT_EQ(Texts(host), (std::vector<std::string>{"1#$#hat_3#$#53"}));
    host.Update(0.2);
    EXPECT_EQ(Texts(host), (std::vector<std::string>{"1#$#hat_3#$#55"}));
    EXPECT_FALSE(host.isPlayingVideo());
}

TEST(DesktopHost, AnUnwatchedVideoClosesWithTagZeroAndNoGrant) {
    DesktopHostSettings s;
    s.rewardVideoEarned = false;
    DesktopHost host(s);
    host.android_callaction_void(51, "");
    host.Update(5.0); // one long frame: the whole video at once, still in order
    EXPECT_EQ(Texts(host), (std::vector<std::string>{"1#$##$#54", "0#$##$#55"}));
}

TEST(DesktopHost, QuitRequestIsConfirmedAndEveryCallIsRecordedExactly) {
    DesktopHost host;
    host.android_callaction_void(16, std::nullopt);
    host.android_callaction_void(2, "a@b.c|||body|");
    host.android_callaction_void_callback(3, 7, "t|m");
    host.ad_android_call_action_void(2000, "1");
    // Four calls leave two messages: 16 is answered with tag 0 and an empty text, and the callback
    // call gets its own tag 7 back with Y. Actions 2 and 2000 queue nothing but are recorded all
    // the same.
    EXPECT_EQ(Texts(host), (std::vector<std::string>{"0#$##$#16", "7#$#Y#$#3"}));
    ASSERT_EQ(host.calls().size(), 4u);
    EXPECT_FALSE(host.calls()[0].param.has_value()) << "null stays null";
    EXPECT_EQ(host.calls()[1].param, "a@b.c|||body|");
    EXPECT_EQ(host.calls()[2].entry, HostCall::Entry::VoidCallback);
    EXPECT_EQ(host.calls()[2].callbackTag, 7);
    EXPECT_EQ(host.calls()[3].entry, HostCall::Entry::AdVoid);
}

// The record a run leaves for outside checks: every call in order, nulls kept apart from empty texts.
TEST(DesktopHost, TheCallRecordIsWrittenAsJsonInCallOrder) {
    DesktopHost host;
    host.android_callaction_void(16, std::nullopt);
    host.android_callaction_void_callback(3, 7, "");
    host.android_callaction_retstring(126, "x\"y");
    host.channel_android_call_action_return_string(1104, std::nullopt);
    host.ad_android_call_action_void(51, "hat_3");
    testsupport::TempDir dir;
    ASSERT_TRUE(host.WriteCallRecord(dir / "calls.json"));
    std::ifstream in(dir / "calls.json");
    // The last argument turns parse exceptions off: broken text gives a value that is not an
    // array, and the assertion below then prints the record.
    const nlohmann::json record = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(record.is_array()) << host.CallRecordJson();
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"entry": "void", "action": 16, "tag": 0, "param": null},
        {"entry": "void_callback", "action": 3, "tag": 7, "param": ""},
        {"entry": "retstring", "action": 126, "tag": 0, "param": "x\"y"},
        {"entry": "channel_retstring", "action": 1104, "tag": 0, "param": null},
        {"entry": "ad_void", "action": 51, "tag": 0, "param": "hat_3"}])");
    EXPECT_EQ(record, expected);
    Log::SetStderrEnabled(false);
    // A plain file stands where the path needs a folder, so the write has to fail and return
    // false. The temporary stream closes at the end of this statement, before the attempt.
    std::ofstream(dir / "a-file") << "in the way";
    EXPECT_FALSE(host.WriteCallRecord(dir / "a-file" / "calls.json"));
    Log::SetStderrEnabled(true);
}

TEST(DesktopHost, LinksOpenInTheBrowserOnlyOverHttpAndHttps) {
    std::vector<std::string> opened;
    // The opener and the listener below outlive this scope unless removed, and both hold
    // references to locals, so they must be taken out before the test returns.
    Application::SetUrlOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    int refusals = 0;
    const auto listener = Log::AddListener([&refusals](const LogMessage& m) {
        if (m.condition.find("refusing to open") != std::string::npos) ++refusals;
    });
    DesktopHost host;
    host.android_callaction_void(1, "https://example.com/rate?id=3");
    host.android_callaction_void(1, "http://example.com/page|||1"); // in-app view asked: the browser serves
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/x", "market://details?id=x",
                            "https://", "https://exa mple.com"})
        host.android_callaction_void(1, std::string(bad));
    host.android_callaction_void(1, std::nullopt);
    Log::RemoveListener(listener);
    Application::SetUrlOpener(nullptr);
    // The text from ||| onward is an option and is cut off before the address reaches the opener.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/rate?id=3", "http://example.com/page"}));
    // Six bad addresses and the null parameter make 7: a missing link is refused with a log line
    // like the others.
    EXPECT_EQ(refusals, 7);
}

TEST(DesktopHost, PromotedGamesOpenLikeLinksAndStoreAddressesAreRecordedAndRefusedOnce) {
    std::vector<std::string> opened;
    Application::SetUrlOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    std::vector<std::string> lines;
    const auto listener = Log::AddListener([&lines](const LogMessage& m) { lines.push_back(m.condition); });
    DesktopHost host;
    host.android_callaction_void(3003, "https://example.com/games/jumper");
    host.android_callaction_void(3003, "market://details?id=com.example.jumper");
    // The scheme is recognised in upper case too: this call gets the store message, not the
    // general refusal.
    host.android_callaction_void(3003, "ITMS-APPS://itunes.apple.com/app/id1");
    host.android_callaction_void(3003, "com.example.jumper; rm -rf ~"); // a bare package id, never a command
    host.android_callaction_void(3003, std::nullopt);
    Log::RemoveListener(listener);
    Application::SetUrlOpener(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/games/jumper"}));
    ASSERT_EQ(host.calls().size(), 5u);
    EXPECT_EQ(host.calls()[1].action, 3003);
    EXPECT_EQ(host.calls()[1].param, "market://details?id=com.example.jumper");
    // The listener keeps log lines of all kinds, so 4 lines from five calls also means that the
    // opened address logged nothing. They come in call order: two store addresses, the package id,
    // the null parameter.
    ASSERT_EQ(lines.size(), 4u) << "one line for each address not opened";
    EXPECT_NE(lines[0].find("no store application"), std::string::npos);
    EXPECT_NE(lines[0].find("market://details?id=com.example.jumper"), std::string::npos);
    EXPECT_NE(lines[1].find("no store application"), std::string::npos);
    EXPECT_NE(lines[2].find("refusing to open"), std::string::npos);
}

TEST(DesktopHost, AnswersComeFromSettingsAndUnknownQuestionsAnswerNone) {
    DesktopHost host;
    EXPECT_EQ(host.android_callaction_retstring(126, ""), "GOOGLE_PLAY");
    EXPECT_EQ(host.channel_android_call_action_return_string(1402, ""), "english");
    EXPECT_EQ(host.channel_android_call_action_return_string(1101, ""), "Y");
    // Action 1999 on the channel entry answers the text N, while 4242 on the other entry below
    // gives no value at all. The two results are not interchangeable.
    EXPECT_EQ(host.channel_android_call_action_return_string(1999, ""), "N");
    EXPECT_EQ(host.channel_android_call_action_return_string(1502, ""), "0");
    EXPECT_EQ(host.android_callaction_retstring(4242, ""), std::nullopt);
}

TEST(DesktopHost, AlbumFolderStaysInsideTheAlbumRoot) {
    testsupport::TempDir dir;
    DesktopHostSettings s;
    s.albumRoot = dir.Path();
    DesktopHost host(s);
    auto folder = host.android_callaction_retstring(5, "PetHouse");
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(std::filesystem::is_directory(*folder));
    // What passes is a single folder name below the root. A parent step, an absolute path, a
    // nested path and an empty name each give no value.
    for (const char* bad : {"../escape", "/etc", "a/b", "..", ""})
        EXPECT_EQ(host.android_callaction_retstring(5, bad), std::nullopt) << bad;
    // Without a root of its own the album lies in the data folder.
    Folders::SetPersistent(dir / "data");
    DesktopHost inData;
    EXPECT_EQ(inData.android_callaction_retstring(5, "PetHouse"), (dir / "data/Album/PetHouse").generic_string());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data/Album/PetHouse"));
    // settings() reaches the live settings, so the change counts from the next call on the same
    // host.
    inData.settings().album = false;
    EXPECT_EQ(inData.android_callaction_retstring(5, "PetHouse"), std::nullopt) << "a host without an album";
    // The data folder is process-wide. Left as it is, it would point later tests into a temporary
    // directory that belongs to this one.
    Folders::ResetToDefaults();
}

TEST(DesktopHostSettings, FileOverlaysGoodKeysAndSkipsBadOnes) {
    testsupport::TempDir dir;
    {
        std::ofstream(dir / "host.json")
            << R"({"channel":"HUAWEI","language":5,"switches":{"1104":"N","x":"Y"},"notchWidth":80,"streamingAssets":"/tmp/own-streaming"})";
        std::ofstream(dir / "mistyped.json") << R"({"streamingAssets":7})";
        std::ofstream(dir / "broken.json") << "{not json";
    }
    DesktopHostSettings s;
    // True means that the file was read as JSON, not that each key was usable: the number given
    // for language is skipped and the load still succeeds. Switch keys are texts in the file and
    // integers in the map, "1104" becoming 1104.
    EXPECT_TRUE(s.LoadFile(dir / "host.json"));
    EXPECT_EQ(s.channel, "HUAWEI");
    EXPECT_EQ(s.language, "english") << "a mistyped key keeps its default";
    EXPECT_EQ(s.switches[1104], "N");
    EXPECT_EQ(s.notchWidth, 80);
    EXPECT_EQ(s.streamingAssets, "/tmp/own-streaming");
    DesktopHostSettings m;
    EXPECT_TRUE(m.LoadFile(dir / "mistyped.json"));
    EXPECT_TRUE(m.streamingAssets.empty()) << "the built content's streaming assets";
    DesktopHostSettings d;
    EXPECT_FALSE(d.LoadFile(dir / "broken.json"));
    EXPECT_EQ(d.channel, "GOOGLE_PLAY");
    EXPECT_FALSE(d.LoadFile(dir / "missing.json"));
}

TEST(HostLayer, BackgroundNoticesQueueUnderTheirMethodNames) {
    DesktopHost host;
    host.NotifyBackground(true);
    host.NotifyBackground(false);
    EXPECT_EQ(Texts(host), (std::vector<std::string>{"ApplicationDidEnterBackground", "ApplicationWillEnterForeground"}));
}

TEST(DesktopHost, RewardVideosAnswerPerPlacementKeyOverTheDefault) {
    DesktopHostSettings s;
    // Fields not named in an entry follow the default: dress_3 says nothing about ready and still
    // answers 1 to action 52.
    s.rewardVideos["hat_3"] = {.ready = false};
    s.rewardVideos["dress_3"] = {.earned = false, .seconds = 2.0};
    DesktopHost host(s);
    EXPECT_EQ(host.android_callaction_retstring(52, "neck_2"), "1") << "a key without an entry takes the default";
    EXPECT_EQ(host.android_callaction_retstring(52, "hat_3"), "0");
    EXPECT_EQ(host.android_callaction_retstring(52, "dress_3"), "1");
    // Asked to play one that is not ready, the stand-in closes it at once with nothing earned.
    host.android_callaction_void(51, "hat_3");
    EXPECT_FALSE(host.isPlayingVideo());
    EXPECT_EQ(Texts(host), (std::vector<std::string>{"0#$#hat_3#$#55"}));
    host.android_callaction_void(51, "dress_3");
    host.Update(1.5);
    EXPECT_TRUE(host.isPlayingVideo()) << "its own length";
    // The total of 2.1 seconds passes this key's 2.0. Nothing was taken after the first update, so
    // the start message is still queued and comes out together with the close; no grant (53) lies
    // between them.
    host.Update(0.6);
    EXPECT_EQ(Texts(host), (std::vector<std::string>{"1#$#dress_3#$#54", "0#$#dress_3#$#55"}));
}

TEST(DesktopHostSettings, RewardVideosAndTheirDefaultComeFromTheFile) {
    testsupport::TempDir dir;
    // The default entry fills the gaps of the named ones: hat_3 gives ready alone, so its seconds
    // are the file's 3, and earned, which neither gives, stays true. An entry that is not an
    // object, such as bad, is not stored.
    std::ofstream(dir / "host.json") << R"({"rewardVideos": {"default": {"ready": false, "seconds": 3},
        "hat_3": {"ready": true}, "dress_3": {"earned": false}, "bad": 4}})";
    DesktopHostSettings s;
    EXPECT_TRUE(s.LoadFile(dir / "host.json"));
    EXPECT_FALSE(s.RewardVideoReady("neck_2"));
    EXPECT_TRUE(s.RewardVideoReady("hat_3"));
    EXPECT_DOUBLE_EQ(s.RewardVideoSeconds("hat_3"), 3.0) << "what an entry leaves out is the default's";
    EXPECT_FALSE(s.RewardVideoEarned("dress_3"));
    EXPECT_TRUE(s.RewardVideoEarned("hat_3"));
    EXPECT_FALSE(s.rewardVideos.count("bad"));
}

} // namespace
