#include "LaunchFixture.h"

#include <optional>
#include <utility>
#include <vector>

#include "app_frame/RZApplication.h"
#include "engine/scene/GameObject.h"
#include "foundation/RuntimeDebug.h"

namespace {

using State = RunaGameLauncher::LaunchState;

class LauncherTest : public LaunchFixture {
protected:
    RunaGameLauncher* AddLauncher() {
        auto* launcher = engine::GameObject::Create("RunaGameLauncher")->AddComponent<RunaGameLauncher>();
        handle = engine::ComponentHandle<RunaGameLauncher>(launcher);
        return launcher;
    }
    RunaGameLauncher* Launcher() const { return handle.Get(); }
    static RuntimeDebug* Switch(const char* name) {
        engine::GameObject* object = engine::GameObject::Find(name);
        return object ? object->GetComponent<RuntimeDebug>() : nullptr;
    }
    int LauncherLines() const {
        return CountLogs(engine::LogType::Error, "SettingAsset中日志已开启") + CountLogs(engine::LogType::Error, "SettingAsset中日志已关闭");
    }

    engine::ComponentHandle<RunaGameLauncher> handle;
};

// The task's one road: application object at once, then the main package's launch (many frames of
// copying on a fresh folder), and only then the launch template, the log line and the switches.
TEST_F(LauncherTest, WaitsForTheMainPackageBeforeTheLaunchTemplateAndTheSwitches) {
    Settings([](SettingAsset& s) { s.IsNeedHotFix = false; });
    failOnErrorLogs = false; // the launcher's settings line is an error-level line by design
    AddLauncher();
    ASSERT_EQ(Launcher()->state(), State::BeforeStart);
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<RZApplication>().empty());

    Step();
    // Step 1: made from the built-in template, named for the host, kept across scenes.
    auto apps = engine::GameObject::FindObjectsOfType<RZApplication>();
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0]->gameObject()->name(), "_QVLibraryRuna_");
    EXPECT_EQ(RZApplication::AppInstance(), apps[0]);
    // Step 2: the installed copy is the content, and a device loads from the packages only.
    EXPECT_TRUE(SettingReader::ScriptableObject()->IsNeedHotFix);
    EXPECT_NE(dynamic_cast<AssetBundleLoadPattern*>(ResourcesManager::LoadPattern.get()), nullptr);
    EXPECT_NE(dynamic_cast<AssetBundleLoadPattern*>(SceneResourcesManager::LoadPattern.get()), nullptr);

    int waitedFrames = 0, framesAfterLaunch = 0;
    while (Launcher()->state() == State::WaitingForMainPackage && waitedFrames < 600) {
        // Nothing of the later steps happens while the main package is launching; the wait sees
        // the end of the launch at its next check, a frame later at most.
        if (package_managers::Main()->WaitForLaunch()) ++framesAfterLaunch;
        EXPECT_LE(framesAfterLaunch, 1);
        EXPECT_EQ(engine::GameObject::Find("GameLaunch(Clone)"), nullptr);
        EXPECT_EQ(Switch(RunaGameLauncher::kLogSwitcher), nullptr);
        EXPECT_EQ(LauncherLines(), 0);
        EXPECT_FALSE(PromoteManager::isPromoteLogEnabled);
        Step();
        ++waitedFrames;
    }
    EXPECT_GT(waitedFrames, 1) << "a fresh folder copies the package over several frames";
    // Then the background resource tasks get their turn before anything loads from the packages.
    ASSERT_EQ(Launcher()->state(), State::WaitingForBackgroundTasks);
    EXPECT_EQ(engine::GameObject::Find("GameLaunch(Clone)"), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Launcher()->state() != State::WaitingForBackgroundTasks; }, 30));
    ASSERT_EQ(Launcher()->state(), State::Ended);
    EXPECT_TRUE(Launcher()->finishedAllSteps());
    EXPECT_TRUE(package_managers::Main()->IsReady);

    EXPECT_NE(engine::GameObject::Find("GameLaunch(Clone)"), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "SettingAsset中日志已开启，上线包请关闭！！"), 1);
    EXPECT_EQ(LauncherLines(), 1);
    EXPECT_TRUE(engine::Log::isEnabled());
    EXPECT_TRUE(PromoteManager::isPromoteLogEnabled);
    ASSERT_NE(Switch(RunaGameLauncher::kLogSwitcher), nullptr);
    ASSERT_NE(Switch(RunaGameLauncher::kConsoleServerSwitcher), nullptr);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<RZApplication>().size(), 1u);
}

// A failed package ends the wait like a ready one; without a launch template the task stops there.
TEST_F(LauncherTest, AFailedMainPackageEndsTheWaitAndAMissingTemplateEndsTheTask) {
    failOnErrorLogs = false;
    std::filesystem::remove_all(dir / "streaming/AssetBundle");
    // An application object already in the scene is the one kept: no template, no duplicate.
    auto* app = engine::GameObject::Create("App")->AddComponent<RZApplication>();
    AddLauncher();
    ASSERT_TRUE(StepUntil([&] { return Launcher()->state() == State::Ended; }));
    EXPECT_TRUE(package_managers::Main()->IsFailed());
    EXPECT_FALSE(Launcher()->finishedAllSteps());
    EXPECT_EQ(CountLogs(engine::LogType::Error, "cannot instantiate the launch template Prefabs/GameLaunch.prefab"), 1);
    EXPECT_EQ(LauncherLines(), 0);
    EXPECT_EQ(Switch(RunaGameLauncher::kLogSwitcher), nullptr);
    EXPECT_FALSE(PromoteManager::isPromoteLogEnabled);
    auto apps = engine::GameObject::FindObjectsOfType<RZApplication>();
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0], app);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "There can be only one instance"), 0);
}

// Without an application object and without its template there is nothing to start the game with.
TEST_F(LauncherTest, AMissingApplicationTemplateEndsTheTaskAtOnce) {
    failOnErrorLogs = false;
    std::filesystem::create_directories(dir / "no_resources");
    engine::Folders::SetResources(dir / "no_resources");
    AddLauncher();
    Step();
    EXPECT_EQ(Launcher()->state(), State::Ended);
    EXPECT_FALSE(Launcher()->finishedAllSteps());
    EXPECT_EQ(CountLogs(engine::LogType::Error, "cannot instantiate the application template Prefabs/_QVLibraryRuna_"), 1);
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<RZApplication>().empty());
    // Nothing of the later steps ran: the patterns are untouched and no package launch started.
    EXPECT_NE(dynamic_cast<DefaultLoadPattern*>(ResourcesManager::LoadPattern.get()), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Boot"), nullptr);
}

TEST_F(LauncherTest, LoadPatternsFollowTheEditorAndTheSettingsSwitch) {
    struct Case {
        bool editor, fromBundles, expectBundles;
    };
    const Case cases[] = {{false, false, true}, {false, true, true}, {true, true, true}, {true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.editor ? "editor" : "device") + (c.fromBundles ? " with" : " without") + " the switch");
        engine::Application::SetEditor(c.editor);
        Settings([&c](SettingAsset& s) { s.isLoadFromAssetBundle = c.fromBundles; });
        ResourcesManager::LoadPattern = nullptr;
        SceneResourcesManager::LoadPattern = nullptr;
        if (Launcher()) engine::GameObject::Destroy(Launcher()->gameObject());
        AddLauncher();
        Step();
        for (ILoadPattern* pattern : {ResourcesManager::LoadPattern.get(), SceneResourcesManager::LoadPattern.get()}) {
            ASSERT_NE(pattern, nullptr);
            EXPECT_EQ(dynamic_cast<AssetBundleLoadPattern*>(pattern) != nullptr, c.expectBundles);
            EXPECT_EQ(dynamic_cast<DefaultLoadPattern*>(pattern) != nullptr, !c.expectBundles);
        }
    }
    // Two slots, two objects: nothing shares a pattern by accident.
    EXPECT_NE(ResourcesManager::LoadPattern, SceneResourcesManager::LoadPattern);
}

// With the settings' log off the launcher's line is the last one out; the hidden switches bring the
// log (and the remote console) back, and switching the console off takes the log with it.
TEST_F(LauncherTest, LogSwitchesAndTheConsoleSwitch) {
    failOnErrorLogs = false;
    RemoteDebugConsole::SetSwitchPort(0); // any free loopback port, not the real one

    const std::vector<CommandPosEnum> custom = {CommandPosEnum::Right, CommandPosEnum::Left, CommandPosEnum::Right,
                                                CommandPosEnum::Left, CommandPosEnum::Top};
    Settings([](SettingAsset& s) {
        s.IsLogEnabled = false;
        s.CommandPostions.clear();
    });
    AddLauncher();
    ASSERT_TRUE(StepUntil([&] { return Launcher()->state() == State::Ended; }));
    ASSERT_TRUE(Launcher()->finishedAllSteps());
    EXPECT_EQ(CountLogs(engine::LogType::Error, "SettingAsset中日志已关闭，需要调试请打开！！"), 1);
    EXPECT_EQ(logs().back().condition, "SettingAsset中日志已关闭，需要调试请打开！！");
    EXPECT_FALSE(engine::Log::isEnabled());
    const std::size_t linesAtEnd = logs().size();
    engine::LogWarning("not shown while the log is off");
    Step(3);
    EXPECT_EQ(logs().size(), linesAtEnd);

    // An empty sequence in the settings gets the launcher's own, written back into the settings.
    RuntimeDebug* logSwitch = Switch(RunaGameLauncher::kLogSwitcher);
    RuntimeDebug* consoleSwitch = Switch(RunaGameLauncher::kConsoleServerSwitcher);
    ASSERT_NE(logSwitch, nullptr);
    ASSERT_NE(consoleSwitch, nullptr);
    EXPECT_EQ(logSwitch->CommandPositions, RunaGameLauncher::DefaultLogSwitchSequence());
    EXPECT_EQ(SettingReader::ScriptableObject()->CommandPostions, RunaGameLauncher::DefaultLogSwitchSequence());
    EXPECT_EQ(consoleSwitch->CommandPositions, RunaGameLauncher::ConsoleSwitchSequence());
    EXPECT_NE(RunaGameLauncher::ConsoleSwitchSequence(), RunaGameLauncher::DefaultLogSwitchSequence());

    logSwitch->OnEnableStateChanged.Raise(true);
    EXPECT_TRUE(engine::Log::isEnabled());
    logSwitch->OnEnableStateChanged.Raise(false);
    EXPECT_FALSE(engine::Log::isEnabled());
    consoleSwitch->OnEnableStateChanged.Raise(true);
    EXPECT_TRUE(engine::Log::isEnabled());
    EXPECT_TRUE(RemoteDebugConsole::IsRunning());
    consoleSwitch->OnEnableStateChanged.Raise(false);
    EXPECT_FALSE(engine::Log::isEnabled());
    EXPECT_FALSE(RemoteDebugConsole::IsRunning());

    // A sequence the settings give is used as it is.
    engine::Log::SetEnabled(true);
    Settings([&custom](SettingAsset& s) { s.CommandPostions = custom; });
    engine::GameObject::Destroy(logSwitch->gameObject());
    engine::GameObject::Destroy(consoleSwitch->gameObject());
    engine::GameObject::Destroy(Launcher()->gameObject());
    AddLauncher();
    ASSERT_TRUE(StepUntil([&] { return Launcher()->state() == State::Ended; }));
    ASSERT_NE(Switch(RunaGameLauncher::kLogSwitcher), nullptr);
    EXPECT_EQ(Switch(RunaGameLauncher::kLogSwitcher)->CommandPositions, custom);
    EXPECT_TRUE(engine::Log::isEnabled());
}

} // namespace
