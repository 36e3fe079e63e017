/*
 * Tests a skeleton drawn as a UI graphic: its sorting, tint, materials, texture override, hit
 * area, native size and behaviour under a mask. A character of two coloured squares is built in
 * code, and Build places it on an overlay canvas inside a narrow mask, next to an ordinary image.
 * One test reads the draw list the UI system produces; the other renders the scene and checks
 * pixels. The layout numbers in Build and the 32-pixel screen fix the values both tests expect, so
 * they have to change together.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"
#include "engine/platform/Device.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Material.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "support/EngineFixture.h"
#include "support/RenderTestSupport.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

std::shared_ptr<Texture2D> Solid(Color c) {
    auto t = Texture2D::Create(4, 4);
    t->Fill(c);
    t->SetFilterMode(FilterMode::Point);
    t->Apply();
    return t;
}

// Two 0.08-unit squares on pages red and blue, centred 0.06 units left and right of the root.
struct Character {
    std::shared_ptr<Material> red, blue;
    std::shared_ptr<SkeletonDataAsset> asset;
};

Character MakeCharacter() {
    Character c;
    auto atlas = std::make_shared<Atlas>();
    c.red = MakeSkeletonPageMaterial(Solid(Color::red()));
    c.blue = MakeSkeletonPageMaterial(Solid(Color::blue()));
    auto redPage = atlas->AddPage(AtlasPage{"red.png", 4, 4});
    auto bluePage = atlas->AddPage(AtlasPage{"blue.png", 4, 4});
    redPage->rendererObject = c.red;
    bluePage->rendererObject = c.blue;
    // The order matches the slots below: index 0 is the red page, index 1 the blue. Two pages
    // force two separate draw runs.
    const std::shared_ptr<AtlasRegion> regions[2] = {atlas->AddRegion(*MakeWholePageRegion(redPage)),
                                                     atlas->AddRegion(*MakeWholePageRegion(bluePage))};
    auto d = std::make_shared<SkeletonData>();
    d->name = "blocks";
    d->atlases = {atlas};
    d->bones = {BoneData{.name = "root", .index = 0}};
    auto skin = std::make_shared<Skin>("default");
    for (int i = 0; i < 2; ++i) {
        const std::string name = "s" + std::to_string(i);
        // The slot's attachment name and index must match the skin entry added below, since the
        // setup pose finds the picture by that pair.
        d->slots.push_back(SlotData{.name = name, .index = i, .bone = 0, .attachmentName = name});
        auto a = std::make_shared<RegionAttachment>(name);
        a->x = i == 0 ? -0.06f : 0.06f;
        a->width = 0.08f;
        a->height = 0.08f;
        a->SetRegion(regions[i]);
        // Comes after position, size and region are set, because the quad's corners are computed
        // from them.
        a->UpdateOffset();
        skin->SetAttachment(i, name, a);
    }
    d->skins = {skin};
    // The setup pose looks in the default skin; listing the skin alone would leave the slots
    // without pictures.
    d->defaultSkin = skin;
    c.asset = SkeletonDataAsset::FromData(d);
    return c;
}

class SkeletonGraphicTest : public testsupport::EngineFixture {
protected:
    static constexpr int kSize = 32;
    // Made while the fixture is constructed, before SetUp runs. It holds the page materials that
    // the tests compare with raw pointers from the draw list.
    Character character = MakeCharacter();
    // These four are null until a test calls Build; the scene objects they sit on are created
    // there.
    Canvas* canvas = nullptr;
    Mask* mask = nullptr;
    SkeletonGraphic* graphic = nullptr;
    Image* stripe = nullptr;

    void SetUp() override {
        EngineFixture::SetUp();
        // One canvas unit is one pixel on this screen, so the sizes in Build can be read as
        // pixels.
        Device::SetScreen(kSize, kSize, 160);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Device::ResetForTests();
    }

    // An overlay canvas (screen pixels) with a narrow shaped mask down the middle (its image marks
    // the stencil and is not shown) holding the character and a green stripe along the bottom.
    void Build() {
        GameObject* root = GameObject::Create("GameUI");
        canvas = root->AddComponent<Canvas>();
        canvas->SetSortingLayerName("pop");
        canvas->SetSortingOrder(3);
        auto* maskRt = GameObject::Create("BannerMask", root)->AddComponent<RectTransform>();
        // Eight pixels wide around the middle of 32, so the mask covers columns 12 to 20 over the
        // full height.
        maskRt->SetSizeDelta({8, float(kSize)});
        maskRt->gameObject()->AddComponent<Image>();
        mask = maskRt->gameObject()->AddComponent<Mask>();
        mask->showMaskGraphic = false;
        auto* petRt = GameObject::Create("Pet", maskRt->gameObject())->AddComponent<RectTransform>();
        // Centred on the screen, the character's rectangle covers columns 6 to 26 and rows 12 to
        // 20, wider than the mask.
        petRt->SetSizeDelta({20, 8});
        graphic = petRt->gameObject()->AddComponent<SkeletonGraphic>();
        graphic->skeletonDataAsset = character.asset;
        auto* stripeRt = GameObject::Create("Stripe", maskRt->gameObject())->AddComponent<RectTransform>();
        stripeRt->SetSizeDelta({float(kSize), 4});
        // The centre lies 10 below the middle, at row 6, so the 4-pixel stripe covers rows 4 to 8.
        // Its full-screen width makes the mask's cut visible.
        stripeRt->SetAnchoredPosition({0, -10});
        stripe = stripeRt->gameObject()->AddComponent<Image>();
        stripe->color = Color::green();
    }
    // The overlay items of the character (its page materials or its own material), in order.
    std::vector<const DrawList::Item*> CharacterItems(const DrawList& list) const {
        // The pointers lead into the given list, so they are valid only while it lives unchanged;
        // the tests gather them again after each rebuild.
        std::vector<const DrawList::Item*> out;
        // Items without a material are left out first. Otherwise they would match the graphic
        // whenever its own material is null.
        for (const auto& item : list.items())
            if (item.settings.material &&
                (item.settings.material == character.red.get() || item.settings.material == character.blue.get() ||
                 item.settings.material == graphic->material.get()))
                out.push_back(&item);
        return out;
    }
    DrawList Overlay() {
        DrawList list;
        // Collects the canvases directly, without a frame step, so a changed material or texture
        // can be checked at once.
        engine().Module<UISystem>().AddOverlayCanvases(list);
        return list;
    }
};

TEST_F(SkeletonGraphicTest, SortsWithItsCanvasTintsAndPassesShapedMasks) {
    Build();
    graphic->color = Color(1, 1, 1, 0.5f);
    Step(2);
    ASSERT_TRUE(graphic->valid());
    DrawList list = Overlay();
    auto items = CharacterItems(list);
    ASSERT_EQ(items.size(), 2u); // one run per page
    EXPECT_EQ(items[0]->settings.material, character.red.get());
    EXPECT_EQ(items[1]->settings.material, character.blue.get());
    for (const auto* item : items) {
        EXPECT_EQ(item->settings.sortingLayer, SortingLayer::IndexOf("pop"));
        EXPECT_EQ(item->settings.sortingOrder, 3);
        // The reference value comes from the mask around the graphic, while the comparison comes
        // from the page material, which is why the two are checked apart.
        EXPECT_EQ(item->settings.stencilRef, 1) << "inside the mask, like any graphic there";
        EXPECT_FLOAT_EQ(item->settings.material->GetFloat("_StencilComp"), 8) << "yet its pages pass the stencil always";
    }
    // Premultiplied pages: the half alpha goes into every channel.
    const auto& red = *items[0];
    // White at alpha 0.5, premultiplied, is 0.5 in all four channels, which rounds to 128.
    EXPECT_EQ(list.vertices()[red.firstVertex].color, Color32(128, 128, 128, 128));
    // Skeleton units are canvas units x 100: the red square is 8 pixels wide.
    float minX = 1e9f, maxX = -1e9f;
    // Measures the red run alone: 0.08 skeleton units times 100 is 8.
    for (std::uint32_t v = red.firstVertex; v < red.firstVertex + red.vertexCount; ++v) {
        minX = std::min(minX, list.vertices()[v].position.x);
        maxX = std::max(maxX, list.vertices()[v].position.x);
    }
    EXPECT_NEAR(maxX - minX, 8, 1e-3);

    // The graphic's own material replaces the pages' for every run.
    graphic->material = Material::Create("UI/Default");
    ASSERT_TRUE(graphic->material);
    EXPECT_EQ(graphic->materialForRendering(), graphic->material.get());
    list = Overlay();
    items = CharacterItems(list);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->settings.material, graphic->material.get());
    // Back to the pages' own materials, which the override check below expects to find.
    graphic->material = nullptr;

    // A pointer target over its rect; not when raycastTarget is off (the raycaster checks that).
    EXPECT_TRUE(graphic->Raycast({16, 16}, nullptr));
    EXPECT_FALSE(graphic->Raycast({2, 30}, nullptr));

    // An override texture replaces every page's texture; the materials stay.
    auto gold = Solid(Color::yellow());
    graphic->overrideTexture = gold;
    // The override travels in the item's texture setting, so the shared page materials are not
    // modified.
    list = Overlay();
    items = CharacterItems(list);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->settings.texture, gold.get());
    EXPECT_EQ(items[1]->settings.material, character.blue.get());

    graphic->SetNativeSize();
    // The squares are centred at -6 and +6 and are 8 wide, so together they reach from -10 to +10.
    EXPECT_NEAR(graphic->rectTransform()->sizeDelta().x, 20, 1e-3); // -10 .. +10 pixels
    EXPECT_NEAR(graphic->rectTransform()->sizeDelta().y, 8, 1e-3);
}

TEST_F(SkeletonGraphicTest, DrawsInsideTheCanvasGolden) {
    GraphicsContext* context = rendertest::TryContext(kSize, kSize);
    // Drawing needs a real GL context; without one the test is skipped rather than failed.
    if (!context) GTEST_SKIP() << "no headless GL context on this machine";
    context->SetHeadlessSize(kSize, kSize);
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    // Opaque black, so a pixel the interface leaves untouched reads as exactly (0, 0, 0, 255).
    cam->backgroundColor = Color(0, 0, 0, 1);
    Build();
    Step(2);
    auto shot = Graphics::CaptureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), kSize);
    // Squares 8 pixels wide centred 6 pixels either side of the middle, whole although the mask
    // is only 8 pixels wide; the stripe is cut to the mask's shape.
    EXPECT_EQ(shot->GetPixel32(10, 16), Color32(255, 0, 0, 255));
    EXPECT_EQ(shot->GetPixel32(22, 16), Color32(0, 0, 255, 255));
    // Rows count up from the bottom. In row 6, column 16 is inside the mask and shows the stripe,
    // while column 4 is outside it and keeps the background.
    EXPECT_EQ(shot->GetPixel32(16, 6), Color32(0, 255, 0, 255));
    EXPECT_EQ(shot->GetPixel32(4, 6), Color32(0, 0, 0, 255));
    rendertest::ExpectGoldenFile(*shot, testsupport::SourcePath("tests/engine/skeletonrender/golden/ui_blocks.png"), 12, 4);
}

} // namespace
