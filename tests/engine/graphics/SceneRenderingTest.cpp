/*
 * Follows objects from the scene to the screen: renderers are collected into a draw list, the list
 * is filtered and sorted for a camera, and the result is drawn into the screen or a texture. Tests
 * of selection and order read the list directly and need no GL context. Those that read pixels
 * back skip when none can be made. Stepping the engine runs whole frames, while calling Collect
 * rebuilds the list alone, so a test picks whichever it needs. The hook component near the end
 * changes things just before a camera draws.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GraphicsTestContext.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/DrawOrder.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SceneRendering.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "support/EngineFixture.h"
#include "support/RenderTestSupport.h"
#include "support/TempDir.h"

using namespace engine;

namespace graphicstest {

// The size is what the pixel tests count on: a camera with orthographicSize 0.16 shows 0.32 units
// over 32 pixels, or 100 pixels a unit.
GraphicsContext* Context() { return rendertest::TryContext(32, 32); }

} // namespace graphicstest

namespace {

// Makes a square sprite of one colour. The centre pivot puts its middle at the object's position,
// and point filtering keeps the edges hard, so a sampled pixel is either fully inside or outside.
// At 100 pixels a unit the default 8 pixels are 0.08 units.
std::shared_ptr<Sprite> SolidSprite(Color c, int size = 8) {
    auto t = Texture2D::Create(size, size);
    t->Fill(c);
    t->SetFilterMode(FilterMode::Point);
    t->Apply();
    return Sprite::Create(t, Rect(0, 0, float(size), float(size)), {0.5f, 0.5f});
}

class SceneRenderingTest : public testsupport::EngineFixture {
protected:
    SpriteRenderer* AddSprite(const char* name, const char* layer, int order, Vector3 at = {}) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* r = go->AddComponent<SpriteRenderer>();
        // Takes whatever the sprite field holds now. Tests set that field before a call to give
        // the next object another picture; objects made earlier keep theirs.
        r->sprite = sprite;
        r->SetSortingLayerName(layer);
        r->SetSortingOrder(order);
        return r;
    }
    // The names of the objects whose items a camera draws, back to front. Each item is told apart
    // by its sort point, which is its object's position.
    std::vector<std::string> Drawn(const RenderCamera& camera) {
        auto& rendering = engine().Module<SceneRendering>();
        rendering.Collect();
        std::vector<std::string> names;
        // DrawOrder yields indices into the list rather than items, already filtered and sorted
        // for this camera.
        for (std::uint32_t i : DrawOrder(camera, rendering.list())) {
            Vector3 p = rendering.list().items()[i].sortPoint;
            // Matching by position works only while the recorded positions differ. An item near
            // none of them adds no name, so objects made without Place have to be recorded by hand
            // to show up.
            for (auto& [name, at] : placed)
                if (Vector3::Distance(at, p) < 1e-4f) names.push_back(name);
        }
        return names;
    }
    // The picture that AddSprite hands out until a test replaces it.
    std::shared_ptr<Sprite> sprite = SolidSprite(Color::white());
    // Names with the positions they were given, filled by Place and searched by Drawn. Moving an
    // object later would break the match.
    std::vector<std::pair<std::string, Vector3>> placed;
    // The x is the number of objects placed so far: 0, 1, 2 and so on. That keeps positions apart
    // for Drawn, while z stays free for tests of distance.
    SpriteRenderer* Place(const char* name, const char* layer, int order, float z = 0) {
        Vector3 at{float(placed.size()), 0, z};
        placed.emplace_back(name, at);
        return AddSprite(name, layer, order, at);
    }
};

} // namespace

TEST_F(SceneRenderingTest, SpritesSortByLayerThenOrderThenDistance) {
    Place("popLow", "pop", -5);
    Place("defaultHigh", "Default", 10);
    Place("loading", "loading", -100);
    Place("defaultLowFar", "Default", 0, 5);
    Place("defaultLowNear", "Default", 0, -5);
    Place("commonui", "commonui", 0);
    Place("popHigh", "pop", 3);
    RenderCamera cam;
    // The layer decides first, so loading comes last despite its order of -100. Within Default,
    // order 0 goes before 10, and at equal order the object at z 5 is drawn before the nearer one
    // at z -5.
    EXPECT_EQ(Drawn(cam), (std::vector<std::string>{"defaultLowFar", "defaultLowNear", "defaultHigh", "commonui", "popLow", "popHigh", "loading"}));
}

TEST_F(SceneRenderingTest, OnlyEnabledRenderersOnActiveObjectsWithASpriteOrMeshAreCollected) {
    Place("shown", "Default", 0);
    Place("disabled", "Default", 0)->SetEnabled(false);
    Place("inactive", "Default", 0)->gameObject()->SetActive(false);
    Place("noSprite", "Default", 0)->sprite = nullptr;
    SpriteRenderer* destroyed = Place("destroyed", "Default", 0);
    // No frame is stepped before the list is read, so the destroyed object has to drop out at
    // once.
    GameObject::Destroy(destroyed->gameObject());
    // A mesh renderer draws its filter's mesh; without a filter it draws nothing.
    auto* meshObject = GameObject::Create("mesh");
    meshObject->transform()->SetPosition({20, 0, 0});
    // Recorded by hand because Place makes sprites only. At x 20 it is clear of the five positions
    // already used, 0 to 4.
    placed.emplace_back("mesh", Vector3{20, 0, 0});
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    ASSERT_TRUE(mesh->SetTriangles({0, 1, 2}));
    meshObject->AddComponent<MeshFilter>()->sharedMesh = mesh;
    // Order 1 puts the mesh after the sprite, which fixes the sequence expected below.
    meshObject->AddComponent<MeshRenderer>()->SetSortingOrder(1);
    GameObject::Create("bare")->AddComponent<MeshRenderer>();
    EXPECT_EQ(Drawn(RenderCamera{}), (std::vector<std::string>{"shown", "mesh"}));
}

TEST_F(SceneRenderingTest, CullingMaskPicksObjectLayersPerCamera) {
    Place("world", "Default", 0);
    Place("ui", "Default", 0)->gameObject()->SetLayer(5);
    Place("water", "Default", 0)->gameObject()->SetLayer(4);
    RenderCamera all, uiOnly, noUi;
    // A mask has one bit per object layer, so layer 5 is the value 32. These object layers are
    // separate from the sorting layers, which are the same for the three sprites.
    uiOnly.cullingMask = 1u << 5;
    noUi.cullingMask = ~(1u << 5);
    // Layer, order and z are equal here, so the sprites keep the order in which they were placed.
    EXPECT_EQ(Drawn(all), (std::vector<std::string>{"world", "ui", "water"}));
    EXPECT_EQ(Drawn(uiOnly), (std::vector<std::string>{"ui"}));
    EXPECT_EQ(Drawn(noUi), (std::vector<std::string>{"world", "water"}));
}

// A camera canvas stands in front of its own camera; a second camera whose mask lets the canvas's
// layer through must not draw it again from where it looks (it showed shifted by the distance between
// the two cameras). A world-space canvas is any camera's.
TEST_F(SceneRenderingTest, ACameraCanvasIsDrawnByItsOwnCameraAloneAWorldCanvasByAny) {
    engine().Module<UISystem>();
    Camera* own = GameObject::Create("own")->AddComponent<Camera>();
    Camera* other = GameObject::Create("other")->AddComponent<Camera>();
    other->transform()->SetPosition({-5, 0, -10});
    auto canvasWithImage = [](const char* name) {
        Canvas* canvas = GameObject::Create(name)->AddComponent<Canvas>();
        GameObject::Create("image", canvas->gameObject())->AddComponent<RectTransform>()->gameObject()->AddComponent<Image>();
        return canvas;
    };
    Canvas* panel = canvasWithImage("panel");
    panel->renderMode = RenderMode::ScreenSpaceCamera;
    panel->planeDistance = 4;
    panel->SetWorldCameraComponent(own);
    Canvas* sign = canvasWithImage("sign");
    sign->renderMode = RenderMode::WorldSpace;
    Step();
    auto& rendering = engine().Module<SceneRendering>();
    rendering.Collect();
    // Counts what is left for a camera after filtering. The list is collected once and shared, so
    // a difference between the two counts comes from the cameras and not from the scene.
    auto drawn = [&](const Camera* camera) { return DrawOrder(camera->ToRenderCamera(), rendering.list()).size(); };
    EXPECT_EQ(drawn(own), 2u) << "the panel and the sign";
    EXPECT_EQ(drawn(other), 1u) << "the sign only";
}

TEST_F(SceneRenderingTest, DrawSourcesAddToTheFrameUntilRemoved) {
    auto& rendering = engine().Module<SceneRendering>();
    int calls = 0;
    // The source holds calls by reference, so it must not run once the test body has ended; it is
    // removed below.
    auto id = rendering.AddDrawSource([&](DrawList& list) {
        ++calls;
        list.AddQuad(Matrix4x4::identity(), Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), Color::white(), {});
    });
    Step(2);
    EXPECT_EQ(calls, 2) << "once per frame, in the Render stage";
    // Two frames have each added a quad, yet the list holds one: it is rebuilt for a frame and
    // does not pile up.
    EXPECT_EQ(rendering.list().items().size(), 1u);
    rendering.RemoveDrawSource(id);
    Step(1);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(rendering.list().items().empty());
}

TEST_F(SceneRenderingTest, TwoSpritesThroughTheMainCameraGolden) {
    GraphicsContext* ctx = graphicstest::Context();
    if (!ctx) GTEST_SKIP() << "no headless GL context on this machine";
    // 32 x 32 pixels, 100 pixels per unit: the camera sees 0.32 units across.
    auto* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->transform()->SetPosition({0, 0, -10});
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 0.16f;
    cam->backgroundColor = Color(0, 0, 0, 1);
    // Red is on the higher layer, so it covers green where they overlap although green is nearer.
    sprite = SolidSprite(Color::green(), 12);
    // Twelve pixels around pixel 13 cover 7 to 18 in both directions. Red, around 19, covers 13 to
    // 24, so the two overlap from 13 to 18.
    AddSprite("green", "Default", 50, {-0.03f, -0.03f, -1});
    sprite = SolidSprite(Color::red(), 12);
    auto* red = AddSprite("red", "pop", 0, {0.03f, 0.03f, 0});
    // Half transparent, so the overlap shows both colours: 255 * 0.5 is 127.5 for red and the same
    // for green. The tolerance of 3 below leaves room for rounding.
    red->color = Color(1, 1, 1, 0.5f);
    Step(1);
    EXPECT_EQ(engine().Module<SceneRendering>().lastStats().items, 2);
    auto shot = Graphics::CaptureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 32);
    // Spot checks that do not need the picture: green alone, red over green, red over black, black.
    EXPECT_EQ(shot->GetPixel32(11, 11), Color32(0, 255, 0, 255));
    Color32 both = shot->GetPixel32(16, 16);
    EXPECT_NEAR(both.r, 128, 3);
    EXPECT_NEAR(both.g, 127, 3);
    // Far from both squares, so the camera's background shows.
    EXPECT_EQ(shot->GetPixel32(2, 30), Color32(0, 0, 0, 255));

    // The whole picture is compared last, after the spot checks have named the simpler mistakes.
    rendertest::ExpectGoldenFile(*shot, testsupport::SourcePath("tests/engine/graphics/golden/two_sprites.png"), 12, 4);
}

TEST_F(SceneRenderingTest, AFrameWithoutAScreenCameraClearsTheScreen) {
    if (!graphicstest::Context()) GTEST_SKIP() << "no headless GL context on this machine";
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    cam->orthographicSize = 0.16f;
    cam->backgroundColor = Color(1, 0, 0, 1);
    Step(1);
    // There are no sprites in this scene, so any pixel shows the colour the screen was cleared
    // with.
    EXPECT_EQ(Graphics::CaptureScreenshotAsTexture()->GetPixel32(5, 5), Color32(255, 0, 0, 255));
    // The camera goes (a scene switch): the next frame shows nothing, not the camera's last picture.
    // A camera that draws into a texture only does not count as one for the screen.
    cam->targetTexture = RenderTexture::Make(8, 8);
    Step(1);
    EXPECT_EQ(Graphics::CaptureScreenshotAsTexture()->GetPixel32(5, 5), Color32::From(SceneRendering::kNoCameraColor));
    // The same camera counts for the screen again as soon as its target is gone, before the test
    // takes it away by deactivating its object.
    cam->targetTexture = nullptr;
    Step(1);
    EXPECT_EQ(Graphics::CaptureScreenshotAsTexture()->GetPixel32(5, 5), Color32(255, 0, 0, 255));
    cam->gameObject()->SetActive(false);
    Step(1);
    EXPECT_EQ(Graphics::CaptureScreenshotAsTexture()->GetPixel32(5, 5), Color32::From(SceneRendering::kNoCameraColor));
}

// A screen nobody sees is not painted: the frame still makes its list and cameras drawing into
// textures still draw, and painting starts again with the next frame once it is shown.
TEST_F(SceneRenderingTest, AScreenNobodySeesIsNotPaintedWhileTexturesAre) {
    if (!graphicstest::Context()) GTEST_SKIP() << "no headless GL context on this machine";
    auto& rendering = engine().Module<SceneRendering>();
    auto* screenCam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    screenCam->transform()->SetPosition({0, 0, -10});
    screenCam->orthographicSize = 0.16f;
    screenCam->backgroundColor = Color(1, 0, 0, 1);
    auto target = RenderTexture::Make(8, 8);
    auto* captureCam = GameObject::Create("Capture")->AddComponent<Camera>();
    captureCam->transform()->SetPosition({0, 0, -10});
    captureCam->orthographicSize = 0.16f;
    captureCam->backgroundColor = Color(1, 0, 0, 1);
    captureCam->targetTexture = target;
    // Keeps one item in the list without touching the sampled pixels. On the screen the dot covers
    // 22 to 29, away from (5, 5), and in the 8 x 8 target it lies around pixel 6, away from (1,
    // 1).
    AddSprite("dot", "Default", 0, {0.1f, 0.1f, 0});
    // Reads a pixel of the capture texture. ReadPixels takes from the current render target, so
    // the texture is bound for the read and unbound again afterwards.
    auto captured = [&] {
        Graphics::SetRenderTarget(target);
        auto back = Texture2D::Create(8, 8);
        back->ReadPixels(Rect(0, 0, 8, 8), 0, 0, false);
        Graphics::SetRenderTarget(nullptr);
        return back->GetPixel32(1, 1);
    };
    Step(1);
    EXPECT_EQ(Graphics::CaptureScreenshotAsTexture()->GetPixel32(5, 5), Color32(255, 0, 0, 255));

    rendering.SetScreenShown(false);
    // Both backgrounds change while the screen is hidden. Red left on the screen then means it was
    // not painted, and blue in the texture means that camera did draw.
    screenCam->backgroundColor = Color(0, 1, 0, 1);
    captureCam->backgroundColor = Color(0, 0, 1, 1);
    Step(1);
    EXPECT_EQ(Graphics::CaptureScreenshotAsTexture()->GetPixel32(5, 5), Color32(255, 0, 0, 255)) << "the screen was not painted";
    EXPECT_EQ(captured(), Color32(0, 0, 255, 255)) << "the capture camera drew";
    EXPECT_EQ(rendering.list().items().size(), 1u) << "the list was made";
    // Even with no camera drawing to the screen, it is left as it is.
    screenCam->gameObject()->SetActive(false);
    Step(1);
    EXPECT_EQ(Graphics::CaptureScreenshotAsTexture()->GetPixel32(5, 5), Color32(255, 0, 0, 255));

    screenCam->gameObject()->SetActive(true);
    rendering.SetScreenShown(true);
    Step(1);
    // Green was set while the screen was hidden, so this picture can only come from the frame just
    // stepped.
    EXPECT_EQ(Graphics::CaptureScreenshotAsTexture()->GetPixel32(5, 5), Color32(0, 255, 0, 255));
}

TEST_F(SceneRenderingTest, OwnMaterialIsACopyTheSharedOneStaysAsItWas) {
    auto shared = Material::Create("Sprites/Default");
    ASSERT_TRUE(shared);
    shared->SetColor(Color::white());
    SpriteRenderer* a = Place("a", "Default", 0);
    SpriteRenderer* b = Place("b", "Default", 0);
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // The first call makes the copy and gives it to this renderer; later calls return the same
    // one. Reading sharedMaterial, as done for b, makes none.
    auto own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own) << "made once";
    own->SetColor(Color::red());
    EXPECT_EQ(shared->GetColor(), Color::white());
    EXPECT_EQ(b->sharedMaterial(), shared);
    engine().Module<SceneRendering>().Collect();
    const auto& items = engine().Module<SceneRendering>().list().items();
    ASSERT_EQ(items.size(), 2u);
    // The list has not been sorted for a camera, and its items stand in the order the sprites were
    // placed: a, then b.
    EXPECT_EQ(items[0].settings.material, own.get()) << "the renderer draws with its own copy";
    EXPECT_EQ(items[1].settings.material, shared.get());
}

TEST_F(SceneRenderingTest, OneShotRenderFillsTheTargetOfADisabledCamera) {
    if (!graphicstest::Context()) GTEST_SKIP() << "no headless GL context on this machine";
    auto target = RenderTexture::Make(16, 16);
    auto* cam = GameObject::Create("Capture")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    // Sixteen pixels now span 0.16 units, again 100 a unit, so the 4-pixel dot covers 6 to 9.
    // Pixel 8 is inside it and pixel 1 is background.
    cam->orthographicSize = 0.08f;
    cam->backgroundColor = Color(0, 0, 1, 1);
    cam->targetTexture = target;
    // A disabled camera takes no part in the stepped frame, so the picture read below has to come
    // from the explicit Render call.
    cam->SetEnabled(false);
    sprite = SolidSprite(Color::red(), 4);
    AddSprite("dot", "Default", 0);
    Step(1);
    cam->Render();
    Graphics::SetRenderTarget(target);
    auto back = Texture2D::Create(16, 16);
    back->ReadPixels(Rect(0, 0, 16, 16), 0, 0, false);
    Graphics::SetRenderTarget(nullptr);
    EXPECT_EQ(back->GetPixel32(8, 8), Color32(255, 0, 0, 255));
    EXPECT_EQ(back->GetPixel32(1, 1), Color32(0, 0, 255, 255)) << "cleared with the camera's colour";
}

// Animated shaders read the frame's time from the engine's clock, not the wall clock.
TEST_F(SceneRenderingTest, ShadersSeeTheFrameTimeAsTime) {
    engine().Module<SceneRendering>();
    // Sixty frames make one second of engine time, however long they really take.
    Step(60);
    const Vector4* t = detail::FindGlobalShaderValue("_Time");
    ASSERT_NE(t, nullptr);
    // The y component is the time itself, x a twentieth of it and z twice it, so one second gives
    // 0.05, 1 and 2.
    EXPECT_NEAR(t->y, 1.0f, 1e-4f);
    EXPECT_NEAR(t->x, 1.0f / 20, 1e-4f);
    EXPECT_NEAR(t->z, 2.0f, 1e-4f);
}

namespace {

// Heard on a camera's object just before it draws: recolours a sprite, or captures its own camera
// into a target the way the screen capture does.
class BeforeDraw : public Component {
public:
    // Not owned and may be null. When set, the list must outlive the component's last call.
    std::vector<std::string>* order = nullptr;
    // May be null, in which case no sprite is recoloured.
    SpriteRenderer* recolour = nullptr;
    // When set, the component's object needs a Camera, since the hook uses it without a check.
    std::shared_ptr<RenderTexture> capture;
    int heard = 0;

protected:
    void OnPreRender() override {
        // Counted before the capture, so a second call caused by the capture's own Render would
        // show up here.
        ++heard;
        if (order) order->push_back(gameObject()->name());
        // Comes before the capture so that the captured picture shows the new colour too.
        if (recolour) recolour->color = Color::blue();
        if (capture) {
            Camera* cam = GetComponent<Camera>();
            // The camera's own target is kept and put back after the extra render. Without that,
            // the frame's real draw would also go into the capture texture and the screen would
            // miss this camera.
            auto screen = cam->targetTexture;
            cam->targetTexture = capture;
            cam->Render();
            cam->targetTexture = screen;
        }
    }
};

} // namespace

TEST_F(SceneRenderingTest, CamerasObjectsHearOnPreRenderInDepthOrderBeforeTheyDraw) {
    auto* front = GameObject::Create("front")->AddComponent<Camera>();
    // The front camera is made first but has the greater depth. Creation order alone would
    // therefore give the opposite of the sequence expected below.
    front->depth = 5;
    auto* back = GameObject::Create("back")->AddComponent<Camera>();
    back->depth = -1;
    std::vector<std::string> order;
    auto* onFront = front->gameObject()->AddComponent<BeforeDraw>();
    onFront->order = &order;
    auto* onBack = back->gameObject()->AddComponent<BeforeDraw>();
    onBack->order = &order;
    // A second hook on the same object as an enabled one, so only its own disabled state can keep
    // it silent.
    auto* off = back->gameObject()->AddComponent<BeforeDraw>();
    off->SetEnabled(false);
    auto* elsewhere = GameObject::Create("not a camera")->AddComponent<BeforeDraw>();
    Step(2);
    EXPECT_EQ(order, (std::vector<std::string>{"back", "front", "back", "front"}));
    EXPECT_EQ(off->heard, 0) << "only enabled components";
    EXPECT_EQ(elsewhere->heard, 0) << "only on cameras' objects";
    front->SetEnabled(false);
    // Emptied so that the next check sees the calls of one frame only.
    order.clear();
    Step(1);
    EXPECT_EQ(order, (std::vector<std::string>{"back"})) << "a camera that does not draw says nothing";
}

TEST_F(SceneRenderingTest, WhatOnPreRenderChangesAndCapturesShowsInTheSameFrame) {
    if (!graphicstest::Context()) GTEST_SKIP() << "no headless GL context on this machine";
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    cam->orthographicSize = 0.16f;
    cam->backgroundColor = Color(0, 0, 0, 1);
    // White, so the blue tint set by the hook comes out as pure blue. Twelve pixels around the
    // centre cover 10 to 21, which includes the sampled pixel 16.
    sprite = SolidSprite(Color::white(), 12);
    SpriteRenderer* dot = AddSprite("dot", "Default", 0);
    auto* hook = cam->gameObject()->AddComponent<BeforeDraw>();
    hook->recolour = dot;
    hook->capture = RenderTexture::Make(32, 32);
    // Exactly one frame: blue on the screen can then only mean that the change made in the hook
    // reached the draw that followed it.
    Step(1);
    auto shot = Graphics::CaptureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->GetPixel32(16, 16), Color32(0, 0, 255, 255)) << "recoloured before this frame drew";
    // Bound so that ReadPixels takes from the capture texture instead of the screen.
    Graphics::SetRenderTarget(hook->capture);
    auto captured = Texture2D::Create(32, 32);
    captured->ReadPixels(Rect(0, 0, 32, 32), 0, 0, false);
    Graphics::SetRenderTarget(nullptr);
    EXPECT_EQ(captured->GetPixel32(16, 16), Color32(0, 0, 255, 255)) << "the capture inside the hook drew the same frame";
    // The camera rendered twice in this frame, once inside the hook and once for the screen. If
    // the inner render called the hook again, it would render again in turn without end, because
    // capture stays set.
    EXPECT_EQ(hook->heard, 1) << "the capture's own render does not ask again";
}
