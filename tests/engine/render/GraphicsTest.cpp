/*
 * Checks the rendering layer on a real GL context by drawing into small targets and comparing
 * single pixels read back to memory. The usual path is to bind and clear a target, load a matrix,
 * apply a material, draw a quad or blit, then compare the read-back pixel with a colour worked out
 * by hand. The context and the active render target are shared by the whole process, so the
 * fixture asks for the one before a test and resets the other after it. Read-back rows count from
 * the bottom. The headless check needs a child process, because a second context is refused while
 * one is alive.
 */
#include <gtest/gtest.h>

#include "support/RenderTestSupport.h"
#include "support/TempDir.h"

#include <fstream>
#include <iterator>
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override { rendertest::Context(); }
    // The active target is global state and several tests end with their own target still bound.
    // BlitCopiesOrCoversThroughAMaterial depends on starting with null here.
    void TearDown() override { Graphics::SetRenderTarget(nullptr); }

    // Sends four corners in order around the rectangle, with texture coordinates running from
    // (0,0) at (x0,y0) to (1,1) at (x1,y1). The colour is set once and holds for the four
    // vertices. The caller must have loaded a matrix and called SetPass first, since neither
    // happens here.
    static void Quad(float x0, float y0, float x1, float y1, Color c) {
        GL::Begin(GL::QUADS);
        GL::Color(c);
        GL::TexCoord2(0, 0);
        GL::Vertex3(x0, y0, 0);
        GL::TexCoord2(1, 0);
        GL::Vertex3(x1, y0, 0);
        GL::TexCoord2(1, 1);
        GL::Vertex3(x1, y1, 0);
        GL::TexCoord2(0, 1);
        GL::Vertex3(x0, y1, 0);
        GL::End();
    }
};

// Compares channel by channel with a small tolerance, because a value such as 0.5 becomes 127.5 in
// eight bits and may be stored as 127 or 128. Alpha counts like the other channels.
bool Near(Color32 a, Color32 b, int tol = 2) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
        std::abs(a.a - b.a) <= tol;
}

} // namespace

TEST_F(GraphicsTest, TargetsOfEveryDepthCreateClearAndReadBack) {
    for (int depth : {0, 16, 24, 32}) {
        auto rt = RenderTexture::Make(8, 4, depth);
        ASSERT_TRUE(rt->Create()) << depth;
        Graphics::SetRenderTarget(rt);
        Graphics::Clear(true, true, Color(1, 0, 0, 0.5f));
        auto px = rendertest::ReadBack(rt);
        // (7, 3) is the last pixel of the 8 x 4 target, so a clear that stopped short of the far
        // corner would show. The cleared alpha of 0.5 is expected as 128, within the tolerance of
        // Near.
        EXPECT_TRUE(Near(px->GetPixel32(7, 3), {255, 0, 0, 128})) << depth;
        rt->Release();
        EXPECT_FALSE(rt->isCreated());
    }
    // Nothing clears or draws into this target before it is read, so the zeros must come from its
    // own creation.
    auto fresh = RenderTexture::Make(4, 4);
    EXPECT_EQ(rendertest::ReadBack(fresh)->GetPixel32(1, 1), Color32(0, 0, 0, 0)) << "new targets start transparent";
}

TEST_F(GraphicsTest, TemporaryTargetsComeBackFromThePool) {
    // The first target goes back before the second request of the same size and depth, so the pool
    // has a match to hand out. The third request comes while b is still out and must get another
    // object.
    auto a = RenderTexture::GetTemporary(16, 16, 24);
    RenderTexture::ReleaseTemporary(a);
    auto b = RenderTexture::GetTemporary(16, 16, 24);
    EXPECT_EQ(a, b);
    auto c = RenderTexture::GetTemporary(16, 16, 24);
    EXPECT_NE(b, c) << "one in use is not handed out twice";
    auto d = RenderTexture::GetTemporary(8, 16, 24);
    EXPECT_NE(d, c);
    for (auto& t : {b, c, d}) RenderTexture::ReleaseTemporary(t);
}

// Pixel spaces: y-up pixels, y-down pixels (origin top-left), and 0..1.
TEST_F(GraphicsTest, PixelMatricesPutTheOriginWhereTheySay) {
    auto rt = RenderTexture::Make(16, 16);
    auto mat = Material::Create("Sprites/Default");
    // The rectangle is given in the units of the space that load sets up, while the probe is a
    // pixel of the read-back image, whose row 0 is at the bottom. The lambdas below capture
    // nothing, which lets them convert to a plain function pointer.
    struct Case {
        const char* name;
        void (*load)();
        float x0, y0, x1, y1;
        int probeX, probeY;
    };
    // In the y-down case, units 0 to 4 from the top cover read-back rows 12 to 15, so the probe is
    // at row 14. In the 0..1 case, 0.75 * 16 = 12, so the quad covers pixels 12 to 15 both ways
    // and (14, 14) lies inside.
    Case cases[] = {
        {"y-up pixels", [] { GL::LoadPixelMatrix(); }, 0, 0, 4, 4, 1, 1},
        {"y-down pixels", [] { GL::LoadPixelMatrixYDown(); }, 0, 0, 4, 4, 1, 14},
        {"ortho 0..1", [] { GL::LoadOrtho(); }, 0.75f, 0.75f, 1, 1, 14, 14},
    };
    for (const auto& c : cases) {
        Graphics::SetRenderTarget(rt);
        Graphics::Clear(false, true, Color::clear());
        // The pair of push and pop keeps one case's matrix from reaching the next.
        GL::PushMatrix();
        c.load();
        GL::SetPass(*mat);
        Quad(c.x0, c.y0, c.x1, c.y1, Color::green());
        GL::PopMatrix();
        auto px = rendertest::ReadBack(rt);
        EXPECT_EQ(px->GetPixel32(c.probeX, c.probeY), Color32(0, 255, 0, 255)) << c.name;
        // The probe mirrored through the centre must stay clear: (1, 14) gives (14, 1). A quad
        // that landed in the opposite corner, or covered the whole target, would fail here.
        int farX = 15 - c.probeX, farY = 15 - c.probeY;
        EXPECT_EQ(px->GetPixel32(farX, farY), Color32(0, 0, 0, 0)) << c.name;
    }
}

TEST_F(GraphicsTest, BlitCopiesOrCoversThroughAMaterial) {
    auto src = Texture2D::Create(4, 4);
    src->Fill(Color::blue());
    // One red texel in the corner of a blue image makes a vertical or horizontal flip visible.
    // Point filtering keeps that red from mixing with its blue neighbours.
    src->SetPixel(0, 0, Color::red());
    src->SetFilterMode(FilterMode::Point);
    src->Apply();
    auto rt = RenderTexture::Make(4, 4);
    Graphics::Blit(*src, rt);
    // Blit has to bind rt in order to draw into it, so it must restore the previous target, which
    // is null at this point.
    EXPECT_EQ(Graphics::GetRenderTarget(), nullptr) << "the active target is kept";
    auto px = rendertest::ReadBack(rt);
    EXPECT_EQ(px->GetPixel32(0, 0), Color32(255, 0, 0, 255)) << "row 0 stays at the bottom";
    EXPECT_EQ(px->GetPixel32(3, 3), Color32(0, 0, 255, 255));

    // The colour has alpha 0, so ordinary alpha blending would leave the blue from the first blit
    // at (2, 2). White with alpha 0 can only appear if the material overwrites colour and alpha
    // together.
    auto cover = Material::Create("QVShader/CoverDest");
    cover->SetColor(Color(1, 1, 1, 0));
    Graphics::Blit(*Texture2D::whiteTexture(), rt, cover.get());
    EXPECT_EQ(rendertest::ReadBack(rt)->GetPixel32(2, 2), Color32(255, 255, 255, 0)) << "covers alpha too";
}

TEST_F(GraphicsTest, BlendCodesDriveTheStampBlend) {
    auto rt = RenderTexture::Make(4, 4);
    auto stamp = Material::Create("QVShader/Draw Texture");
    stamp->SetColor(Color(1, 0, 0, 0.5f));
    struct Case {
        float src, dst;
        Color32 expect;
    };
    // The source is (1, 0, 0, 0.5) and the target (0, 0, 1, 1). In the first case red is 1 * 0.5
    // and blue 1 * 0.5, both 128, while alpha is 0.5 * 0.5 + 1 * 0.5 = 0.75, or 191. In the
    // additive case alpha reaches 1.5 and is clamped to 255.
    Case cases[] = {
        {5, 10, {128, 0, 128, 191}}, // SrcAlpha, OneMinusSrcAlpha over opaque blue
        {1, 0, {255, 0, 0, 128}}, // One, Zero: replaces
        {1, 1, {255, 0, 255, 255}}, // additive
    };
    for (const auto& c : cases) {
        Graphics::SetRenderTarget(rt);
        // Each case needs opaque blue underneath again, since the result of the case before would
        // otherwise be its blend destination.
        Graphics::Clear(false, true, Color::blue());
        stamp->SetFloat("_BlendSrc", c.src);
        stamp->SetFloat("_BlendDst", c.dst);
        GL::PushMatrix();
        GL::LoadPixelMatrixYDown();
        Graphics::DrawTexture(Rect(0, 0, 4, 4), *Texture2D::whiteTexture(), stamp.get());
        GL::PopMatrix();
        EXPECT_TRUE(Near(rendertest::ReadBack(rt)->GetPixel32(1, 1), c.expect, 2)) << c.src << "/" << c.dst;
    }
}

TEST_F(GraphicsTest, RegionCopyAndClampedReadback) {
    auto a = RenderTexture::Make(8, 8);
    auto b = RenderTexture::Make(8, 8);
    Graphics::SetRenderTarget(a);
    Graphics::Clear(false, true, Color::green());
    Graphics::SetRenderTarget(b);
    Graphics::Clear(false, true, Color::clear());
    // The 3 x 2 region would land on columns 6 to 8 and rows 7 to 8. In an 8 x 8 target only
    // columns 6 and 7 of row 7 exist, so two pixels are written.
    Graphics::CopyTexture(*a, 0, 0, 3, 2, *b, 6, 7); // runs off the right and top edges
    auto px = rendertest::ReadBack(b);
    // The last pixel inside the target is green, while the neighbour to the left of the region and
    // the one below it keep the clear colour. A copy that was shifted to fit instead of cut off
    // would fail the last two checks.
    EXPECT_EQ(px->GetPixel32(7, 7), Color32(0, 255, 0, 255));
    EXPECT_EQ(px->GetPixel32(5, 7), Color32(0, 0, 0, 0));
    EXPECT_EQ(px->GetPixel32(6, 6), Color32(0, 0, 0, 0));

    // Reading a rectangle half outside the target fills only what exists, at the right place.
    auto tex = Texture2D::Create(4, 4);
    // White differs from both colours in b, so texels that ReadPixels skips can be told from those
    // it writes.
    tex->Fill(Color::white());
    Graphics::SetRenderTarget(b);
    // Texel (0, 0) takes target pixel (6, 6), which is clear, and (1, 1) takes (7, 7), which is
    // green. Texel (2, 2) would need pixel (8, 8), which does not exist, so it stays white.
    tex->ReadPixels(Rect(6, 6, 4, 4), 0, 0);
    EXPECT_EQ(tex->GetPixel32(1, 1), Color32(0, 255, 0, 255));
    EXPECT_EQ(tex->GetPixel32(0, 0), Color32(0, 0, 0, 0));
    EXPECT_EQ(tex->GetPixel32(2, 2), Color32(255, 255, 255, 255)) << "outside the target: untouched";
}

TEST_F(GraphicsTest, ScreenCaptureAndPngOfTheLastFrame) {
    Graphics::SetRenderTarget(nullptr);
    // The low alpha separates the two ways of capturing: the texture keeps it, 0.25 * 255 being
    // about 64, while the PNG must come out with 255 and the same blue.
    Graphics::Clear(true, true, Color(0, 0, 1, 0.25f));
    auto shot = Graphics::CaptureScreenshotAsTexture();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), rendertest::Context().width());
    EXPECT_TRUE(Near(shot->GetPixel32(3, 3), {0, 0, 255, 64}));
    // WriteLastFramePng saves the presented frame, so Present has to come first.
    rendertest::Context().Present();
    testsupport::TempDir dir;
    ASSERT_TRUE(rendertest::Context().WriteLastFramePng(dir / "frame.png"));
    std::ifstream f(dir / "frame.png", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(bytes));
    EXPECT_EQ(back.GetPixel32(0, 0), Color32(0, 0, 255, 255)) << "a screenshot is opaque";
}

// A plain TEST without the fixture, so it asks for the context itself, before the first ProgramFor
// call compiles anything.
TEST(ShaderTest, NamedShadersAndMaterialValues) {
    for (const char* name : {"Sprites/Default", "UI/Default", "QVShader/Color", "QVShader/Draw Texture",
                             "QVShader/CoverDest", "Rig/Skeleton", "Rig/RigClothRender", "Shader/RigClothRender.shader",
                             "Particles/Additive", "Particles/Alpha Blended", "Hidden/BlitCopy"}) {
        auto shader = Shader::Find(name);
        ASSERT_NE(shader, nullptr) << name;
        rendertest::Context();
        EXPECT_NE(shader->ProgramFor({}), nullptr) << name << " compiles";
        // Keywords are tried one at a time on top of the plain variant; combinations are not
        // compiled here.
        for (const auto& k : shader->desc().keywords) EXPECT_NE(shader->ProgramFor({k}), nullptr) << name << " " << k;
    }
    std::vector<std::string> warnings;
    // The listener holds a reference to the local vector, so it must be removed before the vector
    // goes out of scope. The two failed lookups have to leave at least one warning between them.
    auto id = Log::AddListener([&](const LogMessage& m) { if (m.type == LogType::Warning) warnings.push_back(m.condition); });
    EXPECT_EQ(Shader::Find("No/Such"), nullptr);
    EXPECT_EQ(Material::Create("No/Such"), nullptr);
    Log::RemoveListener(id);
    EXPECT_FALSE(warnings.empty());

    auto m = Material::Create("Rig/Skeleton");
    EXPECT_EQ(m->GetFloat("_SrcBlend"), 1.0f) << "shader defaults read back";
    EXPECT_TRUE(m->HasProperty("_StencilComp"));
    // The shader does not declare this property, yet a value set for it afterwards is stored and
    // carried into the copy.
    EXPECT_FALSE(m->HasProperty("_DissolvePower"));
    m->SetFloat("_DissolvePower", 0.25f);
    m->SetColor("_TintColor", Color(0.1f, 0.2f, 0.3f, 0.4f));
    m->SetVector("_Rect", {1, 2, 3, 4});
    m->SetTexture("_MaskTex", Texture2D::blackTexture());
    m->EnableKeyword("_ALPHAPREMULTIPLY_ON");
    m->SetRenderQueue(3100);
    auto copy = Material::Copy(*m);
    // Changing the original after the copy was taken shows that the two do not share values: the
    // copy must still answer 0.25.
    m->SetFloat("_DissolvePower", 0.5f);
    EXPECT_EQ(copy->GetFloat("_DissolvePower"), 0.25f) << "a copy is its own";
    EXPECT_EQ(copy->GetColor("_TintColor"), Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(copy->GetVector("_Rect"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(copy->GetTexture("_MaskTex"), Texture2D::blackTexture());
    EXPECT_TRUE(copy->IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
    EXPECT_EQ(copy->renderQueue(), 3100);
    // The blend state is derived from the _SrcBlend default of 1 checked above, and it survives
    // the copy.
    EXPECT_EQ(copy->effectiveBlend().srcColor, BlendFactor::One);
}

// A shader added by a subsystem: one registration, its property reaches the GPU by name.
TEST_F(GraphicsTest, RegisteredShaderTakesItsPropertiesByName) {
    ShaderDesc d;
    d.name = "Test/Dissolve";
    d.keywords = {"INVERT"};
    d.fragmentSource = R"(
in vec2 v_uv;
uniform float _DissolvePower;
uniform vec4 _TintColor;
out vec4 fragColor;
void main() {
    float k = _DissolvePower;
#ifdef INVERT
    k = 1.0 - k;
#endif
    fragColor = vec4(_TintColor.rgb * k, 1.0);
}
)";
    // Only _DissolvePower is declared, with a default of 1. _TintColor is set on the material
    // without a declaration and still has to reach the uniform of that name, or the result would
    // not be yellow.
    d.properties = {{"_DissolvePower", ShaderPropertyType::Float, {1, 0, 0, 0}}};
    Shader::Register(d);
    auto m = Material::Create("Test/Dissolve");
    m->SetColor("_TintColor", Color(1, 1, 0, 1));
    m->SetFloat("_DissolvePower", 0.5f);
    auto rt = RenderTexture::Make(2, 2);
    Graphics::Blit(*Texture2D::whiteTexture(), rt, m.get());
    EXPECT_TRUE(Near(rendertest::ReadBack(rt)->GetPixel32(0, 0), {128, 128, 0, 255}));
    m->SetFloat("_DissolvePower", 0.25f);
    // With the keyword the shader uses 1 - 0.25 = 0.75, which gives 191; if the keyword were
    // ignored the result would be about 64.
    m->EnableKeyword("INVERT");
    Graphics::Blit(*Texture2D::whiteTexture(), rt, m.get());
    EXPECT_TRUE(Near(rendertest::ReadBack(rt)->GetPixel32(0, 0), {191, 191, 0, 255}));
}

// Skeleton meshes arrive premultiplied: their material blends One / OneMinusSrcAlpha, and a
// straight-alpha page is premultiplied in the shader when the material says so.
TEST_F(GraphicsTest, SkeletonShaderBlendsPremultiplied) {
    auto rt = RenderTexture::Make(4, 4);
    auto straight = Texture2D::Create(4, 4);
    straight->Fill(Color(1, 0, 0, 0.5f));
    straight->Apply();
    struct Case {
        bool straightPage;
        Color vertex;
        Color32 expect;
    };
    // Both cases end at the same colour. A premultiplied source of (0.5, 0, 0, 0.5) adds red 0.5
    // to blue 1 * (1 - 0.5), so each is 128. The straight page holds red 1, and without the
    // multiplication in the shader red would come out as 255.
    Case cases[] = {
        {false, Color(0.5f, 0, 0, 0.5f), {128, 0, 128, 255}}, // white page, premultiplied half red
        {true, Color(1, 1, 1, 1), {128, 0, 128, 255}}, // straight half red page
    };
    for (const auto& c : cases) {
        auto m = Material::Create("Rig/Skeleton");
        // The cast gives both branches of the conditional a common pointer type.
        m->SetMainTexture(c.straightPage ? std::shared_ptr<Texture>(straight) : Texture2D::whiteTexture());
        if (c.straightPage) {
            m->DisableKeyword("_ALPHAPREMULTIPLY_ON");
            m->EnableKeyword("_ALPHABLEND_ON");
        }
        Graphics::SetRenderTarget(rt);
        Graphics::Clear(false, true, Color::blue());
        GL::PushMatrix();
        GL::LoadOrtho();
        GL::SetPass(*m);
        Quad(0, 0, 1, 1, c.vertex);
        GL::PopMatrix();
        Color32 got = rendertest::ReadBack(rt)->GetPixel32(1, 1);
        // Alpha is replaced by 255 before comparing, so only the colour channels are tested. The
        // casts to int make the message print numbers.
        EXPECT_TRUE(Near({got.r, got.g, got.b, 255}, c.expect, 2)) << c.straightPage << " " << int(got.r) << "," << int(got.b);
    }
}

// Without a display, Auto picks the headless backend and Window fails cleanly. Runs in a fresh
// process: a test program holds one context already.
TEST(GraphicsContextTest, AutoFallsBackToHeadlessWithoutADisplay) {
    // This style runs the test binary again for the child instead of only forking, so the child
    // does not inherit a context made by an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The parent sees nothing but the exit code, so the conditions are folded into one flag. The
    // last of them asks for a second context while ctx is still alive and must get null.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
            GraphicsContextOptions o;
            o.backend = GraphicsBackend::Window;
            bool windowFailed = GraphicsContext::Create(o) == nullptr;
            o.backend = GraphicsBackend::Auto;
            o.width = 40;
            o.height = 30;
            auto ctx = GraphicsContext::Create(o);
            bool ok = windowFailed && ctx && ctx->isHeadless() && ctx->width() == 40 && ctx->height() == 30 &&
                GraphicsContext::Create(o) == nullptr; // only one at a time
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A pixel checkerboard drawn into one pixel: the mip chain averages it, a texture without one does not.
TEST_F(GraphicsTest, MipmapsAverageWhenDrawnSmall) {
    auto rt = RenderTexture::Make(1, 1);
    for (bool mips : {true, false}) {
        auto tex = Texture2D::Create(64, 64, TextureFormat::RGBA32, mips);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) tex->SetPixel(x, y, (x + y) % 2 ? Color::white() : Color::black());
        // Trilinear filtering makes the sampler use the mip levels; Point reads a single texel.
        tex->SetFilterMode(mips ? FilterMode::Trilinear : FilterMode::Point);
        tex->Apply();
        // Shrinking 64 x 64 to one pixel selects the smallest mip level, where equal numbers of
        // black and white texels average to about 128. Without mips the sample point lies at 0.5 *
        // 64 = 32, on a texel boundary, so either pure colour is accepted.
        Graphics::Blit(*tex, rt);
        int r = rendertest::ReadBack(rt)->GetPixel32(0, 0).r;
        if (mips) {
            EXPECT_NEAR(r, 128, 8);
        } else {
            EXPECT_TRUE(r == 0 || r == 255) << r;
        }
    }
}

TEST_F(GraphicsTest, TheContextTellsTheDeviceFactsWhichTextureFormatsItHolds) {
    // OpenGL 3.3 core must hold every format the engine uploads; a probe that went wrong would drop some.
    const Device::Graphics g = Device::graphicsInfo();
    // Vector equality also compares length and order, so a missing, extra or reordered format
    // fails.
    EXPECT_EQ(g.textureFormats, (std::vector<int>{int(TextureFormat::RGBA32), int(TextureFormat::ARGB32), int(TextureFormat::BGRA32), int(TextureFormat::RGB24), int(TextureFormat::Alpha8)}));
    EXPECT_GE(g.maxTextureSize, 1024);
}
