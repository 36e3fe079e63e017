/*
 * Tests the brushes directly, without a manager: settings, render targets, stamp placement, the
 * particle mask and what sets each brush type apart. Points are given in canvas pixels and turned
 * into screen points; results are read from the stamp count, the rect list and the pixels of both
 * targets. A stroke is an optional ClickDraw, one Drawing call that records the start, more
 * Drawing calls that work along the segments, and EndDraw. At brush scale 1 the spacing of stamps
 * is the pen image's width times the lerp damp, and the expected counts rest on that.
 */
#include "painting/engine/TexturePainter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "painting/engine/BrushTypes.h"
#include "painting/engine/PaintingResources.h"
#include "PaintTestSupport.h"
#include "support/GameFixture.h"
#include "support/RenderTestSupport.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Vector3;
using namespace SkeletonPainter;

// The image is one opaque white rectangle with no round edge, so a stamp colours its box right
// into the corners.
std::shared_ptr<engine::Texture2D> Disc(int w, int h) {
    auto t = engine::Texture2D::Create(w, h);
    std::vector<Color32> px(std::size_t(w) * h, Color32(255, 255, 255, 255));
    t->SetPixels32(px);
    return t;
}

class TexturePainterTest : public painttest::PaintFixture {
protected:
    // The size must be set before Init, which makes the targets from it. A damp of 0.25 puts
    // stamps a quarter of the image apart: 5 px for the default 20.
    template <class Brush>
    Brush* Make(engine::Vector2 size = {40, 20}, int image = 20) {
        auto* brush = Canvas()->AddComponent<Brush>();
        brush->SetCanvasSize(size);
        brush->SetPenTexs({Disc(image, image)});
        brush->SetBrushScale(1);
        brush->SetDrawLerpDamp(0.25f);
        brush->Init();
        return brush;
    }

    static engine::GameObject* Canvas() { return painttest::CanvasObject(); }
    // The screen point over a canvas pixel (y down from the top-left) of the painter.
    Vector3 ScreenOf(const TexturePainter& p, float px, float py) const {
        return painttest::ScreenOf(*camera, *p.transform(), p.CanvasSize(), px, py);
    }
    // v runs upwards and canvas pixels run downwards, hence 1 - v: on a canvas 20 px high, v 0.75
    // is y 5.
    Vector3 ScreenOfUV(const TexturePainter& p, float u, float v) const {
        return ScreenOf(p, u * p.CanvasSize().x, (1 - v) * p.CanvasSize().y);
    }
    // A canvas pixel (y down) of a render texture.
    static Color32 At(const RenderTextureRef& rt, int x, int y) {
        auto shot = rendertest::ReadBack(rt);
        // GetPixel32 counts rows from the bottom, so y 0 of a target 20 px high reads row 19.
        return shot->GetPixel32(x, rt->height() - 1 - y);
    }
};

TEST_F(TexturePainterTest, PropertyClampsAndResets) {
    auto* p = engine::GameObject::Create("P")->AddComponent<LinePainter>();
    struct Case {
        float in, scale, damp;
    };
    // Scale is held between 0.1 and 5 and damp between 0.01 and 2, so a 3 passes as a scale but is
    // cut to 2 as a damp.
    for (const Case& c : {Case{0, 0.1f, 0.01f}, Case{10, 5, 2}, Case{3, 3, 2}, Case{0.5f, 0.5f, 0.5f}}) {
        p->SetBrushScale(c.in);
        p->SetDrawLerpDamp(c.in);
        EXPECT_FLOAT_EQ(p->BrushScale(), c.scale) << c.in;
        EXPECT_FLOAT_EQ(p->DrawLerpDamp(), c.damp) << c.in;
    }
    auto a = Disc(4, 4), b = Disc(4, 4);
    p->SetPenTexs({a, b});
    p->SetPenColors({Color(1, 0, 0, 1), Color(0, 0, 1, 1)});
    EXPECT_EQ(p->PenColor(), Color(1, 0, 0, 1));
    // An empty list is accepted and falls back to white, so there is still a colour to draw with.
    p->SetPenColors({});
    EXPECT_EQ(p->PenColor(), Color::white());
    EXPECT_EQ(p->PenTexIndex(), 0);
    EXPECT_FALSE(p->IsInited()) << "nothing initialises before Init or a shader write";
    p->SetPaintShader(P005DrawResources::staticDrawLineShader);
    EXPECT_TRUE(p->IsInited());
}

TEST_F(TexturePainterTest, FractionalCanvasMakesWholePixelTargetsAndClearsToCanvasColour) {
    auto* p = engine::GameObject::Create("P")->AddComponent<LinePainter>();
    // Fractions are cut off and not rounded: 100.7 becomes 100 px, where rounding would give 101.
    p->SetCanvasSize({100.7f, 64.2f});
    p->SetCanvasColor(Color(0, 1, 0, 1));
    p->Init();
    ASSERT_TRUE(p->Rt() && p->PMRt());
    EXPECT_EQ(p->Rt()->width(), 100);
    EXPECT_EQ(p->Rt()->height(), 64);
    EXPECT_EQ(p->PMRt()->width(), 100);
    EXPECT_EQ(At(p->Rt(), 50, 30), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(p->PMRt(), 50, 30), Color32(0, 0, 0, 255));
    // The canvas material shows the paint texture and the particle mask.
    EXPECT_EQ(p->CanvasMat()->GetTexture("_MainTex"), p->Rt());
    EXPECT_EQ(p->CanvasMat()->GetTexture("_ParticleMaskTex"), p->PMRt());
    EXPECT_FLOAT_EQ(p->CanvasMat()->GetFloat("_ParticleFrequency"), 1.5f);

    // A painter given a painted texture keeps its picture.
    auto kept = engine::RenderTexture::Make(40, 20);
    engine::Graphics::SetRenderTarget(kept);
    engine::Graphics::Clear(false, true, Color(0, 0, 1, 1));
    // The render target is shared state, so it is put back before the next painter is made;
    // otherwise later drawing could land in kept.
    engine::Graphics::SetRenderTarget(nullptr);
    auto* q = engine::GameObject::Create("Q")->AddComponent<LinePainter>();
    q->SetCanvasSize({40, 20});
    // The texture must be given before Init. Finding one there, Init neither replaces nor clears
    // it; a clear would have turned the blue into the white default.
    q->SetRt(kept);
    q->Init();
    EXPECT_EQ(q->Rt(), kept);
    EXPECT_EQ(At(kept, 5, 5), Color32(0, 0, 255, 255));
}

TEST_F(TexturePainterTest, StrokeStampsAlongTheSegmentFromThePreviousPoint) {
    auto* p = Make<LinePainter>({200, 100});
    p->Drawing(ScreenOf(*p, 50, 50), camera, false);
    EXPECT_EQ(p->StampCount(), 0) << "the first call of a stroke only records";
    EXPECT_TRUE(p->IsDrawing());
    p->Drawing(ScreenOf(*p, 60, 50), camera, false);
    // The segment is 10 px long and the spacing 20 * 0.25 = 5, so stamps fall at 50 and 55. The
    // end point 60 is left for the next segment, which starts there. The rects hold left edges, 10
    // px before the centre of a 20 px image.
    ASSERT_EQ(p->rects().size(), 2u);
    EXPECT_NEAR(p->rects()[0].x + 10, 50, 0.01f);
    EXPECT_NEAR(p->rects()[1].x + 10, 55, 0.01f);
    EXPECT_EQ(p->StampCount(), 2);
    p->Drawing(ScreenOf(*p, 60, 50), camera, false);
    EXPECT_EQ(p->StampCount(), 2) << "the same point twice stamps nothing";
    p->EndDraw();
    EXPECT_FALSE(p->IsDrawing());
    EXPECT_EQ(p->rects().size(), 2u) << "the last stroke's list stays until the next stroke";
}

TEST_F(TexturePainterTest, FirstStampNeedsTheUnitSquareAndIsCutAtTheEdge) {
    auto* p = Make<LinePainter>({40, 20}, 8);
    p->SetPenColors({Color(1, 0, 0, 1)});
    p->ClearCanvas();
    struct Case {
        float u;
        int stamps;
    };
    // The unit square excludes its upper end: u 1.0 misses, while 0.99 is x 39.6 and hits. That 8
    // px stamp runs from 35.6 to 43.6 and is cut at 40, so pixel 39 turns red and pixel 30 stays
    // white.
    for (const Case& c : {Case{1.0f, 0}, Case{-0.01f, 0}, Case{0.99f, 1}}) {
        const int before = p->StampCount();
        p->ClickDraw(ScreenOfUV(*p, c.u, 0.5f), camera);
        EXPECT_EQ(p->StampCount() - before, c.stamps) << c.u;
    }
    EXPECT_EQ(At(p->Rt(), 39, 10).r, 255);
    EXPECT_EQ(At(p->Rt(), 39, 10).g, 0) << "the stamp at u 0.99 reaches the right edge";
    EXPECT_EQ(At(p->Rt(), 30, 10), Color32(255, 255, 255, 255));
    EXPECT_TRUE(p->rects().empty()) << "the base first stamp is not in the stroke's list";

    // Stamps wholly outside the canvas only with drawOutside.
    for (bool outside : {false, true}) {
        // Both points lie beyond the 40 px canvas. The first call records and the second has a
        // segment to stamp, and EndDraw lets the next round start with a fresh point.
        p->Drawing(ScreenOf(*p, 100, 10), camera, outside);
        p->Drawing(ScreenOf(*p, 110, 10), camera, outside);
        EXPECT_EQ(p->rects().empty(), !outside) << outside;
        p->EndDraw();
    }
}

TEST_F(TexturePainterTest, ParticleMaskTurnsRedFromTheFirstStampAndClearsBlack) {
    auto* p = Make<LinePainter>({40, 20}, 8);
    p->SetDrawParticle(true);
    p->ClickDraw(ScreenOf(*p, 10, 10), camera);
    EXPECT_EQ(At(p->PMRt(), 10, 10), Color32(255, 0, 0, 255));
    p->Drawing(ScreenOf(*p, 20, 10), camera, false);
    p->Drawing(ScreenOf(*p, 30, 10), camera, false);
    EXPECT_EQ(At(p->PMRt(), 25, 10), Color32(255, 0, 0, 255));
    p->SetDrawParticle(false);
    // Pixel 31 was red until now: with a spacing of 2 the last stamp sat at 28 and covered 24 to
    // 32. This move stamps at 30, covering 26 to 34, and with the switch off the mask gets black
    // there.
    p->Drawing(ScreenOf(*p, 31, 10), camera, false);
    EXPECT_EQ(At(p->PMRt(), 31, 10), Color32(0, 0, 0, 255)) << "the stroke's places become black";
    // The switch is turned on again to show that a clear writes black to the mask even while
    // particles are enabled.
    p->SetDrawParticle(true);
    p->ClearCanvas();
    EXPECT_EQ(At(p->PMRt(), 10, 10), Color32(0, 0, 0, 255));
}

TEST_F(TexturePainterTest, MissingPenImagesOrNoCameraDrawNothing) {
    auto* p = Make<LinePainter>();
    // No camera given and no main camera (the test camera is not tagged).
    p->ClickDraw(ScreenOf(*p, 10, 10), nullptr);
    p->Drawing(ScreenOf(*p, 10, 10), nullptr, false);
    p->Drawing(ScreenOf(*p, 20, 10), nullptr, false);
    EXPECT_EQ(p->StampCount(), 0);
    // Without a camera not even the start point is recorded, so the second Drawing call had no
    // stroke to continue.
    EXPECT_FALSE(p->IsDrawing());
    // There are two ways to have no image: an empty list, and a list whose only entry is null. The
    // stamp count runs on across strokes, so a 0 in both rounds covers all the calls before it.
    for (auto texs : {std::vector<TextureRef>{}, std::vector<TextureRef>{nullptr}}) {
        p->SetPenTexs(texs);
        p->ClickDraw(ScreenOf(*p, 10, 10), camera);
        p->Drawing(ScreenOf(*p, 10, 10), camera, false);
        p->Drawing(ScreenOf(*p, 20, 10), camera, false);
        EXPECT_EQ(p->StampCount(), 0);
    }
}

// Brushes ------------------------------------------------------------------------------------------

TEST_F(TexturePainterTest, LineCyclesItsColoursAndRestartsOnNewColours) {
    Step(); // frames of 1/60 s from here on
    // A 4 px image at damp 0.25 gives one stamp per pixel, so the length of a drag in pixels is
    // also the number of 1/60 s steps it moves the colour cycle.
    auto* p = Make<LinePainter>({400, 40}, 4);
    p->SetPenColors({Color(1, 0, 0, 1), Color(0, 0, 1, 1)});
    p->SetChangeRate(1);
    p->ClickDraw(ScreenOf(*p, 2, 20), camera);
    EXPECT_EQ(p->PenColor(), Color(1, 0, 0, 1)) << "the first period holds the first colour";
    // Each stamp advances the cycle by one frame: after 60 stamps (1 s) the colour drifts to blue.
    p->Drawing(ScreenOf(*p, 2, 20), camera, false);
    p->Drawing(ScreenOf(*p, 2 + 61, 20), camera, false);
    // 61 stamps make 61/60 s, just past the change rate of 1 s, so the cycle is on its second
    // entry. The 20 stamps after this add a third of a second, enough for red to fall and blue to
    // rise.
    EXPECT_EQ(p->cycle().index(), 1);
    p->Drawing(ScreenOf(*p, 2 + 61 + 20, 20), camera, false);
    EXPECT_LT(p->PenColor().r, 1.0f);
    EXPECT_GT(p->PenColor().b, 0.0f);
    p->SetPenColors({Color(0, 1, 0, 1), Color(0, 0, 1, 1)});
    EXPECT_EQ(p->PenColor(), Color(0, 1, 0, 1));
    EXPECT_EQ(p->cycle().index(), 0);
}

TEST_F(TexturePainterTest, SprayHeldStillStampsEveryFrameButListsTheSpotOnce) {
    auto* p = Make<SprayPainter>({100, 100}, 10);
    p->Drawing(ScreenOf(*p, 50, 50), camera, false);
    // A line stamps nothing for a repeated point, but the spray stamps on every call. The spot is
    // listed once all the same, so holding still does not make the list grow.
    for (int i = 0; i < 10; ++i) p->Drawing(ScreenOf(*p, 50, 50), camera, false);
    EXPECT_EQ(p->StampCount(), 10);
    EXPECT_EQ(p->rects().size(), 1u);
    // The 40 px jump is not filled with stamps as a line would do it. The one new rect starts at
    // 90 minus half the 10 px image, which is 85.
    p->Drawing(ScreenOf(*p, 90, 50), camera, false);
    EXPECT_EQ(p->StampCount(), 11) << "one stamp at the current point, a gap behind it";
    EXPECT_NEAR(p->rects().back().x, 85, 0.01f);
}

TEST_F(TexturePainterTest, SequenceImageChangesByDragDistance) {
    auto* p = Make<SequenceImagePainter>({2000, 200}, 100);
    p->SetPenTexs({Disc(100, 100), Disc(100, 100), Disc(100, 100)});
    p->SetChangeRate(90);
    p->SetDrawLerpDamp(2);
    p->ClickDraw(ScreenOf(*p, 100, 100), camera);
    EXPECT_EQ(p->StampCount(), 1);
    p->Drawing(ScreenOf(*p, 100, 100), camera, false);
    int previous = p->preIndex;
    for (int frame = 1; frame <= 3; ++frame) {
        // The moves add up to 30, 60 and 90 px. Only the third reaches the change rate of 90, so
        // that is when the second stamp is laid and the image changes.
        p->Drawing(ScreenOf(*p, 100.0f + 30 * frame, 100), camera, false);
        EXPECT_EQ(p->StampCount(), frame < 3 ? 1 : 2) << frame;
    }
    EXPECT_NE(p->preIndex, previous);
    p->EndDraw();

    // From rest, a single 500 px drag lays images at 0, 200 and 400.
    p->ClickDraw(ScreenOf(*p, 100, 100), camera);
    p->Drawing(ScreenOf(*p, 100, 100), camera, false);
    const int before = p->StampCount();
    // Filling dragLength up to the change rate makes a change due as the drag begins. The spacing
    // is 100 * 2 = 200 px, so the centres are 100, 300 and 500, and the rects start 50 px before
    // them.
    p->dragLength = 90;
    p->Drawing(ScreenOf(*p, 600, 100), camera, false);
    ASSERT_EQ(p->StampCount() - before, 3);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p->rects()[std::size_t(i)].x + 50, 100 + 200 * i, 0.01f);

    // Writing the same images again puts the index back to the first.
    for (int tries = 0; tries < 50 && p->PenTexIndex() == 0; ++tries) p->ClickDraw(ScreenOf(*p, 100, 100), camera);
    ASSERT_NE(p->PenTexIndex(), 0);
    // The copy holds the very same images, so the reset must come from the write itself and not
    // from a difference in content.
    p->SetPenTexs(std::vector<TextureRef>(p->PenTexs()));
    EXPECT_EQ(p->PenTexIndex(), 0);

    // With one image it keeps stamping that image.
    p->SetPenTexs({Disc(100, 100)});
    p->ClickDraw(ScreenOf(*p, 100, 100), camera);
    p->Drawing(ScreenOf(*p, 100, 100), camera, false);
    p->dragLength = 90;
    const int single = p->StampCount();
    p->Drawing(ScreenOf(*p, 600, 100), camera, false);
    EXPECT_EQ(p->StampCount() - single, 3);
    EXPECT_EQ(p->PenTexIndex(), 0);
}

TEST_F(TexturePainterTest, SequenceImageNeverRepeatsAnImageInARow) {
    auto* p = Make<SequenceImagePainter>({4000, 100}, 10);
    // Two images are the strictest case: each change has just one permitted choice, so the index
    // must alternate. With a change rate of 1 px, every one of the 39 moves of 20 px causes a
    // change.
    p->SetPenTexs({Disc(10, 10), Disc(10, 10)});
    p->SetChangeRate(1);
    p->SetDrawLerpDamp(2); // one stamp per 20 px move
    p->ClickDraw(ScreenOf(*p, 5, 50), camera);
    p->Drawing(ScreenOf(*p, 5, 50), camera, false);
    int last = p->preIndex;
    for (int i = 1; i < 40; ++i) {
        p->Drawing(ScreenOf(*p, 5.0f + 20 * i, 50), camera, false);
        EXPECT_NE(p->preIndex, last);
        last = p->preIndex;
    }
}

TEST_F(TexturePainterTest, BucketFillsEverythingWherever) {
    auto* p = Make<BucketPainter>({40, 20});
    p->SetPenColors({Color(0, 0, 1, 1)});
    p->SetDrawParticle(true);
    // The point is far outside the 40 by 20 canvas, where a line would draw nothing. The fill and
    // the red mask must cover the whole canvas regardless.
    p->ClickDraw(ScreenOf(*p, 500, 500), camera);
    EXPECT_EQ(At(p->Rt(), 0, 0), Color32(0, 0, 255, 255));
    EXPECT_EQ(At(p->Rt(), 39, 19), Color32(0, 0, 255, 255));
    EXPECT_EQ(At(p->PMRt(), 20, 10), Color32(255, 0, 0, 255));
}

TEST_F(TexturePainterTest, ScribbleTintsWithTheCanvasColourThenWhiteAndRevealsItsSource) {
    // Make is not used because it calls Init itself, and the canvas colour has to be set before
    // that: Init copies it into the pen material.
    auto* p = Canvas()->AddComponent<ScribblePainter>();
    p->SetCanvasSize({40, 20});
    p->SetCanvasColor(Color(0.5f, 0.5f, 0.5f, 1));
    auto source = engine::Texture2D::Create(40, 20);
    std::vector<Color32> px(40 * 20);
    // The left half is red and the right half green, the same in every row, so the colour under a
    // stamp tells which side of the source it came from.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) px[std::size_t(y * 40 + x)] = x < 20 ? Color32(255, 0, 0, 255) : Color32(0, 255, 0, 255);
    source->SetPixels32(px);
    p->SetSourceTex(source);
    p->SetPenTexs({Disc(6, 6)});
    p->SetDrawParticle(true);
    p->Init();
    EXPECT_EQ(p->PenMat()->GetColor("_Color"), Color(0.5f, 0.5f, 0.5f, 1));
    p->ClickDraw(ScreenOf(*p, 10, 10), camera);
    EXPECT_EQ(p->PenMat()->GetColor("_Color"), Color::white());
    p->ClickDraw(ScreenOf(*p, 30, 10), camera);
    // Each stamp is 6 px wide and stays inside its half, 7 to 13 and 27 to 33, so one pure source
    // colour shows at each place.
    EXPECT_EQ(At(p->Rt(), 10, 10), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(p->Rt(), 30, 10), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(p->PMRt(), 30, 10), Color32(255, 0, 0, 255));
    EXPECT_EQ(p->rects().size(), 2u) << "Scribble lists its first stamps";
    EXPECT_EQ(p->MaskPen()->GetColor("_Color"), Color::white()) << "the mask pen's colour is put back";
}

} // namespace
