/*
 * Drives the native-ad panel against the fixture's server and a wall clock set by the test, then
 * checks what reaches the labels, the host calls and the stored preferences. An advertisement
 * travels as one '#'-separated string into ShowNativeAd, and frames are pumped so that its picture
 * request can finish before the texture is read. The daily display count is kept under a key that
 * ends in the local date, so the clock is set before an advertisement is shown. The last test
 * follows the promotion strip instead, from the service's list through the store to the strip's
 * children and the random pick.
 */
#include <gtest/gtest.h>

#include "PromotionGamesFixture.h"
#include "engine/core/Clock.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "panels/promotion/NativeAdUI.h"
#include "panels/promotion/PromotionGameUI.h"

namespace {

constexpr int kAdShow = ZAZidadiAction::ACTION_VOID_REPORT_NATIVE_AD_SHOW;
constexpr int kAdClick = ZAZidadiAction::ACTION_VOID_REPORT_NATIVE_AD_CLICK;

class NativeAdTest : public PromotionGamesFixture {
protected:
    void SetUp() override {
        PromotionGamesFixture::SetUp();
        // 23:00 is one hour before midnight, so the later move to 00:30 on the 15th falls under
        // another date key.
        wallClock().SetLocalNow(*engine::DateTime::FromParts(2026, 3, 14, 23, 0, 0));
    }
    // Joins the five fields the panel needs: id, a second field, description, picture address and
    // title. The title comes last, so leaving off the tail of the string loses the title first.
    std::string Info(const std::string& id, const std::string& picturePath) {
        return id + "#unused#Feed the kittens#" + server().Url(picturePath) + "#Kitten Care";
    }
    NativeAdUI* Panel() {
        NativeAdUI* panel = NativeAdUI::Create(nullptr);
        EXPECT_NE(panel, nullptr);
        return panel;
    }
};

TEST_F(NativeAdTest, AnAdvertisementShowsItsFieldsAndCountsUnderTheDaysKey) {
    NativeAdUI* panel = Panel();
    // Create was given no parent, so the panel has to find a canvas by itself.
    EXPECT_EQ(panel->transform()->parent(), uiRoot->transform()) << "the first root canvas";
    EXPECT_EQ(NativeAdUI::Instance(), panel);
    EXPECT_FALSE(panel->_bottom->gameObject()->activeSelf());
    EXPECT_TRUE(panel->_btnMore->activeSelf());
    EXPECT_FALSE(panel->_btnNavigateToRandomGame->activeSelf());

    // Three advertisements follow each other with no frame pumped between them. Each one is
    // reported and counted, while the labels and clicks belong to the last.
    for (const char* id : {"ad-1", "ad-2", "ad-3"}) panel->ShowNativeAd(Info(id, "/games/ad.png"));
    Pump(3);
    EXPECT_TRUE(panel->_bottom->gameObject()->activeSelf());
    EXPECT_EQ(panel->_textTitle->text, "Kitten Care");
    EXPECT_EQ(panel->_textDesc->text, "Feed the kittens");
    EXPECT_EQ(panel->_textInstallButton->text, "查看广告");
    ASSERT_NE(panel->_rawImage->texture, nullptr);
    EXPECT_EQ(panel->_rawImage->texture->width(), 128);
    EXPECT_EQ(Calls(kAdShow), (std::vector<std::string>{"ad-1", "ad-2", "ad-3"}));
    EXPECT_EQ(engine::Prefs::Shared().GetInt("OppoNativeAdDailyDisplayCount2026-03-14"), 3);
    EXPECT_EQ(NativeAdUI::GetOppoNativeAdDailyDisplayCount(), 3);

    panel->OnClickInstall();
    panel->OnClickLargeInstall();
    EXPECT_EQ(Calls(kAdClick), (std::vector<std::string>{"ad-3", "ad-3"}));

    wallClock().SetLocalNow(*engine::DateTime::FromParts(2026, 3, 15, 0, 30, 0));
    // Nothing is reset at midnight: the count is read under the new date's key, which has no value
    // yet.
    EXPECT_EQ(NativeAdUI::GetOppoNativeAdDailyDisplayCount(), 0) << "a new day starts again";
    panel->ShowNativeAd(Info("ad-4", "/games/ad.png"));
    EXPECT_EQ(engine::Prefs::Shared().GetInt("OppoNativeAdDailyDisplayCount2026-03-15"), 1);
    EXPECT_EQ(engine::Prefs::Shared().GetInt("OppoNativeAdDailyDisplayCount2026-03-14"), 3) << "old keys stay";

    panel->DelayShow();
    EXPECT_FALSE(panel->_btnClose->activeSelf());
    // The two runs stand on either side of the 2 s delay: hidden at 1.9 s, back at 2.1 s.
    Run(1.9);
    EXPECT_FALSE(panel->_btnClose->activeSelf());
    Run(0.2);
    EXPECT_TRUE(panel->_btnClose->activeSelf()) << "back 2 s later";

    panel->OnClickClose();
    Step();
    EXPECT_EQ(NativeAdUI::Instance(), nullptr);
}

TEST_F(NativeAdTest, AShortOrEmptyDescriptionShowsNothing) {
    NativeAdUI* panel = Panel();
    panel->ShowNativeAd("");
    // Four fields only: the title is missing, so the string is refused before a request, a report
    // or a count is made.
    panel->ShowNativeAd("ad-1#x#desc#" + server().Url("/games/ad.png"));
    Pump(3);
    EXPECT_FALSE(panel->_bottom->gameObject()->activeSelf());
    EXPECT_TRUE(Calls(kAdShow).empty());
    EXPECT_EQ(NativeAdUI::GetOppoNativeAdDailyDisplayCount(), 0);
    EXPECT_EQ(server().Count(), 0u);
    // Two strings are refused but this warning comes once, so one of them is dropped without it.
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "five are needed"), 1);
}

TEST_F(NativeAdTest, ANarrowPictureIsAskedForThreeMoreTimesAndA404OnlyOnce) {
    // The 404 below is logged as an error, which would otherwise fail the test.
    failOnErrorLogs = false;
    // 63 is one pixel short of the 64 that the last picture of this test is accepted with.
    server().Route("GET", "/narrow.png", Picture(63));
    NativeAdUI* panel = Panel();
    panel->ShowNativeAd(Info("ad-1", "/narrow.png"));
    Pump(12);
    const auto narrow = server().Requests("GET", "/narrow.png");
    // One first request and three retries make 4.
    ASSERT_EQ(narrow.size(), 4u);
    EXPECT_EQ(narrow[0].Header("Accept-Encoding"), "identity");
    EXPECT_EQ(CountLogs(engine::LogType::Log, "SyncAdImage Retry: " + server().Url("/narrow.png") + "    round:3"), 1);
    EXPECT_EQ(panel->_rawImage->texture, nullptr);

    panel->ShowNativeAd(Info("ad-2", "/gone.png"));
    Pump(12);
    EXPECT_EQ(server().Requests("GET", "/gone.png").size(), 1u);
    EXPECT_EQ(CountLogs(engine::LogType::Error, server().Url("/gone.png") + "    Error: 404"), 1);

    // A narrow answer followed by a good one shows the good one on the second request.
    server().Script("GET", "/late.png", {Picture(32), Picture(64)});
    panel->ShowNativeAd(Info("ad-3", "/late.png"));
    Pump(12);
    EXPECT_EQ(server().Requests("GET", "/late.png").size(), 2u);
    ASSERT_NE(panel->_rawImage->texture, nullptr);
    EXPECT_EQ(panel->_rawImage->texture->width(), 64);
}

TEST_F(NativeAdTest, TheStripFillsFromTheStoreAndTheRandomPickOpensOnlyWhatExists) {
    // Without entries the strip asks the service itself.
    server().Route("GET", kListPath, Json(Games(1)));
    PromotionItemManager* store = MakeStore();
    NativeAdUI* panel = Panel();
    panel->SyncPromotionGames(panel->url);
    Pump(6);
    ASSERT_EQ(store->TotalItemCount(), 1);
    // The rebuild further down must arrive at these same two children and not append to them.
    ASSERT_EQ(panel->_listRoot->childCount(), 2u);

    panel->OnClickNavigateToRandomGame();
    EXPECT_TRUE(Calls(kOpenGame).empty()) << "no list answer counted yet: nothing to pick";

    // The store already holds one item, yet the pick did nothing; it goes by this count. With a
    // single game, all five picks must land on game0.
    store->TotalDataCount = 1;
    for (int i = 0; i < 5; ++i) panel->OnClickNavigateToRandomGame();
    EXPECT_EQ(Calls(kOpenGame), std::vector<std::string>(5, "com.example.game0"));

    // With entries already there the strip is only rebuilt.
    const std::size_t asked = server().Requests("GET", kListPath).size();
    panel->SyncPromotionGames(panel->url);
    Pump(3);
    EXPECT_EQ(server().Requests("GET", kListPath).size(), asked);
    EXPECT_EQ(panel->_listRoot->childCount(), 2u);

    panel->OnClickMore();
    EXPECT_FALSE(panel->_btnMore->activeSelf());
    EXPECT_TRUE(panel->_btnNavigateToRandomGame->activeSelf());
    Run(0.5);
    Step();
    // The buttons swap at once, but the strip's position is read only after half a second.
    EXPECT_EQ(dynamic_cast<engine::RectTransform*>(panel->_listRoot)->anchoredPosition(), engine::Vector2(0, 230));
}

} // namespace
