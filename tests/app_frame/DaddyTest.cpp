/*
 * Exercises the developer console in three layers: text commands that return what they did, the
 * filing of log lines by kind, and the on-screen GUI driven by queued pointer events. A line
 * logged on the main thread is filed at once, one from a worker only when the main thread queue is
 * drained, and an error also opens the console. One Daddy is kept as the shared instance, so a
 * second removes itself. The GUI test works in screen coordinates, so its numbers depend on the
 * screen size the fixture sets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "app_frame/Daddy.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

namespace {

using DaddyTest = testsupport::EngineFixture;

TEST_F(DaddyTest, DeveloperOperationsAnswerWhatTheyDid) {
    // An in-memory store keeps the commands away from saved preferences. The null at the end of
    // the test takes it out again, so the checks in between are EXPECTs, which do not return
    // early.
    engine::Prefs::SetShared(engine::Prefs::InMemory());
    engine::Prefs::Shared().SetString("nick", "Bun");
    // Only the first comma splits key from value, so the value here is Pip,py; the answer shows
    // the old value and then the new one.
    EXPECT_EQ(DaddyCommands::WriteKeyStringValue("nick,Pip,py"), ">> nick : Bun --> Pip,py");
    EXPECT_EQ(engine::Prefs::Shared().GetString("nick"), "Pip,py");
    // A key that was never written shows 0 as its old value.
    EXPECT_EQ(DaddyCommands::WriteKeyIntValue("hearts,12"), ">> hearts : 0 --> 12");
    EXPECT_EQ(engine::Prefs::Shared().GetInt("hearts"), 12);
    EXPECT_EQ(DaddyCommands::WriteKeyFloatValue("volume,0.5"), ">> volume : 0 --> 0.5");
    // A malformed argument changes nothing and answers the error text with both places filled.
    EXPECT_EQ(DaddyCommands::WriteKeyIntValue("hearts,many"),
              "WriteKeyIntValue:\n<color=red>expected key,whole number but got \"hearts,many\"</color>");
    EXPECT_EQ(engine::Prefs::Shared().GetInt("hearts"), 12);
    EXPECT_NE(DaddyCommands::WriteKeyStringValue("nocomma").find("<color=red>"), std::string::npos);

    auto* playing = engine::GameObject::Create("Music")->AddComponent<engine::AudioSource>();
    // 8000 samples at 8000 a second are one second of silence, so the source is still playing when
    // the list is made.
    playing->SetClip(engine::AudioClip::FromSamples("bgm_main", 1, 8000, std::vector<float>(8000, 0.0f)));
    playing->Play();
    auto* quiet = engine::GameObject::Create("Click")->AddComponent<engine::AudioSource>();
    quiet->SetClip(engine::AudioClip::FromSamples("click1", 1, 8000, std::vector<float>(800, 0.0f)));
    engine::GameObject::Create("Silent")->AddComponent<engine::AudioSource>();
    const std::string sounds = DaddyCommands::ShowPlayingSound("");
    EXPECT_EQ(sounds.rfind(">> Audios:\n", 0), 0u) << sounds;
    EXPECT_NE(sounds.find("    [ bgm_main ] is  playing\n"), std::string::npos) << sounds;
    EXPECT_NE(sounds.find("    [ click1 ] is  NOT  playing\n"), std::string::npos) << sounds;

    EXPECT_EQ(DaddyCommands::CheckSceneObjectExist("any/path"), Daddy::DONE);
    engine().RegisterScene("Garden", [](engine::Scene&) {});
    EXPECT_EQ(DaddyCommands::LoadScene("Garden"), Daddy::DONE);
    // The steps give the load time to take effect before the active scene is asked for its name.
    Step(2);
    EXPECT_EQ(engine::SceneManager::activeScene()->name(), "Garden");
    EXPECT_NE(DaddyCommands::LoadScene("Nowhere").find("<color=red>"), std::string::npos);
    engine::Prefs::SetShared(nullptr);
}

TEST_F(DaddyTest, LogsAreFiledAndErrorsOpenTheConsole) {
    failOnErrorLogs = false;
    auto* daddy = engine::GameObject::Create("Daddy")->AddComponent<Daddy>();
    engine::LogInfo("hello");
    engine::LogWarning("careful");
    EXPECT_FALSE(daddy->isOpen);
    daddy->HandleLog("assert", "trace", engine::LogType::Assert);
    EXPECT_FALSE(daddy->isOpen) << "an assertion is filed as an error without opening";
    EXPECT_NE(daddy->errorLog.find("<color=red><b>assert</b>\n<size=14>trace</size>"), std::string::npos);
    engine::LogError("broken");
    EXPECT_TRUE(daddy->isOpen);
    EXPECT_NE(daddy->errorLog.find("broken"), std::string::npos);
    EXPECT_NE(daddy->allLog.find("broken"), std::string::npos);

    daddy->mPrintType = Daddy::PrintType::Warning;
    EXPECT_NE(daddy->PrintEntries().find("careful"), std::string::npos);
    EXPECT_EQ(daddy->PrintEntries().find("hello"), std::string::npos);
    daddy->Clear();
    for (auto t : {Daddy::PrintType::Error, Daddy::PrintType::Warning, Daddy::PrintType::Normal, Daddy::PrintType::All}) {
        daddy->mPrintType = t;
        EXPECT_TRUE(daddy->PrintEntries().empty());
    }
    // A worker's line waits for the main thread before it is filed.
    std::thread([] { engine::LogWarning("from a worker"); }).join();
    // join has returned, so the line is surely queued by now; it is missing only because the queue
    // has not been drained.
    EXPECT_EQ(daddy->allLog.find("from a worker"), std::string::npos);
    engine::MainThreadQueue::Main().Drain();
    EXPECT_NE(daddy->warningLog.find("from a worker"), std::string::npos);

    // Disabled, it collects nothing; enabled again, it picks up from then on.
    daddy->Clear();
    daddy->SetEnabled(false);
    engine::LogWarning("while disabled");
    EXPECT_TRUE(daddy->allLog.empty());
    daddy->SetEnabled(true);
    engine::LogWarning("enabled again");
    EXPECT_EQ(daddy->allLog.find("while disabled"), std::string::npos);
    EXPECT_NE(daddy->allLog.find("enabled again"), std::string::npos);
    // First and last occurrence agree only if there is just one, so switching off and on did not
    // subscribe the console twice.
    EXPECT_EQ(daddy->allLog.find("enabled again"), daddy->allLog.rfind("enabled again")) << "filed once";

    daddy->isOpen = false;
    daddy->CheckTouches(7);
    EXPECT_FALSE(daddy->isOpen);
    // Eight touches open the console where seven did not.
    daddy->CheckTouches(8);
    EXPECT_TRUE(daddy->isOpen);
}

TEST_F(DaddyTest, AWorkersLineStillQueuedWhenItsDaddyGoesReachesNoOtherDaddy) {
    auto* first = engine::GameObject::Create("Daddy")->AddComponent<Daddy>();
    std::thread([] { engine::LogWarning("for the first"); }).join();
    // Destroyed at once, with the worker's line still waiting, so the drain below meets a line
    // whose console is gone.
    engine::GameObject::DestroyImmediate(first->gameObject());
    // The next console may take the freed slot; the queued line is not its own.
    auto* second = engine::GameObject::Create("Daddy")->AddComponent<Daddy>();
    engine::MainThreadQueue::Main().Drain();
    EXPECT_EQ(second->allLog.find("for the first"), std::string::npos);
    // Shows that the second console does hear workers, so the silence before was not a dead
    // listener.
    std::thread([] { engine::LogWarning("for the second"); }).join();
    engine::MainThreadQueue::Main().Drain();
    EXPECT_NE(second->allLog.find("for the second"), std::string::npos);
}

class DaddyGuiTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Device::SetScreen(kWidth, kHeight, 160);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Device::ResetForTests();
    }
    // GUI pixels: origin top-left.
    void Pointer(engine::InputEvent::Kind kind, float x, float y) {
        // Input events count y from the bottom, so a GUI y of 31 goes in as 769. One Step per
        // event lets the GUI see press and release in separate frames.
        engine::InputSystem::Current()->Queue({kind, 0, 0, {x, float(kHeight) - y}});
        Step();
    }
    void Click(float x, float y) {
        Pointer(engine::InputEvent::Kind::MouseMove, x, y);
        Pointer(engine::InputEvent::Kind::MouseDown, x, y);
        Pointer(engine::InputEvent::Kind::MouseUp, x, y);
    }
    // The log view's bar: buttons 100 wide, 8 apart, from x = 1.
    void ClickBar(int index) { Click(1 + float(index) * 108 + 50, 31); }
    static constexpr int kWidth = 1200, kHeight = 800;
};

TEST_F(DaddyGuiTest, CommandsAndTheLogViewWorkFromTheScreen) {
    // Without the template the console comes on a plain "ScreenLogger" object, once.
    Daddy* daddy = Daddy::Instance();
    ASSERT_NE(daddy, nullptr);
    EXPECT_EQ(daddy->gameObject()->name(), "ScreenLogger");
    EXPECT_EQ(CountLogs(engine::LogType::Log, "Failed to load default Daddy prefab..."), 1);
    EXPECT_EQ(Daddy::Instance(), daddy);
    EXPECT_EQ(Daddy::Create(), daddy);
    EXPECT_EQ(Daddy::instance(), daddy);
    EXPECT_EQ(daddy->inputStrs, (std::vector<std::string>{"Show log window", "Hide This"}));
    EXPECT_EQ(CountLogs(engine::LogType::Log, "add :Show log window"), 1);
    // A second console removes itself.
    auto* second = engine::GameObject::Create("Daddy 2")->AddComponent<Daddy>();
    // The mark is set at once but the object goes later, so second must not be used after the Step
    // below.
    EXPECT_TRUE(second->destroying);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "Destroying Daddy Script, already exists..."), 1);
    Step();
    EXPECT_EQ(Daddy::instance(), daddy);

    daddy->isOpen = true;
    Step();
    // The grid's first cell (one row, at least 150 high) opens the log view and the choice resets.
    Click(30, 60);
    EXPECT_TRUE(daddy->isLogWindowOpen);
    // Resetting the choice to -1 lets the same cell be picked again, while mLastSelect remembers
    // which one it was.
    EXPECT_EQ(daddy->mSelect, -1);
    EXPECT_EQ(daddy->mLastSelect, 0);

    engine::LogWarning("careful");
    engine::LogInfo("hello");
    // Button 7 spans x = 757 to 857, so the click falls at 807.
    ClickBar(7); // Warning
    EXPECT_EQ(daddy->mPrintType, Daddy::PrintType::Warning);
    ClickBar(3); // Bottom: scrolls to the end, which the view clamps to a real position
    Step();
    EXPECT_TRUE(std::isfinite(daddy->scrollPos.y));
    ClickBar(0); // Clear
    EXPECT_TRUE(daddy->allLog.empty());
    ClickBar(1); // Hide: back to the grid
    EXPECT_FALSE(daddy->isLogWindowOpen);
    EXPECT_TRUE(daddy->isOpen);

    // A drag over the console scrolls it by the drag's movement.
    Step();
    const float before = daddy->scrollPos.y;
    Pointer(engine::InputEvent::Kind::MouseDown, 600, 400);
    Pointer(engine::InputEvent::Kind::MouseMove, 600, 380);
    // The pointer moved up by 20. A positive position is first brought down to 0, so 35 would
    // become -20 while -5 would become -25.
    EXPECT_FLOAT_EQ(daddy->scrollPos.y, std::min(before, 0.0f) - 20);
    Pointer(engine::InputEvent::Kind::MouseUp, 600, 380);

    // The second cell, "Hide This", closes the console.
    Click(6 + 291.5f + 8 + 145, 60);
    // The second cell starts at 6 + 291.5 + 8 = 305.5, so the click at 450.5 fell about in its
    // middle.
    EXPECT_FALSE(daddy->isOpen);
}

} // namespace
