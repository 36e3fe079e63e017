// The daily bonus and the rate-us panel as the room opens them, on the shipped game through the start
// road, every step a real touch: a player whose first pet has grown, installed two days ago. The room
// shows the bonus with day 1 due and the finger over it; day 1, One More (the video is granted) for day 2,
// "Lose it" and the close 2.7 s later. Behind it the rate-us panel has grown in and shows its close button
// after the host's 3 s; a tap opens the store page, and coming back more than 5 s later pays 30 hearts and
// puts the panel away for good. A restart the same day shows neither panel; the next day offers day 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "economy/CommonUI.h"
#include "economy/YQGameManager.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostLayer.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "panels/BonusItemScript.h"
#include "panels/DailyBonusC.h"
#include "panels/DailyBonusMainScript.h"
#include "panels/FingerHintScript.h"
#include "panels/FiveStarRateScript.h"
#include "engine/platform/Folders.h"
#include "shell/BrindlecapHelper.h"
#include "shell/SavedData.h"
#include "shell/TrackingScope.h"
#include "GrownPetPlayer.h"
#include "support/GameRoad.h"
#include "support/RoadDriver.h"
#include "support/TempDir.h"
#include "tables/CommonTemplate.h"
#include "world/World.h"

namespace {

using namespace Quova::MODULE::DailyBonus;
using engine::GameObject;
using engine::Vector3;
using testsupport::GameRoad;
using testsupport::RoadDriver;

class DailyBonusRoomRoadTest : public ::testing::Test {
protected:
    void Seed(const engine::DateTime& now) const { paneltest::SeedGrownPetPlayer(game.persistent(), now); }
    void Start(RoadDriver& road) {
        road.StartStage([this](engine::Engine& e) { game.Boot(e); });
        ASSERT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "Main"));
    }
    static DailyBonusMainScript* Panel() { return GameObject::FindObjectOfType<DailyBonusMainScript>(); }
    static FiveStarRateScript* RatePanel() {
        GameObject* ui = GameObject::Find("GameUI");
        return ui ? ui->GetComponentInChildren<FiveStarRateScript>(true) : nullptr;
    }
    static engine::DesktopHost& Host() { return dynamic_cast<engine::DesktopHost&>(engine::Host()); }
    static int HostCalls(int action) {
        const auto& calls = Host().calls();
        return int(std::count_if(calls.begin(), calls.end(), [&](const engine::HostCall& c) { return c.action == action; }));
    }
    static int FlyingHearts() {
        CommonUI* hud = CommonUI::Instance();
        GameObject* icon = hud ? hud->heartIcon.Get() : nullptr;
        int n = 0;
        for (std::size_t i = 0; icon && i < icon->parent()->childCount(); ++i) {
            GameObject* c = icon->parent()->GetChild(i);
            if (c != icon && !c->isDestroyed() && c->name().rfind("heartIcon", 0) == 0) ++n;
        }
        return n;
    }
    static constexpr double kFrame = 1.0 / RoadDriver::kFrameRate;
    static int Frames(double seconds) { return int(seconds / kFrame + 0.5); }

    testsupport::TempDir dir{"petgame-bonus-road"};
    GameRoad game{dir.Path()};
};

TEST_F(DailyBonusRoomRoadTest, TheRoomOpensTheBonusThenTheRateUsPanelPaysOnceAndTheNextDayOffersDayThree) {
    const engine::DateTime start = *engine::DateTime::FromParts(2026, 8, 10, 18, 0, 0);
    RoadDriver road(start);
    Seed(start);
    if (HasFatalFailure()) return;

    // ---- stage 1 ----
    Start(road);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(road.WaitFor([] { return Panel() != nullptr; }, 300, "the daily bonus"));
    road.Step(Frames(2.0));
    DailyBonusMainScript* panel = Panel();
    BonusItemScript* day1 = panel->days[0].Get();
    ASSERT_NE(day1, nullptr);
    EXPECT_EQ(day1->mState, ItemState::PreGot);
    ASSERT_TRUE(panel->fingerHint);
    EXPECT_TRUE(panel->fingerHint->isShowFinger);
    EXPECT_EQ(shelltest::TrackedEvents("dailyReward", "\"v1\":\"0\""), 1);

    ASSERT_TRUE(road.Tap(day1->gameObject()));
    road.Step(Frames(1.0));
    EXPECT_TRUE(YQGameManager::isItemGetted("neck_2"));
    EXPECT_EQ(day1->item->transform()->parent(), panel->giftRoot.Get()) << "the picture flies to the stage";
    road.Step(Frames(2.5));

    ASSERT_TRUE(road.Tap(panel->getMoreBtn->gameObject()));
    road.Step(Frames(5.0)); // the video plays and is granted
    EXPECT_TRUE(YQGameManager::isItemGetted("hair_3"));
    EXPECT_EQ(panel->days[1]->mState, ItemState::Got);

    const engine::ObjectHandle panelObject(panel->gameObject());
    ASSERT_TRUE(road.Tap(panel->thanksBtn->gameObject()));
    road.Step(Frames(2.6));
    EXPECT_TRUE(panelObject) << "still closing";
    road.Step(Frames(0.4));
    EXPECT_FALSE(panelObject) << "closed 2.7 s after Lose it";
    EXPECT_FALSE(World::instance()->popupActive);

    // Behind it the rate-us panel has grown in; its close button came after the host's countdown.
    FiveStarRateScript* rate = RatePanel();
    ASSERT_NE(rate, nullptr);
    EXPECT_TRUE(rate->gameObject()->activeInHierarchy());
    EXPECT_EQ(rate->transform()->localScale(), (Vector3{1, 1, 1}));
    ASSERT_TRUE(rate->closeBtn);
    EXPECT_EQ(rate->closeBtn->transform()->localScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(HostCalls(FiveStarRateScript::kRewardRecordAction) > 0, true);

    // A tap opens the store page; the player is away 6 s and comes back.
    Host().ClearCalls();
    ASSERT_TRUE(road.Tap(rate->gameObject()));
    road.Step(10);
    const CommonTemplate* row = CommonTemplate::OfChannel(Host().settings().channel);
    ASSERT_NE(row, nullptr);
    const auto& calls = Host().calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const engine::HostCall& c) {
        return c.action == 1 && c.param && c.param->find(row->THIS_APP_STORE_URL) != std::string::npos;
    })) << "the store link goes to the host";
    road.Focus(false);
    road.Pause(true);
    road.wallClock().Advance(engine::TimeSpan::FromSeconds(6));
    road.Step(Frames(6.0));
    road.Pause(false);
    road.Focus(true);
    road.Step(2);
    EXPECT_GT(FlyingHearts(), 0) << "30 hearts fly";
    EXPECT_EQ(engine::Prefs::Shared().GetInt(FiveStarRateScript::RATE_KEY, 0), 1);
    EXPECT_FALSE(rate->gameObject()->activeSelf());
    road.Step(Frames(2.0));
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));

    // ---- stage 2: the same day, an hour later: neither panel, the host is not asked ----
    road.Gap(3600);
    Start(road);
    if (HasFatalFailure()) return;
    road.Step(Frames(4.0));
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(HostCalls(FiveStarRateScript::kRewardRecordAction), 0);
    FiveStarRateScript* again = RatePanel();
    EXPECT_TRUE(again == nullptr || !again->gameObject()->activeInHierarchy());
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));

    // ---- stage 3: the next day offers day 3, 30 hearts ----
    road.Gap(24 * 3600);
    Start(road);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(road.WaitFor([] { return Panel() != nullptr; }, 300, "the next day's bonus"));
    road.Step(Frames(2.0));
    BonusItemScript* day3 = Panel()->days[2].Get();
    EXPECT_EQ(day3->mState, ItemState::PreGot);
    EXPECT_EQ(Panel()->days[0]->mState, ItemState::Got);
    EXPECT_EQ(Panel()->days[1]->mState, ItemState::Got);
    ASSERT_TRUE(road.Tap(day3->gameObject()));
    road.Step(Frames(1.0));
    EXPECT_EQ(shelltest::TrackedEvents("getHeart", "\"v1\":\"12\",\"v2\":\"30\""), 1) << "day 3 pays 30 hearts";
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
}

} // namespace
