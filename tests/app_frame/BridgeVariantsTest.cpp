/*
 * Checks the iOS and web forms of the bridge, with and without a native host behind them.
 * RecordingHost notes each call and answers from a table, and a test installs it with the static
 * SetNativeHost before using a bridge. The iOS tests compare packed requests, interpreted answers,
 * files and reminder times; the web tests show which requests are swallowed, logged or still sent.
 * The last test covers how the one shared bridge is chosen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "app_frame/ZAZidadi_H5.h"
#include "app_frame/ZAZidadi_IOS.h"
#include "engine/core/DateTime.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

// Stands behind a variant's entry points and answers questions from a table.
struct RecordingHost : ZAZidadiNativeHost {
    enum class Shape {
        Void,
        VoidCallback,
        Retstr
    };
    // The tag is meaningful only for the callback shape. The other two record 0, which is why
    // their table rows expect 0.
    struct Call {
        Shape shape;
        int action;
        int tag;
        std::optional<std::string> param;
    };
    void CallVoid(int a, const std::optional<std::string>& p) override { calls.push_back({Shape::Void, a, 0, p}); }
    void CallVoidCallback(int a, int t, const std::optional<std::string>& p) override {
        calls.push_back({Shape::VoidCallback, a, t, p});
    }
    // The question is recorded even when it has no answer. An action missing from the table gives
    // no value at all, which is not the same as an entry holding empty text; the tests below rely
    // on both.
    std::optional<std::string> CallRetstr(int a, const std::optional<std::string>& p) override {
        calls.push_back({Shape::Retstr, a, 0, p});
        auto it = answers.find(a);
        if (it == answers.end()) return std::nullopt;
        return it->second;
    }
    std::vector<Call> calls;
    std::map<int, std::string> answers;
};
using Shape = RecordingHost::Shape;

class BridgeVariants : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Prefs::SetShared(engine::Prefs::InMemory());
        host = std::make_shared<RecordingHost>();
    }
    // Hosts, folders and device settings are static and outlive a test. Clearing the hosts also
    // brings back the state without a host that the first test needs.
    void TearDown() override {
        ZAZidadi_IOS::SetNativeHost(nullptr);
        ZAZidadi_H5::SetNativeHost(nullptr);
        engine::Folders::ResetToDefaults();
        engine::Device::ResetForTests();
        EngineFixture::TearDown();
    }
    std::shared_ptr<RecordingHost> host;
};

struct Case {
    const char* name;
    std::function<void(ZAZidadi&)> call;
    Shape shape;
    int action;
    int tag;
    std::optional<std::string> param;
};

TEST_F(BridgeVariants, WithoutAHostRequestsGoNowhereAndQuestionsAreUnknown) {
    ZAZidadi_IOS ios;
    ZAZidadi_H5 h5;
    for (ZAZidadi* bridge : {static_cast<ZAZidadi*>(&ios), static_cast<ZAZidadi*>(&h5)}) {
        bridge->CallAction_Void(1, "x");
        // Here the bridge supplies the word unknown itself; the bare web entry point checked below
        // gives empty text.
        EXPECT_EQ(bridge->CallAction_Retstr(33), "unknown");
    }
    EXPECT_EQ(ZAZidadi_H5::h5_callaction_retstr(33, ""), "") << "the web entry point itself answers the empty text";
    EXPECT_EQ(ios.GetDeviceUID(), "unknown");
    EXPECT_EQ(ios.GetChannelName(), "APP_STORE");
    EXPECT_EQ(ios.GetPlatformStoreName(), "iOS");
    EXPECT_EQ(h5.GetChannelName(), "OPPO_H5");
    EXPECT_EQ(h5.GetPlatformStoreName(), "H5");
    // Sizes come from the bridge, as no host is installed. Both platforms must agree on each code,
    // including 5, which yields a zero size.
    for (char size : {'1', '2', '3', '4', '5'}) {
        EXPECT_EQ(ios.GetBannerRealSize(size), h5.GetBannerRealSize(size)) << size;
    }
    EXPECT_EQ(ios.GetBannerRealSize('2'), engine::Vector2(300, 250));
    EXPECT_EQ(ios.GetBannerRealSize('4'), engine::Vector2(728, 90));
    EXPECT_EQ(h5.GetBannerRealSize('5'), engine::Vector2(0, 0));
}

TEST_F(BridgeVariants, IosRequestsKeepTheirActionsAndPacking) {
    ZAZidadi_IOS::SetNativeHost(host);
    ZAZidadi_IOS ios;
    // Several rows differ from Android on purpose of the platform: the first rating request is
    // action 124 with t,m,u, where Android sends 22 with t,m,u,0. Delays are written in their
    // shortest form, so 1.5 stays 1.5 and 30.0 becomes 30. A sound file that cannot be found is
    // left out, but its field remains: Feed me|1.5|1| ends with a bar.
    const std::vector<Case> cases = {
        {"ShowMessageBox", [](ZAZidadi& z) { z.ShowMessageBox("T", "M"); }, Shape::VoidCallback, 7, -1, "T|M"},
        {"ShowMessageBoxYesNo", [](ZAZidadi& z) { z.ShowMessageBoxYesNo("T|M", 9, nullptr); }, Shape::VoidCallback, 3, 9, "T|M"},
        {"StartBanner", [](ZAZidadi& z) { z.StartBanner(); }, Shape::Void, 7010, 0, ""},
        {"ShowBanner", [](ZAZidadi& z) { z.ShowBanner("ad", '1', -2, -1); }, Shape::Void, 12, 0, "1,-2,-1,0,0,ad,0,0"},
        {"FirstTimeRating", [](ZAZidadi& z) { z.FirstTimeRating("t", "m", "u"); }, Shape::Void, 124, 0, "t,m,u"},
        {"GetDeviceType", [](ZAZidadi& z) { z.GetDeviceType(); }, Shape::Retstr, 33, 0, ""},
        {"GetDuzazovIZStyleDeviceType", [](ZAZidadi& z) { z.GetDuzazovIZStyleDeviceType(); }, Shape::Retstr, 107, 0, ""},
        {"GetDeviceOSFullname", [](ZAZidadi& z) { z.GetDeviceOSFullname(); }, Shape::Retstr, 106, 0, ""},
        {"AddLocalNotification", [](ZAZidadi& z) { z.AddLocalNotification("Feed me", 1.5f, true, "no_such.caf"); },
         Shape::Void, 50, 0, "Feed me|1.5|1|"},
        {"AddLocalNotification whole seconds", [](ZAZidadi& z) { z.AddLocalNotification("a", 30.0f, false, ""); },
         Shape::Void, 50, 0, "a|30|0|"},
        {"SetGDPRAdsConsent", [](ZAZidadi& z) { z.SetGDPRAdsConsent(false); }, Shape::Void, 132, 0, "0"},
        {"PlayUIImpactFeedback", [](ZAZidadi& z) { z.PlayUIImpactFeedback(2); }, Shape::Void, 133, 0, "2"},
        {"IsGetFreeRewardVideoReady", [](ZAZidadi& z) { z.IsGetFreeRewardVideoReady(false, "hat"); }, Shape::Retstr, 52, 0, "hat"},
        {"PlayGetFreeRewardVideo", [](ZAZidadi& z) { z.PlayGetFreeRewardVideo("hat", true); }, Shape::Void, 51, 0, "hat"},
        {"SendEMail", [](ZAZidadi& z) { z.SendEMail("to@x|s|c|a"); }, Shape::Void, 2, 0, "to@x|s|c|a"},
    };
    for (const auto& c : cases) {
        host->calls.clear();
        c.call(ios);
        ASSERT_EQ(host->calls.size(), 1u) << c.name;
        EXPECT_EQ(host->calls[0].shape, c.shape) << c.name;
        EXPECT_EQ(host->calls[0].action, c.action) << c.name;
        EXPECT_EQ(host->calls[0].tag, c.tag) << c.name;
        EXPECT_EQ(host->calls[0].param, c.param) << c.name;
    }
    host->calls.clear();
    EXPECT_FALSE(ios.CheckPermission("android.permission.CAMERA"));
    ios.RequestCameraPermission();
    ios.SetQuovaNativeAndroidVersion(3);
    EXPECT_TRUE(host->calls.empty()) << "these are the host-less base forms";
}

TEST_F(BridgeVariants, IosReadsTheHostsAnswers) {
    ZAZidadi_IOS::SetNativeHost(host);
    ZAZidadi_IOS ios;
    // The first digit tells whether the SDK is ready and the second whether the user agreed. With
    // a leading 0 the second digit is ignored, so 01 is still not initialised. No answer at all
    // counts as consent.
    const std::vector<std::pair<std::optional<std::string>, GDPRConsentStatus>> consent = {
        {"00", GDPRConsentStatus::SDK_NOT_INITIALIZED}, {"01", GDPRConsentStatus::SDK_NOT_INITIALIZED}, {"10", GDPRConsentStatus::NO_USER_CONSENT}, {"11", GDPRConsentStatus::HAS_USER_CONSENT}, {std::nullopt, GDPRConsentStatus::HAS_USER_CONSENT}};
    for (const auto& [answer, expected] : consent) {
        host->answers.erase(138);
        if (answer) host->answers[138] = *answer;
        EXPECT_EQ(ios.GetGDPRAdsConsent(), expected) << answer.value_or("(none)");
    }

    // HasIDFA looks at the advertising id alone, so it stays false even while GetDeviceUID
    // succeeds with the vendor id.
    host->answers[105] = "";
    host->answers[112] = "VENDOR-1";
    EXPECT_EQ(ios.GetDeviceUID(), "VENDOR-1") << "an empty advertising id falls back to the vendor id";
    EXPECT_FALSE(ios.HasIDFA());
    host->answers[105] = "AD-7";
    EXPECT_EQ(ios.GetDeviceUID(), "AD-7");
    EXPECT_TRUE(ios.HasIDFA());

    // The fallback callback works as on Android: stored by the callback shape, called for unknown actions.
    std::vector<std::pair<int, std::string>> got;
    ios.CallAction_Void_Callback(3, 4, "q", [&](int tag, const std::string& v) { got.emplace_back(tag, v); });
    ios.Native_Callback("4#$#Y#$#3");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], std::make_pair(4, std::string("Y")));
}

TEST_F(BridgeVariants, IosNotificationSoundAndAlbumNeedRealFiles) {
    testsupport::TempDir dir;
    engine::Folders::SetData(dir / "content");
    engine::Folders::SetTemporaryCache(dir / "cache");
    engine::Files::CreateDirectories(dir / "cache");
    engine::Files::CreateDirectories(dir / "content");
    ASSERT_TRUE(engine::Files::WriteText(dir / "bell.caf", "x"));
    ZAZidadi_IOS::SetNativeHost(host);
    ZAZidadi_IOS ios;

    // bell.caf lies in the parent of the content folder, which is where the name is looked up. The
    // delay 0.1 must not show the digits of its inexact float value.
    EXPECT_EQ(ios.AddLocalNotification("n", 0.1f, false, "bell.caf"), "n|0.1|0|bell.caf")
        << "a sound that ships beside the data folder is named";

    host->calls.clear();
    engine::Texture2D picture(4, 4);
    ASSERT_TRUE(ios.SaveTextureToSystemAlbum(picture, "PetHouse"));
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0].action, 34);
    const std::string path = host->calls[0].param.value_or("");
    EXPECT_TRUE(engine::Files::IsFile(path)) << path;

    // A temporary folder that cannot be written: logged, nothing sent.
    failOnErrorLogs = false;
    // A plain file now holds the folder's name, so the folder can be neither used nor created
    // again, whatever rights the test runs with.
    engine::Files::DeleteTree(dir / "cache");
    ASSERT_TRUE(engine::Files::WriteText(dir / "cache", "a file where the folder should be"));
    host->calls.clear();
    EXPECT_FALSE(ios.SaveTextureToSystemAlbum(picture, "PetHouse"));
    EXPECT_TRUE(host->calls.empty());
    EXPECT_FALSE(ios.SaveLastScreenshotToSystemAlbum("PetHouse")) << "no capture yet";
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(BridgeVariants, CommonRemindersFollowTheHourOfTheDay) {
    ZAZidadi_IOS::SetNativeHost(host);
    ZAZidadi_IOS ios;
    struct Case {
        int hour, minute;
        std::vector<std::string> expected; // the seconds of each notice, in order
    };
    // Delays are counted from now to a clock time. At 23:30, 81000 seconds are 22.5 hours and end
    // at 22:00 the next day; at 5:00, 61200 seconds end at 22:00 the same day. At 12:00 the first
    // notice comes exactly 24 hours later. The next three fall at noon, two days apart, and the
    // last three at 18:00 on the days between or after, so the list is not in order of time.
    const Case cases[] = {
        {23, 30, {"81000", "131400", "304200", "477000", "239400", "412200", "585000"}},
        {5, 0, {"61200", "111600", "284400", "457200", "219600", "392400", "565200"}},
        {12, 0, {"86400", "172800", "345600", "518400", "280800", "453600", "626400"}},
    };
    for (const Case& c : cases) {
        wallClock().SetLocalNow(*engine::DateTime::FromParts(2026, 3, 10, c.hour, c.minute));
        host->calls.clear();
        ios.AddCommonLocalNotifications("tomorrow", "a|||b", "c");
        ASSERT_EQ(host->calls.size(), 7u) << c.hour;
        for (std::size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(host->calls[i].action, ZAZidadiAction::_ACTION_VOID_LOCAL_NOTIFI_ADD);
            const std::string param = host->calls[i].param.value_or("");
            // The packed text is message, seconds and further fields, so the seconds lie between
            // the first two bars.
            const auto bar = param.find('|');
            const auto next = param.find('|', bar + 1);
            EXPECT_EQ(param.substr(bar + 1, next - bar - 1), c.expected[i]) << c.hour << " notice " << i;
            const std::string text = param.substr(0, bar);
            // Notice 0 uses the first text, 1 to 3 take either part of a|||b, and 4 to 6 use the
            // third. The pick between a and b is not fixed, so both are accepted.
            if (i == 0) EXPECT_EQ(text, "tomorrow");
            else if (i < 4) EXPECT_TRUE(text == "a" || text == "b") << text;
            else EXPECT_EQ(text, "c");
        }
    }
    EXPECT_FALSE(ios.IsIPhone5());
    EXPECT_FALSE(ios.IsIosRetina());
    EXPECT_FALSE(ios.IsIosLowPerformanceDevice() || ios.IsIosLowPerformanceDeviceIPad2() ||
                 ios.IsIosLowPerformanceDeviceIPad2Mini1());
}

TEST_F(BridgeVariants, WebBridgeKeepsCallbacksApartAndShowsNothing) {
    ZAZidadi_H5::SetNativeHost(host);
    ZAZidadi_H5 h5;
    int called = 0;
    h5.CallAction_Void_Callback(30, 5, "cam", [&](int, const std::string&) { ++called; });
    EXPECT_EQ(CountLogs(engine::LogType::Log, "CallAction_Void_Callback: 30, param:cam"), 1);
    EXPECT_TRUE(h5.HasOwnCallback());
    // Tag and action match the request above, and the iOS bridge would call back here. The web
    // bridge stores the callback in a place of its own.
    h5.Native_Callback("5#$#ok#$#30");
    EXPECT_EQ(called, 0) << "the dispatch never reads the web bridge's own callback";

    host->calls.clear();
    h5.ShowBanner("ad", '3', 0, 0);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "show ads."), 1);
    EXPECT_TRUE(h5.IsBannerMarkedVisible());
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0].action, 12);
    EXPECT_EQ(host->calls[0].param, "3,0,0,0,0,ad,0,0");

    host->calls.clear();
    h5.ShowMessageBox("T", "M");
    h5.ShowMessageBoxYesNo("T|M", 1, nullptr);
    h5.FirstTimeRating("t", "m", "u");
    h5.PlayGetFreeRewardVideo("hat", false);
    h5.PlayUIImpactFeedback(1);
    EXPECT_FALSE(h5.IsGetFreeRewardVideoReady(false, "hat"));
    h5.ShowInterstitialOnPlayButton();
    h5.ShowInterstitialOnPlayButton();
    EXPECT_TRUE(host->calls.empty());
    // The default of 1 would be returned if nothing had been stored, so 0 proves the write.
    EXPECT_EQ(engine::Prefs::Shared().GetInt("isFirstPlay", 1), 0) << "the first play is still recorded";

    failOnErrorLogs = false;
    // Unlike the silent requests above, each of these three logs one error, and those with a
    // result return empty text or false.
    h5.StartBanner();
    EXPECT_EQ(h5.AddLocalNotification("n", 1, false, ""), "");
    EXPECT_FALSE(h5.SaveLastScreenshotToSystemAlbum("PetHouse"));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "is not implemented on a web host"), 3);
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(BridgeVariants, WebDeviceFamilyFromTheScreenAspect) {
    ZAZidadi_H5 h5;
    // Turning the screen changes nothing: 640x960 and 960x640 are the same family. Some shapes are
    // very close and must still be told apart: 1136/640 is 1.775 and 1920/1080 is 1.778, yet the
    // second is unknown, and 2436/1125 is 2.165 against 2.164 for 1792/828.
    const std::vector<std::tuple<int, int, const char*>> screens = {
        {640, 960, "iPhone"}, {960, 640, "iPhone"}, {640, 1136, "iPhone5"}, {1536, 2048, "iPad"}, {1668, 2388, "iPadPro"}, {1125, 2436, "iPhoneX"}, {828, 1792, "iPhoneXR"}, {1080, 1920, "unknown"}};
    for (const auto& [w, h, family] : screens) {
        engine::Device::SetScreen(w, h, 160);
        EXPECT_EQ(h5.GetDeviceType(), family) << w << "x" << h;
    }
}

TEST_F(BridgeVariants, PlatformIsChosenOnceBeforeTheBridgeIsMade) {
    EXPECT_EQ(ZAZidadi::ParsePlatform("iOS"), ZAZidadiPlatform::IOS);
    EXPECT_EQ(ZAZidadi::ParsePlatform("h5"), ZAZidadiPlatform::H5);
    EXPECT_EQ(ZAZidadi::ParsePlatform("ANDROID"), ZAZidadiPlatform::Android);
    EXPECT_EQ(ZAZidadi::ParsePlatform("web"), std::nullopt);

    // The choice must come before the first Instance call, which creates the bridge. After that a
    // new choice returns false, logs one warning and leaves the same object in place.
    ASSERT_TRUE(ZAZidadi::SelectPlatform(ZAZidadiPlatform::H5));
    ZAZidadi& bridge = ZAZidadi::Instance();
    EXPECT_NE(dynamic_cast<ZAZidadi_H5*>(&bridge), nullptr);
    EXPECT_EQ(bridge.GetChannelName(), "OPPO_H5");
    EXPECT_FALSE(ZAZidadi::SelectPlatform(ZAZidadiPlatform::Android)) << "the running bridge is never swapped";
    EXPECT_EQ(&ZAZidadi::Instance(), &bridge);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "platform choice is ignored"), 1);
}

} // namespace
