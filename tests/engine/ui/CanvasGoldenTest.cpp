#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/platform/Device.h"
#include "engine/render/Graphics.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RoundCornerRawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "support/EngineFixture.h"
#include "support/RenderTestSupport.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

constexpr int kW = 96, kH = 64;

std::shared_ptr<Sprite> Solid(Color c) {
    auto t = Texture2D::Create(4, 4);
    t->Fill(c);
    t->SetFilterMode(FilterMode::Point);
    t->Apply();
    return Sprite::Create(t, Rect(0, 0, 4, 4), {0.5f, 0.5f});
}

// 12 x 12: a 4-pixel red frame around a green centre.
std::shared_ptr<Sprite> Framed() {
    auto t = Texture2D::Create(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) t->SetPixel(x, y, (x < 4 || y < 4 || x >= 8 || y >= 8) ? Color::red() : Color::green());
    t->SetFilterMode(FilterMode::Point);
    t->Apply();
    return Sprite::Create(t, Rect(0, 0, 12, 12), {0.5f, 0.5f}, 100, 0, SpriteMeshType::FullRect, {4, 4, 4, 4});
}

class CanvasGoldenTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Device::SetScreen(kW, kH, 160);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Device::SetScreen(1280, 720, 160);
    }
    // An element of `size` centred at screen pixel `at` (the overlay canvas's units are pixels).
    template <class G>
    static G* Add(const char* name, GameObject* parent, Vector2 at, Vector2 size) {
        auto* g = GameObject::Create(name, parent)->AddComponent<G>();
        auto* rt = g->rectTransform();
        rt->SetSizeDelta(size);
        rt->SetPosition({at.x, at.y, 0});
        return g;
    }
};

TEST_F(CanvasGoldenTest, TextSlicedAndFilledImagesAndAShapedMask) {
    if (!rendertest::TryContext(kW, kH)) GTEST_SKIP() << "no headless GL context on this machine";
    GameObject* root = GameObject::Create("GameUI");
    root->AddComponent<Canvas>();

    auto* sliced = Add<Image>("Sliced", root, {24, 48}, {40, 24});
    sliced->sprite = Framed();
    sliced->type = Image::Type::Sliced;
    auto* filled = Add<Image>("Filled", root, {72, 48}, {24, 24});
    filled->sprite = Solid(Color(1, 0.9f, 0.2f, 1));
    filled->type = Image::Type::Filled;
    filled->fillMethod = FillMethod::Radial360;
    filled->SetFillAmount(0.6f);

    // A round window: the red square inside shows as a disc, the blue bar is cut at the rim, and a
    // skeleton-like material (stencil "always") draws its green block outside the disc anyway.
    auto* window = Add<RoundCornerRawImage>("Window", root, {70, 18}, {28, 28});
    window->Radius = 14;
    window->TriangleNum = 12;
    window->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    Add<Image>("Inside", window->gameObject(), {70, 18}, {40, 40})->color = Color::red();
    Add<Image>("Bar", window->gameObject(), {70, 18}, {40, 4})->color = Color::blue();
    auto always = Material::Create("Sprites/Default");
    ASSERT_TRUE(always);
    always->SetFloat("_StencilComp", 8);
    auto* skeleton = Add<Image>("Skeleton", window->gameObject(), {90, 6}, {8, 8});
    skeleton->color = Color::green();
    skeleton->material = always;

    auto* label = Add<Text>("Label", root, {24, 12}, {44, 20});
    label->text = "Pet";
    label->SetFont("Font/Berlin X-Bold");
    label->fontSize = 16;
    label->alignment = TextAnchor::MiddleCenter;
    Step();

    DrawList list;
    UISystem::Current()->AddOverlayCanvases(list);
    auto target = RenderTexture::Make(kW, kH, 24); // with a stencil
    RenderCamera cam = OverlayCamera(kW, kH);
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = Color(0, 0, 0, 1);
    cam.targetTexture = target;
    Renderer::RenderWithCamera(cam, list);
    auto img = rendertest::ReadBack(target);
    ASSERT_TRUE(img);

    const Color32 black(0, 0, 0, 255), red(255, 0, 0, 255), blue(0, 0, 255, 255), green(0, 255, 0, 255);
    EXPECT_EQ(img->GetPixel32(62, 24), red) << "inside the disc";
    EXPECT_EQ(img->GetPixel32(58, 6), black) << "inside the square, outside the disc";
    EXPECT_EQ(img->GetPixel32(70, 18), blue);
    EXPECT_EQ(img->GetPixel32(57, 18), blue) << "the bar reaches the rim";
    EXPECT_EQ(img->GetPixel32(52, 18), black) << "and stops there";
    EXPECT_EQ(img->GetPixel32(90, 6), green) << "stencil always draws unclipped";
    EXPECT_EQ(img->GetPixel32(6, 48), red) << "the sliced frame keeps its border";
    EXPECT_EQ(img->GetPixel32(24, 48), green) << "and stretches its centre";
    rendertest::ExpectGoldenFile(*img, testsupport::SourcePath("tests/engine/ui/golden/canvas_widgets.png"), 16, 12);
}

// Masks one after another and one inside another: each lowers the stencil again when it is done, so a
// later mask over the same pixels cuts to its own shape, not to the earlier one's.
TEST_F(CanvasGoldenTest, SiblingAndNestedMasksEachCutToTheirOwnShape) {
    if (!rendertest::TryContext(kW, kH)) GTEST_SKIP() << "no headless GL context on this machine";
    GameObject* root = GameObject::Create("GameUI");
    root->AddComponent<Canvas>();
    auto mask = [](GameObject* o) { o->AddComponent<Mask>()->showMaskGraphic = false; };

    auto* disc = Add<RoundCornerRawImage>("Disc", root, {30, 32}, {40, 40});
    disc->Radius = 20;
    mask(disc->gameObject());
    Add<Image>("Red", disc->gameObject(), {30, 32}, {60, 60})->color = Color::red();

    auto* square = Add<Image>("Square", root, {30, 32}, {10, 10});
    mask(square->gameObject());
    Add<Image>("Blue", square->gameObject(), {30, 32}, {30, 30})->color = Color::blue();
    auto* dot = Add<RoundCornerRawImage>("Dot", square->gameObject(), {30, 32}, {8, 8});
    dot->Radius = 4;
    mask(dot->gameObject());
    Add<Image>("Green", dot->gameObject(), {30, 32}, {10, 10})->color = Color::green();
    Step();

    DrawList list;
    UISystem::Current()->AddOverlayCanvases(list);
    auto target = RenderTexture::Make(kW, kH, 24);
    RenderCamera cam = OverlayCamera(kW, kH);
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = Color(0, 0, 0, 1);
    cam.targetTexture = target;
    // Twice: the second frame must not see the first one's stencil.
    Renderer::RenderWithCamera(cam, list);
    Renderer::RenderWithCamera(cam, list);
    auto img = rendertest::ReadBack(target);
    ASSERT_TRUE(img);
    const Color32 black(0, 0, 0, 255), red(255, 0, 0, 255), blue(0, 0, 255, 255), green(0, 255, 0, 255);
    EXPECT_EQ(img->GetPixel32(15, 32), red);
    EXPECT_EQ(img->GetPixel32(14, 14), black) << "outside the disc";
    EXPECT_EQ(img->GetPixel32(40, 32), red) << "the square's child stays inside the square";
    EXPECT_EQ(img->GetPixel32(34, 36), blue) << "in the square, outside the dot";
    EXPECT_EQ(img->GetPixel32(30, 32), green) << "the dot inside the square";
}

// A whole frame: a sprite renderer inside an overlay canvas shows where it stands, over the widget
// before it and under the one after it, and the scene's camera, which would see its world position
// elsewhere on the screen, does not draw it there as well.
TEST_F(CanvasGoldenTest, ARendererInsideAnOverlayCanvasShowsBetweenItsSiblings) {
    if (!rendertest::TryContext(kW, kH)) GTEST_SKIP() << "no headless GL context on this machine";
    // The camera looks 20 pixels right of the canvas: what it drew of the pet would stand 20 pixels left.
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->transform()->SetPosition({kW / 2.0f + 20, kH / 2.0f, -10});
    cam->orthographicSize = kH / 2.0f;
    cam->backgroundColor = Color(0, 0, 0, 1);

    GameObject* root = GameObject::Create("PopupUI");
    root->AddComponent<Canvas>();
    Add<Image>("Back", root, {60, 32}, {30, 30})->color = Color::red();
    auto texture = Texture2D::Create(12, 12);
    texture->Fill(Color::green());
    texture->SetFilterMode(FilterMode::Point);
    texture->Apply();
    auto* petObject = GameObject::Create("Pet", root);
    petObject->transform()->SetPosition({60, 32, 0});
    auto* pet = petObject->AddComponent<SpriteRenderer>();
    pet->sprite = Sprite::Create(texture, Rect(0, 0, 12, 12), {0.5f, 0.5f}, 1); // 12 canvas units
    pet->SetSortingLayerName("pop");
    Add<Image>("Front", root, {68, 32}, {8, 8})->color = Color::blue();
    Step(2);

    auto shot = Graphics::CaptureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    const Color32 black(0, 0, 0, 255), red(255, 0, 0, 255), blue(0, 0, 255, 255), green(0, 255, 0, 255);
    EXPECT_EQ(shot->GetPixel32(50, 32), red) << "the back alone";
    EXPECT_EQ(shot->GetPixel32(57, 32), green) << "the pet over the back";
    EXPECT_EQ(shot->GetPixel32(69, 32), blue) << "the front over the pet";
    EXPECT_EQ(shot->GetPixel32(60, 42), red) << "above the pet";
    EXPECT_EQ(shot->GetPixel32(40, 32), black) << "no second pet where the camera sees it";
}

} // namespace
