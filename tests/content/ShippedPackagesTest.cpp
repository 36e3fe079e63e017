#include "PackageFixture.h"

#include "engine/templates/ObjectTemplate.h"

namespace {

// The game's own packages, as the build ships them, install and load on a fresh persistent folder.
class ShippedPackagesTest : public PackageFixture {};

TEST_F(ShippedPackagesTest, BuiltPackagesLoadOnAFreshPersistentFolder) {
    const auto streaming = testsupport::ContentPath("streaming");
    ASSERT_TRUE(engine::Files::IsDirectory(streaming / "AssetBundle/mainapp"));
    engine::Folders::SetStreamingAssets(streaming);
    auto& main = *AssetBundleManager::Instance();
    StepUntilLaunched(main);
    ASSERT_TRUE(main.IsReady);
    auto launch = ResourcesManager::LoadMainAppResource<engine::ObjectTemplate>("Prefabs/GameLaunch.prefab");
    ASSERT_TRUE(launch);

    auto& sub = *AssetBundleSubGameManager::Instance();
    sub.Relaunch("Pet", false);
    StepUntilLaunched(sub);
    ASSERT_TRUE(sub.IsReady);
    auto op = SceneResourcesManager::LoadSceneAsync("Main", engine::LoadSceneMode::Single);
    ASSERT_TRUE(op);
    Step(2);
    EXPECT_EQ(engine::SceneManager::activeScene()->name(), "Main");
    EXPECT_NE(engine::GameObject::Find("MainPage"), nullptr);
}

} // namespace
