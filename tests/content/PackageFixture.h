/*
 * Gives each package test its own folders, preferences and settings, and builds real bundles for
 * the managers to install. A test calls Ship first, then takes a manager's Instance and passes it
 * to StepUntilLaunched, since a launch looks for the shipped files. The folders, preferences, load
 * patterns and managers are process-wide state, so SetUp replaces what a test may have changed and
 * TearDown resets the managers.
 */
#pragma once
// Shipped packages written into a temporary streaming-assets folder, a fresh persistent folder and
// in-memory preferences, for the package manager tests.
#include <string>
#include <vector>
#include "content/AssetBundleManager.h"
#include "content/AssetBundlePackerCommon.h"
#include "content/AssetBundleSubGameManager.h"
#include "content/LocalGameStateInfo.h"
#include "content/ResourcesManager.h"
#include "content/SceneResourcesManager.h"
#include "engine/bundle/AssetBundleBuilder.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "foundation/SettingReader.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

struct TestAsset {
    // The content is raw bytes held in a string, so it may be text, JSON or an encoded picture.
    std::string path, type, content;
};
struct TestBundle {
    std::string name;
    std::vector<TestAsset> assets;
    // Bundle names, which may belong to another package: pet/room_ab can depend on
    // mainapp/common_ab.
    std::vector<std::string> dependencies;
    std::vector<std::pair<std::string, std::string>> scenes; // level name, scene document
};

class PackageFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Folders::SetPersistent(dir / "persistent");
        engine::Folders::SetStreamingAssets(dir / "streaming");
        // The settings overlay is read at every settings access; an empty one changes nothing.
        engine::Files::WriteText(dir / "streaming/settingasset.json", "{}");
        engine::Folders::SetTemporaryCache(dir / "cache");
        engine::Prefs::SetShared(engine::Prefs::InMemory());
        engine::Application::SetVersion("1.0.0");
        SettingReader::SetResourceLoader([](std::string_view) { return std::make_unique<SettingAsset>(); });
        LocalGameStateInfo::ResetInstance();
        // Set anew for each test, because a test may swap the pattern and the static would carry
        // it into the next one.
        ResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
        SceneResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
        // Relative paths are looked up under this game: "Prefabs/room" becomes
        // "Assets/Game/pet/Prefabs/room".
        ResourcesManager::SetGameFolderName("pet");
    }
    void TearDown() override {
        AssetBundleManager::ResetForTests();
        AssetBundleSubGameManager::ResetForTests();
        EngineFixture::TearDown();
        LocalGameStateInfo::ResetInstance();
        SettingReader::SetResourceLoader({});
        engine::Folders::ResetToDefaults();
        engine::Prefs::SetShared(engine::Prefs::InMemory());
    }

    std::string Shipped(const std::string& package) const { return (dir / "streaming/AssetBundle" / package).generic_string(); }
    std::string Installed(const std::string& package) const { return (dir / "persistent/AssetBundle" / package).generic_string(); }

    // Writes a shipped package: its bundles, the bundle manifest bundle and the resources manifest.
    void Ship(const std::string& package, unsigned version, const std::vector<TestBundle>& bundles) {
        engine::AssetBundleManifest manifest;
        engine::Json raw = {{"Version", version}, {"AssetBundles", engine::Json::object()}, {"Scenes", engine::Json::object()}};
        for (const auto& b : bundles) {
            engine::AssetBundleBuilder builder;
            engine::Json assets = engine::Json::array(), scenes = engine::Json::array();
            for (const auto& a : b.assets) {
                builder.AddAsset(a.path, a.type, engine::Bytes(a.content.begin(), a.content.end()));
                assets.push_back(a.path);
            }
            for (const auto& [level, doc] : b.scenes) {
                const std::string scenePath = "assets/game/" + package + "/scenes/" + level + ".unity";
                builder.AddScene(scenePath, engine::Bytes(doc.begin(), doc.end()));
                scenes.push_back(scenePath);
                // Keyed by the level name alone, so a level named twice in one package keeps only
                // the last entry.
                raw["Scenes"][level] = {{"SceneLevelName", level}, {"ScenePath", scenePath}, {"SceneConfigPath", ""}};
            }
            ASSERT_TRUE(builder.Write(Shipped(package) + "/" + b.name));
            raw["AssetBundles"][b.name] = {{"AssetBundleName", b.name}, {"Assets", assets}, {"Scenes", scenes}};
            // Dependencies go only into the bundle manifest; the resources manifest lists each
            // bundle's assets and scenes.
            manifest.AddBundle(b.name, {}, b.dependencies);
        }
        const std::string json = manifest.ToJson();
        engine::AssetBundleBuilder mb;
        mb.AddAsset("AssetBundleManifest", "AssetBundleManifest", engine::Bytes(json.begin(), json.end()));
        ASSERT_TRUE(mb.Write(Shipped(package) + "/AssetBundle"));
        ASSERT_TRUE(engine::Files::WriteText(Shipped(package) + "/ResourcesManifest.cfg", engine::DumpJsonPretty(raw)));
    }

    // Works for both managers. It waits for the launch to end, not to succeed: a failed launch
    // also passes, so callers must check IsReady themselves.
    template <class M>
    void StepUntilLaunched(M& manager) {
        // The shipped game package copies thousands of dress pictures on a first launch; on a machine
        // busy with other builds that has taken longer than the usual ten seconds.
        ASSERT_TRUE(StepUntil([&manager] { return manager.WaitForLaunch(); }, 120));
    }

    // Destroyed after TearDown has run, so the files still exist while the managers are reset.
    testsupport::TempDir dir;
};
