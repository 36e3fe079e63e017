#pragma once
// The shipped game as petgame starts it, for a road's stages (support/RoadDriver.h): the build's
// packages copied once into the road's own streaming folder, its persistent folder with the stored
// preferences on file (so they cross stages as a player's do), the desktop host, the game's types, the
// prefs saved on pause and quit, and the launch scene loaded; and the teardown of what the game keeps in
// statics, as a process exit would forget it. Header only: tests that use it link `game`.
#include <filesystem>
#include <memory>

#include "GameTypes.h"
#include "app_frame/AppFrameTypes.h"
#include "app_frame/I18N.h"
#include "app_frame/LaunchScene.h"
#include "app_frame/PromoteManager.h"
#include "app_frame/RZSound2D.h"
#include "app_frame/RemoteDebugConsole.h"
#include "content/AssetBundleManager.h"
#include "content/AssetBundleSubGameManager.h"
#include "content/LocalGameStateInfo.h"
#include "content/ResourcesManager.h"
#include "content/SceneResourcesManager.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostLayer.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsSaving.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/templates/ProjectLayers.h"
#include "engine/templates/Resources.h"
#include "foundation/DynamicAssetManager.h"
#include "foundation/FoundationTypes.h"
#include "foundation/SettingReader.h"
#include "economy/ScrollBaseLayer.h"
#include "minigames/HatsController.h"
#include "minigames/PostcardStamp.h"
#include "minigames/Stars.h"
#include "shell/BrindlecapHelper.h"
#include "shell/GameSettingUtil.h"
#include "shell/GameUtil.h"
#include "shell/PopupWindowBase.h"
#include "shell/LoadingScene.h"
#include "shell/PBase.h"
#include "shell/SavedData.h"
#include "shell/TrackingScope.h"
#include "shell/UpdateGetfreeRewardStatu.h"
#include "support/ClickDebounce.h"
#include "support/TempDir.h"

namespace testsupport {

class GameRoad {
public:
    explicit GameRoad(const std::filesystem::path& root) : m_root(root) {
        namespace fs = std::filesystem;
        fs::create_directories(root / "streaming");
        fs::create_directories(persistent());
        fs::copy(ContentPath("streaming/AssetBundle"), root / "streaming/AssetBundle", fs::copy_options::recursive);
        // No overlay on the settings: the record below is the game's.
        engine::Files::WriteText(root / "streaming/settingasset.json", "{}");
    }
    std::filesystem::path persistent() const { return m_root / "persistent"; }
    // Where the host stand-in keeps album saves: the road's own folder, never the player's.
    std::filesystem::path albumRoot() const { return m_root / "album"; }
    int screenWidth = 1280;
    int screenHeight = 720;
    // What the host stand-in answers in the stages booted from now on (its album stays the road's own).
    engine::DesktopHostSettings hostSettings;

    // The stage's boot: what petgame does before its first frame.
    void Boot(engine::Engine& engine) const {
        // The stage's tracked events are counted from its boot, as its client's batch starts empty.
        shelltest::TrackedJournal::Shared().Start();
        engine::Device::SetScreen(screenWidth, screenHeight, 96);
        engine::Folders::SetStreamingAssets(m_root / "streaming");
        engine::Folders::SetResources(ContentPath("resources"));
        engine::Folders::SetPersistent(persistent());
        engine::Folders::SetTemporaryCache(m_root / "cache");
        engine::Prefs::SetShared(engine::Prefs::OpenFile(persistent() / engine::Prefs::kFileName));
        engine::Application::SetVersion("1.0.0");
        engine::Application::SetEditor(false);
        engine::Resources::ClearCache();
        engine::DesktopHostSettings host = hostSettings;
        host.albumRoot = albumRoot();
        engine::SetHost(std::make_unique<engine::DesktopHost>(std::move(host)));
        SettingReader::SetResourceLoader([](std::string_view) {
            auto settings = std::make_unique<SettingAsset>();
            settings->GameName = "Pet";
            settings->isLoadFromAssetBundle = true;
            settings->IsLogEnabled = true;
            return settings;
        });
        engine::SavePrefsOnPauseAndQuit(engine);
        // As petgame: the host's messages go to the application object, or are dropped while it is absent.
        engine.AddStageHook(engine::FrameStage::HostMessages, [] {
            engine::HostLayer& host = engine::Host();
            host.Update(engine::Time::unscaledDeltaTime());
            if (!engine::GameObject::Find("_QVLibraryRuna_")) host.TakeMessages();
        });
        RegisterFoundationTypes();
        RegisterAppFrameTypes();
        RegisterGameTypes();
        engine::ProjectLayers::LoadFromResources();
        LaunchScene::Register();
        LoadingScene::Register();
        engine.LoadScene(LaunchScene::kSceneName, engine::LoadSceneMode::Single);
    }

    // After the engine has shut down: the statics a new process would not have.
    static void TearDown() {
        AssetBundleManager::ResetForTests();
        AssetBundleSubGameManager::ResetForTests();
        SavedData::ResetForTests();
        BrindlecapHelper::ResetForTests();
        UpdateGetfreeRewardStatu::ResetForTests();
        I18N::ResetForTests();
        LocalGameStateInfo::ResetInstance();
        DynamicAssetManager::LoadTextureBytesDelegate = nullptr;
        testsupport::ForgetClickDebounces();
        PromoteManager::isPromoteLogEnabled = false;
        RemoteDebugConsole::Stop();
        // Also the sound manager's play order per key, which decides whether a sound draws a random number.
        RZSound2D::ResetForTests();
        RZSound2D::isLoadFromResources = false;
        ResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
        SceneResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
        ResourcesManager::SetGameFolderName("");
        PBase::gamename.clear();
        SettingReader::SetResourceLoader({});
        engine::Resources::ClearCache();
        engine::SetHost(nullptr);
        engine::Prefs::SetShared(engine::Prefs::InMemory());
        engine::Folders::ResetToDefaults();
        engine::Device::ResetForTests();
        engine::Log::SetEnabled(true);
        // The pages' and popups' own statics: the page left last (the room moves its camera after the
        // dress-up page), the debounce times (the next stage's clock starts at 0 again), the bars' scroll
        // demos, the popup stack and what the hat and dress pages leave for the room.
        PBase::s_curRunGameNumber = PageNumber::P000;
        PBase::s_lastGameNumber = PageNumber::P000;
        PBase::m_scrollItemList.clear();
        PBase::m_clickItemCallback = {};
        PBase::EventSystem = {};
        LoadingScene::IsLoading = false;
        LoadingScene::sNextScene.clear();
        LoadingScene::sLoadingWait = 1.0f;
        GameUtil::qvPopupCount = 0;
        GameUtil::s_playingVoice.clear();
        ScrollBaseLayer::ResetForTests();
        PopupWindowBase::ResetForTests();
        GameSettingUtil::ResetForTests();
        Stars::isHuman = false;
        HatsController::isCurrentSave = false;
        HatsController::instance = {};
        PostcardStamp::canDrag = true;
    }

    static bool MainIsActive() {
        const engine::Scene* active = engine::SceneManager::activeScene();
        return active != nullptr && active->name() == "Main";
    }

private:
    std::filesystem::path m_root;
};

} // namespace testsupport
