#pragma once
// The first code of the game that runs: a component of the first scene whose one task prepares the
// frame everything else lives in. It makes sure the application object exists, chooses where
// resources and scenes load from, waits for the main application package, lets the background
// resource tasks an earlier run left behind finish, instantiates the game's launch template, switches
// the engine log from the settings and arms the two hidden debug switches. Then it does nothing more.
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/task/Task.h"
#include "foundation/CommandPosEnum.h"

class RunaGameLauncher : public engine::Component {
public:
    // Where the task is; it runs once and is never restarted.
    enum class LaunchState {
        BeforeStart,
        WaitingForMainPackage,
        WaitingForBackgroundTasks,
        Ended
    };

    static constexpr const char* kApplicationTemplate = "Prefabs/_QVLibraryRuna_";
    static constexpr const char* kLaunchTemplate = "Prefabs/GameLaunch.prefab";
    static constexpr const char* kLogSwitcher = "LogSwitcher";
    static constexpr const char* kConsoleServerSwitcher = "ConsoleServerSwitcher";

    // The log switch's taps when the settings give none, and the console switch's taps. They differ,
    // so one sequence never flips both.
    static const std::vector<CommandPosEnum>& DefaultLogSwitchSequence();
    static const std::vector<CommandPosEnum>& ConsoleSwitchSequence();

    LaunchState state() const { return m_state; }
    // False when the task stopped early because a template could not be instantiated.
    bool finishedAllSteps() const { return m_finishedAllSteps; }

    // Resources and scenes load from the packages on a device, and in the editor when the settings ask.
    static bool LoadsFromPackages();
    // Gives both resource managers a fresh load pattern of that kind (packages, else the default one).
    static void ChooseLoadPatterns();

protected:
    void Start() override;

private:
    engine::Task LaunchTask();
    static void ArmLogSwitch();
    static void ArmConsoleSwitch();

    LaunchState m_state = LaunchState::BeforeStart;
    bool m_finishedAllSteps = false;
    // Made once and reused by the step-3 wait.
    std::function<bool()> m_mainPackageLaunched;
};
