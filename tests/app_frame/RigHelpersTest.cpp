/*
 * Tests three ways to change a character's clothes. RigAttachmentChange hangs a copied attachment
 * on one skeleton's slot, RigAttachmentChange2 takes pictures from the image cache and sizes them,
 * and RigClothRender paints over a private copy of the atlas page. The first two are checked
 * through the attachments and their records, the last by reading pixels back, which needs a GL
 * context. Throughout, the shared data, page or a second skeleton must stay as it was.
 */
#include <gtest/gtest.h>

#include "app_frame/RigAttachmentChange.h"
#include "app_frame/RigAttachmentChange2.h"
#include "app_frame/RigClothRender.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonFixture.h"
#include "engine/skeleton/Slot.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "support/EngineFixture.h"
#include "foundation/DynamicAssetData.h"
#include "foundation/DynamicAssetManager.h"
#include "support/RenderTestSupport.h"

namespace {

using engine::Color;

// Point filtering keeps the colours unmixed at region edges, so single pixels can be compared
// after a copy.
std::shared_ptr<engine::Texture2D> Picture(const std::string& name, int w, int h, Color c = Color::white()) {
    auto t = engine::Texture2D::Create(w, h);
    t->SetName(name);
    t->Fill(c);
    t->SetFilterMode(engine::FilterMode::Point);
    t->Apply();
    return t;
}

// Gives null when the slot holds no region, so callers check it before reading its fields.
const engine::RegionAttachment* RegionOn(engine::Skeleton& s, const char* slot) {
    return dynamic_cast<const engine::RegionAttachment*>(s.FindSlot(slot)->attachment().get());
}

class RigHelpersTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::RegisterRenderTypes();
    }
};

TEST_F(RigHelpersTest, OldStyleChangeHangsANewPictureOnOneSkeletonsSlot) {
    auto pet = skeletontest::MakePet();
    engine::Skeleton dressed(pet.data), other(pet.data);
    auto* change = engine::GameObject::Create("Pet")->AddComponent<RigAttachmentChange>();
    Step(); // starts: the empty cloth picture is loaded
    ASSERT_NE(change->TextureNone, nullptr);
    // The shared pointer keeps the setup attachment for identity checks: a change must hang up
    // another object, and a restore must bring back this one.
    const auto original = dressed.FindSlot("eye")->attachment();

    change->ChangeTexture(&dressed, nullptr, "eye", Picture("eye_blue", 32, 32));
    const auto* worn = RegionOn(dressed, "eye");
    ASSERT_NE(worn, nullptr);
    EXPECT_NE(worn, original.get());
    EXPECT_EQ(worn->name(), "eye");
    EXPECT_EQ(worn->region()->name, "eye_blue");
    // The eye is 4 pixels wide, 0.04 units. The 32-pixel picture is squeezed into that, where
    // RigAttachmentChange2 would let a placeholder grow to 0.32.
    EXPECT_FLOAT_EQ(worn->width, 0.04f) << "the new picture takes the old one's size";
    ASSERT_EQ(change->m_slotDict.count("eye"), 1u);
    const auto material = change->m_slotDict["eye"];
    EXPECT_EQ(material->mainTexture()->name(), "eye_blue");
    EXPECT_EQ(worn->page()->rendererObject, material) << "the renderer draws the region with the new material";
    EXPECT_EQ(RegionOn(other, "eye")->region()->name, "eye") << "other skeletons keep their picture";
    EXPECT_EQ(dressed.GetAttachment(1, "eye"), original) << "the skin itself is untouched";

    // Reaches the materials kept in the slot records, so slots changed earlier follow a new draw
    // order.
    change->UpdateRenderQuene(3100);
    EXPECT_EQ(material->renderQueue(), 3100);

    // No texture on a changed slot: back to the setup picture, record gone.
    change->ChangeTexture(&dressed, nullptr, "eye", nullptr);
    EXPECT_EQ(dressed.FindSlot("eye")->attachment(), original);
    EXPECT_TRUE(change->m_slotDict.empty());
    // No texture on an unchanged slot: the empty cloth picture.
    change->ChangeTexture(&dressed, nullptr, "eye", nullptr);
    // The same call with no texture does two things: it restores a changed slot, as above, and
    // blanks an unchanged one, which then gets a record.
    ASSERT_EQ(change->m_slotDict.count("eye"), 1u);
    EXPECT_EQ(change->m_slotDict["eye"]->mainTexture(), change->TextureNone);

    change->ChangeTexture(&dressed, nullptr, "no_such_slot", Picture("x", 4, 4));
    // An unknown slot is passed over without a record, so only the blanked eye is left.
    EXPECT_EQ(change->m_slotDict.size(), 1u);
}

TEST_F(RigHelpersTest, OldStyleChangeKeepsAMeshesShape) {
    auto pet = skeletontest::MakePet();
    engine::Skeleton dressed(pet.data);
    auto mesh = std::make_shared<engine::MeshAttachment>("arm_mesh");
    engine::MeshGeometry g;
    // One triangle of three vertices with two numbers each, which is why the vertex length and the
    // hull length are both 6.
    g.weights.vertices = {0, 0, 1, 0, 0, 1};
    g.weights.worldVerticesLength = 6;
    g.triangles = {0, 1, 2};
    g.regionUVs = {0, 0, 1, 0, 0, 1};
    g.hullLength = 6;
    mesh->SetGeometry(g);
    mesh->SetRegion(pet.atlas->FindRegion("arm"));
    // Turns the mesh's own coordinates into places on the atlas page, so the original has atlas
    // coordinates before the change and the copy must not inherit them.
    mesh->UpdateUVs();
    dressed.FindSlot("arm")->SetAttachment(mesh);

    auto* change = engine::GameObject::Create("Pet")->AddComponent<RigAttachmentChange>();
    change->ChangeTexture(&dressed, nullptr, "arm", Picture("sleeve", 8, 8));
    const auto* worn = dynamic_cast<const engine::MeshAttachment*>(dressed.FindSlot("arm")->attachment().get());
    ASSERT_NE(worn, nullptr);
    EXPECT_NE(worn, mesh.get());
    EXPECT_EQ(worn->name(), "arm_mesh");
    EXPECT_EQ(worn->triangles(), mesh->triangles());
    EXPECT_EQ(worn->vertices(), mesh->vertices());
    EXPECT_EQ(worn->uvs(), g.regionUVs) << "the whole new texture: its coordinates are the mesh's own";
    EXPECT_EQ(worn->region()->name, "sleeve");
    // The change worked on a copy; the original mesh still points at its atlas region.
    EXPECT_EQ(mesh->region()->name, "arm");
}

TEST_F(RigHelpersTest, CachedPicturesTakeTheirSizeByPlaceholderAndTrim) {
    // The image cache hands out pictures whose size is in their path ("w x h").
    DynamicAssetManager::LoadTextureDelegate = [](const std::string& path, bool) {
        const auto x = path.find('x');
        return Picture(path, std::stoi(path.substr(0, x)), std::stoi(path.substr(x + 1)));
    };
    auto pet = skeletontest::MakePet();
    engine::Skeleton dressed(pet.data), other(pet.data);
    auto* change = engine::GameObject::Create("Pet")->AddComponent<RigAttachmentChange2>();
    DynamicAssetData plain;
    plain.path = "20x10";
    DynamicAssetData big;
    big.path = "64x32";
    DynamicAssetData trimmed;
    trimmed.path = "30x30";
    // The untrimmed picture was 100 by 50; the 30 by 30 that are left sat 10 from its left and 5
    // along its height.
    trimmed.trimInfo = TrimInfo{100, 50, engine::Rect(10, 5, 30, 30)};

    // The 4-pixel eye is a placeholder: it takes the picture's size at 100 pixels a unit.
    change->ChangeTexture2(&dressed, "eye", plain, 8, 0);
    const auto* eye = RegionOn(dressed, "eye");
    ASSERT_NE(eye, nullptr);
    EXPECT_FLOAT_EQ(eye->width, 0.2f);
    EXPECT_FLOAT_EQ(eye->height, 0.1f);
    EXPECT_EQ(RegionOn(other, "eye")->region()->name, "eye") << "the other skeleton keeps its picture";

    // Now 20 pixels wide, the eye keeps its size for an untrimmed picture...
    change->ChangeTexture2(&dressed, "eye", big, 8, 0);
    // The attachment stays at 0.2 units although the region behind it is now 64 pixels wide: at 20
    // pixels the eye no longer counts as a placeholder.
    EXPECT_FLOAT_EQ(RegionOn(dressed, "eye")->width, 0.2f);
    EXPECT_EQ(RegionOn(dressed, "eye")->region()->width, 64);
    // ...but a trimmed picture always takes its untrimmed size, with the trim as offset.
    change->ChangeTexture2(&dressed, "eye", trimmed, 8, 0);
    const auto* worn = RegionOn(dressed, "eye");
    // Sized by the untrimmed 100 by 50, which gives 1.0 by 0.5, and not by the 30 by 30 pixels in
    // the texture. Otherwise trimming would change how large the cloth looks.
    EXPECT_FLOAT_EQ(worn->width, 1.0f);
    EXPECT_FLOAT_EQ(worn->height, 0.5f);
    EXPECT_EQ(worn->region()->fullWidth(), 100);
    EXPECT_FLOAT_EQ(worn->region()->offsetX, 10);
    EXPECT_EQ(change->m_slotDict.size(), 1u);
    EXPECT_EQ(change->m_AttachmentDict.size(), 3u);
    EXPECT_EQ(DynamicAssetManager::Instance()->Cached().size(), 3u) << "each picture is a kept reference of the cache";

    // Every picture put into the skin keeps its own record, however often the slot changes.
    for (const DynamicAssetData* data : {&plain, &big, &trimmed}) change->ChangeTexture2(&dressed, "eye", *data, 8, 0);
    // Three changes before and three now make six, although the pictures are the same and come
    // from the cache.
    EXPECT_EQ(change->m_AttachmentDict.size(), 6u);

    change->ChangeTexture2(&dressed, "eye", plain, 8, 3);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "Not attachment found for slot: eye"), 1);
    DynamicAssetManager::LoadTextureDelegate = nullptr;
}

// Builds a whole character on a plain blue 64 by 64 page, so that whatever differs from blue in
// the copied page was painted by a cover. Its tests are skipped where no GL context can be made.
class ClothTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        if (!rendertest::TryContext(64, 64)) GTEST_SKIP() << "no headless GL context";
        pet = skeletontest::MakePet();
        pageTexture = Picture("pet.png", 64, 64, Color::blue());
        pageMaterial = engine::MakeSkeletonPageMaterial(pageTexture, false);
        pageMaterial->SetName("pet_Material");
        // The page needs its material before the character is built, because the cloth component
        // copies the pages by way of it.
        pet.atlas->pages()[0]->rendererObject = pageMaterial;
        auto* go = engine::GameObject::Create("Pet");
        animation = go->AddComponent<engine::SkeletonAnimation>();
        animation->skeletonDataAsset = engine::SkeletonDataAsset::FromData(pet.data);
        animation->Initialize();
        go->AddComponent<engine::SkeletonRenderer>();
        cloth = go->AddComponent<RigClothRender>();
    }
    // Textures count rows from the bottom and atlas regions from the top, so row 1 of the 64-pixel
    // page is read at 62. The private copy must exist by then.
    Color PageCopyPixel(int x, int yFromTop) {
        auto shot = rendertest::ReadBack(cloth->m_RenderTextures.at(0));
        return shot->GetPixel(x, 63 - yFromTop);
    }
    // The tolerance of 0.05 a channel takes up rounding on the way through the render texture.
    // Alpha is not compared.
    static bool Near(Color a, Color b) {
        return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f;
    }

    skeletontest::Pet pet;
    std::shared_ptr<engine::Texture2D> pageTexture;
    std::shared_ptr<engine::Material> pageMaterial;
    engine::SkeletonAnimation* animation = nullptr;
    RigClothRender* cloth = nullptr;
};

TEST_F(ClothTest, PagesAreCopiedPrivatelyAndCoversWaitForThem) {
    EXPECT_FALSE(cloth->isAwake);
    const auto red = Picture("red_eye", 4, 4, Color::red());
    // Two overloads behave differently before the copies exist: the one with only a slot name is
    // dropped, the one with a skeleton is kept and painted once the copies are there.
    cloth->ChangeTexture("eye", red); // too early: nothing
    cloth->ChangeTexture(animation->skeleton(), nullptr, "eye", red); // waits for the copies
    Step(3);
    ASSERT_TRUE(cloth->isAwake);
    ASSERT_EQ(cloth->m_Materials.size(), 1u);
    const auto& copy = cloth->m_Materials[0];
    // The renderer is pointed to the copy for this character alone; the atlas page keeps its own
    // material, so others sharing the atlas are not repainted.
    EXPECT_EQ(animation->RendererObjectFor(*pet.atlas->pages()[0]), copy) << "this character draws its own page";
    EXPECT_EQ(copy->mainTexture(), cloth->m_RenderTextures[0]);
    EXPECT_EQ(pageMaterial->mainTexture(), pageTexture) << "the shared page is untouched";
    EXPECT_EQ(cloth->m_Textures.at(0), pageTexture);

    // The eye region (16, 0, 4 x 4 from the page's top-left) is red, the rest the copied blue.
    EXPECT_TRUE(Near(PageCopyPixel(17, 1), Color::red()));
    EXPECT_TRUE(Near(PageCopyPixel(10, 2), Color::blue()));
    EXPECT_TRUE(Near(PageCopyPixel(21, 1), Color::blue()));

    // A turned region takes the picture's top edge up its left side.
    auto halves = Picture("sleeve", 8, 4, Color::green());
    for (int x = 0; x < 8; ++x)
        for (int y = 2; y < 4; ++y) halves->SetPixel(x, y, Color::red()); // rows bottom-up: top half red
    halves->Apply();
    // The picture is 8 by 4 and its place on the page 4 by 8. After the turn its red top half
    // fills columns 0 and 1 and the green half columns 2 and 3, so column 0 is red, column 3 green
    // and column 5 still blue.
    cloth->Cover("arm", halves); // block 4 wide, 8 tall at (0, 16)
    EXPECT_TRUE(Near(PageCopyPixel(0, 20), Color::red()));
    EXPECT_TRUE(Near(PageCopyPixel(3, 20), Color::green()));
    EXPECT_TRUE(Near(PageCopyPixel(5, 20), Color::blue()));

    EXPECT_EQ(cloth->GetRenderTextureIndex("no_such_region"), -1);
    EXPECT_EQ(cloth->GetAtlasRegion("no_such_region"), nullptr);
    // Names that are not in the atlas or skeleton are passed over, and the page keeps its pixels.
    cloth->Cover("no_such_region", red);
    cloth->ChangeTexture("no_such_slot", red);
    EXPECT_TRUE(Near(PageCopyPixel(10, 2), Color::blue()));

    // Lets go of the original page textures that were recorded when the copies were made.
    cloth->UnloadAssetWithCloth();
    EXPECT_TRUE(cloth->m_Textures.empty());
}

} // namespace
