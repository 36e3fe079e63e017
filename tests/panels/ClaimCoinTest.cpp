// The claim-coin panel on its shipped templates: where it opens, the two looks of its video button in
// both languages, the video tap when a video is ready and when none is, the grant report of every close
// and the decline button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelFixture.h"
#include "app_frame/ZAZidadi.h"
#include "app_frame/ZAZidadiAction.h"
#include "engine/render/Texture2D.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "panels/ClaimCoinScript.h"

namespace {

using engine::GameObject;

// Records what the panel reports to its caller. The granted keys sit in a singleton that outlives
// each test, so they are cleared both before and after; a grant left over would change what the
// next panel reports.
class ClaimCoinTest : public paneltest::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        ZAZidadi::Instance().ClearGetFreeUnlocked();
    }
    void TearDown() override {
        ZAZidadi::Instance().ClearGetFreeUnlocked();
        LocalizeUtil::ResetForTests();
        PanelFixture::TearDown();
    }
    // The callbacks are attached after Show has returned, so nothing raised during Show itself is
    // recorded. The result can be null, and the tests check it before use.
    ClaimCoinScript* Open(bool landscape = true, GameObject* origin = nullptr) {
        auto coin = engine::Resources::Load<engine::Texture2D>("ClaimCoin/f04");
        ClaimCoinScript* panel = ClaimCoinManager::Show(landscape, coin, 30, nullptr, nullptr, origin);
        if (panel) {
            panel->OnVideoPlayed = [this](int result) { played.push_back(result); };
            panel->OnStartPlayGetFreeRewardVideo = [this] { ++started; };
            panel->OnRewardVideoNotReadyClick = [this] { ++notReady; };
            panel->OnClosed = [this] { ++closed; };
        }
        return panel;
    }
    // Counts the host calls that match both the play action and the claim-coin key. Each
    // comparison gives 0 or 1, so a video played under another key adds nothing.
    int Plays() const {
        int n = 0;
        for (const auto& call : host->calls())
            n += call.action == ZAZidadiAction::ACTION_VOID_REWARDEDVIDEO_PLAY && call.param == ClaimCoinScript::mClaimCoin;
        return n;
    }
    // Asks for activity in the hierarchy, so a button below a hidden parent counts as not shown; a
    // null image does too.
    static bool Shown(engine::Image* image) { return image && image->gameObject()->activeInHierarchy(); }

    std::vector<int> played;
    int started = 0, notReady = 0, closed = 0;
};

TEST_F(ClaimCoinTest, OpensAboveTheCanvasCentreWithItsTextsAndShowsTheButtonOnceGrown) {
    // Both layouts run in one test on one fixture, so the count of closes carries over: 1 after
    // the landscape panel and 2 after the portrait one.
    for (bool landscape : {true, false}) {
        SCOPED_TRACE(landscape ? "ClaimCoinL" : "ClaimCoinP");
        ClaimCoinScript* panel = Open(landscape);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->gameObject()->name(), std::string(landscape ? "ClaimCoinL" : "ClaimCoinP") + "(Clone)");
        EXPECT_EQ(panel->transform()->parent(), popupUI->transform());
        EXPECT_FLOAT_EQ(panel->transform()->localPosition().y, 20);
        EXPECT_EQ(panel->coinText->text, "Want more coins?");
        EXPECT_EQ(panel->countText->text, "+30");
        EXPECT_NE(panel->coinIcon->texture, nullptr);
        Advance(0.3);
        EXPECT_FALSE(Shown(panel->getBtn.Get())); // still growing
        EXPECT_EQ(panel->closeTextBtn->text, "No, thanks");
        // 0.7 s after the opening in all: the growth is over and the button may appear.
        Advance(0.4);
        EXPECT_TRUE(Shown(panel->getBtn.Get()));
        panel->Close();
        Advance(0.4);
        EXPECT_EQ(closed, landscape ? 1 : 2);
    }
}

TEST_F(ClaimCoinTest, TheButtonsLookFollowsReadinessAndLanguage) {
    struct Case {
        bool ready, chinese;
        const char *btnText, *btnText2, *mark, *sprite;
    };
    // btnText and btnText2 are never filled together: the waiting look writes above the fixed
    // middle line, the ready look below it. The middle line depends on the language alone.
    const std::vector<Case> cases = {
        {true, false, "", "to get it free", "ads", "ClaimCoin/f04"},
        {false, false, "Connecting...", "", "ads_s", "ClaimCoin/f03"},
        {true, true, "", "免费获得", "ads_cn", "ClaimCoin/f04"},
        {false, true, "连接中...", "", "ads_s_cn", "ClaimCoin/f03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mark));
        host->settings().rewardVideoReady = c.ready;
        host->settings().language = c.chinese ? "chinese" : "english";
        // The resets stand between the new language setting and the opening, so that the panel is
        // built with this case's texts and not with those of the case before.
        I18N::ResetForTests();
        LocalizeUtil::ResetForTests();
        ClaimCoinScript* panel = Open();
        ASSERT_NE(panel, nullptr);
        Advance(0.7);
        EXPECT_EQ(panel->btnText->text, c.btnText);
        EXPECT_EQ(panel->btnText1->text, c.chinese ? "观看视频" : "Watch a video");
        EXPECT_EQ(panel->btnText2->text, c.btnText2);
        EXPECT_EQ(panel->videoIconName(), c.mark);
        EXPECT_EQ(panel->buttonSpriteName(), c.sprite);
        const engine::Color want = c.ready ? ClaimCoinScript::kReadyColour : ClaimCoinScript::kWaitingColour;
        EXPECT_FLOAT_EQ(panel->btnText1->color.r, want.r);
        // The colour is read from the label that carries text in this look: btnText2 when ready,
        // btnText when waiting.
        EXPECT_FLOAT_EQ((c.ready ? panel->btnText2 : panel->btnText)->color.g, want.g);
        EXPECT_TRUE(paneltest::ShownLabelsApart({panel->btnText.Get(), panel->btnText1.Get(), panel->btnText2.Get()}))
            << "the button's two lines overlap";
        // The pulse runs only on the ready look.
        EXPECT_EQ(panel->getBtnAnim.isPlaying(), c.ready);
        // Removed at once, without the closing sequence, so the next case doesn't open beside this
        // panel.
        engine::GameObject::DestroyImmediate(panel->gameObject());
    }
}

TEST_F(ClaimCoinTest, AReadyTapPlaysTheKeyedVideoAndEveryCloseReportsTheGrantOfThatKey) {
    ClaimCoinScript* panel = Open();
    ASSERT_NE(panel, nullptr);
    Advance(0.7);
    // Planted so that the tap has something to clear. If it stayed, closing the new video
    // unwatched would still be reported as granted.
    ZAZidadi::Instance().SetGetFreeUnlocked(ClaimCoinScript::mClaimCoin, true); // an earlier grant is cleared
    Tap(panel->getBtn->gameObject());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Plays(), 1);
    EXPECT_FALSE(ZAZidadi::Instance().IsGetFreeUnlocked(ClaimCoinScript::mClaimCoin));
    // The tap cleared the ready flag: the waiting look until the bridge is asked again next frame.
    EXPECT_FALSE(panel->isGetFreeRewardVideoReady);

    // The video is granted and closes; the panel is told and stays open.
    ZAZidadi::Instance().SetGetFreeUnlocked(ClaimCoinScript::mClaimCoin, true);
    ZAZidadi::Instance().OnGetFreeRewardVideoClose.Raise(ClaimCoinScript::mClaimCoin, 1);
    EXPECT_EQ(played, (std::vector<int>{1}));
    Step();
    EXPECT_EQ(closed, 0);
    // A close under another key still reports the claim-coin key's grant.
    ZAZidadi::Instance().SetGetFreeUnlocked(ClaimCoinScript::mClaimCoin, false);
    ZAZidadi::Instance().OnGetFreeRewardVideoClose.Raise("somethingElse", 1);
    ZAZidadi::Instance().SetGetFreeUnlocked(ClaimCoinScript::mClaimCoin, true);
    // The number raised with the event is not what gets reported. Raised with 1 while the key has
    // no grant gives 0, and raised with 0 while it has one gives 1, hence {1, 0, 1}.
    ZAZidadi::Instance().OnGetFreeRewardVideoClose.Raise("somethingElse", 0);
    EXPECT_EQ(played, (std::vector<int>{1, 0, 1}));

    // Not ready: the tap only tells the caller.
    host->settings().rewardVideoReady = false;
    // The host is set to not ready first, so that when the panel asks again during the Step the
    // answer can't turn this flag back on.
    panel->isGetFreeRewardVideoReady = false;
    Step();
    Tap(panel->getBtn->gameObject());
    EXPECT_EQ(notReady, 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Plays(), 1);

    // A destroyed panel hears no more closes.
    GameObject::DestroyImmediate(panel->gameObject());
    ZAZidadi::Instance().OnGetFreeRewardVideoClose.Raise(ClaimCoinScript::mClaimCoin, 1);
    EXPECT_EQ(played.size(), 3u);
}

TEST_F(ClaimCoinTest, TheDeclineButtonClosesOnceAfterTheBodyHasShrunk) {
    ClaimCoinScript* panel = Open();
    ASSERT_NE(panel, nullptr);
    Advance(0.7);
    GameObject* decline = panel->closeTextBtn->gameObject();
    // Two taps with no frame between them must lead to one close. It is reported neither at once
    // nor 0.1 s later, while the body shrinks, but has come by 0.4 s.
    Tap(decline);
    Tap(decline);
    EXPECT_EQ(closed, 0);
    Advance(0.1);
    EXPECT_EQ(closed, 0);
    Advance(0.3);
    EXPECT_EQ(closed, 1);
    // Other children may remain on the popup layer; the test fails only if the panel's own copy is
    // among them.
    EXPECT_TRUE(popupUI->transform()->childCount() == 0 || GameObject::Find("ClaimCoinL(Clone)") == nullptr);
}

} // namespace
