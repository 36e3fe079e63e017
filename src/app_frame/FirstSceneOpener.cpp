/*
 * Runs the start of the game as one coroutine whose steps depend on their order. Awake sets the
 * folder for relative loads, then Start prepares the two wait conditions and starts OpeningTask.
 * The task moves m_state forward step by step, so other code can follow it through state().
 */
#include "app_frame/FirstSceneOpener.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app_frame/LaunchProgress.h"
#include "app_frame/PackageManagers.h"
#include "app_frame/RZSound2D.h"
#include "content/ResourcesManager.h"
#include "content/SceneResourcesManager.h"
#include "engine/core/Log.h"
#include "engine/task/AsyncOperation.h"
#include "foundation/SettingReader.h"

namespace {
// Without a settings asset the name is "", and both the content folder and the relaunch get that
// empty name.
std::string GameNameLower() {
    const SettingAsset* settings = SettingReader::ScriptableObject();
    std::string name = settings ? settings->GameName : std::string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

} // namespace

void FirstSceneOpener::Awake() {
    // Sound clips ship among the built-in resources; relative loads resolve in the game's folder.
    RZSound2D::isLoadFromResources = true;
    ResourcesManager::SetGameFolderName(GameNameLower());
}

void FirstSceneOpener::Start() {
    // Both conditions are members, so they outlive the task's suspensions, and they ask for the
    // manager afresh on each check.
    m_mainLaunched = [] { return package_managers::LaunchEnded(package_managers::Main()); };
    m_subGameLaunched = [] { return package_managers::LaunchEnded(package_managers::SubGame()); };
    StartCoroutine(OpeningTask());
}

engine::Task FirstSceneOpener::OpeningTask() {
    m_state = OpeningState::WaitingForMainPackage;
    co_await engine::WaitUntil(m_mainLaunched);

    m_state = OpeningState::WaitingForSubGamePackage;
    // The relaunch must come before the wait, which would otherwise test the launch before this
    // one.
    if (AssetBundleSubGameManager* sub = package_managers::SubGame()) sub->Relaunch(GameNameLower(), false);
    co_await engine::WaitUntil(m_subGameLaunched);
    // Everything is in place: the player sees a full bar during the pause.
    LaunchProgress::MoveTo(1.0f);

    m_state = OpeningState::Pausing;
    co_await engine::WaitForSeconds(SPLASH_WAIT_TIME);

    m_state = OpeningState::LoadingFirstScene;
    engine::AsyncOperationPtr operation = SceneResourcesManager::LoadSceneAsync(FIRST_SCENE_NAME, engine::LoadSceneMode::Single);
    // A null operation means there is nothing to await; m_opened stays false.
    if (!operation) {
        engine::LogError(std::string("FirstSceneOpener: the first scene ") + FIRST_SCENE_NAME + " cannot be loaded");
        co_await engine::NextFrame{};
        m_state = OpeningState::Ended;
        co_return;
    }
    co_await operation;
    // Set before Ended, so whoever sees Ended reads the final result.
    m_opened = !operation->failed();
    m_state = OpeningState::Ended;
}
