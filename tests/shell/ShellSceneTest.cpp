// The shell running in a headless scene: the save driver on the application object, the flags in the
// stored preferences and the tracking client reporting to the loopback server, frame by frame.
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "engine/crypto/Md5.h"
#include "engine/platform/Files.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "shell/BQUtils.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Darnquill.h"
#include "shell/GameDataManager.h"
#include "shell/SavedData.h"

namespace {

using testsupport::ScriptedAnswer;

class ShellSceneTest : public shelltest::ShellLoopbackFixture {
protected:
    void SetUp() override {
        shelltest::ShellLoopbackFixture::SetUp();
        engine::Device::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        BrindlecapHelper::ResetForTests();
        server().Route("POST", "/v1/track/room", ScriptedAnswer::Status(200));
        server().Route("GET", "/installs.do/brindle/*", ScriptedAnswer::Status(200));
        engine().RegisterScene("Main", [](engine::Scene& scene) {
            scene.CreateObject("_QVLibraryRuna_")->AddComponent<Darnquill>();
        });
    }
    void TearDown() override {
        shelltest::ShellLoopbackFixture::TearDown();
        BrindlecapHelper::ResetForTests();
    }
};

TEST_F(ShellSceneTest, TheRoomPageSavesItsStateAndReportsItsEvents) {
    BrindlecapHelper::Init(server().Url("/"), "room", "fedcba9876543210");
    BrindlecapHelper::TriggerAppStartEvent();
    engine().LoadScene("Main", engine::LoadSceneMode::Single);
    Step();
    ASSERT_NE(Darnquill::instance(), nullptr);
    EXPECT_TRUE(engine::Files::IsFile(dir / "saved_data.json"));
    // The install report went out at the client's creation.
    ASSERT_TRUE(StepUntil([&] { return server().Count() >= 2; }));
    // The OS name has a space: it travels percent-encoded and is signed as built.
    auto gets = server().Requests("GET", "/installs.do/brindle/*");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].Query("osVersion"), "Desktop Linux");
    const std::string query = "room?id=desktop-0000&network=GOOGLE_PLAY&country=CN&deviceName=desktop&osName=android&osVersion=Desktop Linux";
    EXPECT_EQ(gets[0].Header("sign"), engine::Md5Lower(query + "fedcba9876543210"));
    server().ClearRequests();

    // A minute of play: trash cleared for hearts, a game unlocked, the room's clock saved every second.
    for (int second = 0; second < 3; ++second) {
        SavedData::SetString("LastTime", "2024-03-01 10:00:0" + std::to_string(second));
        GameDataManager::SetHeatNumber(GameDataManager::GetHeartNumber() - 1);
        BQUtils::TrackAddHeart(BQUtils::GetHeartType::MainSceneCleanGarbage, 1);
        Advance(1.0);
    }
    GameDataManager::UnlockGame("p004_basketball");
    Advance(2.5);
    const auto posts = server().Requests("POST", "/v1/track/room");
    ASSERT_GE(posts.size(), 1u);
    int hearts = 0;
    for (const auto& p : posts)
        for (auto at = p.body.find(R"("$action":"getHeart")"); at != std::string::npos; at = p.body.find(R"("$action":"getHeart")", at + 1)) ++hearts;
    EXPECT_EQ(hearts, 3);
    EXPECT_EQ(GameDataManager::GetHeartNumber(), 9996);
    EXPECT_TRUE(GameDataManager::IsNewGame("p004_basketball"));
    EXPECT_FALSE(SavedData::HasModifications()); // the autosave ran

    // Quitting saves the store; the next launch finds the room's clock and counts a second session.
    SavedData::SetString("LastTime", "quit");
    engine().SendApplicationQuit();
    SavedData::ResetForTests();
    SavedData::Init();
    EXPECT_EQ(SavedData::GetString("LastTime", ""), "quit");
    EXPECT_EQ(SavedData::session_num(), 2);
}

TEST_F(ShellSceneTest, ARefusedConnectionIsATransportErrorWithoutResend) {
    prefs().SetInt("_BQ_INSTALL", 2);
    BrindlecapHelper::Init("http://127.0.0.1:9/", "room", "fedcba9876543210");
    BrindlecapHelper::TrackJust("x", {});
    ASSERT_TRUE(StepUntil([&] { return CountLogs(engine::LogType::Log, "BQ error is :") > 0; }));
    Step(5);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "BQ Resend"), 0);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "BQ error is :"), 1);
}

} // namespace
