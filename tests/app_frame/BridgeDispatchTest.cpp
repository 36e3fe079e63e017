/*
 * Feeds text messages to the bridge as the native side would send them and checks who gets each
 * one. A message has three fields parted by #$#: a tag, a value and an action number. Actions the
 * bridge knows change engine state or raise its events; others go to the fallback callback held
 * from the latest callback request. Messages are handed in directly, or queued by the desktop host
 * and passed on by Deliver or by a frame.
 */
#include <gtest/gtest.h>

#include "BridgeFixture.h"
#include "app_frame/RZApplication.h"
#include "app_frame/RZSound2D.h"
#include "engine/audio/AudioListener.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"

namespace {

class NoticeReceiver : public engine::Component {
public:
    static void DeclareMessages(engine::MessageTable<NoticeReceiver>& t) { t.On("OnNotice", &NoticeReceiver::OnNotice); }
    void OnNotice(const engine::MessageArg& arg) {
        // The pointer form of any_cast gives null for another type, so an argument that is not a
        // string is ignored instead of throwing.
        if (auto* s = std::any_cast<std::string>(&arg)) received.push_back(*s);
    }
    std::vector<std::string> received;
};

using Dispatch = BridgeFixture;

TEST_F(Dispatch, QuitConfirmAndMalformedMessages) {
    engine::Application::ClearQuitRequest();
    int fallbackCalls = 0;
    bridge.ShowMessageBoxYesNo("t", "m", 7, [&](int, const std::string&) { ++fallbackCalls; });
    // Drops the dialog request and anything the host queued for it, so that only the messages
    // given below can reach the callback.
    host->ClearCalls();
    engine::Host().TakeMessages();

    failOnErrorLogs = false;
    // In order: four fields, two fields, a tag that is no number, an action with a letter inside,
    // an action with a leading space, and no text at all. None may be read in part, such as 9x9 as
    // 9.
    for (const char* bad : {"1#$#a#$#b#$#999", "1#$#999", "x#$#v#$#999", "1#$#v#$#9x9", "1#$#v#$# 999", ""})
        bridge.Native_Callback(bad);
    EXPECT_EQ(fallbackCalls, 0) << "a malformed message reaches nobody";
    EXPECT_FALSE(engine::Application::isQuitRequested());

    bridge.Native_Callback("3#$##$#16");
    EXPECT_TRUE(engine::Application::isQuitRequested());
    EXPECT_EQ(fallbackCalls, 0) << "a handled action does not reach the fallback";
    engine::Application::ClearQuitRequest();
}

TEST_F(Dispatch, FallbackCallbackStaysUntilReplaced) {
    std::vector<std::pair<int, std::string>> got;
    bridge.ShowMessageBoxYesNo("Title", "Message", 7, [&](int tag, const std::string& v) { got.emplace_back(tag, v); });
    EXPECT_EQ(LastCall().entry, engine::HostCall::Entry::VoidCallback);
    EXPECT_EQ(LastCall().action, 3);
    EXPECT_EQ(LastCall().callbackTag, 7);
    EXPECT_EQ(LastCall().param, "Title|Message");

    bridge.Native_Callback("7#$#Y#$#3");
    // The tag passed on is the one in the message, not the 7 given with the request, and the
    // action need not be 3: the second message arrives as tag 9 with an empty value.
    bridge.Native_Callback("9#$##$#4000");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (std::pair<int, std::string>{7, "Y"}));
    EXPECT_EQ(got[1], (std::pair<int, std::string>{9, ""}));

    // The plain message box registers no callback: later answers reach nobody.
    bridge.ShowMessageBox("Hello", "World");
    EXPECT_EQ(LastCall().action, 7);
    EXPECT_EQ(LastCall().callbackTag, -1);
    EXPECT_EQ(LastCall().param, "Hello|World");
    bridge.Native_Callback("7#$#O#$#4000");
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(Dispatch, BackWithNotificationBroadcastsToActiveObjects) {
    auto* a = engine::GameObject::Create("A")->AddComponent<NoticeReceiver>();
    auto* inactive = engine::GameObject::Create("B");
    auto* b = inactive->AddComponent<NoticeReceiver>();
    inactive->SetActive(false);
    int fallbackCalls = 0;
    bridge.CallAction_Void_Callback(4000, 1, "", [&](int, const std::string&) { ++fallbackCalls; });

    // Action 56 splits its value at the first comma: OnNotice is the message name and the rest,
    // one,two, is its argument. Without a comma nothing is sent and no broadcast warning is
    // logged.
    bridge.Native_Callback("0#$#OnNotice,one,two#$#56");
    bridge.Native_Callback("0#$#NoCommaHere#$#56");
    ASSERT_EQ(a->received.size(), 1u);
    EXPECT_EQ(a->received[0], "one,two");
    EXPECT_TRUE(b->received.empty());
    EXPECT_EQ(fallbackCalls, 0);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "broadcast"), 0);

    // Only the inactive object takes this one: nobody receives it, and the drop is logged.
    bridge.Native_Callback("0#$#OnNobody,x#$#56");
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "no object receives the broadcast OnNobody; dropped"), 1);
    // With its last receiver inactive, OnNotice is dropped like a name nobody handles, although
    // the component still exists.
    a->gameObject()->SetActive(false);
    bridge.Native_Callback("0#$#OnNotice,late#$#56");
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "no object receives the broadcast OnNotice; dropped"), 1);
    EXPECT_EQ(a->received.size(), 1u);
}

TEST_F(Dispatch, VolumeFollowsAdsUnlessMasterMute) {
    int stops = 0;
    bridge.onInterstitialStop.Subscribe([&] { ++stops; });
    bridge.Native_Callback("0#$#crosspromote#$#119");
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    bridge.Native_Callback("0#$#crosspromote#$#120");
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_EQ(stops, 1);

    RZSound2D::SetMute(true);
    bridge.Native_Callback("0#$##$#94");
    // 0.5 is neither silence nor full volume, so it would show any write by action 95 during the
    // mute. Lifting the mute then puts the volume at 1, not back at 0.5.
    engine::AudioListener::SetVolume(0.5f);
    bridge.Native_Callback("0#$##$#95");
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.5f) << "the master mute keeps the volume as it is";
    RZSound2D::SetMute(false);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
}

TEST_F(Dispatch, AdClickNeedsANumber) {
    std::vector<int> clicks;
    bridge.onAdsClick.Subscribe([&](int n) { clicks.push_back(n); });
    failOnErrorLogs = false;
    bridge.Native_Callback("0#$#12#$#122");
    // 12x is dropped whole; a lenient parse would report a second click with 12.
    bridge.Native_Callback("0#$#12x#$#122");
    EXPECT_EQ(clicks, (std::vector<int>{12}));
}

TEST_F(Dispatch, RewardVideoFlowThroughTheDesktopHost) {
    std::vector<std::string> seen;
    bridge.OnGetFreeRewardVideoStart.Subscribe([&](const std::string& k, int t) { seen.push_back("start " + k + " " + std::to_string(t)); });
    bridge.OnGetFreeRewardVideoCallback.Subscribe([&](const std::string& k, int t) { seen.push_back("grant " + k + " " + std::to_string(t)); });
    // Reads the lock state inside the close event, so the unlock has to be recorded before that
    // event is raised.
    bridge.OnGetFreeRewardVideoClose.Subscribe([&](const std::string& k, int t) {
        seen.push_back("close " + k + " " + std::to_string(t) + (bridge.IsGetFreeUnlocked(k) ? " unlocked" : " locked"));
    });

    EXPECT_TRUE(bridge.IsGetFreeRewardVideoReady(false, "hat_3"));
    EXPECT_EQ(LastCall().action, 52);
    EXPECT_EQ(LastCall().param, "hat_3");
    host->ClearCalls();
    EXPECT_FALSE(bridge.IsGetFreeRewardVideoReady(true, "hat_3"));
    EXPECT_TRUE(host->calls().empty()) << "removed ads answer no without asking";

    // Plants an old unlock to show that starting a video removes it; left in place, it would make
    // an unearned video look earned.
    bridge.SetGetFreeUnlocked("hat_3", true);
    bridge.PlayGetFreeRewardVideo("hat_3", true);
    EXPECT_FALSE(bridge.IsGetFreeUnlocked("hat_3")) << "an earlier grant is cleared";
    EXPECT_EQ(LastCall().action, 51);
    EXPECT_EQ(LastCall().param, "hat_3");
    // At most 120 frames of 1/60 second, two seconds in all, so a video that never ends cannot
    // hang the test. Delivering after each update also passes on the messages of the frame in
    // which playback stops.
    for (int i = 0; i < 120 && host->isPlayingVideo(); ++i) {
        host->Update(1.0 / 60);
        Deliver();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"start hat_3 1", "grant hat_3 1", "close hat_3 1 unlocked"}));
    EXPECT_EQ(bridge.GetLastRewardVideoLockKey(), "hat_3");
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);

    // Closed early: no grant, and a close with tag 1 alone grants nothing.
    seen.clear();
    host->settings().rewardVideoEarned = false;
    bridge.PlayGetFreeRewardVideo("bed_1", true);
    for (int i = 0; i < 120 && host->isPlayingVideo(); ++i) {
        host->Update(1.0 / 60);
        Deliver();
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "close bed_1 0 locked");
    bridge.Native_Callback("1#$##$#55");
    EXPECT_FALSE(bridge.IsGetFreeUnlocked("bed_1"));
    bridge.ClearGetFreeUnlocked();
    EXPECT_FALSE(bridge.IsGetFreeUnlocked("hat_3"));
}

TEST_F(Dispatch, MoreGamesReachTheApplicationObject) {
    auto* app = engine::GameObject::Create("App")->AddComponent<RZApplication>();
    EXPECT_EQ(app->gameObject()->name(), "_QVLibraryRuna_");
    EXPECT_EQ(RZApplication::AppInstance(), app);
    EXPECT_NE(app->gameObject()->GetComponent<RZSound2D>(), nullptr);
    std::vector<RZApplication::MoreGameEvent> events;
    app->onMoreGameEventCallback.Subscribe([&](RZApplication::MoreGameEvent e) { events.push_back(e); });
    for (const char* m : {"0#$##$#68", "0#$##$#69", "0#$##$#70"}) bridge.Native_Callback(m);
    EXPECT_EQ(events, (std::vector<RZApplication::MoreGameEvent>{RZApplication::MoreGameEvent::Show, RZApplication::MoreGameEvent::Close, RZApplication::MoreGameEvent::Selected}));

    // A second application object is refused and goes.
    failOnErrorLogs = false;
    auto* second = engine::GameObject::Create("App2");
    second->AddComponent<RZApplication>();
    EXPECT_EQ(RZApplication::AppInstance(), app);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "There can be only one instance for RZApplication"), 1);

    // Host messages reach the bridge through the application object's frame.
    int background = 0;
    app->onApplicationDidEnterBackground.Subscribe([&] { ++background; });
    engine::Host().NotifyBackground(true);
    Step();
    EXPECT_EQ(background, 1);
}

TEST_F(Dispatch, ClickDebounceAndFirstRun) {
    EXPECT_TRUE(ZAZidadi::CanClick("debounce_a", 3));
    Advance(1.0);
    EXPECT_FALSE(ZAZidadi::CanClick("debounce_a", 3));
    EXPECT_TRUE(ZAZidadi::CanClick("debounce_b", 3)) << "keys are independent";
    // Now 3.5 seconds have passed since the accepted click but only 2.5 since the refused one, so
    // a refused click does not restart the wait.
    Advance(2.5);
    EXPECT_TRUE(ZAZidadi::CanClick("debounce_a", 3));
    EXPECT_FALSE(ZAZidadi::CanClick("debounce_a", 3));

    // First run after installation, then the second run.
    bridge.Start("com.example.pethouse");
    EXPECT_TRUE(bridge.IsStarted());
    EXPECT_TRUE(bridge.IsFirstRunAfterInstall());
    // A second bridge object plays the next start of the program: the first run must be remembered
    // outside the bridge that saw it.
    ZAZidadi_Android secondRun;
    secondRun.Start("com.example.pethouse");
    EXPECT_FALSE(secondRun.IsFirstRunAfterInstall());
}

} // namespace
