/*
 * Draws with the game's shaders into a 32 by 32 target, reads the pixels back and compares them
 * with worked-out colours or with another shot. Render owns the target and the matrix stack while
 * its callback picks the projection; Cover builds on it to lay one picture over the whole target.
 * The first test is a table of property settings and probe pixels, and the later ones compare
 * whole shots for effects that move or form patterns. Shots are read with y up even where the
 * drawing was y down, so rows are flipped there. The global "_Time" and the current render target
 * are shared state that the fixture resets.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "support/RenderTestSupport.h"

using namespace engine;

// Each game shader drawn over a small target: its main property must do what content relies on.
namespace {

constexpr int kSize = 32;

using Tex = std::shared_ptr<Texture2D>;

Tex Solid(Color c, int size = 4) {
    auto t = Texture2D::Create(size, size);
    t->Fill(c);
    // Point filtering keeps a probe from reading a blend of neighbouring texels.
    t->SetFilterMode(FilterMode::Point);
    t->Apply();
    return t;
}

// A texture of the target's size whose pixel (x, y) is paint(x, y).
Tex Painted(const std::function<Color(int, int)>& paint, int size = kSize) {
    // At the default size one texel falls on one target pixel, which lets a test compare a shot
    // with its source picture exactly.
    auto t = Texture2D::Create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->SetPixel(x, y, paint(x, y));
    t->SetFilterMode(FilterMode::Point);
    t->Apply();
    return t;
}

// The tolerance is inclusive and applies to each channel: with 3, a wanted 128 accepts 125 to 131.
bool Near(Color32 a, Color32 b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
        std::abs(a.a - b.a) <= tol;
}

std::string Str(Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
        std::to_string(c.a) + ")";
}

class EffectShaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The context has to exist before anything is drawn; time 0 gives animated shaders a fixed
        // start.
        rendertest::Context();
        Shader::SetGlobalVector("_Time", {0, 0, 0, 0});
    }
    void TearDown() override {
        // The wind test moves the global time, which would otherwise carry over into whatever runs
        // next.
        Shader::SetGlobalVector("_Time", {0, 0, 0, 0});
        Graphics::SetRenderTarget(nullptr);
    }

    // Clears a target, lets draw() paint into it, and reads it back (y up, as GL stores it).
    static Tex Render(const std::function<void()>& draw, Color clear = Color(0, 0, 0, 0)) {
        auto rt = RenderTexture::Make(kSize, kSize);
        Graphics::SetRenderTarget(rt);
        Graphics::Clear(true, true, clear);
        // Keeps the projection loaded by draw() from leaking into the next shot.
        GL::PushMatrix();
        draw();
        GL::PopMatrix();
        // Reads while rt is still the current target, before it is unbound.
        auto out = rendertest::ReadBack(rt);
        Graphics::SetRenderTarget(nullptr);
        return out;
    }
    // The whole target covered by the picture through the material.
    static Tex Cover(const Material& m, const Tex& picture, Color clear = Color(0, 0, 0, 0)) {
        return Render([&] {
            // Makes the target span 0 to 1 on both axes, so the unit rect covers all of it.
            GL::LoadOrtho();
            Graphics::DrawTexture(Rect(0, 0, 1, 1), *picture, &m);
        },
                      clear);
    }
    static std::shared_ptr<Material> Make(const char* shader) {
        auto m = Material::Create(shader);
        EXPECT_TRUE(m) << shader;
        return m ? m : Material::Create("Sprites/Default");
    }
};

} // namespace

TEST_F(EffectShaderTest, MainPropertiesDoWhatTheySay) {
    const Color none(0, 0, 0, 0);
    const Color32 clear(0, 0, 0, 0), white(255, 255, 255, 255), red(255, 0, 0, 255), blue(0, 0, 255, 255);
    // Opaque only in columns 8..23: its outline is at x 8 and x 23.
    Tex band = Painted([](int x, int) { return x >= 8 && x < 24 ? Color::white() : Color(1, 1, 1, 0); });
    Tex redTex = Solid(Color::red()), blueTex = Solid(Color::blue()), greyTex = Solid(Color(0.5f, 0.5f, 0.5f, 1));
    // White and opaque on the left, fully transparent on the right, so it works as a mask by
    // colour or by alpha.
    Tex leftHalf = Painted([](int x, int) { return x < 16 ? Color::white() : Color(0, 0, 0, 0); });
    // y runs up, so rows 0 to 15 are the lower half of the shot.
    Tex bottomRed = Painted([](int, int y) { return y < 16 ? Color::red() : Color::black(); });

    // Coordinates are those of the shot read back: x to the right, y up.
    struct Probe {
        int x, y;
        Color32 want;
    };
    // A null picture stands for plain white. clear is what the target holds before the draw, which
    // matters to the blending cases.
    struct Case {
        const char* what;
        const char* shader;
        std::function<void(Material&)> set;
        Tex picture;
        Color clear;
        std::vector<Probe> probes;
    };
    // Probes stay off the exact edge where rounding could decide: a fill of 0.25 ends at 0.25 * 32
    // = 8, so 7 must be lit and 9 clear.
    const Case cases[] = {
        {"fill a quarter cuts at x 8", "QVShader/FillAmount", [](Material& m) { m.SetFloat("_FillAmount", 0.25f); }, nullptr, none, {{2, 16, white}, {7, 16, white}, {9, 16, clear}, {30, 16, clear}}},
        {"fill over one shows everything", "QVShader/FillAmount", [](Material& m) { m.SetFloat("_FillAmount", 1.7f); }, nullptr, none, {{31, 0, white}}},
        {"fill of an atlas rect runs over the rect", "QVShader/FillAmount", [](Material& m) {
             // Half of a rect that starts at 0.5 and is 0.5 wide ends at 0.5 + 0.5 * 0.5 = 0.75,
             // pixel 24. If the rect were ignored the fill would stop at pixel 16 and the probe at
             // 20 would fail.
             m.SetFloat("_FillAmount", 0.5f);
             m.SetVector("_UVRect", {0.5f, 0, 0.5f, 1});
         },
         nullptr,
         none,
         {{20, 16, white}, {26, 16, clear}}},
        {"rim at power 0 is the plain picture", "QVShader/RimFade", [](Material& m) { m.SetColor("_RimColor", Color::red()); }, band, none, {{8, 16, white}, {16, 16, white}, {2, 16, clear}}},
        {"rim at power 1 glows on the outline only", "QVShader/RimFade", [](Material& m) {
             // Columns 8 and 23 border on transparent texels and take the rim colour; column 16 is
             // too far inside to be touched.
             m.SetColor("_RimColor", Color::red());
             m.SetFloat("_AllPower", 1);
         },
         band,
         none,
         {{8, 16, red}, {23, 16, red}, {16, 16, white}, {2, 16, clear}}},
        {"rim below zero is off", "QVShader/RimFade", [](Material& m) {
             m.SetColor("_RimColor", Color::red());
             // A negative power must give the same outline pixel as power 0, not a rim with its
             // sign turned.
             m.SetFloat("_AllPower", -1);
         },
         band,
         none,
         {{8, 16, white}}},
        {"dissolve at its top shows all", "QVShader/Dissolve", [](Material& m) { m.SetFloat("_DissolvePower", 0.65f); }, nullptr, none, {{0, 0, white}, {16, 16, white}, {31, 31, white}}},
        {"dissolve at its end threshold shows nothing", "QVShader/Dissolve", [](Material& m) { m.SetFloat("_DissolvePower", 0.2f); }, nullptr, none, {{0, 0, clear}, {16, 16, clear}, {31, 31, clear}}},
        {"dissolve tint mixes by its alpha", "QVShader/Dissolve", [](Material& m) { m.SetColor("_TintColor", Color(1, 0, 0, 0.5f)); }, nullptr, none, {{16, 16, {255, 128, 128, 255}}}},
        {"gradient tint of transparent black changes nothing", "QVShader/GradientTint", [](Material& m) { m.SetColor("_TintColor", Color(0, 0, 0, 0)); }, greyTex, none, {{16, 16, {128, 128, 128, 255}}}},
        {"gradient tint replaces by its alpha", "QVShader/GradientTint", [](Material& m) { m.SetColor("_TintColor", Color(0, 0, 1, 1)); }, greyTex, none, {{16, 16, blue}}},
        {"cross-fade at 0 s is the old picture", "QVShader/CrossFade", [&](Material& m) { m.SetTexture("_ToTex", blueTex); }, redTex, none, {{16, 16, red}}},
        {"cross-fade half way mixes", "QVShader/CrossFade", [&](Material& m) {
             m.SetTexture("_ToTex", blueTex);
             // Half red and half blue are 127.5 each, written as 128. _Duration is not set, so
             // this case relies on its default.
             m.SetFloat("_Progress", 0.5f);
         },
         redTex,
         none,
         {{16, 16, {128, 0, 128, 255}}}},
        {"cross-fade after its duration is the new picture", "QVShader/CrossFade", [&](Material& m) {
             m.SetTexture("_ToTex", blueTex);
             // 2.5 of 2 is past the end; the result has to hold at the new picture.
             m.SetFloat("_Progress", 2.5f);
             m.SetFloat("_Duration", 2);
         },
         redTex,
         none,
         {{16, 16, blue}}},
        {"sky runs from bottom to top colour", "QVShader/SkyGradient", [](Material& m) {
             // Pixel centres sit half a pixel inside the target: row 0 is at 0.5 / 32, about
             // 0.016, which gives 4 of 255 for the top colour and 251 for the bottom one. Row 31
             // mirrors it.
             m.SetColor("_TopColor", Color::blue());
             m.SetColor("_BottomColor", Color::red());
         },
         nullptr,
         none,
         {{16, 0, {251, 0, 4, 255}}, {16, 31, {4, 0, 251, 255}}}},
        {"pen paints its colour", "QVShader/DrawLine", [](Material& m) { m.SetColor("_Color", Color::red()); }, nullptr, none, {{16, 16, red}}},
        {"a soft stamp over an opaque canvas leaves it opaque", "QVShader/DrawLine", [](Material& m) { m.SetColor("_Color", Color(1, 0, 0, 0.5f)); }, nullptr, Color::white(), {{16, 16, {255, 128, 128, 255}}}},
        {"a reveal pen adds its coverage", "QVShader/Painter Pen", [](Material& m) {
             // Alpha adds up as 0.5 + 0.25 = 0.75, or 191 of 255; the colour is already white and
             // saturates.
             m.SetColor("_Color", Color(1, 1, 1, 0.5f));
             m.SetFloat("_BlendDst", 1);
         },
         nullptr,
         Color(1, 1, 1, 0.25f),
         {{16, 16, {255, 255, 255, 191}}}},
        {"an image pen keeps the picture's colours", "QVShader/DrawImageLine", [](Material&) {}, redTex, none, {{16, 16, red}}},
        {"erasing pen takes the paint away", "QVShader/DrawLine", [](Material& m) {
             // With a source factor of 0 the pen brings no colour of its own. Alpha must go as
             // well, so the probe wants zero in all four channels and not opaque black.
             m.SetFloat("_BlendSrc", 0);
             m.SetFloat("_BlendDst", 10);
             m.SetFloat("_FactorA", 0);
         },
         nullptr,
         Color::white(),
         {{16, 16, clear}}},
        {"pen drops stamps under its cutoff", "QVShader/DrawLine", [](Material& m) {
             // Alpha 0.2 lies under the cutoff 0.5, so nothing is drawn. Blending it anyway would
             // give (255, 204, 204), well outside the tolerance.
             m.SetColor("_Color", Color(1, 0, 0, 0.2f));
             m.SetFloat("_Cutoff", 0.5f);
         },
         nullptr,
         Color::white(),
         {{16, 16, white}}},
        {"canvas shows paint inside the region, particles where the mask is red", "QVShader/CanvasParticle", [&](Material& m) {
             // The four probes cover each pairing of the two masks. Where both allow it, grey 0.5
             // plus light 0.25 is 0.75, about 191 and within 3 of the wanted 192; the phase is
             // pi/2, where a sine is 1. Outside the region the particle mask has no say.
             m.SetTexture("_MaskTex", leftHalf);
             m.SetTexture("_ParticleMaskTex", bottomRed);
             m.SetFloat("_ParticlePhase", 1.5707963f);
             m.SetFloat("_ParticleLight", 0.25f);
         },
         greyTex,
         none,
         {{4, 24, {128, 128, 128, 255}}, {4, 4, {192, 192, 192, 255}}, {24, 24, clear}, {24, 4, clear}}},
        {"canvas without a region mask shows everywhere", "QVShader/CanvasParticle", [](Material&) {}, greyTex, none, {{28, 28, {128, 128, 128, 255}}}},
        {"painted atlas adds particles where its mask is red", "QVShader/PaintedAtlas", [&](Material& m) {
             // The same sum as for the canvas, but no region mask is set, so two probes are
             // enough.
             m.SetTexture("_ParticleMaskTex", bottomRed);
             m.SetFloat("_ParticlePhase", 1.5707963f);
             m.SetFloat("_ParticleLight", 0.25f);
         },
         greyTex,
         none,
         {{4, 24, {128, 128, 128, 255}}, {4, 4, {192, 192, 192, 255}}}},
        {"painter canvas reveals the source where painted", "QVShader/Painter Canvas", [&](Material& m) {
             m.SetTexture("_SourceTex", redTex);
             m.SetTexture("_RenderTex", leftHalf);
         },
         nullptr,
         none,
         {{4, 16, red}, {24, 16, clear}}},
        {"painter canvas2 writes the reveal over the target", "QVShader/Painter Canvas2", [&](Material& m) {
             // The target starts blue to tell writing from blending: an unpainted pixel must
             // become red with alpha 0, whereas a blend would leave the blue showing.
             m.SetTexture("_SourceTex", redTex);
             m.SetTexture("_RenderTex", leftHalf);
         },
         nullptr,
         Color::blue(),
         {{4, 16, red}, {24, 16, {255, 0, 0, 0}}}},
    };
    for (const auto& c : cases) {
        // A fresh material for each case, so properties a case does not set keep the shader's
        // defaults.
        auto m = Make(c.shader);
        c.set(*m);
        Tex shot = Cover(*m, c.picture ? c.picture : Texture2D::whiteTexture(), c.clear);
        for (const auto& p : c.probes) {
            Color32 got = shot->GetPixel32(p.x, p.y);
            EXPECT_TRUE(Near(got, p.want, 3)) << c.what << " at (" << p.x << ", " << p.y << "): got " << Str(got)
                                              << ", want " << Str(p.want);
        }
    }
}

// Between its end points the dissolve eats the picture steadily, in a fixed pattern.
TEST_F(EffectShaderTest, DissolveCoverageFallsWithPower) {
    auto m = Make("QVShader/Dissolve");
    auto covered = [&](float power) {
        m->SetFloat("_DissolvePower", power);
        Tex shot = Cover(*m, Texture2D::whiteTexture());
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) n += shot->GetPixel32(x, y).a > 0;
        return n;
    };
    // Starts at the full 1024 pixels, so the first step, 0.6, must already have lost some. The
    // comparison is strict: every step has to remove more.
    int previous = kSize * kSize;
    for (float power : {0.6f, 0.5f, 0.4f, 0.3f, 0.25f}) {
        int n = covered(power);
        EXPECT_LT(n, previous) << power;
        previous = n;
    }
    // 0.425 is midway between 0.2, where nothing shows, and 0.65, where everything does. The
    // bounds are loose, 204 and 819 of 1024 pixels, because the pattern need not be even.
    int half = covered(0.425f);
    EXPECT_GT(half, kSize * kSize / 5);
    EXPECT_LT(half, kSize * kSize * 4 / 5);
    EXPECT_EQ(covered(0.425f), half) << "the same power gives the same pattern";
}

// Ripples shift the picture; still water with no distortion is the picture itself.
TEST_F(EffectShaderTest, WaterRippleMovesPixelsOnlyWhenAsked) {
    // Blocks two pixels wide and three high, so even a small shift changes many pixels.
    Tex stripes = Painted([](int x, int y) { return ((x / 2 + y / 3) % 2) ? Color::white() : Color::black(); });
    auto m = Make("QVShader/WaterRipple");
    m->SetFloat("_Distortion", 0);
    Tex still = Cover(*m, stripes);
    int same = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) same += still->GetPixel32(x, y) == stripes->GetPixel32(x, y);
    // Exact equality is fair here: the picture has the target's size and is point filtered.
    EXPECT_EQ(same, kSize * kSize) << "no distortion and no drop";

    auto differing = [&](const Tex& a, const Tex& b) {
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) n += a->GetPixel32(x, y) != b->GetPixel32(x, y);
        return n;
    };
    // _Distortion is still 0, so any difference comes from the drop alone.
    m->SetFloat("_Drop", 1);
    m->SetFloat("_DropWaveIntensity", 3);
    Tex dropped = Cover(*m, stripes);
    EXPECT_GT(differing(dropped, still), 20) << "a drop pushes rings through the picture";
    m->SetFloat("_TimeX", 0.4f);
    EXPECT_GT(differing(Cover(*m, stripes), dropped), 20) << "the rings move with time";
    // Centred on the top-left corner (y down), the rings die out before the bottom-right corner.
    m->SetFloat("_CenterX", -1);
    // With y down, -1 and -1 name the top-left corner. The time set above stays at 0.4.
    m->SetFloat("_CenterY", -1);
    Tex corner = Cover(*m, stripes);
    int nearCentre = 0, farCorner = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Flips y to reach the top rows of a shot stored y up; the next line flips x instead
            // and reads the bottom-right 8 by 8 block.
            nearCentre += corner->GetPixel32(x, kSize - 1 - y) != still->GetPixel32(x, kSize - 1 - y);
            farCorner += corner->GetPixel32(kSize - 1 - x, y) != still->GetPixel32(kSize - 1 - x, y);
        }
    EXPECT_GT(nearCentre, 4);
    // Exactly 0 is reachable because, with point filtering, a shift under half a pixel still lands
    // on the same texel.
    EXPECT_EQ(farCorner, 0);
    // Switches the drop off, leaving the distortion as the only cause of change.
    m->SetFloat("_Drop", 0);
    m->SetFloat("_Distortion", 0.05f);
    EXPECT_GT(differing(Cover(*m, stripes), still), 20) << "the standing wave";
}

// The top of a swaying bar moves with the wind; its foot stays where it is.
TEST_F(EffectShaderTest, WindSwaysTheTopAndKeepsTheFoot) {
    auto m = Make("QVShader/WindSway");
    m->SetFloat("_windSpeed", 10);
    m->SetFloat("_Curves", 0);
    // A quarter of the 32-pixel target is 8 pixels. The bar ends at 0.6 * 32 = 19.2, so it stays
    // inside the target when it leans right.
    m->SetFloat("_Amplitude", 0.25f);
    auto bar = [&] {
        return Render([&] {
            GL::LoadOrtho();
            Graphics::DrawTexture(Rect(0.4f, 0, 0.2f, 1), *Texture2D::whiteTexture(), m.get());
        });
    };
    // The leftmost pixel of a row that is more than half opaque, or -1 for a blank row; it serves
    // as the bar's position at that height.
    auto firstLit = [](const Tex& t, int y) {
        for (int x = 0; x < kSize; ++x)
            if (t->GetPixel32(x, y).a > 128) return x;
        return -1;
    };
    Tex calm = bar(); // time 0, no bends: sin 0
    EXPECT_EQ(firstLit(calm, 31), firstLit(calm, 0));
    // Has to be set before the second draw, which picks up the global value; TearDown puts it back
    // to zero.
    Shader::SetGlobalVector("_Time", {0, 1.5707963f, 0, 0});
    Tex gust = bar();
    EXPECT_EQ(firstLit(gust, 0), firstLit(calm, 0)) << "the foot";
    // One pixel of slack, since row 31 is sampled a little below the very top and edges round to
    // whole pixels.
    EXPECT_NEAR(firstLit(gust, 31) - firstLit(calm, 31), 8, 1) << "the top moves a quarter of the width";
}

// Pattern pens: what lands on a canvas pixel depends on the pixel, not on where the stamp was.
TEST_F(EffectShaderTest, PatternPensFollowTheCanvasNotTheStamp) {
    // Red encodes x and green encodes y. One pixel is a step of about 8 levels, more than the
    // tolerances used below, so a picture off by a single pixel is noticed.
    Tex source = Painted([](int x, int y) { return Color(x / 31.0f, y / 31.0f, 0.5f, 1); });
    Tex tile = Painted([](int x, int y) { return Color(x / 3.0f, y / 3.0f, 1, 1); }, 4);
    struct PenCase {
        const char* shader;
        std::function<void(Material&)> set;
    };
    const PenCase pens[] = {
        {"QVShader/Scribble", [&](Material& m) { m.SetTexture("_SourceTex", source); }},
        {"QVShader/DrawGlitterLine",
         [&](Material& m) {
             m.SetTexture("_BrushTex", tile);
             // 32 / 4 = 8 repeats across the canvas, so one texel of the 4 by 4 tile covers one
             // canvas pixel.
             m.SetFloat("_TileX", kSize / 4.0f);
             m.SetFloat("_TileY", kSize / 4.0f);
         }},
    };
    for (const auto& pen : pens) {
        auto m = Make(pen.shader);
        pen.set(*m);
        // The same for both stamps; only _Rect changes with the stamp, so agreement shows that the
        // shader works from the canvas position.
        m->SetVector("_Canvas", {-kSize / 2.0f, kSize / 2.0f, float(kSize), float(kSize)});
        auto stamp = [&](Rect r) {
            return Render([&] {
                GL::LoadPixelMatrixYDown();
                // Must be the very rect drawn on the next line, and be set before it, or the
                // pattern would be worked out for another place.
                m->SetVector("_Rect", {r.x, r.y, r.width, r.height});
                Graphics::DrawTexture(r, *Texture2D::whiteTexture(), m.get());
            });
        };
        Tex a = stamp(Rect(0, 0, 20, 20)), b = stamp(Rect(8, 6, 20, 20));
        // Canvas pixels (8..19, 6..19) y-down are under both stamps: rows 12..25 read back y up.
        int compared = 0, matching = 0;
        std::vector<Color32> seen;
        // Stays a pixel inside the overlap, away from the stamps' edges: 12 rows of 10 give 120
        // pixels.
        for (int y = 13; y < 25; ++y)
            for (int x = 9; x < 19; ++x) {
                ++compared;
                matching += Near(a->GetPixel32(x, y), b->GetPixel32(x, y), 2);
                seen.push_back(a->GetPixel32(x, y));
            }
        EXPECT_EQ(matching, compared) << pen.shader;
        // Two blank or single-coloured stamps would also match each other; differing corners of
        // the overlap rule that out.
        EXPECT_NE(seen.front(), seen.back()) << pen.shader << " draws a pattern, not one colour";
        // The first stamp covers x 0 to 19 and, read y up, rows 12 to 31, so (30, 2) must still
        // hold the clear colour.
        EXPECT_EQ(a->GetPixel32(30, 2), Color32(0, 0, 0, 0)) << pen.shader << " outside the stamp";
    }
    // The reveal pen shows the source picture at the canvas place it covers.
    auto m = Make("QVShader/Scribble");
    m->SetTexture("_SourceTex", source);
    m->SetVector("_Canvas", {-kSize / 2.0f, kSize / 2.0f, float(kSize), float(kSize)});
    // The rect covers 4 to 27 on both axes and so stays in place when y is flipped; probe
    // coordinates need no conversion.
    m->SetVector("_Rect", {4, 4, 24, 24});
    Tex shot = Render([&] {
        GL::LoadPixelMatrixYDown();
        Graphics::DrawTexture(Rect(4, 4, 24, 24), *Texture2D::whiteTexture(), m.get());
    });
    // Off-diagonal probes expose swapped axes, and none sits at mid-height, where an upside-down
    // picture could pass: (20, 10) would then read row 21.
    for (auto [x, y] : {std::pair{6, 6}, std::pair{20, 10}, std::pair{25, 26}})
        EXPECT_TRUE(Near(shot->GetPixel32(x, y), source->GetPixel32(x, y), 3))
            << x << ", " << y << ": " << Str(shot->GetPixel32(x, y)) << " vs " << Str(source->GetPixel32(x, y));
}

TEST_F(EffectShaderTest, EveryGameShaderIsFoundAndCompiles) {
    // The list is kept by hand, so a new shader is checked here only once its name is added.
    for (const char* name :
         {"QVShader/FillAmount", "QVShader/RimFade", "QVShader/Dissolve", "QVShader/GradientTint", "QVShader/CrossFade",
          "QVShader/WaterRipple", "QVShader/SkyGradient", "QVShader/WindSway", "QVShader/DrawLine",
          "QVShader/DrawImageLine", "QVShader/DrawGlitterLine", "QVShader/Scribble", "QVShader/CanvasParticle",
          "QVShader/PaintedAtlas", "QVShader/Painter Pen", "QVShader/Painter Canvas", "QVShader/Painter Canvas2"}) {
        auto shader = Shader::Find(name);
        // Fatal on failure because the pointer is used on the next line.
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_NE(shader->ProgramFor({}), nullptr) << name << " compiles";
    }
    // Painters write these on every pen and canvas; they must drive the blend state.
    auto pen = Material::Create("QVShader/DrawLine");
    // Read from a fresh material, so this is the shader's own default; the next line shows that
    // the number 5 reaches the blend state as SrcAlpha.
    EXPECT_EQ(pen->GetFloat("_BlendSrc"), 5.0f);
    EXPECT_EQ(pen->effectiveBlend().srcColor, BlendFactor::SrcAlpha);
    auto canvas = Material::Create("QVShader/CanvasParticle");
    EXPECT_EQ(canvas->effectiveBlend().srcColor, BlendFactor::One);
    // Nothing has been set on this material, so a true answer means the shader itself declares the
    // property.
    EXPECT_TRUE(canvas->HasProperty("_ParticleTexScale"));
    EXPECT_TRUE(Material::Create("QVShader/PaintedAtlas")->HasProperty("_ParticleMaskTex"));
}
