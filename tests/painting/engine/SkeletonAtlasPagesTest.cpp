/*
 * Follows painted parts out of their canvases into atlas-shaped pages and back again. Bound
 * attaches a painter to a character and Fill colours one level; WriteAtlasTexture2Ds then bakes
 * the canvases into pictures and particle masks, and ReflashAtlases loads those into another copy.
 * Most checks read single pixels, whose positions come from the 64 px page layout: atlas rows
 * count from the top while pixel rows count from the bottom. A change to the parts in Spec
 * therefore moves the expected coordinates as well.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderTexture.h"
#include "painting/engine/SkeletonAtlasPainter.h"
#include "PaintCharacter.h"

namespace {

using engine::Color;
using engine::Color32;
using namespace SkeletonPainter;
using painttest::Part;

// Page 0: a painted body, a painted arm stored turned, a painted part whose painter goes missing and a
// plain line; page 1 plain pictures only; page 2 no region at all.
painttest::CharacterSpec Spec() {
    painttest::CharacterSpec spec;
    spec.atlasCount = 3;
    spec.parts = {
        Part{.name = "body_draw_1", .w = 12, .h = 10, .color = {200, 200, 200, 128}, .box = "body_box_1"},
        Part{.name = "arm_draw_2", .x = 30, .w = 8, .h = 4, .rotate = true, .box = "arm_box_2"},
        Part{.name = "ghost_draw_3", .y = 30, .w = 4, .h = 4},
        Part{.name = "line", .y = -30, .w = 6, .h = 6, .color = {20, 20, 20, 255}},
        Part{.name = "frame", .x = 40, .y = 40, .w = 5, .h = 5, .page = 1, .color = {10, 90, 10, 255}},
    };
    return spec;
}

Color32 Px(const engine::Texture2D& t, int x, int y) { return t.GetPixel32(x, y); }

class SkeletonAtlasPagesTest : public painttest::SkeletonPaintFixture {
protected:
    // Prepares a bucket painter over the character's atlases. The component references and the
    // paint type are set before InitPainters ties the atlas regions to their canvases.
    SkeletonAtlasPainter* Bound(const painttest::Character& c, bool dropGhost = false) {
        engine::GameObject* go = painttest::CharacterObject(c);
        auto* painter = go->AddComponent<SkeletonAtlasPainter>();
        painter->Init(go->GetComponent<engine::SkeletonAnimation>(), go->GetComponent<engine::SkeletonUtility>());
        painter->SetPaintType(PaintTypes::Bucket);
        if (dropGhost) {
            // The canvases are created early so that the ghost's can be removed before
            // InitPainters looks for it. The removal has to be immediate, otherwise the canvas
            // would still be there to be bound.
            painter->CreatePainters();
            for (auto* m : go->GetComponentsInChildren<TexturePainterManager>())
                if (m->gameObject()->name() == "ghost_draw_3") engine::GameObject::DestroyImmediate(m->gameObject());
        }
        painter->InitPainters(c.atlases);
        return painter;
    }
    // Fills one level's painters with a colour, particles on or off.
    void Fill(SkeletonAtlasPainter& p, int level, Color c, bool particles) {
        p.SetDrawLevel(level);
        p.SetPenColors({c});
        p.SetDrawParticle(particles);
        p.ClickDraw(At(0, 0), camera);
        p.EndDraw();
    }
};

// The expected colour is paint * paint alpha + pixel * pixel alpha * (1 - paint alpha), and the
// alpha follows the same way. In the last case blue is 1 * 0.5 * 0.5 = 0.25 and alpha 0.5 + 0.5 *
// 0.5 = 0.75.
TEST(SkeletonAtlasPagesMath, PaintIsLaidOverTheRegionPixelPremultiplied) {
    struct Case {
        Color src, back, mixed;
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, {0.5f, 0.25f, 1, 0.5f}, {0.25f, 0.125f, 0.5f, 0.5f}}, // no paint: the pixel, premultiplied
        {{0.2f, 0.4f, 0.6f, 1}, {1, 1, 1, 0.3f}, {0.2f, 0.4f, 0.6f, 1}}, // opaque paint covers
        {{1, 1, 1, 0.5f}, {0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}},
        {{1, 0, 0, 0.5f}, {0, 0, 1, 0.5f}, {0.5f, 0, 0.25f, 0.75f}},
    };
    for (const Case& c : cases) {
        const Color m = SkeletonAtlasPainter::ColorMix(c.src, c.back);
        EXPECT_NEAR(m.r, c.mixed.r, 1e-6f);
        EXPECT_NEAR(m.g, c.mixed.g, 1e-6f);
        EXPECT_NEAR(m.b, c.mixed.b, 1e-6f);
        EXPECT_NEAR(m.a, c.mixed.a, 1e-6f);
    }
    // Outside the region's shape (alpha below 0.001) nothing is kept, whatever was painted there.
    auto target = engine::Texture2D::Create(2, 1);
    // The two alphas lie on either side of the cut, so the same opaque red paint is dropped in the
    // first pixel and kept in the second.
    target->SetPixels({Color(1, 1, 1, 0.0009f), Color(1, 1, 1, 0.002f)});
    auto source = engine::Texture2D::Create(2, 1);
    source->SetPixels({Color(1, 0, 0, 1), Color(1, 0, 0, 1)});
    const auto picture = SkeletonAtlasPainter::Sampling(*source, *target, false);
    EXPECT_EQ(picture[0], Color(0, 0, 0, 0));
    EXPECT_EQ(picture[1], Color(1, 0, 0, 1));
    const auto mask = SkeletonAtlasPainter::SamplingMask(*source, *target, true);
    EXPECT_EQ(mask[0], Color(0, 0, 0, 0));
    EXPECT_EQ(mask[1], TexturePainter::MaskC);
}

// The levels differ in both colour and particles, so a block written to the wrong place or with
// the wrong mask shows at once. Red 255 in the mask means particles, black means none.
TEST_F(SkeletonAtlasPagesTest, WritingBakesEachPainterIntoItsBlockAndLeavesTheRestEmpty) {
    const auto c = painttest::MakeCharacter(Spec());
    auto* p = Bound(c, true);
    ASSERT_EQ(p->Painters().size(), 2u) << "the ghost has no painter";
    Fill(*p, 1, Color(1, 0, 0, 1), false);
    Fill(*p, 2, Color(0, 0, 1, 1), true);
    std::vector<Texture2DRef> pages, masks;
    p->WriteAtlasTexture2Ds(pages, masks);
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_EQ(masks.size(), 3u);
    ASSERT_TRUE(pages[0] && masks[0]);
    EXPECT_TRUE(pages[1] && !masks[1]) << "plain pictures only: a page without a mask";
    EXPECT_TRUE(!pages[2] && !masks[2]) << "no regions: nothing";
    EXPECT_EQ(pages[0]->name(), "painted0");
    EXPECT_EQ(masks[0]->name(), "painted0_mask");
    EXPECT_EQ(masks[0]->format(), engine::TextureFormat::RGB24);
    const int H = 64;
    const engine::Texture2D& page = *pages[0];
    const engine::Texture2D& mask = *masks[0];
    // The body block: x 0, rows from H - 0 - 10, opaque red over its half-transparent picture; its
    // top-left corner is outside the shape.
    EXPECT_EQ(Px(page, 5, H - 10 + 3), Color32(255, 0, 0, 255));
    EXPECT_EQ(Px(page, 0, H - 1), Color32(0, 0, 0, 0));
    EXPECT_EQ(Px(mask, 5, H - 10 + 3), Color32(0, 0, 0, 255));
    // The arm, stored turned: an h x w (4 x 8) block at column 16, row H - y - w.
    for (int y = 0; y < 8; ++y) EXPECT_EQ(Px(page, 16 + 3, H - 8 + y), Color32(0, 0, 255, 255)) << y;
    EXPECT_EQ(Px(page, 16 + 4, H - 8), Color32(0, 0, 0, 0));
    EXPECT_EQ(Px(mask, 16 + 3, H - 8), Color32(255, 0, 0, 255));
    EXPECT_EQ(Px(mask, 16 + 4, H - 8), Color32(0, 0, 0, 255));
    // The ghost without a painter stays empty; the plain line is copied as stored.
    EXPECT_EQ(Px(page, 32 + 2, H - 2), Color32(0, 0, 0, 0));
    // The line starts 16 px below the top and is 6 px high, so it fills rows 42 to 47 and row 44
    // is read. It has no canvas, yet its picture must survive in the page.
    EXPECT_EQ(Px(page, 0 + 3, H - 16 - 6 + 2), Color32(20, 20, 20, 255));
    EXPECT_EQ(Px(page, 60, 5), Color32(0, 0, 0, 0));
    EXPECT_EQ(Px(mask, 60, 5), Color32(0, 0, 0, 255));
    EXPECT_EQ(Px(*pages[1], 2, H - 3), Color32(10, 90, 10, 255));
}

// An atlas spread over two pages: each page's regions are written into a page of their own, named after
// it, instead of all landing in one texture where blocks of different pages would overlap.
TEST_F(SkeletonAtlasPagesTest, AnAtlasOfTwoPagesGivesTwoPicturePages) {
    painttest::CharacterSpec spec;
    // Both pages belong to atlas 0, so the second is told apart by a "_2" suffix while the first
    // keeps the plain name.
    spec.pageAtlas = {0, 0};
    spec.parts = {Part{.name = "body_draw_1", .w = 12, .h = 10, .box = "body_box_1"},
                  Part{.name = "cap_draw_1", .y = 30, .w = 12, .h = 10, .page = 1, .color = {90, 90, 200, 255}}};
    const auto c = painttest::MakeCharacter(spec);
    auto* p = Bound(c);
    // Both parts are of level 1, so one fill colours the two pages.
    Fill(*p, 1, Color(1, 0, 0, 1), true);
    std::vector<Texture2DRef> pages, masks;
    p->WriteAtlasTexture2Ds(pages, masks);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_TRUE(pages[0] && pages[1] && masks[0] && masks[1]);
    EXPECT_EQ(pages[0]->name(), "painted0");
    EXPECT_EQ(pages[1]->name(), "painted0_2");
    EXPECT_EQ(masks[1]->name(), "painted0_2_mask");
    // Both parts sit at the top-left of their own page.
    EXPECT_EQ(Px(*pages[0], 5, 64 - 10 + 3), Color32(255, 0, 0, 255));
    EXPECT_EQ(Px(*pages[1], 5, 64 - 10 + 3), Color32(255, 0, 0, 255));
    auto* copy = Bound(c);
    copy->ReflashAtlases(pages, masks);
    // This copy was never painted, so red on the cap can only have come from the second page.
    EXPECT_EQ(Px(*rendertest::ReadBack(copy->GetPainterNode("cap_draw_1")->painter->Rt()), 5, 5), Color32(255, 0, 0, 255));
}

// Compares canvases before writing and after loading. The fill colours have unequal channels, so
// swapped channels would show, and only one level has particles, so the masks differ between
// parts.
TEST_F(SkeletonAtlasPagesTest, WrittenPagesLoadBackIntoAFreshCopyBlockForBlock) {
    const auto c = painttest::MakeCharacter(Spec());
    auto* p = Bound(c);
    Fill(*p, 1, Color(0.2f, 0.6f, 0.4f, 1), true);
    Fill(*p, 2, Color(1, 0.5f, 0, 1), false);
    std::vector<Texture2DRef> pages, masks;
    p->WriteAtlasTexture2Ds(pages, masks);
    std::vector<std::shared_ptr<engine::Texture2D>> before, beforeMask;
    // The canvases are copied into plain textures now because the character that owns them is
    // destroyed before the comparison.
    for (const auto& node : p->Painters()) {
        before.push_back(rendertest::ReadBack(node.painter->Rt()));
        beforeMask.push_back(rendertest::ReadBack(node.painter->PMRt()));
    }
    engine::GameObject::DestroyImmediate(p->gameObject());

    auto* copy = Bound(c);
    // The lists go in just as they were written, with null entries: page 2 has no picture, and
    // pages 1 and 2 have no mask. Loading has to cope with those.
    copy->ReflashAtlases(pages, masks);
    ASSERT_EQ(copy->Painters().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const auto& node = copy->Painters()[i];
        SCOPED_TRACE(node.region->name);
        const auto shape = node.painter->MaskTex();
        const auto region = SkeletonAtlasPainter::RegionTexture(*node.region);
        const auto now = rendertest::ReadBack(node.painter->Rt());
        const auto nowMask = rendertest::ReadBack(node.painter->PMRt());
        ASSERT_EQ(now->width(), before[i]->width());
        for (int y = 0; y < now->height(); ++y)
            for (int x = 0; x < now->width(); ++x) {
                // Paint outside the region's shape is not kept when a page is written, so those
                // pixels cannot match and are passed over.
                if (region->GetPixel(x, y).a < 0.001f) continue;
                const Color32 a = Px(*now, x, y), b = Px(*before[i], x, y);
                // The picture may be off by 3 in total over the three channels, which leaves room
                // for rounding on the way through the page; the mask has to be exact.
                EXPECT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 3) << x << "," << y;
                EXPECT_EQ(Px(*nowMask, x, y).r, Px(*beforeMask[i], x, y).r) << x << "," << y;
            }
    }
    // Strokes go on over the loaded picture.
    copy->SetDrawLevel(1);
    copy->SetPenColors({Color(0, 0, 0, 1)});
    copy->ClickDraw(At(0, 0), camera);
    EXPECT_EQ(Px(*rendertest::ReadBack(copy->GetPainterNode("body_draw_1")->painter->Rt()), 5, 5), Color32(0, 0, 0, 255));
}

TEST_F(SkeletonAtlasPagesTest, MissingPagesLoadNothingIntoThePaintersThatUseThem) {
    // The errors logged below are expected and counted, so they must not fail the fixture.
    failOnErrorLogs = false;
    const auto c = painttest::MakeCharacter(Spec());
    auto* p = Bound(c);
    Fill(*p, 1, Color(1, 0, 0, 1), true);
    std::vector<Texture2DRef> pages, masks;
    p->WriteAtlasTexture2Ds(pages, masks);
    // Repaints the body green after red was written to the pages. If one of the failed loads still
    // touched the canvas, the last check would find red.
    Fill(*p, 1, Color(0, 1, 0, 1), false);
    const auto& body = p->GetPainterNode("body_draw_1")->painter;

    // An empty picture list is reported once for the whole call, not once for each painter.
    p->ReflashAtlases({}, masks);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Textures is Null!"), 1);
    p->ReflashAtlases({pages[1]}, masks); // the mask page without its picture page
    // Page 1 holds only plain pictures, so the body, the arm and the ghost, all on page 0, each
    // report an error: three in total. The ghost counts because its canvas was not dropped here.
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Texture Error!"), 3);
    p->ReflashAtlases({pages[0]}, {}); // the picture page without its mask page
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Mask Texture Error!"), 3);
    EXPECT_EQ(Px(*rendertest::ReadBack(body->Rt()), 5, 5), Color32(0, 255, 0, 255)) << "the canvas stays as it was";
}

} // namespace
