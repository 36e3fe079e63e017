// The painting road end to end, on the shipped content: a 1000 x 600 board with "linepic003" under it,
// one stroke with each brush on the picture's level-1 part and one on the board (the level found by the
// collider under the finger), undo twice and redo once, the pages written, the picture destroyed, and a
// fresh copy loaded from the pages. The frame after loading is kept as a golden image; run with
// PETGAME_UPDATE_GOLDEN=1 to write it again (look at it first).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "content/ResourcesManager.h"
#include "engine/core/Random.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/skeleton/Atlas.h"
#include "foundation/DynamicAssetManager.h"
#include "painting/engine/PenTables.h"
#include "PaintContentFixture.h"

namespace {

using engine::Color32;
using namespace SkeletonPainter;

// The brush kind of each pen type, as the drawing page's categories set it.
PaintTypes KindOf(const std::string& type) {
    if (type == "3") return PaintTypes::GlitterLine;
    if (type == "4") return PaintTypes::Spray;
    if (type == "5") return PaintTypes::SequenceImage;
    if (type == "6") return PaintTypes::Bucket;
    if (type == "7" || type == "8") return PaintTypes::Scribble;
    return PaintTypes::Line;
}

class PaintRoadTest : public painttest::PaintContentFixture {
protected:
    void SetUp() override {
        PaintContentFixture::SetUp();
        if (IsSkipped()) return;
        camera->orthographicSize = 3.2f; // the whole board's height on screen
        P005DrawResources::staticParticleImg = ResourcesManager::LoadByRelativePath<engine::Texture2D>("Drawpic/Rig/linepic003_spark.png");
        board = engine::GameObject::Create("board")->AddComponent<TexturePainterManager>();
        board->SetCanvasSize({1000, 600});
        board->recordingMaxNum = 6;
        board->InitPainterType(PaintTypes::Line);
    }

    // A copy of the picture under the board, bound as the drawing page binds it.
    SkeletonAnimationPainter* PictureUnderBoard() {
        SkeletonAnimationPainter* p = Picture("linepic003");
        if (p == nullptr) return nullptr;
        p->transform()->SetParent(board->transform(), false);
        p->SetRecordingMaxNum(6);
        p->SetSortingOrder(1);
        Step();
        p->Init();
        p->SkeletonAnimationComponent()->timeScale = 0; // one pose for every shot
        return p;
    }

    // The pen of a table row on the picture and on the board, as a pen choice sets it.
    void UsePen(SkeletonAnimationPainter& p, const std::string& key) {
        const PenTemplate* row = PenTemplate::Tem(key);
        ASSERT_NE(row, nullptr) << key;
        std::vector<TextureRef> images;
        for (const std::string& path : row->PenTexturePaths()) images.push_back(ResourcesManager::LoadByRelativePath<engine::Texture2D>(path));
        TextureRef source;
        if (row->penTypeId == "3") source = ResourcesManager::LoadByRelativePath<engine::Texture2D>(row->sourceTexPath);
        if (row->penTypeId == "7" || row->penTypeId == "8")
            source = DynamicAssetManager::Instance()->GetTexture("Assets/Game/Pet/" + row->sourceTexPath + ".bytes", false, key);
        const float scale = row->brushMinScale + (row->brushMaxScale - row->brushMinScale) * 0.5f;
        p.SetPaintType(KindOf(row->penTypeId));
        p.SetIgnoreLevels(false);
        board->SetPType(KindOf(row->penTypeId));
        for (auto set : std::initializer_list<std::function<void()>>{
                 [&] { p.SetPenTextures(images), board->SetPenTexs(images); },
                 [&] { p.SetPenColors(ParsePenColors(row->penColors)), board->SetPenColors(ParsePenColors(row->penColors)); },
                 [&] { p.SetSourceTex(source), board->SetSourceTex(source); },
                 [&] { p.SetDrawParticle(row->drawParticle), board->SetDrawParticle(row->drawParticle); },
                 [&] { p.SetBrushScale(scale), board->SetBrushScale(scale); },
                 [&] { p.SetDrawLerpDamp(row->drawLerpDamp), board->SetDrawLerpDamp(row->drawLerpDamp); },
                 [&] { p.SetChangeRate(row->changeRate), board->SetChangeRate(row->changeRate); }})
            set();
    }

    // One stroke as the page lays it: the level under the first touch decides picture or board; a frame
    // a step, the end, then one history entry on both.
    int Stroke(SkeletonAnimationPainter& p, const std::vector<engine::Vector2>& points) {
        p.ShowPainters();
        const engine::Vector3 first = At(points[0].x, points[0].y);
        const int level = p.StartDraw(first, nullptr);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const engine::Vector3 at = At(points[i].x, points[i].y);
            if (level >= 0) {
                if (i == 0) p.ClickDraw(at, nullptr);
                p.Drawing(at, nullptr, false);
            } else {
                if (i == 0) board->ClickDraw(at, nullptr);
                board->Drawing(at, nullptr, false);
            }
            Step();
        }
        p.EndDraw();
        board->EndDraw();
        int undo = 0, redo = 0;
        p.PushRecording(undo, redo);
        board->PushRecording(undo, redo);
        return level;
    }

    TexturePainterManager* board = nullptr;
};

// A wavy line across the head of the cat (its level-1 part).
std::vector<engine::Vector2> AcrossTheHead(float dy) {
    std::vector<engine::Vector2> points;
    for (int i = 0; i <= 10; ++i) points.push_back({-60 + 12.0f * i, 20 + dy + 12 * std::sin(i * 0.8f)});
    return points;
}

TEST_F(PaintRoadTest, PaintUndoRedoSaveAndLoadAFreshCopy) {
    // The glitter's particles draw from the shared generator; seed it here, after the content has
    // loaded, so the golden frame does not depend on how many draws loading the game's types made.
    engine::Random::SeedShared(20241227);
    // The shared atlas materials as the content made them.
    struct Kept {
        MaterialRef mat;
        TextureRef main, mask;
        ShaderRef shader;
    };
    std::vector<Kept> content;
    SkeletonAnimationPainter* p = PictureUnderBoard();
    ASSERT_NE(p, nullptr);
    for (const auto& atlas : p->SkeletonAnimationComponent()->skeletonDataAsset->atlasAssets())
        for (const auto& page : atlas->pages()) {
            auto m = std::static_pointer_cast<engine::Material>(page->rendererObject);
            content.push_back({m, m->mainTexture(), m->GetTexture("_ParticleMaskTex"), m->shader()});
        }
    int undo = 0, redo = 0;
    p->PushRecording(undo, redo);
    board->PushRecording(undo, redo);

    // The bucket first (it fills the whole part), then every other brush over it, then the board.
    const char* pens[] = {"paint30", "colorIcon09", "crayonIcon12", "sparklyIcon04", "colorIcon07", "meituIcon10",
                          "pantterIcon05", "glitterIcon03"};
    float dy = -45;
    for (const char* pen : pens) {
        SCOPED_TRACE(pen);
        UsePen(*p, pen);
        EXPECT_EQ(Stroke(*p, AcrossTheHead(dy)), 1);
        dy += 12;
    }
    UsePen(*p, "colorIcon30");
    EXPECT_EQ(Stroke(*p, {{-300, -200}, {-250, -180}, {-200, -210}, {-150, -190}}), -1) << "outside the picture: the board";
    // Undo the board stroke and the glitter stroke, then bring the glitter back.
    p->UndoDraw(undo, redo);
    board->PopUndoRecording(undo, redo);
    p->UndoDraw(undo, redo);
    board->PopUndoRecording(undo, redo);
    p->RedoDraw(undo, redo);
    board->PopRedoRecording(undo, redo);
    EXPECT_EQ(redo, 1);

    struct Canvas {
        std::string name;
        std::shared_ptr<engine::Texture2D> paint, mask, shape;
    };
    std::vector<Canvas> before;
    for (const auto& node : p->Painters())
        before.push_back({node.region->name, rendertest::ReadBack(node.painter->Rt()), rendertest::ReadBack(node.painter->PMRt()),
                          SkeletonAtlasPainter::RegionTexture(*node.region)});
    std::vector<Texture2DRef> pages, masks;
    p->CreateAtlases(pages, masks);
    engine::GameObject::Destroy(p->gameObject());
    Step();

    SkeletonAnimationPainter* copy = PictureUnderBoard();
    ASSERT_NE(copy, nullptr);
    copy->ReflashAtlases(pages, masks);
    copy->PushRecording(undo, redo);
    ASSERT_EQ(copy->Painters().size(), before.size());
    int red = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const auto& node = copy->Painters()[i];
        SCOPED_TRACE(node.region->name);
        ASSERT_EQ(node.region->name, before[i].name);
        const auto paint = rendertest::ReadBack(node.painter->Rt());
        int off = 0;
        for (int y = 0; y < paint->height(); ++y)
            for (int x = 0; x < paint->width(); ++x) {
                if (before[i].shape->GetPixel(x, y).a < 0.001f) continue;
                const Color32 a = paint->GetPixel32(x, y), b = before[i].paint->GetPixel32(x, y);
                if (std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1) ++off;
            }
        EXPECT_EQ(off, 0) << "the loaded canvas is the one that was saved";
    }
    // The particle mask pages of the fresh copy are the saved ones.
    std::vector<Texture2DRef> pagesAgain, masksAgain;
    copy->CreateAtlases(pagesAgain, masksAgain);
    ASSERT_EQ(masksAgain.size(), masks.size());
    for (std::size_t a = 0; a < masks.size(); ++a) {
        ASSERT_EQ(bool(masks[a]), bool(masksAgain[a]));
        if (!masks[a]) continue;
        EXPECT_EQ(masks[a]->GetPixels32(), masksAgain[a]->GetPixels32()) << a;
        for (const Color32& c : masks[a]->GetPixels32()) red += c.r > 0;
    }
    EXPECT_GT(red, 100) << "the glitter pen marked its stroke for particles";

    // The painted pages shown by the animated view of a second copy, beside the painter view.
    SkeletonAnimationPainter* shown = PictureUnderBoard();
    ASSERT_NE(shown, nullptr);
    shown->transform()->SetLocalPosition({3.2f, 0, 0});
    shown->UpdateAtlasesByTextures({pages.begin(), pages.end()}, {masks.begin(), masks.end()});
    Step(2);
    auto frame = engine::Graphics::CaptureScreenshotAsTexture();
    ASSERT_TRUE(frame);
    rendertest::ExpectGoldenFile(*frame, testsupport::SourcePath("tests/painting/engine/golden/paint_road.png"), 12, 400);

    engine::GameObject::Destroy(copy->gameObject());
    engine::GameObject::Destroy(shown->gameObject());
    Step();
    for (const Kept& k : content) {
        EXPECT_EQ(k.mat->mainTexture(), k.main);
        EXPECT_EQ(k.mat->GetTexture("_ParticleMaskTex"), k.mask);
        EXPECT_EQ(k.mat->shader(), k.shader);
    }
}

} // namespace
