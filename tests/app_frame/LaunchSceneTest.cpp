#include "LaunchFixture.h"

#include "app_frame/LaunchProgress.h"
#include "app_frame/LaunchScene.h"
#include "app_frame/RZApplication.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "engine/ui/Slider.h"
#include "foundation/DynamicAssetManager.h"

namespace {

class LaunchSceneTest : public LaunchFixture {};

// The first scene as its document makes it: the launch canvas with both language panels, each with
// its bar, runner and label, before the application object; the launcher beside them. The game's
// application class (here the frame's object under its name) runs the road from there.
TEST_F(LaunchSceneTest, TheFirstSceneHoldsTheLaunchScreenAndTheApplicationObject) {
    failOnErrorLogs = false; // the launcher's settings line is an error-level line by design
    DynamicAssetManager::LoadTextureBytesDelegate = nullptr;
    LaunchScene::Register();
    ASSERT_TRUE(SceneResourcesManager::LoadSceneAsync(LaunchScene::kSceneName, engine::LoadSceneMode::Single));
    Step();
    EXPECT_TRUE(DynamicAssetManager::LoadTextureBytesDelegate) << "the first scene names the image cache's bytes source";

    engine::Scene* scene = engine::SceneManager::activeScene();
    ASSERT_NE(scene, nullptr);
    std::vector<std::string> roots;
    for (engine::GameObject* root : scene->rootGameObjects()) roots.push_back(root->name());
    // The application object has moved to the kept objects by now.
    EXPECT_EQ(roots, (std::vector<std::string>{"Main Camera", "Canvas", "RunaGameLauncher"}));
    engine::GameObject* app = engine::GameObject::Find("_QVLibraryRuna_");
    ASSERT_NE(app, nullptr);
    EXPECT_NE(app->scene(), scene);
    EXPECT_EQ(RZApplication::AppInstance(), app->GetComponent<RZApplication>());
    for (const char* lang : {"EN", "CN"}) {
        const std::string panel = std::string("Canvas/Panel_") + lang;
        engine::GameObject* bar = engine::GameObject::Find(panel + "/ProgressBar_" + lang);
        ASSERT_NE(bar, nullptr) << lang;
        ASSERT_NE(bar->GetComponent<engine::Slider>(), nullptr);
        EXPECT_FALSE(bar->GetComponent<engine::Slider>()->interactable) << "the bar only shows progress";
        engine::GameObject* runner = engine::GameObject::Find(panel + "/ProgressBar_" + lang + "/Loading_" + lang);
        ASSERT_NE(runner, nullptr) << lang;
        auto* rig = runner->GetComponent<engine::SkeletonGraphic>();
        ASSERT_NE(rig, nullptr);
        rig->Initialize();
        ASSERT_TRUE(rig->valid()) << "the runner's rig loads from the built-in resources";
        EXPECT_EQ(rig->state()->CurrentAnimationName(0), "run");
        EXPECT_NE(engine::GameObject::Find(panel + "/LoadingText_" + lang), nullptr);
    }
    // Nothing hides a panel without the launch screen's script: the bar found is the English one.
    EXPECT_FLOAT_EQ(LaunchProgress::Current(), engine::GameObject::Find(LaunchProgress::kBarPathEn)->GetComponent<engine::Slider>()->value());
    engine::GameObject::Find("Canvas/Panel_EN")->SetActive(false);
    LaunchProgress::MoveTo(0.4f);
    EXPECT_FLOAT_EQ(engine::GameObject::Find(LaunchProgress::kBarPathCn)->GetComponent<engine::Slider>()->value(), 0.4f);
    LaunchProgress::MoveTo(0.2f);
    EXPECT_FLOAT_EQ(LaunchProgress::Current(), 0.4f) << "the bar never goes back";
    DynamicAssetManager::LoadTextureBytesDelegate = nullptr;
}

// A second load of the first scene finds the application object kept from the first: the scene's
// own copy removes itself.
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
    EXPECT_EQ(CountLogs(engine::LogType::Error, "There can be only one instance for RZApplication"), 1);
}

} // namespace
