/*
 * Checks how text in the world is measured, set up from a template and drawn against sprites. A
 * scene is built with the fixture's helpers or an ObjectTemplate and then examined at one of three
 * depths: the component's own size and bounds, the draw list that SceneRendering::Collect fills,
 * or pixels read back from a RenderTexture after a frame. The list is read after a Collect that
 * follows the last change to the text.
 */
#include <gtest/gtest.h>

#include "GraphicsTestContext.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/SceneRendering.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/WorldText.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ObjectTemplate.h"
#include "support/EngineFixture.h"
#include "support/RenderTestSupport.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

class WorldTextTest : public testsupport::EngineFixture {
protected:
    // Anchor, alignment and color stay at their defaults here. The first test relies on the
    // default anchor being the middle of the block.
    WorldText* AddText(const char* name, const char* text, Vector3 at, int order) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* t = go->AddComponent<WorldText>();
        t->text = text;
        t->fontSize = 20;
        t->SetSortingOrder(order);
        return t;
    }
    SpriteRenderer* AddSquare(const char* name, Color c, int pixels, Vector3 at, int order) {
        auto tex = Texture2D::Create(pixels, pixels);
        tex->Fill(c);
        tex->SetFilterMode(FilterMode::Point);
        tex->Apply();
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* r = go->AddComponent<SpriteRenderer>();
        // The rect takes in the whole texture and the pivot is its middle, so the given position
        // is the centre of the square.
        r->sprite = Sprite::Create(tex, Rect(0, 0, float(pixels), float(pixels)), {0.5f, 0.5f});
        r->SetSortingOrder(order);
        return r;
    }
};

// Strict enough to drop blended glyph edges: full yellow is (255, 255, 0), while half yellow over
// the 0.8 red square is about (230, 128, 0) and fails on green.
bool Yellowish(Color32 c) { return c.r > 200 && c.g > 200 && c.b < 80; }

} // namespace

// The anchor is the point of the text block on the object's origin; characterSize scales the block.
TEST_F(WorldTextTest, AnchorPlacesTheBlockAndCharacterSizeScalesIt) {
    WorldText* t = AddText("label", "500m", {1, 2, 0}, 0);
    Vector2 size = t->size();
    EXPECT_GT(size.x, 0.2f) << "four 20 px glyphs are about half a unit wide";
    EXPECT_LT(size.x, 0.8f);
    EXPECT_NEAR(t->bounds().center.x, 1, 1e-3);
    EXPECT_NEAR(t->bounds().center.y, 2, 1e-3);

    // The factors are multiplied by the block size and added to the object's position (1, 2).
    // UpperLeft therefore spans x from 1 to 1 + size.x and y from 2 - size.y to 2.
    struct Case {
        TextAnchor anchor;
        float minX, maxX, minY, maxY; // in block sizes from the origin
    };
    for (const Case& c : {Case{TextAnchor::UpperLeft, 0, 1, -1, 0}, Case{TextAnchor::LowerRight, -1, 0, 0, 1},
                          Case{TextAnchor::MiddleLeft, 0, 1, -0.5f, 0.5f}, Case{TextAnchor::UpperCenter, -0.5f, 0.5f, -1, 0}}) {
        t->anchor = c.anchor;
        Bounds b = t->bounds();
        EXPECT_NEAR(b.min().x, 1 + c.minX * size.x, 1e-3) << int(c.anchor);
        EXPECT_NEAR(b.max().x, 1 + c.maxX * size.x, 1e-3) << int(c.anchor);
        EXPECT_NEAR(b.min().y, 2 + c.minY * size.y, 1e-3) << int(c.anchor);
        EXPECT_NEAR(b.max().y, 2 + c.maxY * size.y, 1e-3) << int(c.anchor);
    }
    // size still holds the first measurement and is the yardstick for both checks. Double scale
    // and two lines give roughly 4 * size.y, and the bound of 3.6 leaves room for the line
    // spacing.
    t->characterSize = 2;
    EXPECT_NEAR(t->size().x, 2 * size.x, 1e-4);
    t->text = "500m\n1000m";
    EXPECT_GT(t->size().y, 1.8f * 2 * size.y) << "a second line, and the text is laid out again";
    t->text.clear();
    auto& rendering = engine().Module<SceneRendering>();
    rendering.Collect();
    EXPECT_TRUE(rendering.list().items().empty()) << "no text, nothing drawn";
}

TEST_F(WorldTextTest, TemplatesSetTextFontAndSorting) {
    RegisterGraphicsTypes();
    // Enum fields are plain integers here: 6 comes back as LowerLeft and 1 as Center, so
    // reordering either enum would change what a template means.
    const auto tmpl = ObjectTemplate::Parse(R"({"name": "Marker", "components": [{"type": "WorldText", "fields": {
        "text": "1000m", "font": "Font/simhei", "fontSize": 24, "characterSize": 0.5, "anchor": 6, "alignment": 1,
        "color": {"r": 1, "g": 0.5, "b": 0, "a": 1}, "sortingLayer": "pop", "sortingOrder": 7}}]})",
                                            "Marker");
    ASSERT_TRUE(tmpl);
    GameObject* go = tmpl->Instantiate();
    auto* t = go->GetComponent<WorldText>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "1000m");
    EXPECT_EQ(t->fontSize, 24);
    EXPECT_EQ(t->anchor, TextAnchor::LowerLeft);
    EXPECT_EQ(t->alignment, TextAlignment::Center);
    EXPECT_EQ(t->color, Color(1, 0.5f, 0, 1));
    EXPECT_NE(t->font, nullptr);
    EXPECT_EQ(t->sortingLayerName(), "pop");
    EXPECT_EQ(t->sortingOrder(), 7);
    auto& rendering = engine().Module<SceneRendering>();
    rendering.Collect();
    ASSERT_EQ(rendering.list().items().size(), 1u);
    EXPECT_EQ(rendering.list().items()[0].settings.sortingLayer, SortingLayer::IndexOf("pop"));
    EXPECT_EQ(rendering.list().items()[0].settings.sortingOrder, 7);
}

// Text sorts with sprites by order: above the left square, under the right one.
TEST_F(WorldTextTest, TextSortsAgainstSpritesGolden) {
    if (!graphicstest::Context()) GTEST_SKIP() << "no headless GL context on this machine";
    auto target = RenderTexture::Make(64, 32);
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    // Half the view height is 0.16 units, so 32 rows cover 0.32 units and a pixel is 0.01 units.
    // The squares at x -0.16 and 0.16 are centred on columns 16 and 48.
    cam->orthographicSize = 0.16f;
    cam->backgroundColor = Color(0, 0, 0, 1);
    cam->targetTexture = target;
    AddSquare("left", Color(0.8f, 0, 0, 1), 20, {-0.16f, 0, 0}, 0);
    AddSquare("right", Color(0, 0, 0.8f, 1), 20, {0.16f, 0, 0}, 0);
    // Nearer the camera than the squares, so only the sorting order can put a text underneath.
    WorldText* over = AddText("over", "88", {-0.16f, 0, -1}, 1);
    WorldText* under = AddText("under", "88", {0.16f, 0, -1}, -1);
    for (WorldText* t : {over, under}) {
        t->color = Color(1, 1, 0, 1);
        t->bold = true;
        t->fontSize = 24;
    }
    Step(1);
    auto shot = rendertest::ReadBack(target);
    ASSERT_TRUE(shot);
    int yellowOverLeft = 0, yellowOverRight = 0, yellowBesideRight = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            if (!Yellowish(shot->GetPixel32(x, y))) continue;
            // Column 48 with 10 pixels to either side gives 38 to 57, and row 16 gives 6 to 25.
            // Yellow elsewhere in the right half is counted apart, to prove that the lower text
            // was drawn and is hidden, not absent.
            bool inRight = x >= 38 && x < 58 && y >= 6 && y < 26;
            if (x >= 6 && x < 26 && y >= 6 && y < 26) ++yellowOverLeft;
            else if (inRight) ++yellowOverRight;
            else if (x >= 32) ++yellowBesideRight;
        }
    EXPECT_GT(yellowOverLeft, 20) << "the text of the higher order is drawn over its square";
    EXPECT_EQ(yellowOverRight, 0) << "the square of the higher order hides the text under it";
    EXPECT_GT(yellowBesideRight, 0) << "the lower text still shows where no square covers it";
    rendertest::ExpectGoldenFile(*shot, testsupport::SourcePath("tests/engine/graphics/golden/world_text_sorting.png"));
}
