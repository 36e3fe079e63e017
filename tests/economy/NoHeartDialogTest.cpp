// The no-heart dialog over the real HUD: one dialog at a time on its own canvas above the popups, the
// claim-coin panel dressed with the hearts picture, the hearts a granted video adds, the network notice
// of a tap without a video, and the four tracked steps.
#include <gtest/gtest.h>

#include <string>

#include "HudFixture.h"
#include "app_frame/ZAZidadi.h"
#include "economy/NoHeartDialogUtil.h"
#include "engine/host/DesktopHost.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "foundation/QuovaEventTriggerListener.h"
#include "panels/ClaimCoinScript.h"
#include "shell/BQUtils.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/GameUtil.h"

namespace {

using engine::GameObject;

// Runs the dialog's static entry points against a HUD built for each test and checks what they
// leave in the popup count, the tracked events and the stored hearts. No video is played: a test
// raises the reward-close event itself, with 1 for a grant and 0 for none, and the open panel
// reacts to it. Popup count, sorting order and unlock flags are shared by the whole process, so
// the fixture clears the count and flags on both sides of a test, and tests that depend on the
// sorting order set it before opening.
class NoHeartDialog : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the HUD would be built on a half-made fixture.
        if (HasFatalFailure()) return;
        hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        GameUtil::qvPopupCount = 0;
        ZAZidadi::Instance().ClearGetFreeUnlocked();
        auto stand = std::make_unique<engine::DesktopHost>(engine::DesktopHostSettings{});
        // Taken before the move, since SetHost receives the ownership and leaves the local pointer
        // empty; the tests change the host's settings through it.
        host = stand.get();
        engine::SetHost(std::move(stand));
        Step();
    }
    void TearDown() override {
        GameUtil::qvPopupCount = 0;
        ZAZidadi::Instance().ClearGetFreeUnlocked();
        HudFixture::TearDown();
    }
    // Opens the dialog and lets it grow until its video button is live.
    ClaimCoinScript* Open(bool noHeart = true) {
        // The result is null if no dialog came up, so callers assert on it before use.
        NoHeartDialogUtil::Show(30, noHeart);
        Advance(0.8);
        return NoHeartDialogUtil::script();
    }
    static void Tap(GameObject* go) {
        // The click handlers are called directly, without a touch or hit test; buttons may carry
        // either listener type, and an object with neither ignores the tap.
        if (auto* custom = go->GetComponent<Custom::EventTriggerListener>()) custom->OnPointerClick(nullptr);
        if (auto* quova = go->GetComponent<Quova::MODULE::EventTriggerListener>()) quova->OnPointerClick(nullptr);
    }
    static GameObject* OpenNotice(const std::string& name) {
        // Matches on a part of the object's name and skips handles whose window is already gone.
        for (const auto& window : PopupWindowBase::OpenedWindowList())
            if (PopupWindowBase* w = window.Get(); w && w->gameObject()->name().find(name) != std::string::npos)
                return w->gameObject();
        return nullptr;
    }

    CommonUI* hud = nullptr;
    engine::DesktopHost* host = nullptr;
};

TEST_F(NoHeartDialog, OneDialogOnItsOwnCanvasTwentyAboveTheNewestPopup) {
    PopupWindowBase::curMaxSortingOrder = 150;
    NoHeartDialogUtil::Show(30, true);
    ClaimCoinScript* panel = NoHeartDialogUtil::script();
    ASSERT_NE(panel, nullptr);
    NoHeartDialogUtil::Show(30, true); // returns at once
    EXPECT_EQ(NoHeartDialogUtil::script(), panel);
    EXPECT_EQ(Events("heartPopup"), 1);
    // Nothing has been stored in this test, so the tracked count is the wallet's initial 9999.
    EXPECT_EQ(Events("heartPopup", R"("v1":"0","v2":"9999")"), 1);
    EXPECT_EQ(GameUtil::qvPopupCount, 1);
    EXPECT_EQ(BQUtils::s_BQGetFreeSource, BQUtils::BQGetFreeAdsSource::NostarGetHeart);

    engine::Canvas* canvas = NoHeartDialogUtil::canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->gameObject()->name(), NoHeartDialogUtil::kCanvasName);
    EXPECT_EQ(canvas->transform()->parent(), GameObject::Find("PopupUI")->transform());
    EXPECT_EQ(canvas->sortingLayerName(), "pop");
    // 150 from the newest popup plus 20.
    EXPECT_EQ(canvas->sortingOrder(), 170);
    EXPECT_EQ(panel->transform()->parent(), canvas->transform());
    // Dressed as the hearts offer: the picture, the count, the larger panel and icon.
    EXPECT_NEAR(panel->transform()->localScale().x, 1.40625f, 1e-6);
    ASSERT_NE(panel->coinIcon->texture, nullptr);
    EXPECT_EQ(panel->coinIcon->texture->name(), "reward_hearts");
    EXPECT_EQ(panel->countText->text, "+30");
    EXPECT_FLOAT_EQ(panel->coinIcon->transform()->localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(panel->coinIcon->transform()->localPosition().y, 16);

    // Closed by its button (step 3 tracked), it counts the popup closed; the next call reuses the canvas
    // with the order of its own time.
    Advance(0.8);
    GameObject* close = GameObject::Find("closeBtn");
    ASSERT_NE(close, nullptr);
    Tap(close);
    // Checked before time advances: the step is tracked by the tap itself, while the panel goes
    // during the closing time that follows.
    EXPECT_EQ(Events("heartPopup", R"("v1":"3","v2":"9999")"), 1);
    Advance(0.4);
    EXPECT_EQ(NoHeartDialogUtil::script(), nullptr);
    EXPECT_EQ(GameUtil::qvPopupCount, 0);
    // Lower than the first time, so a reused canvas that kept its old order would still show 170
    // instead of 50 + 20 = 70.
    PopupWindowBase::curMaxSortingOrder = 50;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(NoHeartDialogUtil::canvas(), canvas);
    EXPECT_EQ(canvas->sortingOrder(), 70);
    // Events add up over the test, so this counts both openings.
    EXPECT_EQ(Events("heartPopup", R"("v1":"0")"), 2);
}

TEST_F(NoHeartDialog, AGrantedVideoAddsTheOfferAndTracksTheCountFromBefore) {
    GameDataManager::SetHeatNumber(100);
    ClaimCoinScript* panel = Open();
    ASSERT_NE(panel, nullptr);
    Tap(panel->getBtn->gameObject());
    EXPECT_EQ(Events("heartPopup", R"("v1":"1","v2":"100")"), 1);

    // A video that ends without the grant adds nothing.
    ZAZidadi::Instance().OnGetFreeRewardVideoClose.Raise(ClaimCoinScript::mClaimCoin, 0);
    // The second argument of 0 marks the video as not granted, and the count stays at 100.
    EXPECT_EQ(StoredHearts(), 100);
    ZAZidadi::Instance().SetGetFreeUnlocked(ClaimCoinScript::mClaimCoin, true);
    ZAZidadi::Instance().OnGetFreeRewardVideoClose.Raise(ClaimCoinScript::mClaimCoin, 1);
    EXPECT_EQ(StoredHearts(), 130);
    // The hearts are already 130 here, yet the event carries the 100 held before the grant.
    EXPECT_EQ(Events("heartPopup", R"("v1":"2","v2":"100")"), 1);
    EXPECT_EQ(Events("getHeart", R"("v1":"7","v2":"30")"), 1);
    // The wallet's cap holds for the offer too.
    GameDataManager::SetHeatNumber(9990);
    // 9990 + 30 would be 10020, which is stored as 9999.
    ZAZidadi::Instance().OnGetFreeRewardVideoClose.Raise(ClaimCoinScript::mClaimCoin, 1);
    EXPECT_EQ(StoredHearts(), 9999);
    EXPECT_NE(NoHeartDialogUtil::script(), nullptr);
}

TEST_F(NoHeartDialog, ATapWithoutAVideoOpensTheNoticeThatSaysWhy) {
    struct Case {
        bool online;
        const char* notice;
    };
    // Both cases lack a ready video; only the reachability differs, and it alone decides which
    // notice opens.
    for (const Case c : {Case{true, "AdsNotReady"}, Case{false, "NoNet"}}) {
        SCOPED_TRACE(c.notice);
        host->settings().rewardVideoReady = false;
        engine::Device::SetReachability(c.online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                 : engine::NetworkReachability::NotReachable);
        ClaimCoinScript* panel = Open();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->btnText->text, "Connecting...");
        Tap(panel->getBtn->gameObject());
        EXPECT_NE(OpenNotice(c.notice), nullptr);
        // A tap that cannot start a video must not be tracked as step 1; the total stays 0 through
        // both rounds.
        EXPECT_EQ(Events("heartPopup", R"("v1":"1")"), 0);
        PopupWindowBase::ClearOnLoading();
        // The dialog has to be gone before the next round, because Show returns at once while one
        // is open and the new case would meet the old panel.
        panel->Close();
        Advance(0.5);
    }
}

TEST_F(NoHeartDialog, TheRoomsFreeHeartsTrackAsAGiftBox) {
    // Passing false selects the other source: the opening is tracked as giftBox rather than
    // heartPopup, and the hearts gained carry "6" where the no-heart offer has "7".
    ASSERT_NE(Open(false), nullptr);
    EXPECT_EQ(Events("giftBox", R"("v1":"0")"), 1);
    EXPECT_EQ(Events("heartPopup"), 0);
    EXPECT_EQ(BQUtils::s_BQGetFreeSource, BQUtils::BQGetFreeAdsSource::MainSceneWatchAdsGetHeart);
    ZAZidadi::Instance().SetGetFreeUnlocked(ClaimCoinScript::mClaimCoin, true);
    ZAZidadi::Instance().OnGetFreeRewardVideoClose.Raise(ClaimCoinScript::mClaimCoin, 1);
    EXPECT_EQ(Events("getHeart", R"("v1":"6","v2":"30")"), 1);
}

} // namespace
