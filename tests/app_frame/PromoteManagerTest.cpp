/*
 * Follows the manager's work loop through its jobs: fetching the entry icons, keeping
 * interstitials ahead, sending queued reports and counting sessions. Answers are scripted first,
 * then the manager is started and moved along in cycles of ten seconds, and the tests count the
 * requests that reached the server. Scripted answers are used up in order before the standing
 * route applies. Reports wait in a static queue whose copy in the preferences lets them survive a
 * restart, so several tests compare the two.
 */
#include <gtest/gtest.h>

#include "PromoteFixture.h"
#include "app_frame/PromoteRequests.h"
#include "app_frame/ZAZidadi.h"
#include "engine/platform/Files.h"
#include "engine/scene/GameObject.h"

namespace {

using testsupport::ScriptedAnswer;

class PromoteManagerTest : public PromoteFixture {
protected:
    // One work-loop cycle: its 10 s wait, with every request answered.
    void Cycle(int n = 1) {
        // Run brings the loop to the end of its wait, so it sends its requests; Pump then gives
        // the answers frames to be handled in. Without the second step the counts would depend on
        // the speed of the network.
        for (int i = 0; i < n; ++i) {
            Run(10.0);
            Pump(30);
        }
    }
    // The number ends up in the report as "promoteAppId":"app<i>", which lets tests see which
    // reports are queued, stored or sent and in what order.
    void Report(int i) {
        Manager()->ReportAd("app" + std::to_string(i), "show", "", "inner", "inter", "inner", "", "", "", "");
    }
    // Reports are joined in queue order with "+++" after each one; an empty queue is stored as an
    // empty text.
    std::string StoredQueue() { return engine::Prefs::Shared().GetString(PromoteManager::MORE_GAME_REPORT_EVENT); }
};

TEST_F(PromoteManagerTest, AStartWithoutNetworkFetchesTheIconsOnTheNextCycleAfterItReturns) {
    failOnErrorLogs = false;
    server().Route("POST", kEntryPath, Json(EntryAnswer(3)));
    // Set before the manager exists, because its first attempts are over by the end of the first
    // frame.
    engine::Device::SetReachability(engine::NetworkReachability::NotReachable);
    Manager();
    Step();
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Internet not reachable!"), 2) << "entry and interstitial";
    // The network is checked before sending, so the failed attempts leave no trace on the server.
    EXPECT_EQ(server().Count(), 0u);
    EXPECT_FALSE(Manager()->isMoreGameEnabled());
    engine::Device::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    Cycle();
    EXPECT_EQ(Posts(kEntryPath).size(), 1u);
    EXPECT_TRUE(Manager()->isMoreGameEnabled());
    EXPECT_EQ(Manager()->mMoreGameEntryDataList->size(), 3u);
}

TEST_F(PromoteManagerTest, AnActOfZeroDisablesTheEntryForTheRun) {
    server().Route("POST", kEntryPath, Json(R"({"act":0,"msg":"off"})"));
    // Starts without a value, so a callback that never ran is not mistaken for one that reported
    // false.
    std::optional<bool> told;
    // Set before any frame is pumped, so the answer cannot arrive ahead of the callback.
    Manager()->OnMoreGameEntryDataFinished = [&told](bool ok) { told = ok; };
    Pump();
    // Three more cycles give the loop time to ask again; the count of 1 below shows that act 0
    // ends the asking.
    Cycle(3);
    EXPECT_TRUE(Manager()->isMoreGameEntryDataFetchFinished);
    EXPECT_FALSE(Manager()->isMoreGameEnabled());
    EXPECT_EQ(told, false);
    EXPECT_EQ(Posts(kEntryPath).size(), 1u) << "no further entry request";
    EXPECT_EQ(CountLogs(engine::LogType::Log, "PROMOTE: Server disable moregame"), 1);
}

TEST_F(PromoteManagerTest, AnAnswerWithoutActReadsAsActZero) {
    // The data is present but only the missing act counts: it reads as 0, so the entry is finished
    // and disabled and no later cycle asks again.
    server().Route("POST", kEntryPath, Json(R"({"msg":"no act","data":{"appInfo":[]}})"));
    Manager();
    Pump();
    Cycle(2);
    EXPECT_TRUE(Manager()->isMoreGameEntryDataFetchFinished);
    EXPECT_FALSE(Manager()->isMoreGameEnabled());
    EXPECT_EQ(Posts(kEntryPath).size(), 1u);
}

TEST_F(PromoteManagerTest, OtherActsAndFailuresAskAgainEveryCycle) {
    failOnErrorLogs = false;
    server().Route("POST", kEntryPath, Json(EntryAnswer(1)));
    // The request at the start gets act 7, the one in the first cycle gets status 500, and the one
    // in the second cycle falls through to the route with one icon. That makes three requests,
    // after which two more cycles add none.
    server().Script("POST", kEntryPath, {Json(R"({"act":7})"), ScriptedAnswer::Status(500)});
    Manager();
    Pump();
    Cycle(2);
    EXPECT_EQ(Posts(kEntryPath).size(), 3u);
    EXPECT_TRUE(Manager()->isMoreGameEnabled());
    Cycle(2);
    EXPECT_EQ(Posts(kEntryPath).size(), 3u);
}

TEST_F(PromoteManagerTest, AnEmptyIconListFinishesWithoutEnablingTheEntry) {
    server().Route("POST", kEntryPath, Json(R"({"act":1,"msg":"ok","data":{"appInfo":[]}})"));
    Manager();
    Pump();
    EXPECT_TRUE(Manager()->isMoreGameEntryDataFetchFinished);
    EXPECT_FALSE(Manager()->isMoreGameEnabled());
    // With no icon to choose from, the result is a blank model of radius 0, unlike the radius 30
    // that GetEntryTexAction gives for the same empty list.
    const DisplayModel icon = Manager()->GetRandomIcon(true);
    EXPECT_EQ(icon.link, "");
    EXPECT_EQ(icon.roundAngle, 0);
    EXPECT_EQ(icon.markType, "");
    // The empty list's own model: texts empty, radius 30.
    EXPECT_EQ(Manager()->GetEntryTexAction()->roundAngle, 30);
}

TEST_F(PromoteManagerTest, TheQueueHoldsTwoThousandReportsTheOldestGoingFirst) {
    Manager();
    // No frame passes while the reports are added, so the loop cannot send any and the queue fills
    // to exactly its limit.
    for (int i = 0; i < PromoteManager::SaveMaxNum; ++i) Report(i);
    ASSERT_EQ(PromoteManager::mReportLog.size(), 2000u);
    // The report beyond the limit pushes out app0, so the queue now runs from app1 to app2000 and
    // its size stays 2000.
    Report(2000);
    EXPECT_EQ(PromoteManager::mReportLog.size(), 2000u);
    EXPECT_NE(PromoteManager::mReportLog.front().find(R"("promoteAppId":"app1")"), std::string::npos);
    EXPECT_NE(PromoteManager::mReportLog.back().find(R"("promoteAppId":"app2000")"), std::string::npos);
    EXPECT_TRUE(PromoteManager::mNeedToSave);
}

TEST_F(PromoteManagerTest, FiveReportsGoPerCycleAndTheStoredQueueFollows) {
    Manager();
    // Three is below the five allowed per cycle, so one cycle empties both the queue and its
    // stored copy.
    for (int i = 0; i < 3; ++i) Report(i);
    Cycle();
    EXPECT_EQ(Posts(kReportPath).size(), 3u);
    EXPECT_EQ(StoredQueue(), "");
    EXPECT_TRUE(PromoteManager::mReportLog.empty());

    // Starts the counts again at zero, so the three reports sent above are not included.
    server().ClearRequests();
    for (int i = 0; i < 12; ++i) Report(i);
    Cycle();
    // app0 to app4 are sent, leaving the seven from app5 to app11. The stored text is already
    // rewritten to match, so a restart at this point would not send the first five again.
    EXPECT_EQ(Posts(kReportPath).size(), 5u);
    EXPECT_EQ(PromoteManager::mReportLog.size(), 7u);
    EXPECT_NE(StoredQueue().find(R"("promoteAppId":"app5")"), std::string::npos);
    EXPECT_EQ(StoredQueue().find(R"("promoteAppId":"app4")"), std::string::npos);
    // The remaining seven go as five and then two, which makes twelve requests in all.
    Cycle(2);
    const auto posts = Posts(kReportPath);
    ASSERT_EQ(posts.size(), 12u);
    // The name is searched with its quotes, because app1 alone would also be found in app10 and
    // app11.
    for (int i = 0; i < 12; ++i)
        EXPECT_NE(posts[i].body.find("\"app" + std::to_string(i) + "\""), std::string::npos) << "oldest first";
    EXPECT_EQ(StoredQueue(), "");

    // A report that fails is not sent again; without network the changed queue is only stored.
    failOnErrorLogs = false;
    server().ClearRequests();
    server().Script("POST", kReportPath, {ScriptedAnswer::Status(500)});
    Report(100);
    // The second cycle is there to reveal a repeat: the report left the queue when it was sent, so
    // the failed answer does not bring it back.
    Cycle(2);
    EXPECT_EQ(Posts(kReportPath).size(), 1u);
    engine::Device::SetReachability(engine::NetworkReachability::NotReachable);
    Report(101);
    Cycle();
    EXPECT_NE(StoredQueue().find("app101"), std::string::npos);
    // Storing the queue clears the flag, although app101 itself is still waiting to be sent.
    EXPECT_FALSE(PromoteManager::mNeedToSave);
}

TEST_F(PromoteManagerTest, TheStoredQueueReloadsInOrderOnTheFirstFrame) {
    // Written as a previous run leaves it, with the separator after the last report too. Splitting
    // must not turn that ending into a third, empty report.
    engine::Prefs::Shared().SetString(PromoteManager::MORE_GAME_REPORT_EVENT, R"({"n":1}+++{"n":2}+++)");
    Manager();
    EXPECT_TRUE(PromoteManager::mReportLog.empty()) << "not before the first frame";
    Step();
    EXPECT_EQ(PromoteManager::mReportLog, (std::deque<std::string>{R"({"n":1})", R"({"n":2})"}));
    Cycle();
    const auto posts = Posts(kReportPath);
    ASSERT_EQ(posts.size(), 2u);
    // The bodies are the stored texts unchanged: a report is finished when it is queued and is not
    // rebuilt when it is sent.
    EXPECT_EQ(posts[0].body, R"({"n":1})");
    EXPECT_EQ(posts[1].body, R"({"n":2})");
}

TEST_F(PromoteManagerTest, TwoInterstitialsAreKeptAhead) {
    server().Route("POST", kInterstitialPath, Json(PicInterstitial()));
    Manager();
    Pump();
    // Four cycles would allow more requests than two, so the count shows that the manager stops
    // once two are waiting.
    Cycle(4);
    EXPECT_EQ(Posts(kInterstitialPath).size(), 2u);
    EXPECT_EQ(Manager()->mInterstitialData.size(), 2u);
    // The first call takes one interstitial from the queue and makes it the current one, so 2
    // becomes 1. The second call finds a current one and takes nothing more.
    EXPECT_TRUE(Manager()->isInterstitialReady());
    EXPECT_TRUE(Manager()->isInterstitialReady()) << "the current one stays until the screen consumes it";
    EXPECT_EQ(Manager()->mInterstitialData.size(), 1u);
    const auto model = Manager()->GetInterstitialDisplayModel();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->gameName, "Picture Game");
    EXPECT_EQ(model->pictureId, server().Url("/inter/pic.png"));
    EXPECT_EQ(model->pictureName, model->pictureId);
    EXPECT_EQ(model->videoUrl, "");
    EXPECT_FLOAT_EQ(model->videoSkipDelay, 3.0f);
    EXPECT_FALSE(Manager()->isIntertitialVideo());

    // Any value set clears the current interstitial, even the current one itself.
    Manager()->SetCurrentInterstitial(Manager()->currentInterstitial());
    // One is left in the queue after the current one was cleared, so a single further request, the
    // third, fills it up again.
    Cycle();
    EXPECT_EQ(Posts(kInterstitialPath).size(), 3u) << "one of two was consumed";
}

TEST_F(PromoteManagerTest, AnUncachedVideoIsRecycledAndDroppedAfterItsFifthTry) {
    failOnErrorLogs = false;
    server().Route("GET", "/inter/film.mp4", ScriptedAnswer::Status(404));
    // Scripted once: later requests get the default empty answer, so this video stays the only
    // interstitial in the queue.
    server().Script("POST", kInterstitialPath, {Json(VidInterstitial())});
    Manager();
    Pump();
    ASSERT_EQ(Manager()->mInterstitialData.size(), 1u);
    // Held by the test because its counters are still read after the queue has let it go.
    auto video = Manager()->mInterstitialData.front();
    // The first download starts when the answer arrives and already counts as one try.
    EXPECT_EQ(video->triedCount, 1);
    // Each call finds the film missing, puts the interstitial back and starts another download, so
    // the count goes 1, 2, 3, 4. The frames in between let that download fail before the next
    // call.
    for (int test = 0; test < 3; ++test) {
        EXPECT_FALSE(Manager()->isInterstitialReady());
        Pump(5);
    }
    EXPECT_EQ(video->triedCount, 4);
    EXPECT_FALSE(video->willDrop);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "INTERSTITIAL: recycle not cached data"), 3);
    // One failure from the arrival and three from the recycling make four.
    EXPECT_EQ(CountLogs(engine::LogType::Error, "PROMOTE: failed to fetch video: " + server().Url("/inter/film.mp4")), 4);
    // The fourth call raises the count to 5, which marks the interstitial as dropped in place of
    // recycling it; the queue ends up empty and nothing becomes current.
    EXPECT_FALSE(Manager()->isInterstitialReady());
    EXPECT_EQ(video->triedCount, 5);
    EXPECT_TRUE(video->willDrop);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "INTERSTITIAL: video cache failed, tried 3 times"), 1);
    EXPECT_TRUE(Manager()->mInterstitialData.empty());
    EXPECT_EQ(Manager()->currentInterstitial(), nullptr);
}

TEST_F(PromoteManagerTest, ACachedVideoMakesItsInterstitialReady) {
    // Far more than the ten bytes a download must exceed to be kept.
    const std::string film(4096, 'f');
    server().Route("GET", "/inter/film.mp4", ScriptedAnswer::Status(200, film));
    server().Script("POST", kInterstitialPath, {Json(VidInterstitial())});
    Manager();
    // Forty frames in all cover the chain of interstitial answer, film download and stored file,
    // which readiness depends on.
    Pump();
    Pump();
    EXPECT_TRUE(Manager()->isInterstitialReady());
    EXPECT_TRUE(Manager()->isIntertitialVideo());
    const auto model = Manager()->GetInterstitialDisplayModel();
    ASSERT_TRUE(model);
    // The model keeps the remote address even though the film is on disk; the local file is found
    // from that address, as the last check does.
    EXPECT_EQ(model->videoUrl, server().Url("/inter/film.mp4"));
    EXPECT_EQ(model->videoId, model->videoUrl);
    EXPECT_EQ(model->videoName, "film");
    EXPECT_EQ(model->bgUrl, "https://games.example.com/bg.png");
    EXPECT_EQ(model->gameDesc, "A game");
    EXPECT_EQ(model->gameIconUrl, "https://games.example.com/icon.png");
    EXPECT_EQ(model->packageName, "com.example.video");
    EXPECT_EQ(engine::Files::ReadText(PromoteManager::GetVideoFullLocalPath(model->videoUrl)), film);
}

TEST_F(PromoteManagerTest, ARandomIconWaitsForItsPictureOnlyWhenItMayFetchItself) {
    server().Route("POST", kEntryPath, Json(EntryAnswer(1)));
    Manager();
    Pump();
    ASSERT_TRUE(Manager()->isMoreGameEnabled());
    // The preload asked for both pictures, which the service does not have yet.
    const DisplayModel fetching = Manager()->GetRandomIcon(true);
    EXPECT_EQ(fetching.icon, nullptr);
    EXPECT_EQ(fetching.iconUrl, server().Url("/icons/0.png"));
    EXPECT_EQ(fetching.textureId, "0.png");
    EXPECT_EQ(fetching.link, "https://games.example.com/app0");
    EXPECT_EQ(fetching.markType, "ad");
    EXPECT_EQ(fetching.roundAngle, 20);
    // With false the caller cannot fetch, so an icon whose picture is not cached is replaced by a
    // blank model.
    const DisplayModel fallback = Manager()->GetRandomIcon(false);
    EXPECT_EQ(fallback.iconUrl, "");
    EXPECT_EQ(fallback.link, "");
}

TEST_F(PromoteManagerTest, TheSessionNumberGrowsByOneARun) {
    EXPECT_EQ(Manager()->sessionId(), 1);
    EXPECT_EQ(Manager()->sessionId(), 1) << "kept for the run";
    EXPECT_EQ(Manager()->sessionFlag(), "1");
    // The next runs: a fresh manager reads what the last one stored.
    for (int run = 2; run <= 3; ++run) {
        // Built directly and not through Instance(), which would return the manager already
        // running. Its only link to the earlier ones is the number in the shared preferences.
        PromoteManager fresh;
        EXPECT_EQ(fresh.sessionId(), run);
    }
    // The stored value is the number last used, not the next one to hand out.
    EXPECT_EQ(engine::Prefs::Shared().GetInt("session_id"), 3);
}

} // namespace
