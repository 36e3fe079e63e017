/*
 * Runs the launch as two coroutines that do not wait for each other: InitPress moves the bar on
 * fixed timings, while OpeningTask waits for the packages and loads the first scene. SuperOnAwake
 * does the immediate setup and starts the bar; Start begins the opening. m_isInstance carries the
 * single-instance verdict from the one to the other. OpeningTask records its progress in m_state
 * and the outcome in m_opened.
 */
#include "shell/ApplicationScene.h"

#include <algorithm>
#include <cctype>

#include "app_frame/PackageManagers.h"
#include "app_frame/RZSound2D.h"
#include "app_frame/RunaGameLauncher.h"
#include "app_frame/ZAZidadi.h"
#include "content/ResourcesManager.h"
#include "content/SceneResourcesManager.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/task/AsyncOperation.h"
#include "foundation/SettingReader.h"
#include "shell/BrindlecapHelper.h"
#include "shell/LaunchSceneScript.h"
#include "tables/CommonTemplate.h"

namespace {

std::string GameNameLower() {
    const SettingAsset* settings = SettingReader::ScriptableObject();
    std::string name = settings ? settings->GameName : std::string();
    // The unsigned char parameter matters: std::tolower is undefined for negative char values.
    // Missing settings give an empty name.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

// The bar's marks and the pause after each; the bar itself animates every step for 0.3 s.
struct PressStep {
    float progress;
    float waitAfter;
};
// The pauses add up to about 0.65 s, less than the splash pause alone. Each is shorter than the
// 0.3 s animation, so the next mark is set while the bar is still moving.
constexpr PressStep kPressSteps[] = {{0.01f, 0.1f}, {0.1f, 0.1f}, {0.2f, 0.15f}, {0.75f, 0.1f}, {0.9f, 0.2f}, {1.0f, 0.0f}};

} // namespace

void ApplicationScene::SuperOnAwake() {
    RZApplication::SuperOnAwake();
    // The frame has removed a second application object by now; it must not start the game again.
    if (AppInstance() != this) return;
    m_isInstance = true;
    BrindlecapHelper::InitFromSettings();
    BrindlecapHelper::TriggerAppStartEvent();
    // The first scene is loaded in Single mode, which removes the launch scene; without this the
    // object running OpeningTask would go with it.
    engine::GameObject::DontDestroyOnLoad(gameObject());
    // The sound source and the game folder are set before the title sound is played.
    RZSound2D::isLoadFromResources = true;
    ResourcesManager::SetGameFolderName(GameNameLower());
    Initialize();
    RZSound2D::PlayEffect("titlesound");
    StartCoroutine(InitPress());
}

void ApplicationScene::Initialize() {
    ZAZidadi& bridge = ZAZidadi::Instance();
    const CommonTemplate* row = CommonTemplate::OfChannel(bridge.GetChannelName());
    if (row == nullptr) {
        engine::LogError("ApplicationScene: no channel row, so the bridge starts without package name and app id");
    } else {
        bridge.Start(row->PACKAGE_NAME);
        bridge.UpdateMoreGameData(row->THIS_APP_ID);
    }
    bridge.InitPromote();
    bridge.SetQuovaNativeAndroidVersion(2);
    bridge.CallAction_Void(14, "");
}

void ApplicationScene::Start() {
    RZApplication::Start();
    // The frame's Start runs for a duplicate too; only the opening is held back.
    if (m_isInstance) StartCoroutine(OpeningTask());
}

void ApplicationScene::ApplicationDidEnterBackground() {
    RZApplication::ApplicationDidEnterBackground();
    engine::LogInfo("ApplicationDidEnterBackground");
}

void ApplicationScene::ApplicationWillEnterForeground() { RZApplication::ApplicationWillEnterForeground(); }

engine::Task ApplicationScene::OpeningTask() {
    BrindlecapHelper::Track("loading");
    RunaGameLauncher::ChooseLoadPatterns();
    // In the editor without packages the content is the built-in resources: nothing to wait for.
    if (RunaGameLauncher::LoadsFromPackages()) {
        m_state = OpeningState::WaitingForMainPackage;
        co_await engine::WaitUntil([] { return package_managers::LaunchEnded(package_managers::Main()); });
        m_state = OpeningState::WaitingForSubGamePackage;
        // The sub-game launch begins only once the main package's launch has ended. The wait below
        // asks for SubGame() again at every check instead of keeping this pointer.
        if (AssetBundleSubGameManager* sub = package_managers::SubGame()) sub->Relaunch(GameNameLower(), false);
        co_await engine::WaitUntil([] { return package_managers::LaunchEnded(package_managers::SubGame()); });
    }

    m_state = OpeningState::Pausing;
    co_await engine::WaitForSeconds(SPLASH_WAIT_TIME);

    m_state = OpeningState::LoadingFirstScene;
    engine::AsyncOperationPtr operation = SceneResourcesManager::LoadSceneAsync(FIRST_SCENE_NAME, engine::LoadSceneMode::Single);
    // A null operation means there is nothing to await: the task lets one frame pass and ends with
    // m_opened still false.
    if (!operation) {
        engine::LogError(std::string("ApplicationScene: the first scene ") + FIRST_SCENE_NAME + " cannot be loaded");
        co_await engine::NextFrame{};
        m_state = OpeningState::Ended;
        co_return;
    }
    co_await operation;
    // Read after the await, when the outcome is known; a failed load also reaches Ended, so Ended
    // alone does not mean success.
    m_opened = !operation->failed();
    m_state = OpeningState::Ended;
}

engine::Task ApplicationScene::InitPress() {
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    LaunchSceneScript* script = canvas ? canvas->GetComponent<LaunchSceneScript>() : nullptr;
    // Without a canvas or its script only the bar is skipped; the opening goes on by itself.
    if (script == nullptr) co_return;
    // The coroutine sleeps between steps, and the script can be destroyed meanwhile. The handle
    // then gives null where the raw pointer would dangle.
    const engine::ComponentHandle<LaunchSceneScript> launch(script);
    for (const PressStep& step : kPressSteps) {
        // The launch screen goes with the first scene; the bar's road ends with it.
        if (launch.Get() == nullptr) co_return;
        launch->ProgressTo(step.progress);
        if (step.waitAfter > 0) co_await engine::WaitForSeconds(step.waitAfter);
    }
}
