#pragma once
// The start road on a fresh engine: the game's shipped packages (from the build's content) copied into
// a temporary streaming-assets folder, a fresh persistent folder, in-memory preferences and settings
// the test chooses. Tears everything the launch touches back down.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app_frame/AppFrameTypes.h"
#include "app_frame/PackageManagers.h"
#include "app_frame/PromoteManager.h"
#include "app_frame/RZApplication.h"
#include "app_frame/RZSound2D.h"
#include "app_frame/RemoteDebugConsole.h"
#include "app_frame/RunaGameLauncher.h"
#include "content/ResourcesManager.h"
#include "content/SceneResourcesManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/Resources.h"
#include "foundation/SettingReader.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

template <class Base>
class LaunchFixtureOf : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories(dir / "streaming");
        fs::copy(testsupport::ContentPath("streaming/AssetBundle"), dir / "streaming/AssetBundle", fs::copy_options::recursive);
        engine::Folders::SetStreamingAssets(dir / "streaming");
        engine::Folders::SetResources(testsupport::ContentPath("resources"));
        engine::Folders::SetPersistent(dir / "persistent");
        engine::Folders::SetTemporaryCache(dir / "cache");
        engine::Prefs::SetShared(engine::Prefs::InMemory());
        engine::Application::SetVersion("1.0.0");
        engine::Application::SetEditor(false);
        engine::Resources::ClearCache();
        RegisterAppFrameTypes();
        // The first scene and the application template name the game's application class; the
        // application frame's own tests see the frame's application object under that name. The
        // game's tests register the real class over it.
        engine::ComponentTypes::Register<RZApplication>("ApplicationScene");
        ResetStatics();
        // No overlay: the settings are the record the test gives.
        ASSERT_TRUE(engine::Files::WriteText(dir / "streaming/settingasset.json", "{}"));
        Settings([](SettingAsset&) {});
    }
    void TearDown() override {
        AssetBundleManager::ResetForTests();
        AssetBundleSubGameManager::ResetForTests();
        Base::TearDown();
        ResetStatics();
        SettingReader::SetResourceLoader({});
        engine::Resources::ClearCache();
        engine::Folders::ResetToDefaults();
        engine::Prefs::SetShared(engine::Prefs::InMemory());
    }

    static void ResetStatics() {
        engine::Log::SetEnabled(true);
        PromoteManager::isPromoteLogEnabled = false;
        RemoteDebugConsole::Stop();
        RemoteDebugConsole::SetSwitchPort(RemoteDebugConsole::kPort);
        RZSound2D::isLoadFromResources = false;
        ResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
        SceneResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
        ResourcesManager::SetGameFolderName("");
    }

    // The game's settings record ("Pet", log on) with the test's changes; read anew from now on.
    static void Settings(std::function<void(SettingAsset&)> change) {
        SettingReader::SetResourceLoader([change](std::string_view) {
            auto settings = std::make_unique<SettingAsset>();
            settings->GameName = "Pet";
            settings->isLoadFromAssetBundle = true;
            settings->IsLogEnabled = true;
            change(*settings);
            return settings;
        });
    }

    // Runs frames until `done` holds (at most `maxFrames`); answers whether it held.
    template <class F>
    bool StepUntil(F done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i) this->Step();
        return done();
    }

    testsupport::TempDir dir;
};

using LaunchFixture = LaunchFixtureOf<testsupport::EngineFixture>;
