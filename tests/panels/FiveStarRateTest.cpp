// The rate-us panel against the host stand-in: whether it shows (the reward flag, the host's record),
// its opening and close button, the store visit at a tap, and the reward for coming back more than 5 s
// after the last tap, once, also on a later visit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelFixture.h"
#include "app_frame/RZApplication.h"
#include "engine/core/DateTime.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "panels/FiveStarRateScript.h"

namespace {

using engine::GameObject;

// The panel can destroy itself during a step, so the fixture keeps an object handle and Alive()
// asks that. A panel pointer from Make() is good only while the panel is still there. Each run of
// the panel's reward callback adds one to `rewards`, which shows a double payment as 2.
class FiveStarRateTest : public paneltest::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        // A fixed local time makes the stored tap text predictable: a tap at offset 0 must store
        // "2024-03-07 09:30:00".
        now = *engine::DateTime::FromParts(2024, 3, 7, 9, 30, 0, 0, engine::DateTimeKind::Local);
        wallClock().SetLocalNow(now);
        // Calls made while the base fixture starts up are dropped, so Count() sees only what the
        // test causes.
        host->ClearCalls();
    }
    void TearDown() override {
        // Reachability is shared by the whole process. Restoring it here keeps the no-network test
        // from cutting off the tests after it, even when an assertion ends it early.
        engine::Device::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        PanelFixture::TearDown();
    }
    // The object stays inactive until the close button, address and callback are set, so the panel
    // comes alive with all of them in place.
    FiveStarRateScript* Make() {
        GameObject* go = GameObject::Create("5StarRate", popupUI);
        go->SetActive(false);
        go->AddComponent<engine::RawImage>();
        auto* panel = go->AddComponent<FiveStarRateScript>();
        GameObject* close = GameObject::Create("closeBtn", go);
        panel->closeBtn = close->AddComponent<engine::RawImage>();
        panel->url = "market://details?id=pet.house";
        panel->OnFinishRate = [this] { ++rewards; };
        go->SetActive(true);
        handle = go->handle();
        return panel;
    }
    int Count(int action) const {
        int n = 0;
        for (const auto& call : host->calls()) n += call.action == action;
        return n;
    }
    void Tap(engine::GameObject* go) { go->GetComponent<Quova::MODULE::EventTriggerListener>()->OnPointerClick(nullptr); }
    // The offset counts from `now`, not from the previous call: At(3) followed by At(8) leaves the
    // clock 8 s after the start, not 11.
    void At(double seconds) { wallClock().SetLocalNow(now.AddSeconds(seconds)); }
    void Foreground() { RZApplication::AppInstance()->onApplicationWillEnterForeground.Raise(); }
    bool Alive() const { return handle.Get() != nullptr; }

    engine::DateTime now;
    engine::ObjectHandle handle;
    int rewards = 0;
};

TEST_F(FiveStarRateTest, ARewardedPlayerNeverSeesThePanelAndTheHostIsNotAsked) {
    engine::Prefs::Shared().SetInt("Is_Reviewed_Store", 1);
    Make();
    Step(2);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Count(148), 0);
}

TEST_F(FiveStarRateTest, TheHostsRecordDecidesAndABadRecordKeepsThePanelHidden) {
    failOnErrorLogs = false;
    // In order: a valid record that refuses, an empty text, JSON cut off in the middle, and valid
    // JSON that is an array instead of an object.
    for (const char* answer : {R"({"ifButtShow":false,"buttCloseCountdown":3})", "", "{\"ifButtShow\":tru", "[true]"}) {
        host->settings().praiseRewardParams = answer;
        Make();
        Step(2);
        EXPECT_FALSE(Alive()) << answer;
    }
    // One request for each of the four panels, so an earlier answer is not reused for a later
    // panel.
    EXPECT_EQ(Count(148), 4);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0) << "a bad record is a warning, not an error";
}

TEST_F(FiveStarRateTest, ItGrowsInAndShowsItsCloseButtonAfterTheHostsCountdown) {
    for (int countdown : {3, 0}) {
        host->settings().praiseRewardParams = "{\"ifButtShow\":true,\"buttCloseCountdown\":" + std::to_string(countdown) + "}";
        FiveStarRateScript* panel = Make();
        Step();
        EXPECT_EQ(panel->transform()->localScale().x, 0);
        Advance(0.32);
        EXPECT_NEAR(panel->transform()->localScale().x, 1, 1e-4);
        // For a countdown of 3 this is about 3.22 s after the first frame, with the button still
        // at scale 0. The next 0.7 s covers both the rest of the wait and the button's own growth.
        Advance(countdown - 0.1);
        EXPECT_EQ(panel->closeBtn->transform()->localScale().x, 0) << countdown;
        Advance(0.7);
        EXPECT_NEAR(panel->closeBtn->transform()->localScale().x, 1, 1e-4) << countdown;
        Tap(panel->closeBtn->gameObject());
        Advance(0.35);
        EXPECT_FALSE(Alive()) << countdown;
    }
    // Closing the panel by its button must not count as a rating.
    EXPECT_EQ(rewards, 0);
}

TEST_F(FiveStarRateTest, AReturnMoreThanFiveSecondsAfterTheLastTapPaysOnce) {
    FiveStarRateScript* panel = Make();
    Advance(0.4);
    Tap(panel->gameObject());
    // This has to be an assertion that stops the test, because back() on an empty call list is
    // undefined.
    ASSERT_EQ(Count(1), 1);
    EXPECT_EQ(host->calls().back().param, "market://details?id=pet.house");
    EXPECT_EQ(engine::Prefs::Shared().GetString("FiveStartRewardTime"), "2024-03-07 09:30:00");
    At(3);
    Foreground();
    EXPECT_EQ(rewards, 0) << "back within 5 s";
    // A second tap counts from itself.
    Tap(panel->gameObject());
    EXPECT_EQ(engine::Prefs::Shared().GetString("FiveStartRewardTime"), "2024-03-07 09:30:03");
    // The second tap was at 3 s, so 8 s is exactly 5 s later and still unpaid, while 9 s makes it
    // 6 s and pays.
    At(8);
    Foreground();
    EXPECT_EQ(rewards, 0) << "5 s after the second tap is not more than 5 s";
    At(9);
    Foreground();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(engine::Prefs::Shared().GetInt("Is_Reviewed_Store"), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "===> Reward 5 star rate"), 1);
    // The earlier request and store visits are cleared, so the zero counts below speak only of the
    // time after the reward.
    host->ClearCalls();
    At(60);
    Foreground();
    Tap(panel->gameObject());
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(Count(148), 0) << "a rewarded player is not asked again";
    EXPECT_EQ(Count(1), 0);
}

TEST_F(FiveStarRateTest, WithoutNetworkATapOnlyShowsTheHostsMessage) {
    FiveStarRateScript* panel = Make();
    Advance(0.4);
    engine::Device::SetReachability(engine::NetworkReachability::NotReachable);
    Tap(panel->gameObject());
    ASSERT_EQ(Count(7), 1);
    EXPECT_NE(host->calls().back().param.value_or("").find("Please check your network connection"), std::string::npos);
    EXPECT_EQ(Count(1), 0);
    // With no time stored, a later return to the game has no tap to pay for.
    EXPECT_FALSE(engine::Prefs::Shared().HasKey("FiveStartRewardTime"));
}

TEST_F(FiveStarRateTest, AnUnreadableStoredTimeGivesNoReward) {
    FiveStarRateScript* panel = Make();
    Advance(0.4);
    (void)panel;
    // The text is put straight into the preferences without a tap, in a different layout from the
    // "2024-03-07 09:30:00" form that a tap stores.
    engine::Prefs::Shared().SetString("FiveStartRewardTime", "3/7/2024 9:30:00 AM");
    At(60);
    Foreground();
    EXPECT_EQ(rewards, 0);
    EXPECT_NE(engine::Prefs::Shared().GetInt("Is_Reviewed_Store"), 1);
}

TEST_F(FiveStarRateTest, ALaterVisitPaysForAnEarlierTap) {
    FiveStarRateScript* panel = Make();
    Advance(0.4);
    Tap(panel->gameObject());
    // Only the panel goes. The time of its tap stays in the preferences, which is what the second
    // half of the test relies on.
    GameObject::Destroy(panel->gameObject()); // the room is left before the player comes back
    Step();
    At(2);
    Foreground();
    EXPECT_EQ(rewards, 0) << "no panel, no reward";
    // A destroyed panel must have left the signal, or the next raise would call into an object
    // that is gone.
    EXPECT_EQ(RZApplication::AppInstance()->onApplicationWillEnterForeground.Count(), 0u);

    // The new panel is never tapped. Its reward can only come from the first panel's stored time,
    // now 30 s old.
    At(30);
    Make();
    Advance(0.4);
    EXPECT_EQ(RZApplication::AppInstance()->onApplicationWillEnterForeground.Count(), 1u);
    Foreground();
    EXPECT_EQ(rewards, 1);
}

} // namespace
