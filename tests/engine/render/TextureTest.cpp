/*
 * Checks how Texture2D stores, samples, encodes and decodes pixels. Rows are held bottom-up in
 * memory, while the PNG and JPEG data hold them top-down. The two helpers call libpng and
 * TurboJPEG directly, so encoding and decoding are checked against an independent library and not
 * just against each other. The last test needs a GL context, because it uploads the texture and
 * gives up the readable copy.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <turbojpeg.h>

#include <cstring>

#include "support/RenderTestSupport.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

// The PNG's rows as the file holds them (top row first), through libpng directly.
std::vector<std::uint8_t> PngRowsTopDown(const std::vector<std::uint8_t>& png, int& w, int& h) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(png_image_begin_read_from_memory(&img, png.data(), png.size()));
    // Set after the header is read and before the size is computed: it asks for four bytes per
    // pixel whatever the PNG holds, and PNG_IMAGE_SIZE counts with it.
    img.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> out(PNG_IMAGE_SIZE(img));
    EXPECT_TRUE(png_image_finish_read(&img, nullptr, out.data(), 0, nullptr));
    w = int(img.width);
    h = int(img.height);
    return out;
}

// A JPEG whose top half is red and bottom half blue.
std::vector<std::uint8_t> RedOverBlueJpeg(int w, int h) {
    std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgb[(std::size_t(y) * w + x) * 3];
            bool top = y < h / 2; // top-down buffer
            p[0] = top ? 255 : 0;
            p[1] = 0;
            p[2] = top ? 0 : 255;
        }
    tjhandle tj = tjInitCompress();
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // Pitch 0 means packed rows and flags 0 means the top row comes first. Full chroma resolution
    // and quality 95 keep the halves close to pure colours. With buf null the library allocates,
    // hence tjFree after the copy.
    tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &buf, &size, TJSAMP_444, 95, 0);
    std::vector<std::uint8_t> out(buf, buf + size);
    tjFree(buf);
    tjDestroy(tj);
    return out;
}

} // namespace

TEST(Texture2DTest, EveryThirtyTwoBitLabelStoresRgbaRowsBottomUp) {
    for (TextureFormat f : {TextureFormat::RGBA32, TextureFormat::ARGB32, TextureFormat::BGRA32, TextureFormat::RGB24}) {
        Texture2D t(3, 2, f);
        t.SetPixel(0, 0, Color(1, 0, 0, 0.5f)); // bottom-left
        t.SetPixel(2, 1, Color(0, 0, 1, 1)); // top-right
        auto raw = t.GetRawTextureData();
        int bpp = BytesPerPixel(f);
        ASSERT_EQ(raw.size(), std::size_t(3 * 2 * bpp));
        EXPECT_EQ(raw[0], 255);
        EXPECT_EQ(raw[1], 0);
        if (bpp == 4) { EXPECT_EQ(raw[3], 128) << "alpha is the fourth byte"; }
        // Pixel (2, 1) is number 1 * 3 + 2 = 5 from the bottom-left, so its blue byte is at 22
        // with four bytes per pixel and at 17 with three.
        std::size_t last = std::size_t(5) * bpp;
        EXPECT_EQ(raw[last + 2], 255);
        EXPECT_EQ(t.GetPixel32(2, 1), Color32(0, 0, 255, 255));
        if (bpp == 3) { EXPECT_EQ(t.GetPixel32(0, 0).a, 255) << "RGB24 reads opaque"; }
    }
}

TEST(Texture2DTest, PngFileRowsRunTopDownAndRoundTrip) {
    Texture2D t(4, 3);
    t.Fill(Color::clear());
    t.SetPixel(0, 0, Color::red()); // bottom row in memory
    t.SetPixel(3, 2, Color::green()); // top row in memory
    auto png = t.EncodeToPNG();
    int w = 0, h = 0;
    auto rows = PngRowsTopDown(png, w, h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 3);
    // The index is (row * width + column) * 4 + channel, so the green byte of pixel (3, 2), in
    // file row 0, is at 13.
    EXPECT_EQ(rows[(0 * 4 + 3) * 4 + 1], 255) << "file row 0 is the top";
    EXPECT_EQ(rows[(2 * 4 + 0) * 4 + 0], 255) << "the last file row is the bottom";

    Texture2D back(2, 2);
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.GetPixels32(), t.GetPixels32());

    Texture2D rgb(2, 2, TextureFormat::RGB24);
    rgb.SetPixel(1, 0, Color(0.2f, 0.4f, 0.6f));
    Texture2D rgbBack(1, 1);
    ASSERT_TRUE(rgbBack.LoadImage(rgb.EncodeToPNG()));
    EXPECT_EQ(rgbBack.GetPixel32(1, 0), rgb.GetPixel32(1, 0));
}

TEST(Texture2DTest, LoadImageTakesThePictureSizeAndClearsTheName) {
    Texture2D source(5, 3);
    source.Fill(Color::blue());
    Texture2D placeholder(2, 2);
    placeholder.SetName("placeholder");
    ASSERT_TRUE(placeholder.LoadImage(source.EncodeToPNG()));
    EXPECT_EQ(placeholder.width(), 5);
    EXPECT_EQ(placeholder.height(), 3);
    EXPECT_EQ(placeholder.name(), "");
    EXPECT_TRUE(placeholder.isReadable());

    auto jpeg = RedOverBlueJpeg(16, 8);
    Texture2D j(1, 1);
    ASSERT_TRUE(j.LoadImage(jpeg));
    EXPECT_EQ(j.format(), TextureFormat::RGB24);
    EXPECT_EQ(j.width(), 16);
    // Rows 7 and 0 are the farthest from the colour edge. JPEG is lossy, so the checks are bounds,
    // not exact colours.
    Color top = j.GetPixel(8, 7), bottom = j.GetPixel(8, 0);
    EXPECT_GT(top.r, 0.9f) << "the JPEG's top rows are the top of the texture";
    EXPECT_GT(bottom.b, 0.9f);
}

TEST(Texture2DTest, FailedDecodeLeavesTheTextureUnchanged) {
    Texture2D good(3, 3);
    good.Fill(Color::green());
    auto png = good.EncodeToPNG();
    auto jpeg = RedOverBlueJpeg(8, 8);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"cut PNG", std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"PNG signature only", std::vector<std::uint8_t>(png.begin(), png.begin() + 8)},
        {"cut JPEG", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
    };
    for (const auto& c : cases) {
        // Differs from the encoded pictures in size and content, so a decoder that writes before
        // the whole input has proved good would change something checked here.
        Texture2D t(2, 1);
        t.SetName("kept");
        t.SetPixel(1, 0, Color::red());
        auto before = t.GetRawTextureData();
        EXPECT_FALSE(t.LoadImage(c.bytes)) << c.what;
        EXPECT_EQ(t.width(), 2) << c.what;
        EXPECT_EQ(t.height(), 1) << c.what;
        EXPECT_EQ(t.name(), "kept") << c.what;
        EXPECT_EQ(t.GetRawTextureData(), before) << c.what;
    }
}

TEST(Texture2DTest, SamplingFollowsWrapModeAndPixelCentres) {
    Texture2D t(2, 1);
    t.SetPixel(0, 0, Color::black());
    t.SetPixel(1, 0, Color::white());
    t.SetWrapMode(TextureWrapMode::Clamp);
    // Sampling works at u * width - 0.5: 0.5 * 2 - 0.5 = 0.5 is halfway between the two pixels,
    // and 0.25 gives 0, the first pixel alone.
    EXPECT_NEAR(t.GetPixelBilinear(0.5f, 0.5f).r, 0.5f, 1e-3f);
    EXPECT_NEAR(t.GetPixelBilinear(0.25f, 0.5f).r, 0.0f, 1e-3f) << "a pixel centre answers that pixel";
    EXPECT_NEAR(t.GetPixelBilinear(0.0f, 0.5f).r, 0.0f, 1e-3f) << "clamped at the edge";
    EXPECT_EQ(t.GetPixel(5, 0), Color::white());
    t.SetWrapMode(TextureWrapMode::Repeat);
    // u = 0 gives -0.5, between pixels -1 and 0. Clamp turns -1 into 0, black with black; repeat
    // turns it into 1, so white mixes in.
    EXPECT_NEAR(t.GetPixelBilinear(0.0f, 0.5f).r, 0.5f, 1e-3f) << "repeat mixes with the far edge";
    EXPECT_EQ(t.GetPixel(-1, 0), Color::white());
    EXPECT_EQ(t.GetPixel(2, 0), Color::black());
}

TEST(Texture2DTest, BlocksAndNonReadableTextures) {
    Texture2D t(4, 4);
    std::vector<Color> block(4, Color::red());
    t.SetPixels(1, 1, 2, 2, block);
    auto got = t.GetPixels(0, 0, 4, 4);
    ASSERT_EQ(got.size(), 16u);
    EXPECT_EQ(got[1 * 4 + 1], Color::red());
    EXPECT_EQ(got[0], Color::clear());
    // Only (3, 3) of the 5 x 5 block lies inside, and the result shrinks to it instead of being
    // padded.
    EXPECT_EQ(t.GetPixels(3, 3, 5, 5).size(), 1u) << "blocks are clamped to the texture";

    rendertest::Context();
    // The second argument gives up the readable copy, so the reads below return empty results.
    t.Apply(false, true);
    EXPECT_FALSE(t.isReadable());
    EXPECT_NE(t.nativeTexture(), 0u);
    EXPECT_TRUE(t.GetPixels32().empty());
    EXPECT_TRUE(t.EncodeToPNG().empty());
}
