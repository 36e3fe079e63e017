// Objects from templates by relative path, self-removing particles, layers, lookups, dynamic image
// paths and the character table, on templates written to a temporary resources folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/LoadPattern.h"
#include "content/ResourcesManager.h"
#include "engine/platform/Files.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/json/Json.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Folders.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/Resources.h"
#include "foundation/DynamicAsset.h"
#include "minigames/Model.h"
#include "minigames/ModelRigs.h"
#include "shell/Extensions.h"
#include "shell/GameUtil.h"
#include "shell/ParticleAutoDestruction.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

namespace {

using engine::GameObject;
using engine::Json;
using engine::Vector3;

// Each test writes the templates it needs into its own temporary folder and loads them back
// through the game's own path rules. The resources folder, the load pattern and the game folder
// name are static settings, so SetUp replaces them and TearDown puts the default ones back.
class Objects : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Folders::SetResources(resources.Path());
        // Where asks ResourcesManager for the path, so the pattern and the folder name must be set
        // before a test writes its first template.
        ResourcesManager::LoadPattern = std::make_shared<OriginalResourcesLoadPattern>();
        ResourcesManager::SetGameFolderName("PetHouse");
        // Assets cached by an earlier test came from another folder and must not answer for this
        // one.
        engine::Resources::ClearCache();
        modeltest::RegisterArtLoader();
    }
    void TearDown() override {
        ResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
        ResourcesManager::SetGameFolderName("");
        GameFixture::TearDown();
        engine::Resources::ClearCache();
        engine::Folders::ResetToDefaults();
    }
    // Maps a path as the tests pass it to the path on disk, without the file extension; Template
    // and ImageAsset add that themselves.
    std::filesystem::path Where(const std::string& relative) const {
        return resources.Path() / ResourcesManager::ResourcesPathOf(ResourcesManager::SUBGAME_RESOURCES_DIRECTORY + relative);
    }
    void Template(const std::string& relative, const Json& doc) {
        // A failed ASSERT leaves only this helper: the test is marked as failed but goes on
        // without the template.
        ASSERT_TRUE(engine::Files::WriteText(Where(relative).string() + ".prefab", doc.dump()));
    }
    // A many-sprite image description at relative + ".png.asset".
    void ImageAsset(const std::string& relative, const std::string& name) {
        Json json = {{"name", name}, {"path", "nowhere/" + name + ".bytes"}, {"sprites", Json::array()}};
        // The resource path itself ends in .png.asset, and .asset is added on disk, so UI/atlas is
        // written as a file ending in atlas.png.asset.asset.
        ASSERT_TRUE(engine::Files::WriteText(Where(relative + ".png.asset").string() + ".asset", json.dump()));
    }
    testsupport::TempDir resources;
};

// The template's position of 4 and turn of 45 degrees are dropped on attaching, while its local
// scale of 2, 3, 1 survives a parent scaled by 10. Layer 3 against the parent's 5 shows which one
// wins: InstantiateDump takes 5, InstantiateDumpObj keeps 3.
TEST_F(Objects, TemplatesAttachWithTheirScaleAndTheParentsLayerUnlessTheObjForm) {
    Template("Prefab/Thing", {{"name", "Thing"}, {"layer", 3}, {"position", {{"x", 4}}}, {"euler", {{"z", 45}}}, {"scale", {{"x", 2}, {"y", 3}, {"z", 1}}}});
    GameObject* parent = GameObject::Create("Parent");
    parent->SetLayer(5);
    parent->transform()->SetLocalScale({10, 10, 10});
    for (bool objForm : {false, true}) {
        GameObject* clone = objForm ? GameUtil::InstantiateDumpObj("Prefab/Thing", parent)
                                    : GameUtil::InstantiateDump("Prefab/Thing", parent);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->parent(), parent);
        EXPECT_EQ(clone->layer(), objForm ? 3 : 5);
        EXPECT_EQ(clone->transform()->localScale(), (Vector3{2, 3, 1}));
        EXPECT_EQ(clone->transform()->localPosition(), (Vector3{0, 0, 0}));
        EXPECT_NEAR(clone->transform()->localEulerAngles().z, 0, 1e-4);
    }
    EXPECT_EQ(GameUtil::InstantiateDump("Prefab/Missing", parent), nullptr);
    EXPECT_EQ(parent->childCount(), 2u);

    // The layer goes to the descendants only.
    GameObject* child = GameObject::Create("Child", parent);
    GameObject::Create("Grandchild", child);
    // With false the new layer stops at the direct children, so the grandchild keeps 0; with true
    // it reaches deeper. The parent keeps 5 in both calls.
    GameUtil::SetGameObjectLayer(parent->transform(), 7, false);
    EXPECT_EQ(parent->layer(), 5);
    EXPECT_EQ(child->layer(), 7);
    EXPECT_EQ(child->GetChild(0)->layer(), 0);
    GameUtil::SetGameObjectLayer(parent->transform(), 8, true);
    EXPECT_EQ(parent->layer(), 5);
    EXPECT_EQ(child->GetChild(0)->layer(), 8);

    // Lookups: descendants by name, the Show/Hide forms and the extensions.
    EXPECT_EQ(GameUtil::FindGameObject("Grandchild", parent), child->GetChild(0));
    // Hide returns the object it switched off, and Show answers null for a name it cannot find.
    EXPECT_EQ(GameUtil::Hide("Grandchild", parent), child->GetChild(0));
    EXPECT_FALSE(child->GetChild(0)->activeSelf());
    EXPECT_EQ(GameUtil::Show("Nobody", parent), nullptr);
    EXPECT_EQ(Ex::Extensions::FirstChild(child->GetChild(0)), nullptr);
    EXPECT_EQ(Ex::Extensions::HideGracefully(static_cast<GameObject*>(nullptr)), nullptr);
}

TEST_F(Objects, ParticlesRemoveThemselvesOnlyAfterEverySystemStops) {
    failOnErrorLogs = false;
    // Half a second without looping, and with emission off no particle outlives the system, so it
    // stops after about 30 frames.
    Template("Particals/once", {{"name", "once"}, {"components", Json::array({{{"type", "ParticleSystem"}, {"fields", {{"main", {{"looping", false}, {"duration", 0.5}}}, {"emission", {{"enabled", false}}}}}}})}});
    Template("Particals/forever", {{"name", "forever"}, {"components", Json::array({{{"type", "ParticleSystem"}}})}});
    GameObject* parent = GameObject::Create("Parent");
    const std::string layer = "pop";
    engine::ParticleSystem* once = GameUtil::PlayParticleFromResource("Particals/once", parent, {1, 2, 0}, 2, layer, 9, true);
    ASSERT_NE(once, nullptr);
    GameObject* onceObject = once->gameObject();
    EXPECT_EQ(onceObject->transform()->position(), (Vector3{1, 2, 0}));
    EXPECT_EQ(onceObject->transform()->localScale(), (Vector3{2, 2, 2}));
    EXPECT_NE(onceObject->GetComponent<ParticleAutoDestruction>(), nullptr);
    engine::ParticleSystem* forever = GameUtil::PlayParticleFromResourceNew("Particals/forever", parent, {0, 1, 0}, true);
    ASSERT_NE(forever, nullptr);
    GameObject* foreverObject = forever->gameObject();

    // Count frames until the one-shot goes: the frame after its system stops.
    int frames = 0;
    // The object deletes itself, so a plain pointer could not tell that it has gone; the handle
    // gives null from then on.
    engine::ObjectHandle onceHandle = onceObject->handle();
    while (onceHandle.Get() != nullptr && frames < 120) {
        // Read before the frame runs, while the handle has just shown the object to be alive;
        // after Step the pointer may already be dead.
        const bool stopped = once->isStopped();
        Step();
        ++frames;
        if (stopped) break;
    }
    Step();
    EXPECT_EQ(onceHandle.Get(), nullptr);
    // Twice the 30 frames of the duration leaves room for the stop and the removal, yet fails if
    // the loop ran to its limit of 120.
    EXPECT_LT(frames, 60);
    Advance(10);
    EXPECT_EQ(foreverObject->handle().Get(), foreverObject); // a looping system stays

    EXPECT_EQ(GameUtil::PlayParticleFromResource2("Particals/none", parent), nullptr);
    // The failed load is also logged, once, with the path in brackets, which is why failing on
    // error logs is switched off in this test.
    EXPECT_EQ(CountLogs(engine::LogType::Error, "[Particals/none]Can't find ParticleSystem Component"), 1);
}

TEST_F(Objects, DynamicSpritePathRules) {
    failOnErrorLogs = false; // the images themselves have no bytes
    ImageAsset("UI/atlas", "atlas");
    ImageAsset("UI/icons/star", "star");
    GameObject* go = GameObject::Create("Icon");
    go->AddComponent<engine::SpriteRenderer>();
    auto* image = go->AddComponent<DynamicAsset>();
    image->autoLoad = false;

    // setDynamicSprite: one trailing "/" dropped, ".png" dropped from the name.
    GameUtil::setDynamicSprite(go, std::string("UI/atlas/"), "heart.png");
    ASSERT_NE(image->dynamicAssetData(), nullptr);
    EXPECT_EQ(image->dynamicAssetData()->name, "atlas");
    EXPECT_EQ(image->spriteName(), "heart");
    // The same sprite name again does nothing, even with another image path.
    GameUtil::setDynamicSprite(go, std::string("UI/icons/star"), "heart", false, true);
    EXPECT_EQ(image->dynamicAssetData()->name, "atlas");
    // The call asked for native size, but the equal name returned before that flag was set.
    EXPECT_FALSE(image->isAutoNativeSize);
    // An image that is not there keeps the old data but takes the new name.
    GameUtil::setDynamicSprite(go, std::string("UI/none"), "moon", false, true);
    EXPECT_EQ(image->dynamicAssetData()->name, "atlas");
    EXPECT_EQ(image->spriteName(), "moon");
    // Unlike the call with the same name, this one does take the native size flag, though no image
    // was found.
    EXPECT_TRUE(image->isAutoNativeSize);

    // changeDynamicSprite: folder + "/" + name + ".png.asset"; both spellings load the same one.
    for (auto [folder, name] : {std::pair{"UI/icons", "star.png"}, std::pair{"UI/icons/", "star"}}) {
        // Clears the picture so that finding star afterwards proves a load in this pass.
        image->StoreAssetData(nullptr);
        GameUtil::changeDynamicSprite(go, folder, name);
        ASSERT_NE(image->dynamicAssetData(), nullptr) << folder;
        EXPECT_EQ(image->dynamicAssetData()->name, "star");
        // Here the name keeps or gains .png, so both pairs end as star.png, while setDynamicSprite
        // above stored heart for heart.png.
        EXPECT_EQ(image->spriteName(), "star.png");
    }
    GameUtil::changeDynamicSprite(go, "UI/icons", "none"); // missing: nothing changes
    EXPECT_EQ(image->spriteName(), "star.png");

    // A template's name without its picture: the same name still loads it.
    GameObject* named = GameObject::Create("Named");
    named->AddComponent<engine::SpriteRenderer>();
    auto* preset = named->AddComponent<DynamicAsset>();
    preset->autoLoad = false;
    preset->StoreAssetData(image->dynamicAssetData());
    preset->SetSpriteName("heart");
    preset->StoreAssetData(nullptr);
    ASSERT_EQ(preset->spriteName(), "heart");
    // The shortcut for an equal name holds only while there is a picture: here the name is already
    // heart, but with no data the atlas is loaded.
    GameUtil::setDynamicSprite(named, std::string("UI/atlas"), "heart");
    ASSERT_NE(preset->dynamicAssetData(), nullptr);
    EXPECT_EQ(preset->dynamicAssetData()->name, "atlas");
}

// CreateNpc gets only a name. Atovra_b has a template of its own; pet001 and pet002 have none, so
// their table rows must lead to one of the shared templates written here. The kind and the name
// the model is given follow the same choice.
TEST_F(Objects, CreateNpcChoosesTemplateKindAndNameByTable) {
    failOnErrorLogs = false;
    for (const char* path : {"Prefab/npc/Atovra_b", "Prefab/npc/Adultpet", "Prefab/npc/AdultMernaid"})
        Template(path, {{"name", std::filesystem::path(path).filename().string()}, {"components", Json::array({{{"type", "SkeletonRenderer"}}, {{"type", "Model"}}})}});
    GameObject* view = GameObject::Create("GameView");
    struct Case {
        // The object field is the name in the scene, initName the one the model reports: Atovra_b
        // reports b, while the pets report their full name.
        std::string name;
        std::string object;
        std::string initName;
        ModelState kind;
    };
    // A pet's clone is named after the pet; a person keeps the clone's own name.
    const Case cases[] = {{"Atovra_b", "Atovra_b(Clone)", "b", ModelState::Human},
                          {"pet001", "pet001", "pet001", ModelState::Pet},
                          {"pet002", "pet002", "pet002", ModelState::PetFish}};
    for (const auto& c : cases) {
        Model* model = GameUtil::CreateNpc(c.name);
        ASSERT_NE(model, nullptr) << c.name;
        EXPECT_EQ(model->gameObject()->parent(), view);
        EXPECT_EQ(model->gameObject()->name(), c.object);
        EXPECT_EQ(model->getModelName(), c.initName) << c.name;
        EXPECT_EQ(model->curState, c.kind) << c.name;
    }
    EXPECT_EQ(GameUtil::CreateNpc("pet099"), nullptr); // no pet row
    EXPECT_EQ(GameUtil::CreateNpc("Atovra_z"), nullptr); // no template
    // One child for each case above; the two failed calls added none.
    EXPECT_EQ(view->childCount(), 3u);

    // Placed like a scene model.
    GameObject* room = GameObject::Create("Room");
    GameObject* stand = GameObject::Create("Stand", room);
    stand->transform()->SetLocalPosition({1, 2, 3});
    stand->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    // The stand serves as a pattern, not as a parent: the character becomes its sibling under the
    // room and copies its local position and scale.
    Model* placed = GameUtil::CreateNpc("Atovra_b", stand);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->gameObject()->parent(), room);
    EXPECT_EQ(placed->transform()->localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(placed->transform()->localScale(), (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(placed->GetComponent<engine::SkeletonRenderer>()->sortingLayerID(), 0); // the stand draws nothing

    // The scene model's sorting goes to the character's skeleton renderer, from a skeleton stand-in
    // as from a plain mesh.
    for (bool skeletonStand : {true, false}) {
        GameObject* drawn = GameObject::Create(skeletonStand ? "SkeletonStand" : "MeshStand", room);
        engine::RendererComponent* renderer = skeletonStand ? static_cast<engine::RendererComponent*>(drawn->AddComponent<engine::SkeletonRenderer>())
                                                            : drawn->AddComponent<engine::MeshRenderer>();
        renderer->SetSortingLayerName("pop");
        renderer->SetSortingOrder(skeletonStand ? 7 : 9);
        Model* npc = GameUtil::CreateNpc("pet001", drawn);
        ASSERT_NE(npc, nullptr);
        auto* mesh = npc->GetComponent<engine::SkeletonRenderer>();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->sortingLayerName(), "pop") << drawn->name();
        EXPECT_EQ(mesh->sortingOrder(), skeletonStand ? 7 : 9) << drawn->name();
    }
}

} // namespace
