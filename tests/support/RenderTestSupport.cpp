/*
 * Gives drawing tests one shared headless context, a way to read drawn pixels back, and a tolerant
 * comparison with stored PNG files. Context, and through it ReadBack for the screen, rest on the
 * context that TryContext keeps in a function static. ExpectGolden only builds a path;
 * ExpectGoldenFile then either writes that file or compares with it pixel by pixel, depending on
 * an environment variable.
 */
#include "support/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/Graphics.h"
#include "engine/render/ImageCodec.h"
#include "support/TempDir.h"

namespace rendertest {

engine::GraphicsContext* TryContext(int width, int height) {
    // Initialised once: the width and height of later calls have no effect, and a null result is
    // kept as well, so no later call tries again.
    static std::unique_ptr<engine::GraphicsContext> ctx = [&] {
        // The final 0 keeps a value already set in the environment. This comes before Create
        // because the GL library reads the variable as it loads.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        engine::GraphicsContextOptions o;
        o.backend = engine::GraphicsBackend::Headless;
        o.width = width;
        o.height = height;
        return engine::GraphicsContext::Create(o);
    }();
    return ctx.get();
}

engine::GraphicsContext& Context() {
    engine::GraphicsContext* ctx = TryContext();
    if (!ctx) {
        std::fprintf(stderr, "no headless GL context\n");
        std::abort();
    }
    return *ctx;
}

std::shared_ptr<engine::Texture2D> ReadBack(const std::shared_ptr<engine::RenderTexture>& target) {
    auto previous = engine::Graphics::GetRenderTarget();
    engine::Graphics::SetRenderTarget(target);
    // For the screen the size comes from Context(), which aborts when there is no context.
    int w = target ? target->width() : Context().width();
    int h = target ? target->height() : Context().height();
    auto tex = engine::Texture2D::Create(w, h);
    tex->ReadPixels(engine::Rect(0, 0, float(w), float(h)), 0, 0, false);
    // Restored so that a readback in the middle of drawing does not redirect what is drawn next.
    engine::Graphics::SetRenderTarget(previous);
    return tex;
}

void ExpectGolden(const engine::Texture2D& actual, const std::string& name, int tolerance, int maxOffPixels) {
    ExpectGoldenFile(actual, testsupport::SourcePath("tests/engine/render/golden/" + name + ".png"), tolerance, maxOffPixels);
}

void ExpectGoldenFile(const engine::Texture2D& actual, const std::filesystem::path& path, int tolerance, int maxOffPixels) {
    const std::string name = path.stem().string();
    const char* update = std::getenv("PETGAME_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the golden, and then nothing is compared.
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(path.parent_path());
        auto bytes = actual.EncodeToPNG();
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return;
    }
    std::ifstream f(path, std::ios::binary);
    // A failed ASSERT leaves this function only; the calling test runs on.
    ASSERT_TRUE(f) << "no golden image " << path << " (run once with PETGAME_UPDATE_GOLDEN=1)";
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    engine::Texture2D expected(1, 1);
    ASSERT_TRUE(expected.LoadImage(bytes)) << path;
    // Both sizes must match before the loop below, which uses one index for both pixel arrays.
    ASSERT_EQ(expected.width(), actual.width()) << name;
    ASSERT_EQ(expected.height(), actual.height()) << name;
    auto a = actual.GetPixels32();
    auto e = expected.GetPixels32();
    int off = 0, worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A pixel's difference is its worst channel, not a sum. With tolerance 12, channel
        // differences of 12, 3, 0 and 0 pass, while a single 13 counts the pixel as off.
        int d = std::max({std::abs(a[i].r - e[i].r), std::abs(a[i].g - e[i].g), std::abs(a[i].b - e[i].b),
                          std::abs(a[i].a - e[i].a)});
        worst = std::max(worst, d);
        if (d > tolerance) ++off;
    }
    if (off > maxOffPixels) {
        std::filesystem::create_directories("golden-out");
        auto out = actual.EncodeToPNG();
        std::ofstream o("golden-out/" + name + ".png", std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    }
    EXPECT_LE(off, maxOffPixels) << name << ": " << off << " pixels off (worst channel difference " << worst
                                 << "); the output is in golden-out/" << name << ".png";
}

} // namespace rendertest
