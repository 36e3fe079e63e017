// The dressable characters on the real content: the shipped packages installed on a fresh persistent
// folder, the characters made by GameUtil::CreateNpc from their templates, dressed from the catalogue
// and drawn off screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ModelRigs.h"
#include "content/AssetBundleManager.h"
#include "content/AssetBundleSubGameManager.h"
#include "content/Loader.h"
#include "content/LocalGameStateInfo.h"
#include "content/ResourcesManager.h"
#include "content/SceneResourcesManager.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/json/Json.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "foundation/DynamicAssetManager.h"
#include "foundation/SettingReader.h"
#include "minigames/Model.h"
#include "painting/Texture2DIO.h"
#include "shell/GameUtil.h"
#include "support/ShippedContentFixture.h"
#include "support/RenderTestSupport.h"
#include "support/TempDir.h"
#include "tables/ModelConfig.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

class ModelContentTest : public testsupport::ShippedContentFixture {
protected:
    // A pet's own default art is optional; the lookup's fallback to the built-in resources needs a
    // reader of image descriptions there, as the model tests register.
    void BeforeLaunch() override { modeltest::RegisterArtLoader(); }

    void SetUp() override {
        ShippedContentFixture::SetUp();
        view = engine::GameObject::Create("GameView");
    }

    void TearDown() override {
        Texture2DIO::Clear();
        ShippedContentFixture::TearDown();
    }

    static std::string Shown(Model* model, const std::string& slot) { return modeltest::ShownArt(model, slot); }

    static std::string ArtNumber(const std::string& key) {
        const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(key);
        return row && row->IconName.size() >= 3 ? row->IconName.substr(row->IconName.size() - 3) : std::string("?");
    }

    engine::GameObject* view = nullptr;
};

TEST_F(ModelContentTest, TemplatesMakeThePersonTheLandPetAndTheMermaid) {
    struct Case {
        const char* npc;
        const char* rig;
        ModelState state;
        const char* skin;
    };
    for (const Case& c : {Case{"Atovra_b", "Atovra_b", ModelState::Human, ""}, Case{"pet001", "Adultpet", ModelState::Pet, "pet001"},
                          Case{"pet010", "AdultMernaid", ModelState::PetFish, "pet010"}}) {
        SCOPED_TRACE(c.npc);
        Model* model = GameUtil::CreateNpc(c.npc, nullptr, true);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->curState, c.state);
        ASSERT_NE(model->getSkeletonAnimation(), nullptr);
        ASSERT_TRUE(model->getSkeletonAnimation()->valid());
        auto* skeleton = model->getSkeletonAnimation()->skeleton();
        EXPECT_EQ(skeleton->data().name, c.rig);
        // A pet wears its own skin (an unshared copy of it); the person is dressed slot by slot.
        if (c.state != ModelState::Human) {
            ASSERT_NE(skeleton->skin(), nullptr);
            EXPECT_NE(skeleton->skin()->name().find(c.skin), std::string::npos) << skeleton->skin()->name();
        }
        EXPECT_NE(model->gameObject()->GetComponent<engine::BoxCollider2D>(), nullptr);
        auto* node = model->gameObject()->transform()->Find("phatNode");
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(node->gameObject()->activeSelf());
        ASSERT_NE(node->Find("phatImg"), nullptr);
        EXPECT_NE(node->Find("phatImg")->gameObject()->GetComponent<engine::SpriteRenderer>(), nullptr);
        EXPECT_FALSE(model->getSkeletonAnimation()->state()->CurrentAnimationName(0).empty());
    }
}

// The default look per state: the person's own defaults, the pet's own pupils, the empty art where a pet has
// no default of its own.
TEST_F(ModelContentTest, DefaultLookPerState) {
    Model* person = GameUtil::CreateNpc("Atovra_b", nullptr, true);
    Model* land = GameUtil::CreateNpc("pet001", nullptr, true);
    Model* mermaid = GameUtil::CreateNpc("pet010", nullptr, true);
    ASSERT_TRUE(person && land && mermaid);
    struct Case {
        Model* model;
        const char* slot;
        const char* shown;
    };
    for (const Case& c : {Case{person, "fah", "cloth_b_fah"}, Case{person, "body", "cloth_b_body"}, Case{person, "skirt", "cloth_b_skirt"},
                          Case{land, "pupill_L", "cloth_pet001_pupill"}, Case{land, "fah", "cloth000_fah"},
                          Case{mermaid, "pupill_R", "cloth_pet010_pupill"},
                          Case{mermaid, "armL", "cloth000_armL"}, Case{mermaid, "wei", "cloth000_wei"}}) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(Shown(c.model, c.slot), c.shown);
    }
}

// Dressed from catalogue keys, saved, and read back by a new character of the same name.
TEST_F(ModelContentTest, OutfitFromTheCatalogueIsSavedAndReadBack) {
    Model* person = GameUtil::CreateNpc("Atovra_b", nullptr, true);
    ASSERT_NE(person, nullptr);
    for (const char* key : {"hair_3", "cloth_5", "bottoms_2", "hat_4", "neck_2", "shoes_3"}) person->changeDressupWithKey(key);
    EXPECT_EQ(Shown(person, "fah"), "cloth" + ArtNumber("hair_3") + "_fah");
    EXPECT_EQ(Shown(person, "bodyx"), "cloth" + ArtNumber("cloth_5") + "_bodyx");
    EXPECT_EQ(Shown(person, "skirtk"), "cloth" + ArtNumber("bottoms_2") + "_skirtk");
    EXPECT_EQ(Shown(person, "hatz"), "cloth" + ArtNumber("hat_4") + "_hatz");
    EXPECT_EQ(Shown(person, "neck"), "cloth" + ArtNumber("neck_2") + "_neck");
    EXPECT_EQ(Shown(person, "shoesrq"), "cloth" + ArtNumber("shoes_3") + "_shoesrq");
    person->saveDataToFile();

    Model* again = GameUtil::CreateNpc("Atovra_b", nullptr, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Shown(again, "fah"), "cloth" + ArtNumber("hair_3") + "_fah");
    EXPECT_EQ(Shown(again, "shoesl"), "cloth" + ArtNumber("shoes_3") + "_shoesl");
    // The default look ignores the saved outfit.
    Model* plain = GameUtil::CreateNpc("Atovra_b", nullptr, true);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Shown(plain, "fah"), "cloth_b_fah");

    Model* mermaid = GameUtil::CreateNpc("pet010", nullptr, true);
    ASSERT_NE(mermaid, nullptr);
    for (const char* key : {"pcloth_4", "ptail_3", "phair_5", "peyes_2"}) mermaid->changeDressupWithKey(key);
    EXPECT_EQ(Shown(mermaid, "armL"), "cloth" + ArtNumber("pcloth_4") + "_armL");
    EXPECT_EQ(Shown(mermaid, "yaoshihL"), "cloth" + ArtNumber("ptail_3") + "_yaoshihL");
    EXPECT_EQ(Shown(mermaid, "jis_R"), "cloth" + ArtNumber("phair_5") + "_jis");
    EXPECT_EQ(Shown(mermaid, "pupill_L"), "cloth" + ArtNumber("peyes_2") + "_pupill");
}

// A drawn hat, the hat page's 256-pixel picture hung on the hat bone by its bottom-left corner, sits on
// the head of the land pet and the mermaid: centred over the bone, about the head's width (the pet's
// collider), its lower part below the bone where the brim meets the head. Unplaced, the picture stood
// off to the upper right at two and a half times the pet's width.
TEST_F(ModelContentTest, ADrawnHatSitsOnThePetsHead) {
    auto picture = engine::Texture2D::Create(256, 256);
    ASSERT_TRUE(Texture2DIO::SaveTexture(*picture, engine::Folders::persistent().string() + "/Hat1.png"));
    for (const char* npc : {"pet001", "pet010"}) {
        SCOPED_TRACE(npc);
        Model* pet = GameUtil::CreateNpc(npc, nullptr, true);
        ASSERT_NE(pet, nullptr);
        pet->changeDressUp("phat", 33, false);
        engine::Transform* node = pet->gameObject()->transform()->Find("phatNode");
        ASSERT_TRUE(node && node->gameObject()->activeSelf());
        auto* image = node->Find("phatImg")->gameObject()->GetComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(image && image->sprite);
        const engine::Bounds hat = image->bounds();
        const engine::Vector3 bone = node->position();
        const float width = pet->gameObject()->GetComponent<engine::BoxCollider2D>()->size().x;
        EXPECT_NEAR(hat.center.x, bone.x, 0.1f * width);
        EXPECT_GT(hat.size().x, 0.7f * width);
        EXPECT_LT(hat.size().x, 1.5f * width);
        EXPECT_LT(hat.min().y, bone.y);
        EXPECT_GT(hat.max().y, bone.y + 0.4f * hat.size().y);
    }
}

// Every table animation of the three characters plays on the real rigs.
TEST_F(ModelContentTest, TableAnimationsExistInTheRigs) {
    for (const char* npc : {"Atovra_b", "pet001", "pet010"}) {
        SCOPED_TRACE(npc);
        Model* model = GameUtil::CreateNpc(npc, nullptr, true);
        ASSERT_NE(model, nullptr);
        const ModelConfig* row = ModelConfig::Tem(model->getModelName());
        ASSERT_NE(row, nullptr);
        const auto& data = model->getSkeletonAnimation()->skeleton()->data();
        for (const std::string& list : {row->idleAnimation, row->normalAnimationNames, row->finshAnimationNames, row->clickAnimationNames}) {
            std::size_t start = 0;
            while (start < list.size()) {
                std::size_t end = list.find('#', start);
                if (end == std::string::npos) end = list.size();
                const std::string name = list.substr(start, end - start);
                if (!name.empty()) {
                    EXPECT_NE(data.FindAnimation(name), nullptr) << name;
                }
                start = end + 1;
            }
        }
    }
}

// The test scene (tests/minigames/scenes/Characters.scene, not shipped): "GameView" with three stand-ins
// where CreateNpc makes the person, the land pet and the mermaid from their saved outfits, placed and
// sorted like their stand-ins, drawn off screen. With PETGAME_CHARACTERS_PNG set the picture is also
// written there for a person to look at.
TEST_F(ModelContentTest, TestSceneShowsThreeCharactersFromTheirSavedOutfits) {
    if (!rendertest::TryContext(480, 240)) GTEST_SKIP() << "no headless GL context on this machine";
    struct Case {
        const char* npc;
        const char* standIn;
        std::vector<const char*> keys;
        std::vector<std::pair<const char*, const char*>> shown; // slot, key whose art it shows
        int order;
    };
    const Case cases[] = {
        {"Atovra_a", "npcPerson", {"hair_3", "cloth_5", "bottoms_2", "hat_4", "shoes_3"}, {{"fah", "hair_3"}, {"bodyx", "cloth_5"}, {"shoesrq", "shoes_3"}}, 3},
        {"pet001", "npcPet", {"poutfit_4", "phair_5", "phat_3"}, {{"body", "poutfit_4"}, {"fah", "phair_5"}}, 2},
        {"pet010", "npcMermaid", {"pcloth_4", "ptail_3", "phair_2"}, {{"armL", "pcloth_4"}, {"yaoshihL", "ptail_3"}}, 1},
    };
    // The outfits, saved the way the dress-up scene saves them.
    for (const Case& c : cases) {
        Model* model = GameUtil::CreateNpc(c.npc, nullptr, true);
        ASSERT_NE(model, nullptr) << c.npc;
        for (const char* key : c.keys) model->changeDressupWithKey(key);
        model->saveDataToFile();
        engine::GameObject::Destroy(model->gameObject());
    }
    engine::GameObject::Destroy(view);
    Step();

    auto doc = engine::ParseJson(engine::Files::ReadText(testsupport::SourcePath("tests/minigames/scenes/Characters.scene")).value_or(""));
    ASSERT_TRUE(doc);
    engine().RegisterScene("Characters", engine::ObjectTemplate::SceneFromDocument(*doc, "Characters"));
    auto load = engine().LoadScene("Characters", engine::LoadSceneMode::Additive);
    for (int i = 0; i < 10 && !load->isDone(); ++i) Step();
    ASSERT_TRUE(load->isDone() && !load->failed());
    engine::GameObject* gameView = engine::GameObject::Find("GameView");
    ASSERT_NE(gameView, nullptr);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.npc);
        engine::Transform* standIn = gameView->transform()->Find(c.standIn);
        ASSERT_NE(standIn, nullptr);
        Model* model = GameUtil::CreateNpc(c.npc, standIn->gameObject(), false);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->gameObject()->parent(), gameView);
        EXPECT_EQ(model->transform()->localPosition(), standIn->localPosition());
        EXPECT_EQ(model->transform()->localScale(), standIn->localScale());
        auto* mesh = model->GetComponent<engine::SkeletonRenderer>();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->sortingLayerName(), "pop");
        EXPECT_EQ(mesh->sortingOrder(), c.order);
        for (const auto& [slot, key] : c.shown) EXPECT_EQ(Shown(model, slot), "cloth" + ArtNumber(key) + "_" + slot) << slot;
    }
    Step(3);
    auto shot = engine::Graphics::CaptureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    if (const char* out = std::getenv("PETGAME_CHARACTERS_PNG")) engine::Files::WriteBytes(out, shot->EncodeToPNG());
    // Each third of the picture holds a character: many pixels away from the background.
    const engine::Color32 bg = shot->GetPixel32(2, 2);
    for (int third = 0; third < 3; ++third) {
        int drawn = 0;
        for (int y = 0; y < shot->height(); y += 2)
            for (int x = third * shot->width() / 3; x < (third + 1) * shot->width() / 3; x += 2) {
                const auto p = shot->GetPixel32(x, y);
                drawn += std::abs(int(p.r) - bg.r) + std::abs(int(p.g) - bg.g) + std::abs(int(p.b) - bg.b) > 40;
            }
        EXPECT_GT(drawn, 400) << "third " << third;
    }
}

} // namespace
