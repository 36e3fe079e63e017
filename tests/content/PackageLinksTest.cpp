// Content out of a package links to other assets by path: a template linking a skeleton character and
// a material in its own package, a picture in the main package its bundle depends on, a picture only
// the built-in resources have; the same links from a package scene and from copies of live objects.
#include "PackageFixture.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/SceneRendering.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/templates/ObjectTemplate.h"
#include "support/RenderTestSupport.h"

namespace {

std::string Png(int width, int height, engine::Color color) {
    auto t = engine::Texture2D::Create(width, height);
    t->Fill(color);
    auto bytes = t->EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

const char* kAtlas = R"({"pages": [{"name": "egg.png", "width": 16, "height": 8, "filter": "nearest",
  "regions": [{"name": "shell", "x": 0, "y": 0, "width": 12, "height": 8}]}]})";

const char* kSkeleton = R"({"skeleton": {"name": "egg"}, "bones": [{"name": "root"}],
  "slots": [{"name": "shell", "bone": "root", "attachment": "shell"}],
  "skins": [{"name": "default", "attachments": [{"slot": "shell", "name": "shell", "width": 12, "height": 8}]}]})";

// Link paths are written as authors write them (mixed case); the package lists them in lower case.
const char* kHouse = R"({"name": "EggHouse", "components": [
    {"type": "SkeletonAnimation", "fields": {"skeletonDataAsset": "Assets/Game/pet/Rig/Egg.json"}},
    {"type": "SkeletonRenderer"}],
  "children": [
    {"name": "Dot", "position": {"x": 0.1, "y": 0.1, "z": 0}, "components": [{"type": "SpriteRenderer", "fields": {
      "sprite": "Assets/MainApp/Textures/dot.png", "materials": [{"asset": "Assets/Game/pet/Materials/Tint"}]}}]},
    {"name": "Plain", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "Textures/builtin_only"}}]},
    {"name": "Sparks", "components": [{"type": "ParticleSystem"},
      {"type": "ParticleSystemRenderer", "fields": {"texture": "Assets/Game/pet/Rig/egg.png",
        "materials": ["Assets/Game/pet/Materials/Tint.mat"]}}]}]})";

class PackageLinksTest : public PackageFixture {
protected:
    void SetUp() override {
        PackageFixture::SetUp();
        engine::Folders::SetResources(dir / "resources");
        engine::Resources::ClearCache();
        // The built-in resources have a blue picture under the package picture's path: the package wins.
        ASSERT_TRUE(engine::Files::WriteText(dir / "resources/assets/game/pet/rig/egg.png", Png(16, 8, engine::Color::blue())));
        ASSERT_TRUE(engine::Files::WriteText(dir / "resources/Textures/builtin_only.png", Png(2, 2, engine::Color::white())));
        Ship("mainapp", 1, {{"mainapp/common_ab", {{"assets/mainapp/textures/dot.png", "Texture2D", Png(4, 4, engine::Color::green())}}, {}, {}}});
        Ship("pet", 1,
             {{"pet/room_ab",
               {{"assets/game/pet/prefabs/egghouse.prefab", "GameObject", kHouse},
                {"assets/game/pet/prefabs/lost.prefab", "GameObject",
                 R"({"name": "Lost", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "Assets/Game/pet/None.png"}}]})"},
                {"assets/game/pet/rig/egg.json", "SkeletonDataAsset", kSkeleton},
                {"assets/game/pet/rig/egg.atlas.json", "Atlas", kAtlas},
                // As the content tool ships atlas pages: the picture's bytes under its name + ".bytes".
                {"assets/game/pet/rig/egg.png.bytes", "TextAsset", Png(16, 8, engine::Color::red())}},
               {"mainapp/common_ab"},
               {{"Main", R"({"roots": [{"name": "Floor", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "assets/game/pet/rig/egg.png"}}]}]})"}}},
              {"pet/looks_ab",
               {{"assets/game/pet/materials/tint.mat", "Material",
                 R"({"shader": "Sprites/Default", "name": "tint", "properties": {"_Color": {"r": 1, "g": 0.5, "b": 0.25, "a": 1}}})"}},
               {},
               {}}});
        StepUntilLaunched(*AssetBundleManager::Instance());
        auto& sub = *AssetBundleSubGameManager::Instance();
        sub.Relaunch("pet", false);
        StepUntilLaunched(sub);
        ASSERT_TRUE(sub.IsReady);
    }
    void TearDown() override {
        PackageFixture::TearDown();
        engine::Resources::ClearCache();
    }
};

TEST_F(PackageLinksTest, TemplateLinksResolveInItsPackageThenItsDependenciesThenTheBuiltInResources) {
    auto house = ResourcesManager::LoadByRelativePath<engine::ObjectTemplate>("Prefabs/EggHouse");
    ASSERT_TRUE(house);
    engine::GameObject* go = house->Instantiate();
    ASSERT_NE(go, nullptr);

    auto* skeleton = go->GetComponent<engine::SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_TRUE(skeleton->skeletonDataAsset) << "the rig in the template's own bundle";
    EXPECT_EQ(skeleton->skeletonDataAsset, ResourcesManager::LoadByRelativePath<engine::SkeletonDataAsset>("Rig/egg.json"));
    ASSERT_EQ(skeleton->skeletonDataAsset->atlasAssets().size(), 1u) << "the atlas beside it in the package";
    auto page = skeleton->skeletonDataAsset->atlasAssets()[0]->pages().at(0);
    auto* pageMaterial = static_cast<engine::Material*>(page->rendererObject.get());
    ASSERT_NE(pageMaterial, nullptr);
    EXPECT_EQ(pageMaterial->mainTexture()->width(), 16);

    // The material lies in another bundle of the same package; the picture in the main package's
    // bundle this one depends on; the last only among the built-in resources.
    auto* dot = go->transform()->Find("Dot")->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(dot->sprite);
    EXPECT_EQ(dot->sprite->texture()->width(), 4);
    ASSERT_EQ(dot->sharedMaterials().size(), 1u);
    const auto& tint = dot->sharedMaterials()[0];
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->name(), "tint");
    EXPECT_FLOAT_EQ(tint->GetColor("_Color").g, 0.5f);
    auto* plain = go->transform()->Find("Plain")->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(plain->sprite);
    EXPECT_EQ(plain->sprite->texture()->width(), 2);
    // A particle effect's renderer names the same material by its full path: one shared material.
    auto* sparks = go->transform()->Find("Sparks")->gameObject()->GetComponent<engine::ParticleSystemRenderer>();
    ASSERT_EQ(sparks->sharedMaterials().size(), 1u);
    EXPECT_EQ(sparks->sharedMaterials()[0], tint);
    ASSERT_TRUE(sparks->texture);
    EXPECT_EQ(sparks->texture->GetPixel32(0, 0), engine::Color32(255, 0, 0, 255));

    // A copy of the live object keeps every asset, package ones included.
    engine::GameObject* copy = engine::ObjectTemplate::Clone(*go);
    EXPECT_EQ(copy->GetComponent<engine::SkeletonAnimation>()->skeletonDataAsset, skeleton->skeletonDataAsset);
    auto* copiedDot = copy->transform()->Find("Dot")->gameObject()->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(copiedDot->sharedMaterials().at(0), tint);
    EXPECT_EQ(copiedDot->sprite, dot->sprite);

    if (!rendertest::TryContext(32, 32)) GTEST_SKIP() << "no headless GL context on this machine";
    auto* camObject = engine::GameObject::Create("Main Camera");
    camObject->transform()->SetPosition({0, 0, -10});
    auto* cam = camObject->AddComponent<engine::Camera>();
    cam->orthographicSize = 0.16f; // 32 pixels see 0.32 units: 100 pixels a unit
    cam->backgroundColor = engine::Color(0, 0, 0, 1);
    copy->SetActive(false);
    plain->gameObject()->SetActive(false);
    sparks->gameObject()->SetActive(false);
    Step(2);
    auto shot = engine::Graphics::CaptureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    // The shell (12 x 8 pixels at the centre) in the package's red, not the built-in blue.
    EXPECT_EQ(shot->GetPixel32(16, 16), engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(shot->GetPixel32(16, 26), engine::Color32(0, 0, 0, 255));
    // The dot (4 pixels at 26, 26): the main package's green through the tint's colour.
    const engine::Color32 tinted = shot->GetPixel32(26, 26);
    EXPECT_EQ(tinted.r, 0);
    EXPECT_NEAR(tinted.g, 128, 2);
}

TEST_F(PackageLinksTest, PackageScenesLinkIntoTheirPackageAndMissingLinksFallBackQuietly) {
    engine::AsyncOperationPtr op;
    ASSERT_TRUE(SceneResourcesManager::LoadSceneAsync(op, "Main", {}, engine::LoadSceneMode::Single));
    Step(2);
    engine::GameObject* floor = engine::GameObject::Find("Floor");
    ASSERT_NE(floor, nullptr);
    auto* sprite = floor->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(sprite->sprite);
    // Red from the package, though the built-in resources hold a picture under the same path.
    auto picture = std::dynamic_pointer_cast<engine::Texture2D>(sprite->sprite->texture());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetPixel32(0, 0), engine::Color32(255, 0, 0, 255));

    // Every lookup lower-cases the path once, the retrying load too.
    EXPECT_EQ(AssetBundleSubGameManager::Instance()->TryLoadAsset<engine::ObjectTemplate>("Assets/Game/pet/Prefabs/EggHouse"),
              ResourcesManager::LoadByRelativePath<engine::ObjectTemplate>("Prefabs/EggHouse"));
    EXPECT_TRUE(AssetBundleSubGameManager::Instance()->HasAsset("Assets/Game/pet/Rig/Egg.json"));

    // A link the package lacks is asked of the built-in resources, which say it is missing.
    failOnErrorLogs = false;
    auto lost = ResourcesManager::LoadByRelativePath<engine::ObjectTemplate>("Prefabs/Lost");
    ASSERT_TRUE(lost);
    engine::GameObject* x = lost->Instantiate();
    ASSERT_NE(x, nullptr);
    EXPECT_FALSE(x->GetComponent<engine::SpriteRenderer>()->sprite);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "cannot load \"Assets/Game/pet/None\""), 1);
}

} // namespace
