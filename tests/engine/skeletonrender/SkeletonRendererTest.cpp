/*
 * Builds a small skeleton in memory, gives it to game objects that carry an animation and a
 * renderer component, and checks the draw items that come out. Two tests stop at the collected
 * draw list: they step the engine, run the collection by hand and compare materials, sorting and
 * counts. The third renders through a camera and compares pixels, so it needs a GL context and
 * skips itself without one. Within a test, all placed characters share one skeleton asset and its
 * page materials.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/graphics/Camera.h"
#include "engine/graphics/DrawOrder.h"
#include "engine/graphics/SceneRendering.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Material.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "support/EngineFixture.h"
#include "support/RenderTestSupport.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

GraphicsContext* Context() { return rendertest::TryContext(32, 32); }

// All texels have the same colour, so a pixel read back from a drawn square tells which page it
// came from, wherever in the square it lies.
std::shared_ptr<Texture2D> Solid(Color c) {
    auto t = Texture2D::Create(4, 4);
    t->Fill(c);
    t->SetFilterMode(FilterMode::Point);
    t->Apply();
    return t;
}

// Three square slots side by side, left to right on pages red, blue, red: three draw runs.
struct Character {
    std::shared_ptr<AtlasPage> red, blue;
    // Kept so that tests can compare a draw item's material by pointer and can name the red one as
    // the material to override.
    std::shared_ptr<Material> redMaterial, blueMaterial;
    std::shared_ptr<SkeletonDataAsset> asset;
};

// Builds from the bottom up: page materials, pages, regions, then the bone, the slots and the
// default skin. Slot, attachment name and skin entry all use the same text ("s0" to "s2"), which
// ties each slot to its square.
Character MakeCharacter() {
    Character c;
    auto atlas = std::make_shared<Atlas>();
    c.redMaterial = MakeSkeletonPageMaterial(Solid(Color::red()));
    c.blueMaterial = MakeSkeletonPageMaterial(Solid(Color::blue()));
    c.red = atlas->AddPage(AtlasPage{"red.png", 4, 4});
    c.blue = atlas->AddPage(AtlasPage{"blue.png", 4, 4});
    // The page carries its material in rendererObject, and the draw items are later expected to
    // hold these very pointers.
    c.red->rendererObject = c.redMaterial;
    c.blue->rendererObject = c.blueMaterial;
    auto redRegion = atlas->AddRegion(*MakeWholePageRegion(c.red));
    auto blueRegion = atlas->AddRegion(*MakeWholePageRegion(c.blue));

    auto d = std::make_shared<SkeletonData>();
    d->name = "blocks";
    d->atlases = {atlas};
    d->bones = {BoneData{.name = "root", .index = 0}};
    auto skin = std::make_shared<Skin>("default");
    // Slots 0 and 2 share one region, but blue lies between them in draw order, so the two red
    // squares cannot be joined into one run.
    const std::shared_ptr<AtlasRegion> regions[3] = {redRegion, blueRegion, redRegion};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "s" + std::to_string(i);
        d->slots.push_back(SlotData{.name = name, .index = i, .bone = 0, .attachmentName = name});
        auto a = std::make_shared<RegionAttachment>(name);
        // Centres fall at x = -0.1, 0 and 0.1. With a width of 0.08 this leaves gaps of 0.02, or 2
        // pixels at the 100 pixels a unit of the golden test.
        a->x = -0.1f + 0.1f * float(i);
        a->width = 0.08f;
        a->height = 0.08f;
        a->SetRegion(regions[i]);
        // The corner offsets depend on position, size and region, so this call follows all of
        // those settings.
        a->UpdateOffset();
        skin->SetAttachment(i, name, a);
    }
    d->skins = {skin};
    d->defaultSkin = skin;
    c.asset = SkeletonDataAsset::FromData(d);
    return c;
}

class SkeletonRendererTest : public testsupport::EngineFixture {
protected:
    // Built anew for each test, because gtest makes a fresh fixture object every time; an override
    // or a changed material cannot reach the next test. It is made before SetUp runs.
    Character character = MakeCharacter();

    // The asset is assigned before Initialize, which needs it, and the renderer is added last, to
    // an object whose animation is already set up.
    SkeletonRenderer* Place(const char* name, Vector3 at = {}) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* sa = go->AddComponent<SkeletonAnimation>();
        sa->skeletonDataAsset = character.asset;
        sa->Initialize();
        return go->AddComponent<SkeletonRenderer>();
    }
    // Runs the collection by hand, so a test can look at the draw items without rendering a frame.
    // The list belongs to the rendering module, not to the test.
    const DrawList& Collect() {
        auto& rendering = engine().Module<SceneRendering>();
        rendering.Collect();
        return rendering.list();
    }
};

TEST_F(SkeletonRendererTest, OneItemPerPageRunWithItsMaterialAndTheRenderersSorting) {
    SkeletonRenderer* r = Place("pet");
    r->SetSortingLayerName("pop");
    r->SetSortingOrder(4);
    Step(1);
    const DrawList& list = Collect();
    ASSERT_EQ(list.items().size(), 3u);
    const Material* expected[3] = {character.redMaterial.get(), character.blueMaterial.get(), character.redMaterial.get()};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& item = list.items()[i];
        EXPECT_EQ(item.settings.material, expected[i]) << i;
        EXPECT_EQ(item.settings.sortingLayer, SortingLayer::IndexOf("pop"));
        EXPECT_EQ(item.settings.sortingOrder, 4);
        EXPECT_EQ(item.vertexCount, 4u) << "only the run's own vertices";
        EXPECT_EQ(item.indexCount, 6u);
    }
    EXPECT_FLOAT_EQ(character.redMaterial->GetFloat("_StencilComp"), 8);
    EXPECT_TRUE(character.redMaterial->IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
    EXPECT_FALSE(character.redMaterial->IsKeywordEnabled("_ALPHABLEND_ON"));
    // Premultiplied colour is already scaled by its alpha, so the source factor is one. The blend
    // state has to agree with the keyword checked above.
    EXPECT_EQ(character.redMaterial->effectiveBlend().srcColor, BlendFactor::One);

    // A character's own override replaces its page's material for it alone.
    auto green = MakeSkeletonPageMaterial(Solid(Color::green()));
    r->GetComponent<SkeletonAnimation>()->SetMaterialOverride(character.redMaterial, green);
    SkeletonRenderer* other = Place("other", {1, 0, 0});
    Step(1);
    const DrawList& again = Collect();
    // Two characters with three runs each.
    ASSERT_EQ(again.items().size(), 6u);
    int greens = 0;
    for (const auto& item : again.items()) greens += item.settings.material == green.get();
    // The first character uses the red material in two of its runs, so two items turn green. Four
    // would mean that the override had reached the other character as well.
    EXPECT_EQ(greens, 2);

    other->GetComponent<SkeletonAnimation>()->meshVisible = false;
    // No step lies between the change and this collection, so hiding a mesh has to take effect at
    // collection time.
    EXPECT_EQ(Collect().items().size(), 3u);
}

TEST_F(SkeletonRendererTest, SortsAmongSpritesByLayerAndOrder) {
    SkeletonRenderer* pet = Place("pet");
    pet->SetSortingOrder(5);
    auto* back = GameObject::Create("back")->AddComponent<SpriteRenderer>();
    back->sprite = Sprite::Create(Solid(Color::white()), Rect(0, 0, 4, 4), {0.5f, 0.5f});
    back->SetSortingOrder(2);
    auto* front = GameObject::Create("front")->AddComponent<SpriteRenderer>();
    front->sprite = back->sprite;
    front->SetSortingLayerName("commonui");
    Step(1);
    const DrawList& list = Collect();
    ASSERT_EQ(list.items().size(), 5u);
    std::vector<int> orders;
    std::vector<int> layers;
    // DrawOrder yields indices into the list's items, so each one is looked up before its settings
    // are read.
    for (std::uint32_t i : DrawOrder(RenderCamera{}, list)) {
        orders.push_back(list.items()[i].settings.sortingOrder);
        layers.push_back(list.items()[i].settings.sortingLayer);
    }
    // The layer is compared before the order: the front sprite has order 0, yet comes last because
    // of its layer. Within the shared layer, 2 comes before the skeleton's three runs at 5.
    EXPECT_EQ(orders, (std::vector<int>{2, 5, 5, 5, 0}));
    EXPECT_EQ(layers.back(), SortingLayer::IndexOf("commonui"));
    // The skeleton's own runs stay in its draw order: red, blue, red.
    const auto order = DrawOrder(RenderCamera{}, list);
    // Position 0 is the back sprite, so the skeleton's runs start at position 1.
    EXPECT_EQ(list.items()[order[1]].settings.material, character.redMaterial.get());
    EXPECT_EQ(list.items()[order[2]].settings.material, character.blueMaterial.get());
}

TEST_F(SkeletonRendererTest, DrawsEachPageGolden) {
    if (!Context()) GTEST_SKIP() << "no headless GL context on this machine";
    auto* camObject = GameObject::Create("Main Camera");
    camObject->transform()->SetPosition({0, 0, -10});
    auto* cam = camObject->AddComponent<Camera>();
    // The size is half of the visible height, so 0.16 shows 0.32 units.
    cam->orthographicSize = 0.16f; // 32 pixels see 0.32 units: 100 pixels a unit
    cam->backgroundColor = Color(0, 0, 0, 1);
    Place("pet");
    Step(2);
    auto shot = Graphics::CaptureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 32);
    // Squares 8 pixels wide centred at x = 6, 16, 26 pixels.
    EXPECT_EQ(shot->GetPixel32(6, 16), Color32(255, 0, 0, 255));
    // The world origin is at pixel 16, so a square at x = -0.1 is centred on 16 - 10 = 6 and one
    // at 0.1 on 26.
    EXPECT_EQ(shot->GetPixel32(16, 16), Color32(0, 0, 255, 255));
    EXPECT_EQ(shot->GetPixel32(26, 16), Color32(255, 0, 0, 255));
    // Row 28 is 12 pixels from the centre row and the squares reach only 4, so the background
    // shows here.
    EXPECT_EQ(shot->GetPixel32(16, 28), Color32(0, 0, 0, 255));

    // The single pixels above point plainly at a wrong page; the stored picture also covers edges
    // and gaps.
    rendertest::ExpectGoldenFile(*shot, testsupport::SourcePath("tests/engine/skeletonrender/golden/three_blocks.png"), 12, 4);
}

} // namespace
