#include "app_frame/RunaGameLauncher.h"

#include <memory>
#include <utility>

#include "app_frame/LaunchProgress.h"
#include "app_frame/PackageManagers.h"
#include "app_frame/PromoteManager.h"
#include "app_frame/RZApplication.h"
#include "app_frame/RemoteDebugConsole.h"
#include "content/BackgroundResManager.h"
#include "content/LoadPattern.h"
#include "content/ResourcesManager.h"
#include "content/SceneResourcesManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "foundation/RuntimeDebug.h"
#include "foundation/SettingReader.h"

namespace {

// The three progress marks of the launcher's own road; the opening of the first page goes on to 1.
constexpr float kProgressApplication = 0.05f;
constexpr float kProgressMainPackage = 0.5f;
constexpr float kProgressLaunchTemplate = 0.7f;

} // namespace

const std::vector<CommandPosEnum>& RunaGameLauncher::DefaultLogSwitchSequence() {
    static const std::vector<CommandPosEnum> sequence = {CommandPosEnum::LeftTop, CommandPosEnum::RightTop,
                                                         CommandPosEnum::RightBottom, CommandPosEnum::LeftBottom,
                                                         CommandPosEnum::LeftTop};
    return sequence;
}

const std::vector<CommandPosEnum>& RunaGameLauncher::ConsoleSwitchSequence() {
    static const std::vector<CommandPosEnum> sequence = {CommandPosEnum::Top, CommandPosEnum::Bottom, CommandPosEnum::Top,
                                                         CommandPosEnum::Left, CommandPosEnum::Right};
    return sequence;
}

void RunaGameLauncher::Start() {
    m_mainPackageLaunched = [] { return package_managers::LaunchEnded(package_managers::Main()); };
    StartCoroutine(LaunchTask());
}

engine::Task RunaGameLauncher::LaunchTask() {
    // 1. The application object, from the first scene or from its template.
    if (engine::GameObject::FindObjectsOfType<RZApplication>().empty()) {
        auto prefab = engine::Resources::Load<engine::ObjectTemplate>(kApplicationTemplate);
        if (!prefab || prefab->Instantiate() == nullptr) {
            engine::LogError(std::string("RunaGameLauncher: cannot instantiate the application template ") + kApplicationTemplate);
            m_state = LaunchState::Ended;
            co_return;
        }
    }
    LaunchProgress::MoveTo(kProgressApplication);

    // 2. Content is read from the installed copy in the persistent folder; then the load patterns.
    if (SettingAsset* settings = SettingReader::ScriptableObject()) settings->IsNeedHotFix = true;
    ChooseLoadPatterns();

    // 3. The main package's launch; a failed one ends the wait as well, and the application
    // object's own start handles what the package state means.
    m_state = LaunchState::WaitingForMainPackage;
    co_await engine::WaitUntil(m_mainPackageLaunched);
    LaunchProgress::MoveTo(kProgressMainPackage);

    // 4. Whatever an earlier run's background resource tasks left waiting goes into the packages
    // before anything loads from them.
    m_state = LaunchState::WaitingForBackgroundTasks;
    co_await BackgroundResManager::CheckTaskFinished();

    // 5. The game's launch template from the main package.
    auto launch = ResourcesManager::LoadMainAppResource<engine::ObjectTemplate>(kLaunchTemplate);
    if (!launch || launch->Instantiate() == nullptr) {
        engine::LogError(std::string("RunaGameLauncher: cannot instantiate the launch template ") + kLaunchTemplate);
        m_state = LaunchState::Ended;
        co_return;
    }
    LaunchProgress::MoveTo(kProgressLaunchTemplate);

    // 6 and 7. The line goes out while the log is still on, so it shows even when the log goes off.
    const SettingAsset* settings = SettingReader::ScriptableObject();
    const bool logEnabled = settings != nullptr && settings->IsLogEnabled;
    engine::LogError(logEnabled ? "SettingAsset中日志已开启，上线包请关闭！！" : "SettingAsset中日志已关闭，需要调试请打开！！");
    engine::Log::SetEnabled(logEnabled);

    // 8.
    PromoteManager::isPromoteLogEnabled = true;

    // 9 and 10.
    ArmLogSwitch();
    ArmConsoleSwitch();

    m_finishedAllSteps = true;
    m_state = LaunchState::Ended;
}

bool RunaGameLauncher::LoadsFromPackages() {
    const SettingAsset* settings = SettingReader::ScriptableObject();
    return (settings != nullptr && settings->isLoadFromAssetBundle) || !engine::Application::isEditor();
}

void RunaGameLauncher::ChooseLoadPatterns() {
    if (LoadsFromPackages()) {
        SceneResourcesManager::LoadPattern = std::make_shared<AssetBundleLoadPattern>();
        ResourcesManager::LoadPattern = std::make_shared<AssetBundleLoadPattern>();
    } else {
        SceneResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
        ResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
    }
}

void RunaGameLauncher::ArmLogSwitch() {
    SettingAsset* settings = SettingReader::ScriptableObject();
    std::vector<CommandPosEnum> sequence = DefaultLogSwitchSequence();
    if (settings != nullptr) {
        if (settings->CommandPostions.empty()) settings->CommandPostions = DefaultLogSwitchSequence();
        sequence = settings->CommandPostions;
    }
    RuntimeDebug::CreateRuntimeCommand(kLogSwitcher, std::move(sequence), [](bool enabled) { engine::Log::SetEnabled(enabled); });
}

void RunaGameLauncher::ArmConsoleSwitch() {
    // On: the log on and the console serving it on its port, capturing from now; off: both off.
    RuntimeDebug::CreateRuntimeCommand(kConsoleServerSwitcher, ConsoleSwitchSequence(), &RemoteDebugConsole::OnConsoleServerSwitched);
}
