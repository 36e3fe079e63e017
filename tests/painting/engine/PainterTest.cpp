// The standalone painter and its progress checker on objects made in code, with a headless context: the
// eraser switch, a ray that misses the painter's collider, the canvas reset of each kind, a stamp outside
// the accepted texture range, the wrapping of the overlay's textures; the checker's grid from a texture,
// its alpha threshold, reverse touches, working on the asset's own points, a drag that stays put, and no
// points at all.
#include <gtest/gtest.h>

#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics3d/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "painting/engine/Painter.h"
#include "painting/engine/PainterProgressChecker.h"
#include "PaintContentFixture.h"

namespace {

using engine::Color;
using engine::Vector3;
using namespace SkeletonPainter;

std::shared_ptr<engine::Texture2D> Filled(int w, int h, Color c) {
    auto t = engine::Texture2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
    t->Apply(false);
    return t;
}

class PainterTest : public painttest::PaintFixture {
protected:
    void SetUp() override {
        PaintFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Touches without a camera of their own go through the main camera, as on a page.
        camera->gameObject()->SetTag("MainCamera");
    }
    // A painter of 200 x 100 pixels on a quad of its size at the origin (one screen pixel a local unit).
    Painter* Make(Painter::PaintType type, bool collider = false) {
        auto* go = engine::GameObject::Create("Painter");
        go->AddComponent<engine::MeshFilter>();
        go->AddComponent<engine::MeshRenderer>();
        if (collider) go->AddComponent<engine::MeshCollider>();
        auto* p = go->AddComponent<Painter>();
        p->paintType = type;
        p->m_renderTexWidth = 200;
        p->m_renderTexHeight = 100;
        p->penMat = engine::Material::Create("QVShader/Painter Pen");
        p->penMat->SetMainTexture(painttest::WhiteDisc(20));
        p->canvasMat = engine::Material::Create("QVShader/Painter Canvas");
        p->canvasMat->SetColor("_Color", Color(0.2f, 0.4f, 0.6f, 1));
        p->canvasMat2 = engine::Material::Create("QVShader/Painter Canvas2");
        go->AddComponent<ResizePainterQuad>();
        go->transform()->SetLocalScale({100, 100, 1});
        Step();
        if (collider) p->m_colliders.emplace_back(go->GetComponent<engine::MeshCollider>());
        return p;
    }
    engine::Vector3 ScreenAt(const Painter& p, float px, float py) const {
        // Texture pixels (y down from the top) to the screen.
        const engine::Vector3 local{(px - 100) / 100, (50 - py) / 100, 0};
        return camera->WorldToScreenPoint(p.transform()->TransformPoint(local));
    }
    static engine::Color32 At(const Painter& p, int x, int y) { return rendertest::ReadBack(p.renderTexture())->GetPixel32(x, y); }
};

TEST_F(PainterTest, TheEraserSwitchWrittenTwiceChangesThePenOnce) {
    Painter* p = Make(Painter::PaintType::DrawLine);
    p->Init();
    p->SetIsErase(true);
    EXPECT_FLOAT_EQ(p->penMat->GetFloat("_BlendSrc"), 0);
    EXPECT_FLOAT_EQ(p->penMat->GetFloat("_BlendDst"), 10);
    EXPECT_FLOAT_EQ(p->penMat->GetFloat("_FactorA"), 0);
    // A mark on the material: the same value written again leaves it.
    p->penMat->SetFloat("_Cutoff", 0.5f);
    p->SetIsErase(true);
    EXPECT_FLOAT_EQ(p->penMat->GetFloat("_Cutoff"), 0.5f);
    p->SetIsErase(false);
    EXPECT_FLOAT_EQ(p->penMat->GetFloat("_BlendSrc"), 5);
    EXPECT_FLOAT_EQ(p->penMat->GetFloat("_FactorA"), 1);
}

TEST_F(PainterTest, EachKindResetsItsCanvasAsItShould) {
    struct Case {
        Painter::PaintType type;
        bool erase;
        engine::Color32 expected;
    };
    const Case cases[] = {
        {Painter::PaintType::DrawLine, false, {0, 0, 0, 0}},
        {Painter::PaintType::Scribble, false, {51, 102, 153, 0}},
        {Painter::PaintType::Scribble, true, {51, 102, 153, 255}},
    };
    for (const Case& c : cases) {
        Painter* p = Make(c.type);
        p->Init();
        p->SetIsErase(c.erase);
        p->ResetCanvas();
        const engine::Color32 got = At(*p, 10, 10);
        EXPECT_NEAR(got.r, c.expected.r, 1);
        EXPECT_NEAR(got.g, c.expected.g, 1);
        EXPECT_NEAR(got.b, c.expected.b, 1);
        EXPECT_EQ(got.a, c.expected.a);
    }
}

TEST_F(PainterTest, ARayThatMissesTheColliderEndsTheStrokeAndTheNextHitStartsANewOne) {
    Painter* p = Make(Painter::PaintType::DrawLine, true);
    p->Init();
    // Something else in front of the painter over its pixels 60 to 80: a step there is skipped.
    auto* blocker = engine::GameObject::Create("Blocker");
    blocker->transform()->SetPosition({-30, 0, -5});
    blocker->AddComponent<engine::BoxCollider>()->SetSize({20, 200, 1});
    Step();
    p->Drawing(ScreenAt(*p, 40, 50));
    EXPECT_TRUE(p->isDrawing());
    p->Drawing(ScreenAt(*p, 70, 50));
    EXPECT_TRUE(p->isDrawing()) << "a hit on another collider keeps the stroke";
    EXPECT_EQ(At(*p, 55, 50).a, 0) << "and draws nothing";
    p->Drawing(ScreenAt(*p, 400, 50)); // off the quad
    EXPECT_FALSE(p->isDrawing());
    p->Drawing(ScreenAt(*p, 150, 50));
    EXPECT_TRUE(p->isDrawing());
    // A new stroke: nothing was drawn from the first point to the last.
    EXPECT_EQ(At(*p, 100, 50).a, 0);
    p->Drawing(ScreenAt(*p, 170, 50));
    EXPECT_GT(At(*p, 160, 50).a, 0) << "the new stroke draws";
}

TEST_F(PainterTest, AStampAtTheRightEdgeOfTheTextureDrawsNothing) {
    Painter* p = Make(Painter::PaintType::DrawLine);
    p->Init();
    p->Drawing({-0.5f, 0, 0}, nullptr, nullptr, false, true);
    p->Drawing({0.5f, 0, 0}, nullptr, nullptr, false, true);
    p->EndDraw();
    ASSERT_GT(At(*p, 100, 50).a, 0) << "the stroke along the middle row";
    const auto before = rendertest::ReadBack(p->renderTexture())->GetPixels32();
    p->ClickDraw({1.0f, 0, 0}, nullptr, nullptr, 1, nullptr, nullptr, true); // u = 1.0, v = 0.5
    EXPECT_EQ(rendertest::ReadBack(p->renderTexture())->GetPixels32(), before);
    // Inside it stamps; above the stroke, where the canvas is still bare (a stamp on the stroke's own
    // white would change nothing).
    ASSERT_EQ(At(*p, 120, 80).a, 0);
    p->ClickDraw({0.2f, 0.3f, 0}, nullptr, nullptr, 1, nullptr, nullptr, true); // pixel (120, 20) from the top
    EXPECT_GT(At(*p, 120, 80).a, 0) << "inside it stamps";
}

TEST_F(PainterTest, TheOverlaysTexturesClampWithTheWrapSetting) {
    Painter* p = Make(Painter::PaintType::ScribbleOverlay);
    p->useWrapMode = true;
    p->Init();
    ASSERT_TRUE(p->renderTexture() && p->renderTexture2());
    EXPECT_EQ(p->renderTexture()->wrapMode(), engine::TextureWrapMode::Clamp);
    EXPECT_EQ(p->renderTexture2()->wrapMode(), engine::TextureWrapMode::Clamp);
    // The quad has the texture's pixel size, 100 pixels a unit.
    const auto bounds = p->GetComponent<engine::MeshFilter>()->mesh()->bounds();
    EXPECT_FLOAT_EQ(bounds.size().x, 2);
    EXPECT_FLOAT_EQ(bounds.size().y, 1);
}

class CheckerTest : public PainterTest {
protected:
    PainterProgressChecker* MakeChecker(Painter*& painter) {
        painter = Make(Painter::PaintType::DrawLine);
        auto* c = painter->gameObject()->AddComponent<PainterProgressChecker>();
        Step();
        return c;
    }
};

TEST_F(CheckerTest, AHundredPointGridFromAnOpaqueTextureAndTheAlphaThreshold) {
    Painter* painter = nullptr;
    PainterProgressChecker* c = MakeChecker(painter);
    EXPECT_FLOAT_EQ(c->Progress(), 0) << "no points: no progress";
    const auto pen = Filled(40, 40, Color(1, 1, 1, 1));
    c->SetDataByTexture(*Filled(100, 100, Color(1, 1, 1, 1)), *pen, 1, 0);
    ASSERT_EQ(c->totalCount(), 100);
    EXPECT_EQ(c->checkData->gridSize, engine::Vector2(10, 10));
    EXPECT_NEAR(c->checkPoints().front().x, -0.5f, 1e-5);
    EXPECT_NEAR(c->checkPoints().front().y, -0.5f, 1e-5);
    EXPECT_NEAR(c->checkPoints().back().x, 0.4f, 1e-5);
    EXPECT_NEAR(c->checkPoints().back().y, 0.4f, 1e-5);
    // Alpha equal to the threshold is not sampled.
    c->SetDataByTexture(*Filled(100, 100, Color(1, 1, 1, 128.0f / 255)), *pen, 1, 128);
    EXPECT_EQ(c->totalCount(), 0);
    EXPECT_FLOAT_EQ(c->Progress(), 0);
}

TEST_F(CheckerTest, AReverseTouchBringsBackWhatATouchRemovedButNotWhatADragDid) {
    Painter* painter = nullptr;
    PainterProgressChecker* c = MakeChecker(painter);
    c->SetDataByTexture(*Filled(100, 100, Color(1, 1, 1, 1)), *Filled(40, 40, Color(1, 1, 1, 1)), 1, 0);
    ASSERT_GT(c->lerpSize().x, 0) << "the brush from the painter's pen image";
    const Vector3 centre = camera->WorldToScreenPoint(painter->transform()->position());
    c->ClickDraw(centre);
    const float touched = c->Progress();
    EXPECT_GT(touched, 0);
    c->ClickDraw(centre, nullptr, true);
    EXPECT_FLOAT_EQ(c->Progress(), 0);
    // A drag that stays on one point removes nothing; one that moves does, for good.
    c->Drawing(centre);
    c->Drawing(centre);
    EXPECT_FLOAT_EQ(c->Progress(), 0);
    c->Drawing({centre.x + 30, centre.y, 0});
    c->EndDraw();
    const float dragged = c->Progress();
    EXPECT_GT(dragged, 0);
    c->ClickDraw(centre, nullptr, true);
    EXPECT_FLOAT_EQ(c->Progress(), dragged);
    // A point still to paint lies near the corner of the shape, none far outside it.
    EXPECT_TRUE(c->isSuccess(painter->transform()->TransformPoint({-0.5f, -0.5f, 0})));
    EXPECT_FALSE(c->isSuccess(painter->transform()->TransformPoint({3, 3, 0})));
}

TEST_F(CheckerTest, WithoutItsOwnCopyPaintingRemovesTheAssetsPoints) {
    Painter* painter = nullptr;
    PainterProgressChecker* c = MakeChecker(painter);
    c->SetDataByTexture(*Filled(100, 100, Color(1, 1, 1, 1)), *Filled(40, 40, Color(1, 1, 1, 1)), 1, 0);
    c->canResetData = false;
    c->Reset();
    c->ClickDraw(camera->WorldToScreenPoint(painter->transform()->position()));
    const std::size_t left = c->checkData->checkPoints.size();
    EXPECT_LT(left, 100u);
    c->Reset();
    EXPECT_EQ(c->totalCount(), int(left));
    EXPECT_FLOAT_EQ(c->Progress(), 0);
}

} // namespace
