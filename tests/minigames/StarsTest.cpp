// The star popup from its shipped template over the real HUD and the host stand-in's reward videos: when
// the hearts, the miss marks and the buttons appear for one and three stars, the claim and the granted
// video paying once (four times over for the video) before the room loads, a refused video bringing both
// buttons back, a video closed before the buttons were due, and group B's values.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../economy/HudFixture.h"
#include "app_frame/ZAZidadi.h"
#include "engine/host/DesktopHost.h"
#include "engine/prefs/Prefs.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "engine/ui/Text.h"
#include "minigames/Stars.h"
#include "shell/AbTest.h"
#include "shell/BQUtils.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"
#include "shell/UpdateGetfreeRewardStatu.h"

namespace {

using engine::GameObject;

class StarsTest : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        if (HasFatalFailure()) return;
        hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        ZAZidadi::Instance().ClearGetFreeUnlocked();
        engine::DesktopHostSettings settings;
        settings.rewardVideoSeconds = 1.0;
        auto stand = std::make_unique<engine::DesktopHost>(settings);
        host = stand.get();
        engine::SetHost(std::move(stand));
        engine::Prefs::Shared().SetInt("GameHeartNumber", 100);
        engine::Prefs::Shared().SetString("ChoosedNpcName", "pet002");
        UpdateGetfreeRewardStatu::s_isGetfreeRewardReady = true;
        LoadingScene::Register();
        LoadingScene::sNextScene.clear();
        LoadingScene::IsLoading = false;
        Step();
    }
    void TearDown() override {
        ZAZidadi::Instance().ClearGetFreeUnlocked();
        UpdateGetfreeRewardStatu::s_isGetfreeRewardReady = false;
        AbTest::curGroup = AbTest::ABTestGroup::None;
        HudFixture::TearDown();
    }

    Stars* Open(int value) {
        Stars* stars = Stars::Create(false);
        if (stars == nullptr) return nullptr;
        stars->Show();
        stars->ShowStar(value);
        return stars;
    }
    // Steps until the popup finished showing; the times below count from there.
    void UntilShown(Stars* stars) {
        for (int i = 0; i < 120 && stars->state() != PopupWindowBase::WindowState::ShowComplete; ++i) Step();
        ASSERT_EQ(stars->state(), PopupWindowBase::WindowState::ShowComplete);
    }
    // Steps `seconds`, noting when each watched object first shows (seconds from now).
    std::map<std::string, double> Watch(Stars* stars, double seconds) {
        std::map<std::string, double> first;
        std::vector<std::pair<std::string, engine::ObjectHandle>> watched = {{"ad", stars->ad}, {"cliam", stars->cliam}};
        for (std::size_t i = 0; i < 3; ++i) {
            watched.emplace_back("heart" + std::to_string(i), stars->heartList[i]->gameObject()->handle());
            watched.emplace_back("miss" + std::to_string(i), stars->heartMissList[i]);
        }
        const int frames = int(seconds * 60 + 0.5);
        for (int f = 1; f <= frames; ++f) {
            Step();
            for (const auto& [name, go] : watched)
                if (go.Get() && go->activeSelf() && !first.count(name)) first[name] = f / 60.0;
        }
        return first;
    }
    static void Tap(const engine::ObjectHandle& go) {
        ASSERT_NE(go.Get(), nullptr);
        go->GetComponent<Custom::EventTriggerListener>()->OnPointerClick(nullptr);
    }
    static bool Shown(const engine::ObjectHandle& go) { return go.Get() && go->activeSelf(); }
    // The bridge reporting a closed video (the host's messages reach it through the application object,
    // which this fixture leaves out).
    static void VideoClosed(const std::string& key, bool granted) {
        ZAZidadi::Instance().SetGetFreeUnlocked(key, granted);
        ZAZidadi::Instance().OnGetFreeRewardVideoClose.Raise(key, granted ? 1 : 0);
    }
    int Played(const std::string& key) const {
        int n = 0;
        for (const auto& c : host->calls()) n += c.action == 51 && c.param.value_or("").find(key) != std::string::npos;
        return n;
    }
    // Lets the hearts land and the visit end.
    void Finish() {
        for (int i = 0; i < 600 && LoadingScene::sNextScene.empty(); ++i) Step();
    }

    engine::DesktopHost* host = nullptr;
    CommonUI* hud = nullptr;
};

TEST_F(StarsTest, HeartsMissMarksAndButtonsAppearOnTime) {
    struct Case {
        int stars;
        std::map<std::string, double> at;
    };
    const std::vector<Case> cases = {
        {1, {{"heart0", 0.5}, {"miss1", 1.2}, {"miss2", 1.2}, {"ad", 1.5}, {"cliam", 1.5}}},
        {3, {{"heart0", 0.5}, {"heart1", 0.7}, {"heart2", 0.9}, {"ad", 1.9}, {"cliam", 1.9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        Stars* stars = Open(c.stars);
        ASSERT_NE(stars, nullptr);
        EXPECT_EQ(stars->num2->text, std::to_string(c.stars));
        EXPECT_EQ(stars->num1->text, std::to_string(c.stars * 4));
        UntilShown(stars);
        const auto first = Watch(stars, 2.5);
        ASSERT_EQ(first.size(), c.at.size());
        for (const auto& [name, t] : c.at) {
            ASSERT_TRUE(first.count(name)) << name;
            EXPECT_NEAR(first.at(name), t, 0.02) << name;
        }
        // A lit heart entered once and idles on a loop.
        engine::AnimationState* state = stars->heartList[0]->state();
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->CurrentAnimationName(0), "aniIdle");
        GameObject::DestroyImmediate(stars->gameObject());
    }
}

TEST_F(StarsTest, ClaimPaysTheValueOnceAndReturnsToTheRoom) {
    Stars* stars = Open(3);
    ASSERT_NE(stars, nullptr);
    UntilShown(stars);
    Watch(stars, 2);
    Tap(stars->cliam);
    EXPECT_FALSE(Shown(stars->cliam));
    EXPECT_FALSE(Shown(stars->ad));
    EXPECT_EQ(StoredHearts(), 103);
    EXPECT_EQ(Events("getHeart", R"("v1":"1","v2":"3")"), 1);
    EXPECT_TRUE(LoadingScene::sNextScene.empty()) << "the room loads once the hearts have landed";
    Finish();
    EXPECT_EQ(LoadingScene::sNextScene, "Main");
}

TEST_F(StarsTest, AGrantedVideoPaysFourTimesAndARefusedOneBringsBothButtonsBack) {
    failOnErrorLogs = false; // every close is logged as an error line
    Stars* stars = Open(2);
    ASSERT_NE(stars, nullptr);
    UntilShown(stars);
    Watch(stars, 2);
    Tap(stars->ad);
    EXPECT_EQ(Played(Stars::adsKey), 1);
    EXPECT_EQ(BQUtils::GetBQGetFreeAdsSource(), 5);
    stars->ad->SetActive(false);
    stars->cliam->SetActive(false);
    VideoClosed(Stars::adsKey, false);
    EXPECT_TRUE(Shown(stars->ad));
    EXPECT_TRUE(Shown(stars->cliam));
    EXPECT_EQ(StoredHearts(), 100);
    // Another key's grant pays nothing either.
    VideoClosed("RandomChangeDress", true);
    EXPECT_EQ(StoredHearts(), 100);

    Tap(stars->ad);
    VideoClosed(Stars::adsKey, true);
    EXPECT_FALSE(Shown(stars->ad));
    EXPECT_FALSE(Shown(stars->cliam));
    EXPECT_EQ(StoredHearts(), 108);
    EXPECT_EQ(Events("getHeart", R"("v1":"1","v2":"8")"), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "OnNotifyGetFree=StarAds,1"), 1);
    Finish();
    EXPECT_EQ(LoadingScene::sNextScene, "Main");
}

TEST_F(StarsTest, AVideoClosedBeforeTheButtonsWereDueKeepsTheClaimHidden) {
    failOnErrorLogs = false;
    Stars* stars = Open(1);
    ASSERT_NE(stars, nullptr);
    UntilShown(stars);
    Watch(stars, 0.6);
    VideoClosed(Stars::adsKey, true);
    const auto first = Watch(stars, 1.5);
    EXPECT_FALSE(first.count("cliam"));
    EXPECT_EQ(StoredHearts(), 104);
}

TEST_F(StarsTest, GroupBLightsTheTenthsAndPaysTheWholeValue) {
    AbTest::curGroup = AbTest::ABTestGroup::BGroup;
    Stars* stars = Open(20);
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->num1->text, "80");
    UntilShown(stars);
    const auto first = Watch(stars, 2);
    EXPECT_TRUE(first.count("heart0") && first.count("heart1"));
    EXPECT_FALSE(first.count("heart2"));
    EXPECT_TRUE(first.count("miss2"));
    Tap(stars->cliam);
    EXPECT_EQ(StoredHearts(), 120);
}

} // namespace
