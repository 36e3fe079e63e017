#include "LaunchFixture.h"

#include <algorithm>
#include <vector>

#include "app_frame/FirstSceneOpener.h"
#include "app_frame/LaunchProgress.h"
#include "app_frame/LaunchScene.h"
#include "app_frame/RZApplication.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "foundation/DynamicAsset.h"
#include "foundation/DynamicAssetManager.h"
#include "foundation/FoundationTypes.h"

namespace {

class LaunchSceneTest : public LaunchFixture {};

bool MainIsActive() {
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    return active != nullptr && active->name() == "Main";
}

// The game's own start: the first scene with the application object and the launch canvas, the
// packages copied onto a fresh folder, the bar moving forward, a 2-second pause, then "Main" from
// the game's package, with the application object carried over.
TEST_F(LaunchSceneTest, StartsFromTheFirstSceneIntoMain) {
    failOnErrorLogs = false; // the launcher's settings line is an error-level line by design
    RegisterFoundationTypes(); // as the runner does: the first page names the dynamic image component
    DynamicAssetManager::LoadTextureBytesDelegate = nullptr;
    LaunchScene::Register();
    ASSERT_TRUE(SceneResourcesManager::LoadSceneAsync(LaunchScene::kSceneName, engine::LoadSceneMode::Single));
    Step();
    EXPECT_TRUE(DynamicAssetManager::LoadTextureBytesDelegate) << "the first scene names the image cache's bytes source";

    engine::GameObject* app = engine::GameObject::Find("_QVLibraryRuna_");
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->GetComponent<RZApplication>(), nullptr);
    ASSERT_NE(app->GetComponent<FirstSceneOpener>(), nullptr);
    EXPECT_EQ(RZApplication::AppInstance(), app->GetComponent<RZApplication>());
    engine::GameObject* bar = engine::GameObject::Find(LaunchProgress::kBarPath);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetComponent<engine::Slider>(), nullptr);
    EXPECT_FALSE(bar->GetComponent<engine::Slider>()->interactable);
    const engine::ComponentHandle<FirstSceneOpener> opener(app->GetComponent<FirstSceneOpener>());
    // The opening points relative loads at the game's folder before anything loads.
    EXPECT_EQ(ResourcesManager::SUBGAME_RESOURCES_DIRECTORY, "Assets/Game/pet/");

    std::vector<float> progress;
    int subGameReadyFrame = -1, mainFrame = -1;
    for (int frame = 1; frame < 900 && mainFrame < 0; ++frame) {
        if (LaunchProgress::Current() >= 0) progress.push_back(LaunchProgress::Current());
        if (subGameReadyFrame < 0 && package_managers::SubGame()->IsReady) subGameReadyFrame = frame;
        Step();
        if (MainIsActive()) mainFrame = frame;
    }
    ASSERT_GT(mainFrame, 0) << "Main never became the active scene";
    ASSERT_GT(subGameReadyFrame, 0);
    // The launch screen stays, its bar full, for the 2-second pause after both packages are ready.
    EXPECT_GE(mainFrame - subGameReadyFrame, 120);

    // The bar only moves forward, in several steps, and is full before the first page.
    ASSERT_FALSE(progress.empty());
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_LT(progress.front(), 0.5f);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    std::vector<float> distinct(progress.begin(), progress.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_GE(distinct.size(), 3u);

    // "Main" came from the game's package; the first scene went, the application object stayed.
    Step();
    EXPECT_EQ(package_managers::SubGame()->GamePackName, "pet");
    EXPECT_NE(engine::GameObject::Find("MainPage"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Canvas"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("RunaGameLauncher"), nullptr);
    auto apps = engine::GameObject::FindObjectsOfType<RZApplication>();
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0]->gameObject(), app);
    EXPECT_NE(app->GetComponent<RZSound2D>(), nullptr);
    ASSERT_NE(opener.Get(), nullptr);
    EXPECT_EQ(opener->state(), FirstSceneOpener::OpeningState::Ended);
    EXPECT_TRUE(opener->openedFirstScene());
    // The hidden switches outlive the first scene.
    EXPECT_NE(engine::GameObject::Find(RunaGameLauncher::kLogSwitcher), nullptr);

    // The first page's badge is a dynamic image read from the game's package.
    Step(2);
    engine::GameObject* badge = engine::GameObject::Find("StartBadge/Badge");
    ASSERT_NE(badge, nullptr);
    auto* image = badge->GetComponent<DynamicAsset>();
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->mainTexture());
    EXPECT_EQ(image->mainTexture()->Width(), 64);
    EXPECT_EQ(badge->GetComponent<engine::RawImage>()->texture, image->mainTexture());
    DynamicAssetManager::LoadTextureBytesDelegate = nullptr;
}

// Without packages both waits still end; "Main" cannot be found, so the launch screen stays.
TEST_F(LaunchSceneTest, WithoutPackagesTheLaunchScreenStays) {
    failOnErrorLogs = false;
    std::filesystem::remove_all(dir / "streaming/AssetBundle");
    LaunchScene::Register();
    engine::SceneManager::LoadScene(LaunchScene::kSceneName);
    Step();
    const engine::ComponentHandle<FirstSceneOpener> opener(engine::GameObject::FindObjectOfType<FirstSceneOpener>());
    ASSERT_NE(opener.Get(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return opener->state() == FirstSceneOpener::OpeningState::Ended; }));
    EXPECT_FALSE(opener->openedFirstScene());
    EXPECT_TRUE(package_managers::Main()->IsFailed());
    EXPECT_TRUE(package_managers::SubGame()->IsFailed());
    EXPECT_EQ(CountLogs(engine::LogType::Error, "FirstSceneOpener: the first scene Main cannot be loaded"), 1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), LaunchScene::kSceneName);
    EXPECT_NE(engine::GameObject::Find(LaunchProgress::kBarPath), nullptr);
}

// A second load of the first scene finds the application object kept from the first: the scene's
// own copy removes itself and the opening does not run twice.
TEST_F(LaunchSceneTest, LoadingTheFirstSceneAgainKeepsOneApplicationObject) {
    failOnErrorLogs = false;
    LaunchScene::Register();
    engine::SceneManager::LoadScene(LaunchScene::kSceneName);
    Step();
    RZApplication* first = RZApplication::AppInstance();
    ASSERT_NE(first, nullptr);
    engine::SceneManager::LoadScene(LaunchScene::kSceneName);
    Step(2);
    EXPECT_EQ(RZApplication::AppInstance(), first);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<RZApplication>().size(), 1u);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<FirstSceneOpener>().size(), 1u);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "There can be only one instance for RZApplication"), 1);
}

} // namespace
