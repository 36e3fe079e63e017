#pragma once
// The HUD on the real content: the shipped packages installed on a fresh persistent folder, the sound
// manager with the built-in clips, a page scene with "GameUI" and "PopupUI", the tracking client writing
// its batch to memory, and the HUD made from "Prefab/UI/commonui" as the page base makes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "content/AssetBundleManager.h"
#include "content/AssetBundleSubGameManager.h"
#include "content/Loader.h"
#include "content/LocalGameStateInfo.h"
#include "content/ResourcesManager.h"
#include "content/SceneResourcesManager.h"
#include "economy/CommonUI.h"
#include "economy/UnlockBroadcast.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "foundation/DynamicAssetManager.h"
#include "foundation/SettingReader.h"
#include "shell/BrindlecapHelper.h"
#include "shell/GameDataManager.h"
#include "shell/PBase.h"
#include "shell/PopupWindowBase.h"
#include "shell/SoundManagerScope.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

namespace hudtest {

class HudFixture : public testsupport::GameFixture {
protected:
    // One persistent folder for the suite: the first test installs the packages, the others find them.
    static void SetUpTestSuite() { s_dir = std::make_unique<testsupport::TempDir>("petgame-hud"); }
    static void TearDownTestSuite() {
        s_dir.reset();
        s_installMarks.clear();
    }

    void SetUp() override {
        GameFixture::SetUp();
        const std::filesystem::path dir = s_dir->Path();
        engine::Folders::SetPersistent(dir / "persistent");
        engine::Folders::SetStreamingAssets(testsupport::ContentPath("streaming"));
        engine::Folders::SetResources(testsupport::ContentPath("resources"));
        engine::Folders::SetTemporaryCache(dir / "cache");
        engine::Prefs::SetShared(engine::Prefs::InMemory());
        engine::Application::SetVersion("1.0.0");
        engine::Resources::ClearCache();
        SettingReader::SetResourceLoader([](std::string_view) { return std::make_unique<SettingAsset>(); });
        LocalGameStateInfo::ResetInstance();
        ResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
        SceneResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
        ResourcesManager::SetGameFolderName("pet");
        // Dynamic pictures (the real "Main" page's badge) read their bytes from the packages.
        Loader::InitLoader();
        // Fresh preferences forget that the packages were installed; the folder still has them.
        for (const auto& [key, value] : s_installMarks) engine::Prefs::Shared().SetString(key, value);
        auto& main = *AssetBundleManager::Instance();
        for (int i = 0; i < 200 && !main.WaitForLaunch(); ++i) Step();
        ASSERT_TRUE(main.WaitForLaunch());
        auto& sub = *AssetBundleSubGameManager::Instance();
        sub.Relaunch("Pet", false);
        for (int i = 0; i < 200 && !sub.WaitForLaunch(); ++i) Step();
        ASSERT_TRUE(sub.WaitForLaunch());
        for (const std::string& name : {main.GamePackName, sub.GamePackName}) {
            const std::string key = "Copied_Version_" + name;
            s_installMarks[key] = engine::Prefs::Shared().GetString(key);
        }

        shelltest::StartSoundManager();
        engine::Device::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        BrindlecapHelper::ResetForTests();
        engine::Prefs::Shared().SetInt("_BQ_INSTALL", 2);
        // Nothing listens there; the batch text is what the tests read.
        BrindlecapHelper::Init("http://127.0.0.1:9/", "app7", "0123456789abcdef");
        PBase::FillPageNames();
        PopupWindowBase::ResetForTests();

        gameUI = engine::GameObject::Create("GameUI");
        gameUI->AddComponent<engine::Canvas>();
        gameUI->AddComponent<engine::GraphicRaycaster>();
        engine::GameObject::Create("PopupUI");
    }

    void TearDown() override {
        DynamicAssetManager::LoadTextureBytesDelegate = nullptr;
        PopupWindowBase::ResetForTests();
        UnlockBroadcast::OnUnlocksChanged.Clear();
        AssetBundleManager::ResetForTests();
        AssetBundleSubGameManager::ResetForTests();
        GameFixture::TearDown();
        shelltest::StopSoundManager();
        BrindlecapHelper::ResetForTests();
        PBase::gamename.clear();
        LocalGameStateInfo::ResetInstance();
        SettingReader::SetResourceLoader({});
        engine::Resources::ClearCache();
        ResourcesManager::SetGameFolderName("");
        engine::Folders::ResetToDefaults();
        engine::Prefs::SetShared(engine::Prefs::InMemory());
    }

    CommonUI* MakeHud() {
        CommonUI* hud = CommonUI::Create();
        EXPECT_NE(hud, nullptr);
        return hud;
    }

    static std::string Counter(CommonUI* hud) { return hud->heartText ? hud->heartText->text : std::string("(none)"); }
    static std::string CounterLayer(CommonUI* hud) { return hud->heartCanvas->sortingLayerName(); }
    static int StoredHearts() { return GameDataManager::GetHeartNumber(); }

    // Tracked events of that name in the client's batch so far; with params, those whose own text holds them.
    static int Events(const std::string& name, const std::string& params = {}) {
        int n = 0;
        const std::string what = "{\"$action\":\"" + name + "\"";
        const std::string& batch = BrindlecapHelper::SEND_JSON;
        for (auto at = batch.find(what); at != std::string::npos; at = batch.find(what, at + 1)) {
            const std::string event = batch.substr(at, batch.find("{\"$action\":", at + 1) - at);
            if (params.empty() || event.find(params) != std::string::npos) ++n;
        }
        return n;
    }

    // Sound effects playing now on the sound manager's channels.
    static int PlayingEffects() {
        int n = 0;
        if (RZSound2D* sound = RZSound2D::Instance())
            for (auto* source : sound->gameObject()->GetComponentsInChildren<engine::AudioSource>(true))
                if (source != sound->BackgroundSource() && source->isPlaying()) ++n;
        return n;
    }

    // The flying copies of the heart icon now in the scene.
    static int FlyingHearts(CommonUI* hud) {
        engine::GameObject* icon = hud->heartIcon.Get();
        int n = 0;
        for (std::size_t i = 0; icon && i < icon->parent()->childCount(); ++i) {
            engine::GameObject* c = icon->parent()->GetChild(i);
            if (c != icon && !c->IsDestroyed() && c->name().rfind("heartIcon", 0) == 0) ++n;
        }
        return n;
    }

    static inline std::unique_ptr<testsupport::TempDir> s_dir;
    static inline std::map<std::string, std::string> s_installMarks;
    engine::GameObject* gameUI = nullptr;
};

} // namespace hudtest
