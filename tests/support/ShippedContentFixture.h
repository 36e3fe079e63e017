#pragma once
// The game's built content as the launch sets it up: the streaming assets and built-in resources of the
// build, a persistent folder of the test's own with fresh in-memory preferences, the package load
// patterns with the game's folder, pictures read from the packages, and both shipped packages
// installed and launched. Header only: tests that use it link `game`.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <memory>
#include <string_view>

#include "content/AssetBundleManager.h"
#include "content/AssetBundleSubGameManager.h"
#include "content/Loader.h"
#include "content/LocalGameStateInfo.h"
#include "content/ResourcesManager.h"
#include "content/SceneResourcesManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/templates/Resources.h"
#include "foundation/DynamicAssetManager.h"
#include "foundation/SettingReader.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

namespace testsupport {

// The set-up of ShippedContentFixture without the test framework, for benchmarks as well: folders under
// `root`, preferences, settings, load patterns and loaders. The launch is StartShippedPackages.
inline void UseShippedContent(const std::filesystem::path& content, const std::filesystem::path& root) {
    engine::Folders::SetPersistent(root / "persistent");
    engine::Folders::SetStreamingAssets(content / "streaming");
    engine::Folders::SetResources(content / "resources");
    engine::Folders::SetTemporaryCache(root / "cache");
    engine::Prefs::SetShared(engine::Prefs::InMemory());
    engine::Application::SetVersion("1.0.0");
    engine::Resources::ClearCache();
    SettingReader::SetResourceLoader([](std::string_view) { return std::make_unique<SettingAsset>(); });
    LocalGameStateInfo::ResetInstance();
    ResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
    SceneResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
    ResourcesManager::SetGameFolderName("pet");
    // Dynamic pictures read their bytes from the packages, as the launch sets up.
    Loader::InitLoader();
}

// Runs `frame` until the main package and then the game package have launched, at most `maxFrames`
// frames each; true when both have.
template <class Frame>
bool StartShippedPackages(Frame frame, int maxFrames) {
    auto& main = *AssetBundleManager::Instance();
    for (int i = 0; i < maxFrames && !main.WaitForLaunch(); ++i) frame();
    if (!main.WaitForLaunch()) return false;
    auto& sub = *AssetBundleSubGameManager::Instance();
    sub.Relaunch("Pet", false);
    for (int i = 0; i < maxFrames && !sub.WaitForLaunch(); ++i) frame();
    return sub.WaitForLaunch();
}

// Before the engine shuts down.
inline void StopShippedContent() {
    DynamicAssetManager::LoadTextureBytesDelegate = nullptr;
    AssetBundleManager::ResetForTests();
    AssetBundleSubGameManager::ResetForTests();
}

// After the engine has shut down: what UseShippedContent set goes back to its defaults.
inline void ForgetShippedContent() {
    LocalGameStateInfo::ResetInstance();
    SettingReader::SetResourceLoader({});
    engine::Resources::ClearCache();
    ResourcesManager::SetGameFolderName("");
    engine::Folders::ResetToDefaults();
    engine::Prefs::SetShared(engine::Prefs::InMemory());
}

class ShippedContentFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        UseShippedContent(ContentPath(), ContentRoot());
        BeforeLaunch();
        ASSERT_TRUE(StartShippedPackages([this] { Step(); }, 200));
    }

    void TearDown() override {
        StopShippedContent();
        GameFixture::TearDown();
        ForgetShippedContent();
    }

    // Where the persistent and cache folders go: a fresh folder per test unless a fixture keeps one.
    virtual std::filesystem::path ContentRoot() { return m_dir.Path(); }
    // Runs once the folders and preferences are set, before the packages launch.
    virtual void BeforeLaunch() {}

private:
    TempDir m_dir{"petgame-content"};
};

// The same with one persistent folder for the whole suite: the first test installs the packages and the
// others find them there. Fresh preferences forget that the packages were installed, so the install marks
// are carried from test to test.
class ShippedContentSuiteFixture : public ShippedContentFixture {
protected:
    static void SetUpTestSuite() { s_suiteDir = std::make_unique<TempDir>("petgame-suite"); }
    static void TearDownTestSuite() {
        s_suiteDir.reset();
        s_installMarks.clear();
    }
    std::filesystem::path ContentRoot() override { return s_suiteDir->Path(); }
    void BeforeLaunch() override {
        for (const auto& [key, value] : s_installMarks) engine::Prefs::Shared().SetString(key, value);
    }
    void SetUp() override {
        ShippedContentFixture::SetUp();
        if (HasFatalFailure()) return;
        for (const std::string& name : {AssetBundleManager::Instance()->GamePackName, AssetBundleSubGameManager::Instance()->GamePackName}) {
            const std::string key = "Copied_Version_" + name;
            s_installMarks[key] = engine::Prefs::Shared().GetString(key);
        }
    }

private:
    static inline std::unique_ptr<TempDir> s_suiteDir;
    static inline std::map<std::string, std::string> s_installMarks;
};

} // namespace testsupport
