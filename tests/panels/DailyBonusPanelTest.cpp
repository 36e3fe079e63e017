// The daily bonus panel on its shipped templates, through the manager the room calls: when it opens at
// all, the day row's claim and one-more cycle, the last days, the box phase, the buttons' looks, a refused
// video and the mask's shared countdown.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DailyBonusFixture.h"
#include "app_frame/ZAZidadi.h"
#include "app_frame/ZAZidadiAction.h"
#include "engine/core/DateTime.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "engine/templates/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/SortLayerHelperScript.h"
#include "panels/BonusItemScript.h"
#include "panels/ClaimCoinScript.h"
#include "panels/DailyBonusManager.h"
#include "panels/FingerHintScript.h"

namespace {

using namespace Quova::MODULE::DailyBonus;
using namespace dailybonustest;
using engine::GameObject;
using DailyBonusPanelTest = DailyBonusFixture;

TEST_F(DailyBonusPanelTest, NoPanelWhenNoClaimIsDue) {
    Stored(1, "2024-3-7");
    EXPECT_EQ(Show(), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "daily gift NOT ready for claim !"), 1);
    Stored(4, "2024-3-6"); // the five days taken and no box offered
    EXPECT_EQ(Show(CoinList()), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "daily gift NOT ready for claim !"), 2);
    EXPECT_EQ(GameObject::Find("DailyBonusPanel(Clone)"), nullptr);
}

TEST_F(DailyBonusPanelTest, DayOneClaimedThenAGrantedVideoGivesDayTwoAndLoseItClosesLater) {
    engine::Prefs::Shared().DeleteKey(C::kDayKey);
    engine::Prefs::Shared().DeleteKey(C::kDateKey);
    DailyBonusMainScript* panel = Show();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gameObject()->name(), "DailyBonusPanel(Clone)");
    EXPECT_EQ(charSlot, panel->charRoot.Get());
    ASSERT_EQ(panel->days.size(), 5u);
    EXPECT_TRUE(MaskShown(panel));
    // A touch on a tile meets the tile, or the mask while it is shown.
    engine::EventSystem* events = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto topmost = [&](BonusItemScript* tile) {
        const engine::Vector3 at = tile->transform()->position();
        auto hits = events->RaycastAll(engine::Vector2{at.x, at.y});
        return hits.empty() ? std::string() : hits.front().gameObject()->name();
    };
    Advance(2.0);
    EXPECT_FALSE(MaskShown(panel));
    BonusItemScript* day1 = panel->days[0].Get();
    EXPECT_EQ(topmost(panel->days[1].Get()), "day2");
    EXPECT_EQ(day1->mState, ItemState::PreGot);
    EXPECT_EQ(panel->days[1]->mState, ItemState::Normal);
    EXPECT_EQ(day1->nameOfDay->color, C::YellowText);
    EXPECT_EQ(panel->days[4]->nameOfDay->color, C::PinkText);
    EXPECT_EQ(day1->item->texture, dayIcons[0]);
    // The template's effects carry their particles (made by the content rules).
    EXPECT_NE(day1->giftFly->GetComponent<engine::ParticleSystem>(), nullptr);
    EXPECT_NE(panel->successParticle->GetComponent<engine::ParticleSystem>(), nullptr);
    // The finger over day 1's picture.
    FingerHintScript* finger = panel->fingerHint.Get();
    EXPECT_TRUE(finger->isShowFinger);
    EXPECT_NEAR(finger->transform()->position().x, day1->item->transform()->position().x + 0.3f, 1e-3);
    EXPECT_TRUE(claims.empty());

    Tap(day1->gameObject());
    EXPECT_EQ(claims, (std::vector<Claim>{{0, kDay}}));
    EXPECT_EQ(C::GotDayInx(), 0);
    EXPECT_EQ(C::GetClaimedDateString(), "2024-3-7");
    EXPECT_FALSE(finger->isShowFinger);
    EXPECT_TRUE(MaskShown(panel));
    EXPECT_EQ(topmost(panel->days[1].Get()), "panelMask");
    Advance(0.75);
    EXPECT_EQ(day1->item->transform()->parent(), panel->giftRoot.Get());
    EXPECT_EQ(day1->item->rectTransform()->anchoredPosition(), (engine::Vector2{0, 35}));
    Advance(0.4);
    // Arrived: the buttons are up, "Lose it" still transparent for 2 s, the finger on One More.
    EXPECT_TRUE(Shown(panel->getMoreBtn.Get()));
    EXPECT_FLOAT_EQ(panel->thanksBtn->color.a, 0);
    EXPECT_EQ(panel->thanksBtn->text, "Lose it");
    EXPECT_EQ(panel->btnText2->text, "to get it free");
    Advance(2.1);
    EXPECT_FLOAT_EQ(panel->thanksBtn->color.a, 1);
    EXPECT_FALSE(MaskShown(panel));

    Tap(panel->getMoreBtn->gameObject());
    EXPECT_EQ(started, (std::vector<int>{0}));
    EXPECT_EQ(Videos(DailyBonusMainScript::mDayGetFreeKey), 1);
    EXPECT_TRUE(MaskShown(panel));
    Advance(1.1); // the host's video closes, granted
    EXPECT_EQ(played, (std::vector<int>{1}));
    Advance(0.25); // "Lose it" fades first
    EXPECT_EQ(claims, (std::vector<Claim>{{0, kDay}, {1, kDayMore}}));
    EXPECT_EQ(C::GotDayInx(), 1);
    // Day 1's picture is back in its tile; day 2's is on the stage.
    EXPECT_EQ(day1->item->transform()->parent(), day1->itemBg->transform());
    Advance(1.0);
    EXPECT_EQ(panel->days[1]->item->transform()->parent(), panel->giftRoot.Get());
    Advance(2.5);
    EXPECT_EQ(panel->days[1]->mState, ItemState::Got);
    EXPECT_FALSE(MaskShown(panel));

    std::vector<engine::Graphic*> looted;
    panel->DoGiftToLoot = [&](engine::Graphic* gift) { looted.push_back(gift); };
    engine::Graphic* lastGift = panel->days[1]->item.Get();
    GameObject* loseIt = panel->thanksBtn->gameObject();
    Tap(loseIt);
    Tap(panel->closeBtn->gameObject()); // both buttons while they shake: the panel still closes once
    Step();
    // The listener goes with the tap.
    EXPECT_EQ(loseIt->GetComponent<Quova::MODULE::EventTriggerListener>(), nullptr);
    Advance(0.2 + 2.55);
    EXPECT_EQ(closed, 0);
    Advance(0.2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(looted, (std::vector<engine::Graphic*>{lastGift}));
    Advance(1.0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(GameObject::Find("DailyBonusPanel(Clone)"), nullptr);
    EXPECT_EQ(claims.size(), 2u);
    // The same day asks nothing more; the next offers day 3.
    EXPECT_EQ(Show(), nullptr);
    Today(2024, 3, 8);
    EXPECT_EQ(C::GetItemState(2), ItemState::PreGot);
}

TEST_F(DailyBonusPanelTest, TheLastDaysCloseAfterTheCheersWithoutAnotherOffer) {
    // Day 4 and then a granted video: (3, Day), (4, DayMore), and the close follows the cheers.
    Stored(2, "2024-3-6");
    DailyBonusMainScript* panel = Show();
    ASSERT_NE(panel, nullptr);
    Advance(2.0);
    Tap(panel->days[3]->gameObject());
    Advance(3.5);
    Tap(panel->getMoreBtn->gameObject());
    Advance(1.1 + 1.4); // the video, "Lose it" fading, day 5's flight
    EXPECT_EQ(claims, (std::vector<Claim>{{3, kDay}, {4, kDayMore}}));
    EXPECT_EQ(C::GotDayInx(), 4);
    EXPECT_FALSE(Shown(panel->getMoreBtn.Get()));
    Advance(2.8);
    EXPECT_EQ(closed, 1);

    // Day 5 tapped: the panel closes right after the cheers, no buttons offered.
    claims.clear();
    Stored(3, "2024-3-6");
    panel = Show();
    ASSERT_NE(panel, nullptr);
    Advance(2.0);
    EXPECT_EQ(panel->days[4]->mState, ItemState::PreGot);
    Tap(panel->days[4]->gameObject());
    Advance(1.1);
    EXPECT_FALSE(Shown(panel->getMoreBtn.Get()));
    EXPECT_FALSE(Shown(panel->thanksBtn.Get()));
    Advance(2.8);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(claims, (std::vector<Claim>{{4, kDay}}));
    // The next day: a box while amounts are offered, never without.
    Today(2024, 3, 8);
    EXPECT_EQ(Show(CoinList()), nullptr);
    EXPECT_NE(Show(), nullptr);
}

TEST_F(DailyBonusPanelTest, TheBoxReportsEachOpeningAndShowsTheGiftAtTheIndexModuloTheIcons) {
    Stored(4, "2024-3-6");
    boxIcons = {Picture("gift_hearts"), Picture("gift_hat_3")};
    DailyBonusMainScript* panel = Show(std::vector<int>{30, 50});
    ASSERT_NE(panel, nullptr);
    Advance(0.4);
    EXPECT_TRUE(Shown(panel->boxAnim.Get()));
    EXPECT_FALSE(Shown(panel->dayPanel.Get()));
    EXPECT_EQ(panel->boxPanelTitle->text, "Daily Bonus");
    Advance(2.0);
    GameObject* box = panel->boxAnim->gameObject();
    Tap(box);
    Tap(box); // the box opens once a tap cycle
    EXPECT_EQ(claims, (std::vector<Claim>{{0, kBox}}));
    EXPECT_EQ(C::GotDayInx(), 4);
    EXPECT_EQ(C::GetClaimedDateString(), "2024-3-7");
    EXPECT_EQ(panel->giftItem->texture, boxIcons[0]);
    EXPECT_EQ(panel->boxCoinText->text, "+ 30");
    Advance(2.5);
    EXPECT_FLOAT_EQ(panel->boxThanksBtn->color.a, 1);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Tap(panel->boxGetMoreBtn->gameObject());
        Advance(1.1);
        EXPECT_EQ(claims.back(), (Claim{round, kBoxMore}));
        EXPECT_EQ(panel->giftItem->texture, boxIcons[round % 2]);
        EXPECT_EQ(panel->boxCoinText->text, round % 2 ? "+ 50" : "+ 30");
        Advance(3.0);
    }
    EXPECT_EQ(started, (std::vector<int>{1, 1}));
    EXPECT_EQ(Videos(DailyBonusMainScript::mBoxGetFreeKey), 2);
    Tap(panel->boxCloseBtn->gameObject());
    Advance(3.0);
    EXPECT_EQ(closed, 1);
}

TEST_F(DailyBonusPanelTest, TheOneMoreButtonWaitsForAVideoAndARefusedVideoLeavesItAsItWas) {
    host->settings().rewardVideoReady = false;
    Stored(0, "2024-3-6");
    DailyBonusMainScript* panel = Show(CoinList(), false);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gameObject()->name(), "DailyBonusPanel_Portrait(Clone)");
    Advance(2.0);
    Tap(panel->days[1]->gameObject());
    Advance(3.5);
    // Waiting: grey "Connecting...", the "_s" mark, the waiting sprite, no pulse, and no finger.
    EXPECT_EQ(panel->btnText->text, "Connecting...");
    EXPECT_EQ(panel->btnText2->text, "");
    EXPECT_EQ(panel->videoIcon->texture->name(), "ads_s");
    EXPECT_EQ(panel->getMoreBtn->sprite->name(), "f03");
    EXPECT_FALSE(panel->getBtnAnim.isPlaying());
    EXPECT_EQ(panel->btnText1->color.r, ClaimCoinScript::kWaitingColour.r);
    EXPECT_TRUE(paneltest::ShownLabelsApart({panel->btnText.Get(), panel->btnText1.Get(), panel->btnText2.Get()}))
        << "\"Connecting...\" over \"Watch a video\"";
    Advance(5.0);
    EXPECT_FALSE(panel->fingerHint->graphic->enabled());
    Tap(panel->getMoreBtn->gameObject());
    EXPECT_TRUE(started.empty());

    // A grant under another key: reported as a box video, and the mask waits out what is left of
    // the 5 s countdown that earlier showings have been using up.
    std::vector<ClaimFrom> sources;
    panel->OnVideoPlayedCallback = [&](ClaimFrom from, int, bool granted) {
        if (granted) sources.push_back(from);
    };
    ZAZidadi::Instance().SetGetFreeUnlocked("someOtherKey", true);
    ZAZidadi::Instance().OnGetFreeRewardVideoClose.Raise("someOtherKey", 1);
    EXPECT_EQ(sources, (std::vector<ClaimFrom>{ClaimFrom::BoxMore}));
    EXPECT_TRUE(MaskShown(panel));
    const double left = panel->maskDuration;
    EXPECT_LT(left, DailyBonusMainScript::kMaskSeconds);
    Advance(left - 0.1);
    EXPECT_TRUE(MaskShown(panel));
    Advance(0.2);
    EXPECT_FALSE(MaskShown(panel));

    // Ready, but the viewer leaves early: reported, the mask drops, nothing claimed.
    host->settings().rewardVideoReady = true;
    host->settings().rewardVideoEarned = false;
    Step();
    EXPECT_EQ(panel->btnText2->text, "to get it free");
    EXPECT_EQ(panel->videoIcon->texture->name(), "ads");
    EXPECT_TRUE(paneltest::ShownLabelsApart({panel->btnText.Get(), panel->btnText1.Get(), panel->btnText2.Get()}));
    EXPECT_EQ(panel->getMoreBtn->sprite->name(), "f04");
    EXPECT_TRUE(panel->getBtnAnim.isPlaying());
    Tap(panel->getMoreBtn->gameObject());
    Advance(1.1);
    EXPECT_EQ(played, (std::vector<int>{1, 0}));
    EXPECT_FALSE(MaskShown(panel));
    EXPECT_EQ(claims, (std::vector<Claim>{{1, kDay}}));
    EXPECT_TRUE(Shown(panel->getMoreBtn.Get()));

    EXPECT_EQ(claims.size(), 1u);
}

} // namespace
