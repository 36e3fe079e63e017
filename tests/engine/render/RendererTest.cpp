/*
 * Draws small scenes through the renderer and checks single pixels, draw-call counts and golden
 * pictures, then tests sorting layer lookup and camera conversions on their own. The fixture tests
 * fill a shared DrawList, render it with a camera and read the result back as a texture. The list
 * keeps its items after a render, so a test clears it before a new scene or renders it again to
 * see what a changed material does. Draw settings hold materials and textures as plain pointers,
 * so their owners stay in scope until the last render.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/BareGlFloor.h"
#include "support/RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {

// A 64 x 64 target seen by a camera where one world unit is 100 pixels and (0, 0) is the centre,
// so sprites at 100 pixels per unit land pixel for pixel.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The GL context has to exist before the render target, which is a GL object. Orthographic
        // size is half the view height: 64 pixels / 2 / 100 pixels per unit = 0.32.
        rendertest::Context();
        target = RenderTexture::Make(64, 64);
        camera.orthographicSize = 0.32f;
        camera.targetTexture = target;
        camera.backgroundColor = Color(0.1f, 0.1f, 0.1f, 1);
    }
    // Takes x and y in pixels from the centre but z in world units. At(-16, 16) lands on target
    // pixel (16, 48), as the centre is at 32.
    static Matrix4x4 At(float px, float py, float degrees = 0, float z = 0) {
        return Matrix4x4::TRS({px / 100.0f, py / 100.0f, z}, Quaternion::Euler(0, 0, degrees), Vector3::one());
    }
    // Draws the list as it stands and does not clear it, so a second call redraws the same items
    // with whatever their materials hold by then.
    std::shared_ptr<Texture2D> Render() {
        Renderer::RenderWithCamera(camera, list);
        return rendertest::ReadBack(target);
    }
    // A sprite of this 4 x 4 texture at 100 / n pixels per unit covers 4 * n target pixels a side:
    // 100 / 16 gives 64, the whole target, and 100 / 8 gives 32, a quarter of it.
    static std::shared_ptr<Texture2D> Solid(Color c) {
        auto t = Texture2D::Create(4, 4);
        t->Fill(c);
        t->SetFilterMode(FilterMode::Point);
        t->Apply();
        return t;
    }
    // 16 x 16: four coloured quadrants (red bottom-left, green bottom-right, blue top-left,
    // transparent top-right) so flips and origins show.
    static std::shared_ptr<Texture2D> Quadrants() {
        auto t = Texture2D::Create(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                Color c = y < 8 ? (x < 8 ? Color::red() : Color::green()) : (x < 8 ? Color::blue() : Color::clear());
                t->SetPixel(x, y, c);
            }
        t->SetFilterMode(FilterMode::Point);
        t->Apply();
        return t;
    }
    static Color32 At32(const std::shared_ptr<Texture2D>& t, int x, int y) { return t->GetPixel32(x, y); }

    std::shared_ptr<RenderTexture> target;
    RenderCamera camera;
    DrawList list;
};

} // namespace

TEST_F(RendererTest, SpritesGolden) {
    auto tex = Quadrants();
    auto centre = Sprite::Create(tex, Rect(0, 0, 16, 16), {0.5f, 0.5f});
    auto corner = Sprite::Create(tex, Rect(0, 0, 16, 16), {0, 0});
    DrawSettings s;
    list.AddSprite(*centre, At(-16, 16), Color::white(), false, false, s);
    list.AddSprite(*centre, At(16, 16), Color::white(), true, false, s);
    list.AddSprite(*corner, At(-30, -30), Color(1, 1, 1, 0.5f), false, false, s);
    list.AddSprite(*centre, At(16, -16, 45), Color(1, 1, 0, 1), false, true, s);
    auto img = Render();
    // Pivot at the centre: the red quadrant sits below-left of (-16, 16) relative to the centre 32,32.
    EXPECT_EQ(At32(img, 32 - 16 - 4, 32 + 16 - 4), Color32(255, 0, 0, 255));
    EXPECT_EQ(At32(img, 32 + 16 - 4, 32 + 16 - 4), Color32(0, 255, 0, 255)) << "flipped in x";
    // Pixel (0, 63) lies under no sprite, so it gives the clear colour as the target stores it,
    // and the check needs no rounding of 0.1 to a byte.
    EXPECT_EQ(At32(img, 32 + 16 - 4, 32 + 16 + 4), At32(img, 0, 63)) << "the transparent quadrant, flipped, shows the clear colour";
    rendertest::ExpectGolden(*img, "sprites");
}

TEST_F(RendererTest, SlicedImageGolden) {
    // 12 x 12, a 4-pixel red frame around a green centre, one blue corner pixel to show orientation.
    auto tex = Texture2D::Create(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            tex->SetPixel(x, y, (x < 4 || y < 4 || x >= 8 || y >= 8) ? Color::red() : Color::green());
    tex->SetPixel(0, 0, Color::blue());
    tex->SetFilterMode(FilterMode::Point);
    tex->Apply();
    auto sprite = Sprite::Create(tex, Rect(0, 0, 12, 12), {0.5f, 0.5f}, 100, 0, SpriteMeshType::FullRect, {4, 4, 4, 4});
    DrawSettings s;
    float u = 0.01f; // one pixel in world units
    list.AddSlicedSprite(*sprite, At(0, 0), Rect(-30 * u, 4 * u, 60 * u, 24 * u), u, Color::white(), s);
    // Only 6 pixels wide, less than the left and right borders together (4 + 4 = 8), so they
    // cannot both keep their full size. The golden picture alone checks the outcome.
    list.AddSlicedSprite(*sprite, At(0, 0), Rect(-30 * u, -28 * u, 6 * u, 28 * u), u, Color::white(), s);
    auto img = Render();
    int ox = 32 - 30, oy = 32 + 4;
    EXPECT_EQ(At32(img, ox + 2, oy + 12), Color32(255, 0, 0, 255)) << "left border keeps 4 pixels";
    EXPECT_EQ(At32(img, ox + 30, oy + 12), Color32(0, 255, 0, 255)) << "the centre stretches";
    EXPECT_EQ(At32(img, ox + 57, oy + 12), Color32(255, 0, 0, 255));
    EXPECT_EQ(At32(img, ox, oy), Color32(0, 0, 255, 255)) << "the corner is not stretched";
    // Plain scaling by 60 / 12 = 5 would make the blue corner five pixels wide and turn this
    // neighbour blue as well.
    EXPECT_EQ(At32(img, ox + 1, oy), Color32(255, 0, 0, 255));
    rendertest::ExpectGolden(*img, "sliced");
}

// Each fill cuts a part out of the full box instead of squeezing the picture into that part, so a
// checked pixel shows the quadrant it would show in a whole image. Samples are taken on both sides
// of each cut.
TEST_F(RendererTest, FilledImagesGolden) {
    auto tex = Quadrants();
    auto sprite = Sprite::Create(tex, Rect(0, 0, 16, 16), {0.5f, 0.5f});
    float u = 0.01f;
    DrawSettings s;
    Rect box(-14 * u, -14 * u, 28 * u, 28 * u);
    // Four 28-pixel boxes centred at (16, 48), (48, 48), (16, 16), (48, 16) in target pixels.
    list.AddFilledSprite(*sprite, At(-16, 16), box, FillMethod::Horizontal, 0, 0.5f, false, Color::white(), s);
    // Origin 1 fills down from the top. A quarter of 28 is 7 pixels, so in a box from y = 34 to 62
    // the rows 55 to 61 are drawn: 60 is inside, and 54 is the first row below the edge.
    list.AddFilledSprite(*sprite, At(16, 16), box, FillMethod::Vertical, 1, 0.25f, false, Color::white(), s);
    list.AddFilledSprite(*sprite, At(-16, -16), box, FillMethod::Radial360, 0, 0.25f, true, Color::white(), s);
    // Half of 90 degrees, so the cut is the diagonal of the box that starts at (34, 2). The sample
    // (58, 8) is 24 across and 6 up, under it; (38, 28) is 4 across and 26 up, over it.
    list.AddFilledSprite(*sprite, At(16, -16), box, FillMethod::Radial90, 0, 0.5f, false, Color::white(), s);
    // A fill of zero must add nothing. It sits on the box before it, so if it drew the whole
    // sprite, the check at (38, 28) would find blue instead of the background.
    list.AddFilledSprite(*sprite, At(16, -16), box, FillMethod::Radial360, 0, 0.0f, true, Color::white(), s);
    auto img = Render();
    Color32 bg = At32(img, 0, 0);
    EXPECT_EQ(At32(img, 6, 40), Color32(255, 0, 0, 255)) << "horizontal: the left half";
    EXPECT_EQ(At32(img, 26, 40), bg);
    EXPECT_EQ(At32(img, 40, 60), Color32(0, 0, 255, 255)) << "vertical from the top: the top quarter";
    EXPECT_EQ(At32(img, 40, 54), bg);
    EXPECT_EQ(At32(img, 8, 8), Color32(255, 0, 0, 255)) << "radial clockwise from the bottom: bottom-left quarter";
    EXPECT_EQ(At32(img, 24, 8), bg);
    EXPECT_EQ(At32(img, 8, 24), bg);
    EXPECT_EQ(At32(img, 58, 8), Color32(0, 255, 0, 255)) << "radial 90 from the bottom-left corner: below the diagonal";
    EXPECT_EQ(At32(img, 38, 28), bg);
    rendertest::ExpectGolden(*img, "filled");
}

// Layers beat orders, orders beat distance, distance (far first) beats submission.
TEST_F(RendererTest, SortingAcrossLayersGolden) {
    auto red = Solid(Color::red()), green = Solid(Color::green()), blue = Solid(Color::blue()),
         white = Solid(Color::white()), yellow = Solid(Color::yellow());
    // 4 texels at 100 / 6 pixels per unit make a 24-pixel square, so squares 8 pixels apart
    // overlap and can be compared in one pixel.
    auto sq = [&](const std::shared_ptr<Texture2D>& t) { return Sprite::Create(t, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 100.0f / 6); };
    auto sRed = sq(red), sGreen = sq(green), sBlue = sq(blue), sWhite = sq(white), sYellow = sq(yellow);
    DrawSettings pop, ui, def, defHigh;
    pop.sortingLayer = SortingLayer::IndexOf("pop");
    ui.sortingLayer = SortingLayer::IndexOf("commonui");
    ui.sortingOrder = -100;
    def.sortingLayer = SortingLayer::IndexOf("Default");
    defHigh = def;
    defHigh.sortingOrder = 500;
    // Submitted top-most first, so submission order alone would get it wrong.
    list.AddSprite(*sRed, At(-8, 0), Color::white(), false, false, pop);
    list.AddSprite(*sGreen, At(0, 0), Color::white(), false, false, ui);
    list.AddSprite(*sBlue, At(8, 0), Color::white(), false, false, defHigh);
    list.AddSprite(*sWhite, At(16, 0), Color::white(), false, false, def);
    // Same layer and order: the nearer one (more negative z) draws last.
    list.AddSprite(*sYellow, At(-8, -24, 0, -0.02f), Color::white(), false, false, def);
    list.AddSprite(*sWhite, At(0, -24, 0, -0.01f), Color::white(), false, false, def);
    auto img = Render();
    EXPECT_EQ(At32(img, 32 - 4, 32), Color32(255, 0, 0, 255)) << "pop over commonui";
    EXPECT_EQ(At32(img, 32 + 4, 32), Color32(0, 255, 0, 255)) << "commonui -100 over Default 500";
    EXPECT_EQ(At32(img, 32 + 12, 32), Color32(0, 0, 255, 255)) << "order 500 over order 0";
    // At x = 28 yellow and white overlap; at x = 18 there is only yellow. Yellow was submitted
    // before this white, so without the distance rule white would cover it.
    EXPECT_EQ(At32(img, 32 - 4, 32 - 24), At32(img, 32 - 14, 32 - 24)) << "nearer yellow over white";
    // Shows that the two equal pixels are yellow and not both white or background: in blue, white
    // would give 255 and the clear colour about 26.
    EXPECT_EQ(At32(img, 32 - 14, 32 - 24).b, 4);
    rendertest::ExpectGolden(*img, "sorting");
}

// The first sprite is 16 * 3 = 48 pixels wide and covers 8 to 55 on both axes, more than its clip,
// so the empty pixels checked around the clip are empty because of it.
TEST_F(RendererTest, ClippingGolden) {
    auto tex = Quadrants();
    auto big = Sprite::Create(tex, Rect(0, 0, 16, 16), {0.5f, 0.5f}, 100.0f / 3);
    DrawSettings clipped;
    clipped.clip = true;
    // In target pixels from the bottom-left: columns 10 to 39 and rows 20 to 31. The background
    // checks at column 9 and at rows 19 and 32 sit one pixel outside.
    clipped.clipRect = Rect(10, 20, 30, 12);
    list.AddSprite(*big, At(0, 0), Color::white(), false, false, clipped);
    DrawSettings free;
    // Drawn after the clipped item, so a clip left switched on would cut this one too: (40, 45) is
    // inside this sprite but outside the clip.
    free.sortingOrder = 1;
    list.AddSprite(*big, At(20, 20), Color(1, 1, 1, 0.5f), false, false, free);
    auto img = Render();
    Color32 bg = At32(img, 0, 0);
    EXPECT_NE(At32(img, 12, 22), bg);
    EXPECT_EQ(At32(img, 9, 22), bg) << "left of the clip";
    EXPECT_EQ(At32(img, 12, 19), bg) << "below the clip";
    EXPECT_EQ(At32(img, 12, 32), bg) << "above the clip";
    EXPECT_NE(At32(img, 40, 45), bg) << "the unclipped item is not clipped";
    rendertest::ExpectGolden(*img, "clipping");
}

// A sky-like shader fed only through named properties, drawn as a mesh.
TEST_F(RendererTest, ShaderWithPropertiesGolden) {
    ShaderDesc sky;
    sky.name = "Test/Sky";
    // With five bands floor yields 0 to 4 and the divisor is 4, so t is 0, 0.25, 0.5, 0.75 or 1.
    // The max keeps the divisor from being 0 with a single band.
    sky.fragmentSource = R"(
in vec2 v_uv;
in vec4 v_color;
uniform vec4 _TopColor;
uniform vec4 _BottomColor;
uniform float _Bands;
out vec4 fragColor;
void main() {
    float t = floor(v_uv.y * _Bands) / max(_Bands - 1.0, 1.0);
    fragColor = mix(_BottomColor, _TopColor, t) * v_color;
}
)";
    sky.properties = {{"_TopColor", ShaderPropertyType::Color, {1, 1, 1, 1}},
                      {"_BottomColor", ShaderPropertyType::Color, {0, 0, 0, 1}},
                      {"_Bands", ShaderPropertyType::Float, {4, 0, 0, 0}}};
    Shader::Register(sky);
    auto mat = Material::Create("Test/Sky");
    mat->SetColor("_TopColor", Color(0.2f, 0.6f, 1.0f, 1));
    mat->SetColor("_BottomColor", Color(1.0f, 0.8f, 0.4f, 1));
    mat->SetFloat("_Bands", 5);
    Mesh mesh;
    mesh.SetVertices({{-0.3f, -0.3f, 0}, {0.3f, -0.3f, 0}, {0.0f, 0.3f, 0}, {0.3f, 0.3f, 0}});
    mesh.SetUVs({{0, 0}, {1, 0}, {0.5f, 1}, {1, 1}});
    mesh.SetColors({{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {128, 128, 128, 255}});
    // Vertices go in first, since indices are checked against them: 7 is refused with four
    // vertices. The refused call must leave the accepted triangles in place, as the mesh is drawn
    // afterwards.
    ASSERT_TRUE(mesh.SetTriangles({0, 1, 2, 1, 3, 2}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 7})) << "indices outside the vertices are refused";
    DrawSettings s;
    s.material = mat.get();
    list.AddMesh(mesh, At(0, 0), s);
    auto img = Render();
    // The mesh starts at row 2, so row 3 has a v of about 0.025 and falls in band 0. The point
    // lies in the first triangle, whose vertex colours are white, so the bottom colour comes
    // through unchanged: 0.8 * 255 = 204, 0.4 * 255 = 102.
    EXPECT_EQ(At32(img, 32, 3), Color32(255, 204, 102, 255)) << "bottom band";
    rendertest::ExpectGolden(*img, "shader_properties");
}

// A camera renders into a small target once; the target is blitted with a tint and read back.
TEST_F(RendererTest, RenderTargetBlitAndReadbackGolden) {
    auto small = RenderTexture::Make(16, 16, 24);
    small->SetFilterMode(FilterMode::Point);
    RenderCamera once = camera;
    once.targetTexture = small;
    // Half of 16 pixels at 100 per unit is 0.08, so the sprite again maps pixel for pixel. The
    // clear alpha of 0 keeps the empty quadrant transparent for the blit.
    once.orthographicSize = 0.08f;
    once.backgroundColor = Color(0, 0, 0, 0);
    auto tex = Quadrants();
    auto sprite = Sprite::Create(tex, Rect(0, 0, 16, 16), {0.5f, 0.5f});
    list.AddSprite(*sprite, At(0, 0), Color::white(), false, false, {});
    Renderer::RenderWithCamera(once, list);
    auto tint = Material::Create("QVShader/Color");
    tint->SetColor(Color(1, 1, 1, 0.5f));
    Graphics::SetRenderTarget(target);
    Graphics::Clear(true, true, Color::white());
    Graphics::Blit(*small, target, tint.get());
    auto read = Texture2D::Create(8, 8, TextureFormat::RGB24);
    Graphics::SetRenderTarget(target);
    read->ReadPixels(Rect(0, 0, 8, 8), 0, 0);
    read->Apply();
    // The blit enlarges 16 pixels to 64, so this shows source pixel (0, 0), which is red. Half of
    // it over white leaves green at 255 / 2, about 128.
    Color32 mixed = read->GetPixel32(1, 1);
    EXPECT_EQ(mixed.r, 255);
    EXPECT_NEAR(mixed.g, 128, 2) << "red at half alpha over white";
    auto img = rendertest::ReadBack(target);
    EXPECT_EQ(At32(img, 60, 60), Color32(255, 255, 255, 255)) << "the transparent quadrant leaves the white";
    rendertest::ExpectGolden(*img, "target_blit");
}

// Both sprites cover the whole target, so masks, camera order and viewport decide which colour a
// pixel shows.
TEST_F(RendererTest, CamerasByDepthWithCullingMasksAndBatches) {
    auto red = Solid(Color::red()), blue = Solid(Color::blue());
    auto sRed = Sprite::Create(red, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 100.0f / 16);
    auto sBlue = Sprite::Create(blue, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 100.0f / 16);
    DrawSettings world, ui;
    ui.layer = 5;
    list.AddSprite(*sRed, At(0, 0), Color::white(), false, false, world);
    list.AddSprite(*sBlue, At(0, 0), Color::white(), false, false, ui);
    RenderCamera worldCam = camera, uiCam = camera;
    // Bit n of the mask stands for layer n. This one leaves out layer 5 and the other camera takes
    // nothing else, so each sprite is seen by one camera.
    worldCam.cullingMask = ~(1u << 5);
    worldCam.depth = 0;
    uiCam.cullingMask = 1u << 5;
    uiCam.depth = 1;
    uiCam.clearFlags = CameraClearFlags::Depth;
    uiCam.rect = Rect(0.5f, 0, 0.5f, 1); // right half only
    std::vector<RenderCamera> cams = {uiCam, worldCam}; // out of order on purpose
    RenderStats st = Renderer::Render(cams, list);
    EXPECT_EQ(st.cameras, 2);
    auto img = rendertest::ReadBack(target);
    EXPECT_EQ(At32(img, 20, 32), Color32(255, 0, 0, 255)) << "the world camera drew red first";
    // In the order given, the world camera would come last and cover this pixel with red. Clearing
    // only depth is what keeps the red in the left half.
    EXPECT_EQ(At32(img, 50, 32), Color32(0, 0, 255, 255)) << "the later camera drew blue over it";

    list.Clear();
    for (int i = 0; i < 50; ++i) list.AddSprite(*sRed, At(float(i % 10), float(i / 10)), Color::white(), false, false, world);
    EXPECT_EQ(Renderer::RenderWithCamera(camera, list).drawCalls, 1) << "one texture, one call";
    list.Clear();
    for (int i = 0; i < 6; ++i)
        list.AddSprite(i % 2 ? *sRed : *sBlue, At(0, 0), Color::white(), false, false, world);
    // Grouping by texture would need two calls but change which of the overlapping sprites ends on
    // top, so each change of texture starts a new call.
    EXPECT_EQ(Renderer::RenderWithCamera(camera, list).drawCalls, 6) << "alternating textures keep their order";
}

// A camera's geometry goes up once and each batch draws its own range of it: a batch that a clip
// splits off between two items of one texture draws between them, and items after it that share
// everything still go in one call.
TEST_F(RendererTest, BatchSplitByAClipDrawsInItsPlace) {
    auto white = Solid(Color::white());
    auto full = Sprite::Create(white, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 100.0f / 16);
    auto quarter = Sprite::Create(white, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 100.0f / 8);
    DrawSettings plain, leftHalf;
    leftHalf.clip = true;
    leftHalf.clipRect = Rect(0, 0, 32, 64);
    list.AddSprite(*full, At(0, 0), Color::red(), false, false, plain);
    list.AddSprite(*full, At(0, 0), Color::blue(), false, false, leftHalf);
    list.AddSprite(*quarter, At(-16, 16), Color::green(), false, false, plain);
    list.AddSprite(*quarter, At(16, -16), Color(1, 1, 0, 1), false, false, plain);
    // Red, then clipped blue, then green with yellow. Green and yellow differ in colour and place,
    // which do not split a batch. Joining them to red would save a call but put green under blue.
    EXPECT_EQ(Renderer::RenderWithCamera(camera, list).drawCalls, 3);
    auto img = rendertest::ReadBack(target);
    EXPECT_EQ(At32(img, 48, 48), Color32(255, 0, 0, 255)) << "the first item, outside the clip";
    EXPECT_EQ(At32(img, 16, 16), Color32(0, 0, 255, 255)) << "the clipped item over it";
    EXPECT_EQ(At32(img, 16, 48), Color32(0, 255, 0, 255)) << "the third item over the clipped one";
    EXPECT_EQ(At32(img, 48, 16), Color32(255, 255, 0, 255)) << "the fourth, in the third's call";

    // Copies of one material draw alike and share a call until a value of one changes.
    auto tint = Material::Create("Sprites/Default");
    tint->SetColor(Color::blue());
    auto copy = Material::Copy(*tint);
    copy->SetName("another name");
    DrawSettings first, second;
    first.material = tint.get();
    second.material = copy.get();
    list.Clear();
    list.AddSprite(*full, At(0, 0), Color::white(), false, false, first);
    list.AddSprite(*quarter, At(-16, 16), Color::white(), false, false, second);
    // Batches join by the values a material holds, not by its address or name.
    EXPECT_EQ(Renderer::RenderWithCamera(camera, list).drawCalls, 1);
    copy->SetColor(Color::green());
    // The list was not refilled, so batching is decided anew in each render from what the
    // materials hold then.
    EXPECT_EQ(Renderer::RenderWithCamera(camera, list).drawCalls, 2);
    img = rendertest::ReadBack(target);
    EXPECT_EQ(At32(img, 48, 16), Color32(0, 0, 255, 255));
    EXPECT_EQ(At32(img, 16, 48), Color32(0, 255, 0, 255)) << "the changed copy in a call of its own";
}

// Each draw sets only the state that differs from the draw before, and each program keeps the
// uniform values it was last given: a changed value, a changed blend and a texture whose sampling
// changed (which binds it while the draw is being set up) must all still reach the picture.
TEST_F(RendererTest, StateKeptBetweenDrawsFollowsEveryChange) {
    ShaderDesc two;
    two.name = "Test/TwoTextures";
    two.fragmentSource = R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform sampler2D _Second;
out vec4 fragColor;
void main() { fragColor = vec4(texture(_MainTex, v_uv).rgb * 0.5 + texture(_Second, v_uv).rgb * 0.5, 1.0); }
)";
    two.properties = {{"_MainTex", ShaderPropertyType::Texture, {}, "white"}, {"_Second", ShaderPropertyType::Texture, {}, "white"}};
    Shader::Register(two);
    auto white = Solid(Color::white()), red = Solid(Color::red()), green = Solid(Color::green());
    auto full = Sprite::Create(white, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 100.0f / 16);
    auto quarter = Sprite::Create(white, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 100.0f / 8);
    auto redMat = Material::Create("Sprites/Default"), blueMat = Material::Create("Sprites/Default");
    auto mixMat = Material::Create("Test/TwoTextures");
    ASSERT_TRUE(redMat && blueMat && mixMat);
    redMat->SetColor(Color::red());
    blueMat->SetColor(Color::blue());
    mixMat->SetTexture("_Second", green);
    DrawSettings r, b, mix, again;
    r.material = redMat.get();
    b.material = blueMat.get();
    mix.material = mixMat.get();
    // Takes the place of the sprite's own white texture as _MainTex. With white left in, the mixed
    // pixel would have full green instead of half.
    mix.texture = red.get();
    again.material = redMat.get();
    again.texture = red.get();
    list.AddSprite(*full, At(0, 0), Color::white(), false, false, r);
    list.AddSprite(*quarter, At(-16, 16), Color::white(), false, false, b);
    list.AddSprite(*quarter, At(16, -16), Color::white(), false, false, again);
    list.AddSprite(*quarter, At(16, 16), Color::white(), false, false, mix);
    auto img = Render();
    EXPECT_EQ(At32(img, 16, 16), Color32(255, 0, 0, 255));
    EXPECT_EQ(At32(img, 16, 48), Color32(0, 0, 255, 255)) << "the second material's colour";
    EXPECT_EQ(At32(img, 48, 16), Color32(255, 0, 0, 255));
    EXPECT_NEAR(At32(img, 48, 48).r, 128, 2) << "half the main texture";
    EXPECT_NEAR(At32(img, 48, 48).g, 128, 2) << "half the second";

    blueMat->SetColor(Color::green());
    // With both factors at 1 the draw adds source to destination: green over the full red square
    // gives (255, 255, 0).
    blueMat->SetFloat("_SrcBlend", 1);
    blueMat->SetFloat("_DstBlend", 1);
    // The texture is one colour, so a new filter cannot change what is sampled, but a wrong
    // binding can. If this put green on the main texture's unit, the pixel at (48, 48) would turn
    // pure green.
    green->SetFilterMode(FilterMode::Bilinear);
    img = Render();
    EXPECT_EQ(At32(img, 16, 48), Color32(255, 255, 0, 255)) << "the new colour, added over the red";
    EXPECT_EQ(At32(img, 16, 16), Color32(255, 0, 0, 255));
    EXPECT_NEAR(At32(img, 48, 48).r, 128, 2) << "the main texture still on its unit";
    EXPECT_NEAR(At32(img, 48, 48).g, 128, 2);
}

// The render benchmarks measure the renderer against the bare-GL floor: the floor must put the same
// picture on the same screen, or the benchmark compares against drawing nothing.
TEST_F(RendererTest, BareGlFloorDrawsTheRenderersPictureOnTheScreen) {
    auto red = Solid(Color::red()), blue = Solid(Color(0, 0, 1, 0.5f));
    auto sRed = Sprite::Create(red, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 100.0f / 24);
    auto sBlue = Sprite::Create(blue, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 100.0f / 24);
    DrawSettings s;
    list.AddSprite(*sRed, At(-8, -8), Color::white(), false, false, s);
    list.AddSprite(*sBlue, At(0, 0), Color::white(), false, false, s);
    list.AddSprite(*sRed, At(8, 8), Color(1, 1, 1, 0.5f), false, false, s);
    RenderCamera screen = camera;
    screen.targetTexture = nullptr;
    const int w = rendertest::Context().width(), h = rendertest::Context().height();
    Renderer::Render({screen}, list);
    const auto drawn = rendertest::ReadBack(nullptr);
    Graphics::SetRenderTarget(nullptr);
    // Wipes the renderer's picture with a colour that is not in it, so a floor that draws nothing
    // leaves green behind and fails the comparison.
    Graphics::Clear(true, true, Color::green());
    testsupport::BareGlFloor floor;
    ASSERT_TRUE(floor.ready());
    EXPECT_EQ(floor.Draw({screen}, list), 3) << "one call per run of one texture";
    const auto bare = rendertest::ReadBack(nullptr);
    int off = 0, sprite = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color32 a = drawn->GetPixel32(x, y), b = bare->GetPixel32(x, y);
            // Colour only: the floor's one blend composes alpha the plain way.
            off += std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2 ? 1 : 0;
            // Counts in the renderer's picture, so two equally empty pictures cannot pass. The
            // clear colour is about 26 in red and blue, well under 100.
            sprite += a.r > 100 || a.b > 100 ? 1 : 0;
        }
    EXPECT_EQ(off, 0);
    EXPECT_GT(sprite, 24 * 24) << "the sprites cover part of the screen";
    EXPECT_EQ(Graphics::GetRenderTarget(), nullptr);
}

// Relies on a warning being given once per odd name, so this table must be the first in the
// process to look up its odd spellings. Tests that share the process should use the exact names.
TEST(SortingLayerTest, NamesResolveExactThenCaseInsensitiveThenDefault) {
    std::vector<std::string> warnings;
    auto id = Log::AddListener([&](const LogMessage& m) { if (m.type == LogType::Warning) warnings.push_back(m.condition); });
    struct Case {
        const char* name;
        int index;
        bool warns;
    };
    Case cases[] = {{"Default", 0, false}, {"commonui", 1, false}, {"pop", 2, false}, {"pop02", 3, false}, {"loading", 4, false}, {"default", 0, true}, {"CommonUI", 1, true}, {"nosuch", 0, true}};
    for (const auto& c : cases) {
        warnings.clear();
        EXPECT_EQ(SortingLayer::IndexOf(c.name), c.index) << c.name;
        EXPECT_EQ(!warnings.empty(), c.warns) << c.name;
    }
    warnings.clear();
    EXPECT_EQ(SortingLayer::IndexOf("default"), 0);
    EXPECT_TRUE(warnings.empty()) << "an odd name warns once";
    // The listener writes to the local vector through a reference, so it has to go before the
    // vector does.
    Log::RemoveListener(id);
    EXPECT_EQ(SortingLayer::NameOf(3), "pop02");
}

TEST(RenderCameraTest, ConversionsRoundTrip) {
    rendertest::Context();
    auto rt = RenderTexture::Make(200, 100);
    for (bool ortho : {true, false}) {
        RenderCamera c;
        c.orthographic = ortho;
        c.targetTexture = rt;
        c.position = {1, 2, -10};
        Vector3 world{1.5f, 2.5f, 0};
        Vector3 screen = c.WorldToScreenPoint(world);
        // Screen z is the distance in front of the camera in world units, 0 - (-10) = 10, not a
        // normalised depth. ScreenToWorldPoint needs it to find the same point again.
        EXPECT_NEAR(screen.z, 10.0f, 1e-4f);
        Vector3 back = c.ScreenToWorldPoint(screen);
        EXPECT_NEAR(back.x, world.x, 1e-4f) << ortho;
        EXPECT_NEAR(back.y, world.y, 1e-4f) << ortho;
        EXPECT_NEAR(back.z, world.z, 1e-4f) << ortho;
        Vector3 centre = c.WorldToViewportPoint({1, 2, 5});
        EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
        EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
        Ray r = c.ScreenPointToRay(screen);
        // Steps along the ray to the plane z = world.z. Dividing by the direction's z makes this
        // work wherever the ray starts.
        Vector3 hit = r.GetPoint((world.z - r.origin.z) / r.direction.z);
        EXPECT_NEAR(hit.x, world.x, 1e-3f) << ortho;
        EXPECT_NEAR(hit.y, world.y, 1e-3f) << ortho;
    }
    RenderCamera c;
    c.targetTexture = rt;
    // A camera with only its target set: the top is 5 units up, so half the width is 5 * 200 / 100
    // = 10.
    Vector3 top = c.ViewportToWorldPoint({0.5f, 1.0f, 10});
    EXPECT_NEAR(top.y, 5.0f, 1e-4f) << "orthographic size is half the height";
    EXPECT_NEAR(c.ViewportToWorldPoint({1.0f, 0.5f, 10}).x, 10.0f, 1e-4f) << "aspect 2";
}
