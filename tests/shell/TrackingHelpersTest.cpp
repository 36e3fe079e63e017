/*
 * Checks which events the BQUtils helpers hand to the tracking client, and with what values, by
 * searching the client's JSON queues for text. The fixture starts the client against an address
 * where nothing answers, so a tracked event stays readable in SEND_JSON until a timed send takes
 * the batch away. Play time is driven by moving the wall clock and raising the video events by
 * hand. The client's queues and the list of selected items are static and shared by all the tests,
 * so the fixture clears them around each one.
 */
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "engine/scene/GameObject.h"
#include "shell/BQUtils.h"
#include "shell/GameDataManager.h"
#include "shell/BrindlecapHelper.h"
#include "tables/ScrollItemsConfigWrap.h"
#include "shell/TrackingScope.h"

namespace {

class TrackingHelpersTest : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        shelltest::ShellFixture::SetUp();
        shelltest::StartTrackingToNowhere("app7");
        // The list is static and would otherwise carry items from one test into the next; it is
        // cleared again in TearDown.
        BQUtils::ClearAllRecordSelectedItemsKey();
        failOnErrorLogs = false; // the play-time settling logs its spans at error level
    }
    void TearDown() override {
        BQUtils::ClearAllRecordSelectedItemsKey();
        shelltest::ShellFixture::TearDown();
        BrindlecapHelper::ResetForTests();
    }
    // Counts only what is in the current batch, so it suits tests that run no frames between
    // tracking and counting. The closing quote in the pattern keeps a name from matching a longer
    // one that begins with it.
    static int Events(const std::string& name) {
        int n = 0;
        const std::string what = "\"$action\":\"" + name + "\"";
        for (auto at = BrindlecapHelper::SEND_JSON.find(what); at != std::string::npos; at = BrindlecapHelper::SEND_JSON.find(what, at + 1)) ++n;
        return n;
    }
    void AdvanceWall(int seconds) { wallClock().Advance(engine::TimeSpan::FromTicks(seconds * engine::TimeSpan::kTicksPerSecond)); }
};

TEST_F(TrackingHelpersTest, ItemUnlocksSkipEmptyAndZeroKeys) {
    BQUtils::TrackItemUnlock(BQUtils::UnlockItemType::Heart, "");
    // A key ending in _0 is dropped just like an empty one.
    BQUtils::TrackItemUnlock(BQUtils::UnlockItemType::Heart, "x_0");
    EXPECT_EQ(Events("unlockItem"), 0);
    GameDataManager::setRunPageName("p001_dress");
    BQUtils::TrackItemUnlock(BQUtils::UnlockItemType::Heart, "hat_12");
    EXPECT_EQ(Events("unlockItem"), 1);
    // v2 is the page name set just above, v3 the whole key and v4 the part of the key before the
    // underscore. The pattern stops at v5, whose value is left open.
    EXPECT_NE(BrindlecapHelper::SEND_JSON.find(R"("v1":"1","v2":"p001_dress","v3":"hat_12","v4":"hat","v5":)"), std::string::npos);
}

TEST_F(TrackingHelpersTest, UsedItemsReportEveryListedKeyButZeroKeysAndEmptyTheList) {
    std::vector<std::string> keys;
    for (const ScrollItemsConfig& row : ScrollItemsConfigWrap::Dic()) {
        // The length test comes first because size() - 2 would wrap around on a shorter key, and
        // compare would then throw. Keys ending in _0 are passed over since they would never be
        // reported.
        if (row.key.size() > 2 && row.key.compare(row.key.size() - 2, 2, "_0") != 0) keys.push_back(row.key);
        if (keys.size() == 2) break;
    }
    ASSERT_EQ(keys.size(), 2u);
    BQUtils::AddSelectedItemsToList(keys[0]);
    BQUtils::AddSelectedItemsToList(keys[0]);
    BQUtils::AddSelectedItemsToList("cat_0");
    BQUtils::AddSelectedItemsToList(keys[1]);
    // Four adds leave three entries: the repeated key is stored once, while cat_0 is stored like
    // any other. The zero key is left out only when TrackUseItem reports, which gives two events,
    // and the list is emptied even so.
    EXPECT_EQ(BQUtils::m_recordMiniGameSelectedAllItems.size(), 3u);
    BQUtils::TrackUseItem();
    EXPECT_EQ(Events("saveItem"), 2);
    EXPECT_NE(BrindlecapHelper::SEND_JSON.find("\"v3\":\"" + keys[0] + "\""), std::string::npos);
    EXPECT_NE(BrindlecapHelper::SEND_JSON.find("\"v3\":\"" + keys[1] + "\""), std::string::npos);
    EXPECT_TRUE(BQUtils::m_recordMiniGameSelectedAllItems.empty());

    BQUtils::AddSelectedItemsToList("hat_1");
    BQUtils::AddSelectedItemsToList("hatband_2");
    BQUtils::AddSelectedItemsToList("shoe_1");
    // The category is not matched as a whole word: hat also removes hatband_2. A new category
    // whose name begins with an existing one would be cleared along with it.
    BQUtils::ClearItemKeyByCategory("hat");
    EXPECT_EQ(BQUtils::m_recordMiniGameSelectedAllItems, (std::vector<std::string>{"shoe_1"}));
}

TEST_F(TrackingHelpersTest, LockKindsMapToTheirReportedUnlockTypes) {
    using U = BQUtils::UnlockItemType;
    // Kinds 0 and 8 both report as free; the other kinds each have a type of their own.
    const std::pair<int, U> cases[] = {{0, U::free}, {1, U::getfree}, {2, U::iap}, {3, U::Heart}, {4, U::DailtBonus}, {5, U::firstbuyGift}, {6, U::newhandGift}, {7, U::zerogift}, {8, U::free}};
    for (auto [kind, type] : cases) EXPECT_EQ(BQUtils::UnlockTypeOf(kind), type) << kind;
}

TEST_F(TrackingHelpersTest, VideoTimeIsLeftOutOfTheMiniGameTime) {
    BQUtils* utils = BQUtils::Instance();
    ASSERT_NE(utils, nullptr);
    utils->StartMiniGame("p002_jump");
    AdvanceWall(20);
    ZAZidadi::Instance().OnGetFreeRewardVideoStart.Raise("WakeUp", 0);
    AdvanceWall(20);
    ZAZidadi::Instance().OnGetFreeRewardVideoClose.Raise("WakeUp", 0);
    AdvanceWall(20);
    utils->EndMiniGame("p002_jump");
    // 60 s pass on the wall clock and the middle 20 s lie between the video's start and close,
    // leaving 40.
    EXPECT_NEAR(utils->playminigametime(), 40.0, 1.0);
    utils->StartMiniGame("p003_hatdiy");
    // Starting another game clears the time left by the one before.
    EXPECT_EQ(utils->playminigametime(), 0.0);
}

TEST_F(TrackingHelpersTest, GameEndAtQuitOnlyWhenTheInstanceExists) {
    // Nothing has called BQUtils::Instance() in this test yet, and quitting must not create it
    // just to report an end.
    engine().SendApplicationQuit();
    EXPECT_EQ(Events("gameEnd"), 0);
    BQUtils::Instance()->StartMiniGame("p002_jump");
    AdvanceWall(5);
    engine().SendApplicationQuit();
    EXPECT_EQ(Events("gameEnd"), 1);
    EXPECT_NE(BrindlecapHelper::SEND_JSON.find(R"("$action":"gameEnd")"), std::string::npos);
    EXPECT_NE(BrindlecapHelper::SEND_JSON.find(R"("v2":"","v3":"1")"), std::string::npos);
}

// What the game tests count: an event stays counted once its batch has gone, and one made while that
// batch waits for the network's answer (in the second queue) is counted at once.
TEST_F(TrackingHelpersTest, TrackedEventsCountTheSentTheWaitingAndTheQueued) {
    BrindlecapHelper* client = BrindlecapHelper::Instance();
    ASSERT_NE(client, nullptr);
    BrindlecapHelper::Track("getHeart", {std::int64_t{16}, std::int64_t{1}});
    // Starts the send by hand instead of waiting for the timer. While IsSendIng is true, new
    // events go to WAIT_JSON.
    client->TimeSend();
    ASSERT_TRUE(client->IsSendIng);
    // The differing second value lets the counts below tell this event from the first.
    BrindlecapHelper::Track("getHeart", {std::int64_t{16}, std::int64_t{2}});
    EXPECT_NE(BrindlecapHelper::WAIT_JSON.find(R"("$action":"getHeart")"), std::string::npos);
    EXPECT_EQ(shelltest::TrackedEvents("getHeart"), 2);
    EXPECT_EQ(shelltest::TrackedEvents("getHeart", R"("v1":"16","v2":"2")"), 1);
    // Nothing listens at the loopback address: the send ends, and the first event left the batch for good.
    ASSERT_TRUE(StepUntil([&] { return !client->IsSendIng; }));
    // The failed send does not put its events back in the batch, so only the journal still knows
    // of the first one.
    EXPECT_EQ(BrindlecapHelper::SEND_JSON.find(R"("v2":"1")"), std::string::npos);
    EXPECT_EQ(shelltest::TrackedEvents("getHeart", R"("v1":"16","v2":"1")"), 1);
    // Offline, the event goes to the offline queue and is still one the game tracked.
    engine::Device::SetReachability(engine::NetworkReachability::NotReachable);
    BrindlecapHelper::Track("useHeart", {std::int64_t{3}});
    EXPECT_EQ(shelltest::TrackedEvents("useHeart"), 1);
    EXPECT_EQ(shelltest::TrackedEvents("getHeart"), 2);
    shelltest::ForgetTrackedEvents();
    EXPECT_EQ(shelltest::TrackedEvents("getHeart"), 0);
}

TEST_F(TrackingHelpersTest, NetworkStateTexts) {
    // The fixture's tracking start has already set the device to a local area network, so this
    // first state needs no set-up here.
    EXPECT_EQ(BQUtils::GetBQAdsNetState(), "ReachableViaLocalAreaNetwork");
    EXPECT_EQ(BQUtils::GetCurrentNetworkStyle(), 1);
    // Both helpers must ask the device on each call; a remembered answer would fail after this
    // change.
    engine::Device::SetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(BQUtils::GetBQAdsNetState(), "ReachableViaCarrierDataNetwork");
    EXPECT_EQ(BQUtils::GetCurrentNetworkStyle(), 2);
    engine::Device::SetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_EQ(BQUtils::GetBQAdsNetState(), "NotReachable");
    EXPECT_EQ(BQUtils::GetCurrentNetworkStyle(), 3);
}

} // namespace
