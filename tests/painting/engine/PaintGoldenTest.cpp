// What the brushes and the canvas look like: one stroke per brush, and the canvas with its particles at
// a fixed time. Run with PETGAME_UPDATE_GOLDEN=1 to rewrite the images (look at them first).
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
#include "painting/engine/TexturePainterManager.h"
#include "PaintTestSupport.h"
#include "support/GameFixture.h"
#include "support/RenderTestSupport.h"
#include "support/TempDir.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Vector3;
using namespace SkeletonPainter;

// The stroke's coordinates and both golden images depend on this size. The stroke stays within x 6
// to 42 and y 8 to 16, so changing it moves every expected pixel.
constexpr int kW = 48, kH = 24;

// Calls f once per pixel in row order, where row 0 is the bottom of the texture. Pixel (x, y)
// lands at index y * w + x, so the buffer must hold exactly w * h entries.
std::shared_ptr<engine::Texture2D> Picture(int w, int h, const std::function<Color32(int, int)>& f) {
    auto t = engine::Texture2D::Create(w, h);
    std::vector<Color32> px(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[std::size_t(y * w + x)] = f(x, y);
    t->SetPixels32(px);
    return t;
}

// A soft white disc, as the pen images are: white with alpha, so "_Color" tints it.
std::shared_ptr<engine::Texture2D> SoftDisc(int size) {
    // Distances are taken from pixel centres, and doubling the falloff keeps the disc opaque out
    // to half its radius. With size 8, pixel (3, 3) gets alpha 255, pixel (0, 3) about 59 and the
    // corner 0.
    return Picture(size, size, [size](int x, int y) {
        const float r = size / 2.0f, dx = x + 0.5f - r, dy = y + 0.5f - r;
        const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy) / r, 0.0f, 1.0f);
        return Color32(255, 255, 255, std::uint8_t(std::lround(std::min(1.0f, a * 2) * 255)));
    });
}

// Integer division makes this a checkerboard of 3-pixel squares: (0, 0) is blue, (3, 0) yellow,
// (3, 3) blue again. The pattern repeats every 6 pixels, so a 6 x 6 texture holds one whole
// period.
std::shared_ptr<engine::Texture2D> Stripes(int w, int h) {
    return Picture(w, h, [](int x, int y) {
        return ((x / 3 + y / 3) % 2) != 0 ? Color32(250, 200, 40, 255) : Color32(60, 120, 230, 255);
    });
}

class PaintGoldenTest : public painttest::PaintFixture {
protected:
    // Each call makes a new canvas object with common defaults. A test applies its own settings
    // afterwards, so they can override these, as the sequence brush does with the lerp damp.
    TexturePainterManager* Canvas() {
        auto* m = painttest::CanvasObject()->AddComponent<TexturePainterManager>();
        m->SetCanvasSize({float(kW), float(kH)});
        m->SetBrushScale(1);
        m->SetDrawLerpDamp(0.2f);
        return m;
    }
    Vector3 ScreenOf(const TexturePainterManager& m, float px, float py) const {
        return painttest::ScreenOf(*camera, *m.transform(), m.CanvasSize(), px, py);
    }
    // A stroke from the left to the right of the canvas, dipping in the middle.
    void Stroke(TexturePainterManager& m) {
        m.ClickDraw(ScreenOf(m, 6, 8), camera);
        // Thirteen samples, 3 pixels apart, one frame step each. The first repeats the click
        // point; y counts down from the top, so sample 6 at (24, 16) is the lowest point of the
        // arc.
        for (int i = 0; i <= 12; ++i) {
            const float x = 6 + 3.0f * i;
            m.Drawing(ScreenOf(m, x, 8 + 8 * std::sin(float(i) / 12 * 3.14159f)), camera, false);
            Step();
        }
        m.EndDraw();
    }
};

TEST_F(PaintGoldenTest, OneStrokePerBrush) {
    struct Case {
        PaintTypes type;
        std::function<void(TexturePainterManager&)> set;
    };
    const auto disc = SoftDisc(8);
    const auto stripes = Stripes(kW, kH);
    const Case cases[] = {
        {PaintTypes::Line, [&](TexturePainterManager& m) {
             m.SetPenTexs({disc});
             m.SetPenColors({Color(0.9f, 0.1f, 0.2f, 0.7f), Color(0.1f, 0.3f, 0.9f, 0.7f)});
             m.SetChangeRate(6);
         }},
        {PaintTypes::GlitterLine, [&](TexturePainterManager& m) {
             m.SetPenTexs({disc});
             m.SetSourceTex(Stripes(6, 6));
         }},
        {PaintTypes::Scribble, [&](TexturePainterManager& m) {
             m.SetPenTexs({disc});
             m.SetSourceTex(stripes);
         }},
        {PaintTypes::SequenceImage, [&](TexturePainterManager& m) {
             // Two images that are easy to tell apart, a solid square and a diagonal cross, so the
             // golden shows which one was stamped where.
             m.SetPenTexs({Picture(6, 6, [](int, int) { return Color32(230, 60, 160, 255); }),
                           Picture(6, 6, [](int x, int y) { return x == y || x == 5 - y ? Color32(40, 170, 60, 255) : Color32(0, 0, 0, 0); })});
             m.SetChangeRate(6);
             m.SetDrawLerpDamp(1);
         }},
        {PaintTypes::Bucket, [&](TexturePainterManager& m) { m.SetPenColors({Color(1, 0.8f, 0.2f, 1)}); }},
        {PaintTypes::Spray, [&](TexturePainterManager& m) {
             m.SetPenTexs({SoftDisc(12)});
             m.SetPenColors({Color(0.2f, 0.7f, 0.3f, 0.3f)});
         }},
    };
    const int n = int(std::size(cases));
    // One block of kW * kH pixels per brush. Adding or reordering a case changes the golden image,
    // whose height is kH * n.
    std::vector<Color32> strip(std::size_t(kW) * kH * n);
    for (int i = 0; i < n; ++i) {
        auto* m = Canvas();
        cases[i].set(*m);
        m->SetPType(cases[i].type);
        Stroke(*m);
        // Reads the paint texture itself, without the canvas material, so this golden holds only
        // what the brushes laid down.
        auto shot = rendertest::ReadBack(m->Rt());
        // Brushes top to bottom in the order above (texture rows run bottom-up).
        const auto px = shot->GetPixels32();
        // With six brushes, case 0 starts at pixel 48 * 24 * 5 = 5760, the topmost block, and the
        // last case starts at 0.
        std::copy(px.begin(), px.end(), strip.begin() + std::ptrdiff_t(std::size_t(kW) * kH * (n - 1 - i)));
    }
    auto image = engine::Texture2D::Create(kW, kH * n);
    image->SetPixels32(strip);
    rendertest::ExpectGoldenFile(*image, testsupport::SourcePath("tests/painting/engine/golden/brush_strokes.png"), 12, 12);
}

TEST_F(PaintGoldenTest, CanvasShowsParticlesWhereTheStrokeMarkedThemAtAFixedTime) {
    // A plus sign centred on (3, 3) with arms two pixels long. The image is a shared static, which
    // the fixture's TearDown clears again.
    P005DrawResources::staticParticleImg = Picture(8, 8, [](int x, int y) {
        return (x == 3 || y == 3) && std::abs(x - 3) + std::abs(y - 3) < 3 ? Color32(255, 255, 255, 255) : Color32(0, 0, 0, 0);
    });
    auto* m = Canvas();
    m->SetPenTexs({SoftDisc(8)});
    m->SetPenColors({Color(0.3f, 0.2f, 0.6f, 1)});
    m->SetDrawParticle(true);
    // A region mask: the canvas shows its paint inside a round shape only.
    m->SetMaskTex(Picture(kW, kH, [](int x, int y) {
        const float dx = (x - kW / 2.0f) / (kW / 2.0f), dy = (y - kH / 2.0f) / (kH / 2.0f);
        return dx * dx + dy * dy < 1 ? Color32(255, 255, 255, 255) : Color32(0, 0, 0, 0);
    }));
    m->SetPType(PaintTypes::Line);
    Stroke(*m);
    auto target = engine::RenderTexture::Make(kW, kH);
    engine::Graphics::SetRenderTarget(target);
    // Starts the target from transparent black, so the result cannot depend on what the texture
    // held before.
    engine::Graphics::Clear(false, true, Color(0, 0, 0, 0));
    engine::Graphics::SetRenderTarget(nullptr);
    const float t = 0.3f;
    // The shader clock is pinned at 0.3 seconds, giving (0.015, 0.3, 0.6, 0.9), so the particles
    // come out the same on every run. It is global state, and the fixture's TearDown sets it back
    // to zero.
    engine::Shader::SetGlobalVector("_Time", {t / 20, t, 2 * t, 3 * t});
    // Drawing through the canvas material is what brings in the particles and the region mask; the
    // paint texture alone would not show them.
    engine::Graphics::Blit(*m->Rt(), target, m->CanvasMat().get());
    auto shot = rendertest::ReadBack(target);
    rendertest::ExpectGoldenFile(*shot, testsupport::SourcePath("tests/painting/engine/golden/canvas_particles.png"), 12, 12);
}

} // namespace
