#include "PackageFixture.h"

#include "GameTypes.h"
#include "app_frame/AppFrameTypes.h"
#include "content/Loader.h"
#include "engine/templates/ObjectTemplate.h"
#include "foundation/DynamicAssetManager.h"
#include "foundation/FoundationTypes.h"
#include "panels/FiveStarRateScript.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RawImage.h"
#include "world/P000Main.h"
#include "world/World.h"

namespace {

// The game's own packages, as the build ships them, install and load on a fresh persistent folder.
class ShippedPackagesTest : public PackageFixture {};

TEST_F(ShippedPackagesTest, BuiltPackagesLoadOnAFreshPersistentFolder) {
    // As the runner does: the first page is the room page of the game library.
    RegisterFoundationTypes();
    RegisterAppFrameTypes();
    RegisterGameTypes();
    Loader::InitLoader(); // its badge reads its bytes from the package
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
    engine::GameObject* page = engine::GameObject::Find("MainPage");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetComponent<P000Main>(), nullptr);
    EXPECT_EQ(page->GetComponent<P000Main>()->GetPageNum(), PageNumber::P000);
    // The room is one root with its cameras, interface and objects, so its links reach each other.
    engine::GameObject* room = engine::GameObject::Find("World");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->transform()->parent(), nullptr);
    ASSERT_NE(room->GetComponent<World>(), nullptr);
    EXPECT_EQ(World::instance(), room->GetComponent<World>());
    // The rate-us panel waits, hidden, under the room's interface until the room shows it.
    engine::GameObject* gameUI = engine::GameObject::Find("GameUI");
    ASSERT_NE(gameUI, nullptr);
    EXPECT_EQ(gameUI->transform()->parent(), room->transform());
    engine::Transform* rate = gameUI->transform()->Find("5StarRate");
    ASSERT_NE(rate, nullptr);
    EXPECT_FALSE(rate->gameObject()->activeSelf());
    auto* rateScript = rate->gameObject()->GetComponent<FiveStarRateScript>();
    ASSERT_NE(rateScript, nullptr);
    ASSERT_NE(rateScript->closeBtn.Get(), nullptr);
    EXPECT_EQ(rateScript->closeBtn->gameObject()->transform()->parent(), rate);
    DynamicAssetManager::LoadTextureBytesDelegate = nullptr;
}

} // namespace
