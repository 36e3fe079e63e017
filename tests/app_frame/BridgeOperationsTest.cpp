/*
 * Calls the bridge's operations against a recording desktop host and checks both directions: which
 * entry point, action number and packed text go out, and how the host's answers are turned into
 * results. The usual pattern is to change the host's settings, clear its call list, call one
 * operation and inspect the calls. Tests that need a later run of the program make a second bridge
 * object, while simulated time is moved by Advance. The channel, advertising and promotion helpers
 * are checked through the same host.
 */
#include <gtest/gtest.h>

#include <functional>

#include "BridgeFixture.h"
#include "app_frame/PromoteManager.h"
#include "app_frame/RZChannelUtils.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture2D.h"
#include "support/TempDir.h"

namespace {

using Entry = engine::HostCall::Entry;
using Operations = BridgeFixture;

// One row of the request table. The parameter is optional because a call sent with no text differs
// from a call sent with empty text, and the comparison tells them apart.
struct Case {
    const char* name;
    std::function<void(ZAZidadi&)> call;
    Entry entry;
    int action;
    std::optional<std::string> param;
};

TEST_F(Operations, EveryRequestSendsItsActionAndPackedText) {
    // The separator and number format belong to each action. The feed list joins with three bars
    // and rounds to two decimals, so 300.126 becomes 300.13, while the banner joins with commas.
    // Empty fields keep their place: an e-mail without subject and last field is to@x||body|. An
    // event without arguments is the bare name ev, but the arguments a and empty text give ev,a,
    // with its last comma. Booleans become 1 or 0, enums their number, and the score 9000000000
    // does not fit in 32 bits.
    const std::vector<Case> cases = {
        {"OpenURL in app", [](ZAZidadi& z) { z.OpenURL("https://a.b/c", true); }, Entry::Void, 1, "https://a.b/c|||1"},
        {"OpenURL outside", [](ZAZidadi& z) { z.OpenURL("https://a.b/c", false); }, Entry::Void, 1, "https://a.b/c"},
        {"SendEMail four", [](ZAZidadi& z) { z.SendEMail("to@x", "", "body", ""); }, Entry::Void, 2, "to@x||body|"},
        {"SendEMail one", [](ZAZidadi& z) { z.SendEMail("to@x|s|c|a"); }, Entry::Void, 2, "to@x|s|c|a"},
        {"FacebookUploadPhoto", [](ZAZidadi& z) { z.FacebookUploadPhoto("p.png", "d", "fb"); }, Entry::Void, 8, "fb|p.png|d"},
        {"SharePhoto", [](ZAZidadi& z) { z.SharePhoto("p.png", "d", "fb"); }, Entry::Void, 8, "fb|p.png|d"},
        {"RichSharePhoto", [](ZAZidadi& z) { z.RichSharePhoto("p", "d", "u", "#h"); }, Entry::Void, 125, "p|d|u|#h"},
        {"ShowAwardDialog", [](ZAZidadi& z) { z.ShowAwardDialog("id", "u"); }, Entry::Void, 29, "id|u"},
        {"ShowForParentDialog", [](ZAZidadi& z) { z.ShowForParentDialog("id", "u"); }, Entry::Void, 63, "id|u"},
        {"PromptForRating", [](ZAZidadi& z) { z.PromptForRating("t", "m", "u", true); }, Entry::Void, 23, "t,m,u,1"},
        {"CheckRatingOnStartup", [](ZAZidadi& z) { z.CheckRatingOnStartup("t", "m", "u", true); }, Entry::Void, 22, "t,m,u,1"},
        {"FirstTimeRating", [](ZAZidadi& z) { z.FirstTimeRating("t", "m", "u"); }, Entry::Void, 22, "t,m,u,0"},
        {"SetRateClickCallbackEnabled", [](ZAZidadi& z) { z.SetRateClickCallbackEnabled(true); }, Entry::Void, 86, "1"},
        {"RateDoRating", [](ZAZidadi& z) { z.RateDoRating("u"); }, Entry::Void, 88, ",,u"},
        {"ShowBanner", [](ZAZidadi& z) { z.ShowBanner("ad", '5', -2, -1); }, Entry::Void, 12, "5,-2,-1,0,0,ad,0,0"},
        {"HideBanner", [](ZAZidadi& z) { z.HideBanner(); }, Entry::Void, 13, ""},
        {"RemoveBanner", [](ZAZidadi& z) { z.RemoveBanner(); }, Entry::Void, 35, ""},
        {"ShowInterstitial", [](ZAZidadi& z) { z.ShowInterstitial(ChartboostLocation::LevelComplete); }, Entry::Void, 31, "3"},
        {"PrepareAdsFullScreen", [](ZAZidadi& z) { z.PrepareAdsFullScreen("i"); }, Entry::Void, 41, "i"},
        {"ShowAdsFullScreen", [](ZAZidadi& z) { z.ShowAdsFullScreen(); }, Entry::Void, 42, ""},
        {"ChartboostParentControlPass", [](ZAZidadi& z) { z.ChartboostParentControlPass(false); }, Entry::Void, 82, "0"},
        {"ShowQuovaCrossInterstitial", [](ZAZidadi& z) { z.ShowQuovaCrossInterstitial(); }, Entry::Void, 135, ""},
        {"ShowFeedList", [](ZAZidadi& z) { z.ShowFeedList(1.0f, 2.5f, 300.126f, 0.0f); }, Entry::Void, 139, "1.00|||2.50|||300.13|||0.00"},
        {"HideFeedList", [](ZAZidadi& z) { z.HideFeedList(); }, Entry::Void, 140, ""},
        {"StartFeedList", [](ZAZidadi& z) { z.StartFeedList(); }, Entry::Void, 7004, ""},
        {"ShowFloatAds", [](ZAZidadi& z) { z.ShowFloatAds(-1.5f, 3.0f); }, Entry::Void, 7021, "-1.50,3.00"},
        {"HideFloaterAds", [](ZAZidadi& z) { z.HideFloaterAds(); }, Entry::Void, 7022, ""},
        {"GetNativeAdInfo", [](ZAZidadi& z) { z.GetNativeAdInfo(); }, Entry::RetString, 3006, ""},
        {"TryGetNativeAdInfo", [](ZAZidadi& z) { z.TryGetNativeAdInfo(); }, Entry::Void, 3005, ""},
        {"ReportNativeAdShow", [](ZAZidadi& z) { z.ReportNativeAdShow("n"); }, Entry::Void, 3007, "n"},
        {"ReportNativeAdClick", [](ZAZidadi& z) { z.ReportNativeAdClick("n"); }, Entry::Void, 3004, "n"},
        {"NavigateToMiniGame", [](ZAZidadi& z) { z.NavigateToMiniGame("com.x"); }, Entry::Void, 3003, "com.x"},
        {"IsOfferwallReady", [](ZAZidadi& z) { z.IsOfferwallReady(); }, Entry::RetString, 93, ""},
        {"ShowOfferwall", [](ZAZidadi& z) { z.ShowOfferwall(); }, Entry::Void, 92, ""},
        {"CheckOfferwallRewardOnStartup", [](ZAZidadi& z) { z.CheckOfferwallRewardOnStartup(); }, Entry::Void, 96, ""},
        {"UpdateMoreGameData", [](ZAZidadi& z) { z.UpdateMoreGameData("42"); }, Entry::Void, 21, ",0,42"},
        {"ShowMoreGameDialog", [](ZAZidadi& z) { z.ShowMoreGameDialog("", ""); }, Entry::Void, 25, ","},
        {"ShowMoreGameButton", [](ZAZidadi& z) { z.ShowMoreGameButton(-1, -1, 80, 40, "42", "u", '2', true); }, Entry::Void, 19, "-1,-1,80,40,2,42,u,1"},
        {"HideMoreGameButton", [](ZAZidadi& z) { z.HideMoreGameButton(); }, Entry::Void, 20, ""},
        {"RequestMoreGameData", [](ZAZidadi& z) { z.RequestMoreGameData(); }, Entry::Void, 144, ""},
        {"ReportMoreGameShow", [](ZAZidadi& z) { z.ReportMoreGameShow("Big"); }, Entry::Void, 145, "Big"},
        {"ReportMoreGameClick", [](ZAZidadi& z) { z.ReportMoreGameClick("Big"); }, Entry::Void, 146, "Big"},
        {"GetPackageName", [](ZAZidadi& z) { z.GetPackageName(); }, Entry::RetString, 73, ""},
        {"GetDeviceType", [](ZAZidadi& z) { z.GetDeviceType(); }, Entry::RetString, 33, ""},
        {"GetDeviceOSFullname", [](ZAZidadi& z) { z.GetDeviceOSFullname(); }, Entry::RetString, 106, ""},
        {"GetDuzazovIZStyleDeviceType", [](ZAZidadi& z) { z.GetDuzazovIZStyleDeviceType(); }, Entry::RetString, 107, ""},
        {"GetLocaleCountryCode", [](ZAZidadi& z) { z.GetLocaleCountryCode(); }, Entry::RetString, 134, ""},
        {"GetChannelName", [](ZAZidadi& z) { z.GetChannelName(); }, Entry::RetString, 126, ""},
        {"CheckPermission", [](ZAZidadi& z) { z.CheckPermission("android.permission.CAMERA"); }, Entry::RetString, 6000, "android.permission.CAMERA"},
        {"RequestCameraPermission", [](ZAZidadi& z) { z.RequestCameraPermission(); }, Entry::Void, 6001, "android.permission.CAMERA"},
        {"SetQuovaNativeAndroidVersion", [](ZAZidadi& z) { z.SetQuovaNativeAndroidVersion(2); }, Entry::RetString, 136, "2"},
        {"RegisterNotification", [](ZAZidadi& z) { z.RegisterNotification(); }, Entry::Void, 123, ""},
        {"ClearAllLocalNotifications", [](ZAZidadi& z) { z.ClearAllLocalNotifications(); }, Entry::Void, 49, ""},
        {"GameCenterLogin", [](ZAZidadi& z) { z.GameCenterLogin(); }, Entry::Void, 58, ""},
        {"GameCenterShowLeaderBoard", [](ZAZidadi& z) { z.GameCenterShowLeaderBoard(); }, Entry::Void, 59, ""},
        {"GameCenterShowAchievement", [](ZAZidadi& z) { z.GameCenterShowAchievement(); }, Entry::Void, 60, ""},
        {"GameCenterSubmitScore", [](ZAZidadi& z) { z.GameCenterSubmitScore(9000000000LL, "best"); }, Entry::Void, 61, "9000000000,best"},
        {"GameCenterSubmitAchievement", [](ZAZidadi& z) { z.GameCenterSubmitAchievement(12.345f, "ach"); }, Entry::Void, 62, "12.35,ach"},
        {"UmengEvent none", [](ZAZidadi& z) { z.UmengEvent("ev", {}); }, Entry::Void, 43, "ev"},
        {"UmengEvent two", [](ZAZidadi& z) { z.UmengEvent("ev", {"a", ""}); }, Entry::Void, 43, "ev,a,"},
        {"ShowHuaweiSignInButton", [](ZAZidadi& z) { z.ShowHuaweiSignInButton(); }, Entry::Void, 115, ""},
        {"HideHuaweiSignInButton", [](ZAZidadi& z) { z.HideHuaweiSignInButton(); }, Entry::Void, 116, ""},
        {"PlayUIImpactFeedback", [](ZAZidadi& z) { z.PlayUIImpactFeedback(2); }, Entry::Void, 133, "2"},
        {"SetMaxUserID", [](ZAZidadi& z) { z.SetMaxUserID("u7"); }, Entry::Void, 7031, "u7"},
        {"ShowARCamera", [](ZAZidadi& z) { z.ShowARCamera(5, "top.png", true, false, false, true, nullptr, true, "x=1"); }, Entry::VoidCallback, 30, "top.png|1|0|0|1|1|x=1"},
        {"IsBannerVisible", [](ZAZidadi& z) { z.IsBannerVisible(); }, Entry::RetString, 36, ""},
        {"IsBannerReallyVisible", [](ZAZidadi& z) { z.IsBannerReallyVisible(); }, Entry::RetString, 57, ""},
        {"GetBannerRealSize", [](ZAZidadi& z) { z.GetBannerRealSize('1'); }, Entry::RetString, 102, "1"},
        {"IsMoreGameEnabled", [](ZAZidadi& z) { z.IsMoreGameEnabled(); }, Entry::RetString, 79, ""},
    };
    for (const auto& c : cases) {
        host->ClearCalls();
        c.call(bridge);
        // Exactly one call per request: an extra question to the host would be caught here. It has
        // to stop the test on failure, since LastCall takes the back of the list and must not run
        // on an empty one.
        ASSERT_EQ(host->calls().size(), 1u) << c.name;
        EXPECT_EQ(LastCall().entry, c.entry) << c.name;
        EXPECT_EQ(LastCall().action, c.action) << c.name;
        EXPECT_EQ(LastCall().param, c.param) << c.name;
    }
}

TEST_F(Operations, AnswersAreReadByExactComparison) {
    host->settings().channel = "none";
    EXPECT_EQ(bridge.GetChannelName(), "none") << "the host's answer as it comes";
    host->settings().channel = "HUAWEI";
    EXPECT_EQ(bridge.GetChannelName(), "HUAWEI");

    host->ClearCalls();
    EXPECT_EQ(bridge.GetPlatformStoreName(), "GooglePlay");
    // The changed setting must have no effect, because the first answer is kept. It is kept
    // outside the bridge object, which is why the fixture resets it before each test.
    host->settings().storeName = "Other";
    EXPECT_EQ(bridge.GetPlatformStoreName(), "GooglePlay");
    EXPECT_EQ(host->calls().size(), 1u) << "the store is asked once per run";

    // An empty id is not accepted as an answer: a second question, action 112, follows. With abc
    // the first answer is enough and only one call is recorded.
    host->settings().deviceId = "";
    host->ClearCalls();
    bridge.GetDeviceUID();
    ASSERT_EQ(host->calls().size(), 2u);
    EXPECT_EQ(host->calls()[1].action, 112);
    host->settings().deviceId = "abc";
    host->ClearCalls();
    EXPECT_EQ(bridge.GetDeviceUID(), "abc");
    EXPECT_EQ(host->calls().size(), 1u);

    // The rule is off until the version has been sent and the host has agreed, so the order of
    // these three lines matters.
    EXPECT_FALSE(bridge.IsUseNewAndroidAdRule());
    bridge.SetQuovaNativeAndroidVersion(2); // the desktop answers "Y"
    EXPECT_TRUE(bridge.IsUseNewAndroidAdRule());
    EXPECT_TRUE(bridge.IsMoreGameEnabled());
    EXPECT_TRUE(bridge.CheckPermission("android.permission.CAMERA"));
    // The returned text is also the packed form: message, delay in whole seconds, the flag as 1,
    // and the sound name.
    EXPECT_EQ(bridge.AddLocalNotification("hi", 60, true, "notifi.mp3"), "hi|60|1|notifi.mp3");
}

TEST_F(Operations, InterstitialOnPlayButtonFromTheSecondRun) {
    bridge.ShowInterstitialOnPlayButton();
    // Other calls are allowed on the first press, so each recorded one is checked for action 31
    // instead of expecting an empty list.
    for (const auto& c : host->calls()) EXPECT_NE(c.action, 31) << "the first press after installation shows nothing";
    // A new bridge stands for the next start of the program. It finds the first press already
    // recorded, so that record must outlive the bridge that made it.
    ZAZidadi_Android nextRun;
    Advance(3.5);
    host->ClearCalls();
    nextRun.ShowInterstitialOnPlayButton();
    ASSERT_EQ(host->calls().size(), 1u);
    EXPECT_EQ(LastCall().action, 31);
    EXPECT_EQ(LastCall().param, "1");
    // The same 3.5 seconds were enough before the accepted press, so the silence that follows
    // comes from the limit per run and not from pressing too soon.
    Advance(3.5);
    host->ClearCalls();
    nextRun.ShowInterstitialOnPlayButton();
    EXPECT_TRUE(host->calls().empty()) << "one per run";
}

TEST_F(Operations, AlbumSaveTellsTheHostOnlyAfterTheWrite) {
    testsupport::TempDir dir;
    engine::Texture2D texture(4, 4);
    host->ClearCalls();
    failOnErrorLogs = false;
    // Without an album the save stops after a single question to the host: no path is asked for
    // and no finished file is announced.
    host->settings().album = false;
    EXPECT_FALSE(bridge.SaveTextureToSystemAlbum(texture, "PetHouse")) << "no album folder: nothing saved";
    EXPECT_EQ(host->calls().size(), 1u);

    host->settings().album = true;
    host->settings().albumRoot = dir.Path();
    host->ClearCalls();
    ASSERT_TRUE(bridge.SaveTextureToSystemAlbum(texture, "PetHouse"));
    // The three calls in order: action 5 with the album name, action 17 with the full path of the
    // picture, and action 34. The path is made by the bridge, so the test takes it from the second
    // call and then looks for the file on disk.
    ASSERT_EQ(host->calls().size(), 3u);
    EXPECT_EQ(host->calls()[0].action, 5);
    EXPECT_EQ(host->calls()[0].param, "PetHouse");
    EXPECT_EQ(host->calls()[1].action, 17);
    const std::string target = host->calls()[1].param.value_or("");
    EXPECT_TRUE(engine::Files::IsFile(target)) << target;
    EXPECT_EQ(target.substr(target.size() - 4), ".png");
    EXPECT_EQ(host->calls()[2].action, 34);
}

TEST_F(Operations, ChannelAndAdUtilities) {
    // Channel helpers are static and use their own entry point, ChannelRetString, yet reach the
    // same recording host as the bridge.
    host->ClearCalls();
    EXPECT_TRUE(RZChannelUtils::CallAction_RetBool(1101, "ignored"));
    EXPECT_EQ(LastCall().entry, Entry::ChannelRetString);
    EXPECT_EQ(LastCall().param, "") << "the given parameter is not sent";
    EXPECT_FALSE(RZChannelUtils::IsForceGetFreeItem());
    EXPECT_EQ(LastCall().action, 1303);

    struct LanguageCase {
        const char* answer;
        engine::SystemLanguage device;
        engine::SystemLanguage expected;
    };
    using L = engine::SystemLanguage;
    // A language named by the host wins over the device, whatever its letter case: english on a
    // device set to Traditional Chinese still gives English. Only an empty answer turns to the
    // device, where Simplified Chinese is folded into plain Chinese and German, which is neither
    // of the two supported results, ends as English.
    for (const auto& c : std::vector<LanguageCase>{{"English", L::French, L::English},
                                                   {"english", L::ChineseTraditional, L::English},
                                                   {"chinese", L::English, L::Chinese},
                                                   {"", L::ChineseSimplified, L::Chinese},
                                                   {"", L::German, L::English}}) {
        host->settings().language = c.answer;
        engine::Device::SetLanguageOverride(c.device);
        EXPECT_EQ(RZChannelUtils::GetLanguageByChannel(), c.expected) << c.answer;
    }
    // The override belongs to the whole process; left in place, the German of the last row would
    // still be set for the tests that follow.
    engine::Device::ResetForTests();

    for (auto [width, expected] : std::vector<std::pair<int, int>>{{32, 32}, {0, 0}}) {
        host->settings().notchWidth = width;
        EXPECT_EQ(RZChannelUtils::GetNotchWidth(), expected);
    }

    EXPECT_FALSE(RZChannelUtils::IsAllowMoreGame());
    // One default entry is enough: the permission depends on there being an entry, not on what it
    // contains.
    PromoteManager::Instance()->SetEntryDataForTests(std::vector<MoreGameEntryData>(1));
    EXPECT_TRUE(RZChannelUtils::IsAllowMoreGame());

    host->ClearCalls();
    // The level is sent as its number in text, and both helpers go through the host without
    // needing a bridge object.
    RZAdUtils::ShowChartboost(RZAdUtils::ChartboostLevel::LEVEL_PICTURE);
    RZAdUtils::SetAdSwitch("tag");
    ASSERT_EQ(host->calls().size(), 2u);
    EXPECT_EQ(host->calls()[0].entry, Entry::AdVoid);
    EXPECT_EQ(host->calls()[0].action, 2000);
    EXPECT_EQ(host->calls()[0].param, "3");
    EXPECT_EQ(host->calls()[1].action, 2100);
    EXPECT_EQ(host->calls()[1].param, "tag");
}

TEST_F(Operations, PromotionInitialisesOnce) {
    bridge.InitPromote();
    ASSERT_NE(PromoteManager::Instance(), nullptr);
    EXPECT_TRUE(PromoteManager::Instance()->IsInitialised());
    // Being initialised and having games to offer are separate states: after the first call the
    // manager is ready, but more games stay disabled because no entries have been supplied.
    EXPECT_FALSE(PromoteManager::Instance()->isMoreGameEnabled());
    // Logging is switched on only between the two calls, so a count of zero speaks for the second
    // call alone. The flag is static and is therefore switched off again at the end.
    PromoteManager::isPromoteLogEnabled = true;
    bridge.InitPromote();
    EXPECT_EQ(CountLogs(engine::LogType::Log, "PromoteManager: init"), 0) << "the second call does nothing";
    PromoteManager::isPromoteLogEnabled = false;
}

} // namespace
