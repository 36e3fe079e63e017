/*
 * Checks Texture2DIO from the outside: saving and loading PNG files, the name-keyed texture cache,
 * zooming, spreading colour into transparent pixels, and reading render targets back. Most tests
 * build a small texture with known pixels, pass it through a call and compare the result pixel by
 * pixel. The cache is static state shared by the whole process, so each test has to leave it empty
 * for the next. Files go into a temporary folder owned by the fixture. The readback test also
 * needs a graphics context and skips itself without one.
 */
#include "painting/Texture2DIO.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "support/EngineFixture.h"
#include "support/RenderTestSupport.h"
#include "support/TempDir.h"
#include "engine/platform/Files.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"

namespace {

using engine::Color32;
using engine::Texture2D;

class Texture2DIOTest : public testsupport::EngineFixture {
protected:
    // Leftover entries would change the keys the next test gets, since a taken key is given a "_"
    // prefix. The cache is therefore emptied here, before the engine fixture comes down.
    void TearDown() override {
        Texture2DIO::Clear();
        EngineFixture::TearDown();
    }
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }
    testsupport::TempDir dir{"texture2dio"};
};

std::shared_ptr<Texture2D> Filled(int w, int h, Color32 c) {
    auto t = Texture2D::Create(w, h);
    std::vector<Color32> px(std::size_t(w) * h, c);
    t->SetPixels32(px);
    return t;
}

TEST_F(Texture2DIOTest, RewrittenFileLoadsItsNewPixelsAndEveryLoadIsItsOwnTexture) {
    const auto url = PathOf("213Drawing/SavedDraw.png");
    ASSERT_TRUE(Texture2DIO::SaveTexture(*Filled(4, 3, {255, 0, 0, 255}), url));
    auto first = Texture2DIO::LoadTexture2DByIO(url);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 4);
    EXPECT_EQ(first->height(), 3);
    EXPECT_EQ(first->wrapMode(), engine::TextureWrapMode::Clamp);
    EXPECT_TRUE(first->isLinear());
    EXPECT_FALSE(first->hasMipmaps());

    // Same path and same size as before, so only the colour can tell a fresh read from a
    // remembered one.
    ASSERT_TRUE(Texture2DIO::SaveTexture(*Filled(4, 3, {0, 0, 255, 255}), url));
    auto second = Texture2DIO::LoadTexture2DByIO(url);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->GetPixel32(1, 1), Color32(0, 0, 255, 255));
    // The first texture stays red, which shows that the second load did not write into the object
    // already handed out.
    EXPECT_EQ(first->GetPixel32(1, 1), Color32(255, 0, 0, 255));
    // Unnamed loads go under "", "_": never under the path.
    EXPECT_EQ(Texture2DIO::Cached(""), first);
    EXPECT_EQ(Texture2DIO::Cached("_"), second);
    EXPECT_EQ(Texture2DIO::Cached(url), nullptr);
}

TEST_F(Texture2DIOTest, MissingBrokenAndSinglePixelFilesAnswerNone) {
    EXPECT_EQ(Texture2DIO::LoadTexture2DByIO(PathOf("none.png")), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "Load " + PathOf("none.png") + " fail!"), 1);

    // Drops the warning about the missing file, so that the empty-log check below speaks only for
    // the junk and one-pixel files: both answer null without a message.
    ClearLogs();
    const std::string junk = "not a picture at all";
    ASSERT_TRUE(engine::Files::WriteText(PathOf("junk.png"), junk));
    // This is a valid PNG, yet a 1 x 1 picture is answered with null just like an undecodable one,
    // and it must not enter the cache either.
    ASSERT_TRUE(Texture2DIO::SaveTexture(*Filled(1, 1, {9, 9, 9, 255}), PathOf("dot.png")));
    EXPECT_EQ(Texture2DIO::LoadTexture2DByIO(PathOf("junk.png")), nullptr);
    EXPECT_EQ(Texture2DIO::LoadTexture2DByIO(PathOf("dot.png")), nullptr);
    EXPECT_TRUE(logs().empty()) << logs().front().condition;
    EXPECT_EQ(Texture2DIO::LiveCount(), 0);
}

TEST_F(Texture2DIOTest, CacheHoldsTexturesWeaklyAndKeepsBothOfATwiceUsedKey) {
    auto a = Filled(2, 2, {1, 2, 3, 255});
    auto b = Filled(2, 2, {4, 5, 6, 255});
    Texture2DIO::AddToCache("k", a);
    // The key is taken by a living texture, so the newcomer is stored as "_k" and the first entry
    // is not replaced.
    Texture2DIO::AddToCache("k", b);
    EXPECT_EQ(Texture2DIO::Cached("k"), a);
    EXPECT_EQ(Texture2DIO::Cached("_k"), b);

    // A texture nobody holds is freed; its key is free again for the next one.
    std::weak_ptr<Texture2D> watch = a;
    // This was the last strong reference. Had the cache held one too, the weak pointer below would
    // not expire.
    a.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(Texture2DIO::LiveCount(), 1);
    auto c = Filled(2, 2, {7, 8, 9, 255});
    // The entry for "k" is dead by now, so c takes the plain key, while b keeps the "_k" it was
    // given earlier.
    Texture2DIO::AddToCache("k", c);
    EXPECT_EQ(Texture2DIO::Cached("k"), c);
    EXPECT_EQ(Texture2DIO::Cached("_k"), b);
    Texture2DIO::Clear();
    EXPECT_EQ(Texture2DIO::LiveCount(), 0);
    EXPECT_EQ(b->GetPixel32(0, 0), Color32(4, 5, 6, 255)); // holders keep theirs
}

TEST_F(Texture2DIOTest, ASaveCutShortKeepsTheOldPictureWhole) {
    const auto url = PathOf("Icons/linepic001.png");
    ASSERT_TRUE(Texture2DIO::SaveTexture(*Filled(3, 3, {10, 20, 30, 255}), url));
    const auto before = engine::Files::ReadBytes(url);

    // A noisy picture whose PNG cannot fit under a small file-size limit: the write stops part way.
    auto big = Texture2D::Create(128, 128);
    std::vector<Color32> px(128 * 128);
    // A fixed seed gives the same picture on every run. Unsigned overflow wraps, as the generator
    // needs, and the three high bytes are used because the low bits of such a generator repeat
    // quickly. The 16384 pixels carry 49152 bytes of colour that hardly compress, far above the
    // 4096 byte limit.
    std::uint32_t noise = 12345;
    for (auto& p : px) {
        noise = noise * 1664525u + 1013904223u;
        p = Color32(std::uint8_t(noise >> 24), std::uint8_t(noise >> 16), std::uint8_t(noise >> 8), 255);
    }
    big->SetPixels32(px);
    failOnErrorLogs = false;
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. Ignored, it lets the oversized write fail with an error
    // that SaveTexture can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = Texture2DIO::SaveTexture(*big, url);
    // The limit holds for the whole process, so it is lifted right after the save and before any
    // check. It goes before the signal handler, leaving no moment with a small limit and the
    // deadly default action.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(engine::Files::ReadBytes(url), before);
    auto loaded = Texture2DIO::LoadTexture2DByIO(url);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetPixel32(2, 2), Color32(10, 20, 30, 255));
    // Nothing is left beside it.
    EXPECT_EQ(engine::Files::ListFiles(dir / "Icons").size(), 1u);
}

TEST_F(Texture2DIOTest, AFolderThatCannotBeMadeAnswersFalse) {
    failOnErrorLogs = false;
    // A plain file in the middle of the path makes creating the folder fail whatever rights the
    // user has, which a read-only folder would not do for root.
    ASSERT_TRUE(engine::Files::WriteText(PathOf("blocker"), "a file where the folder should be"));
    const auto folder = PathOf("blocker/Rigs");
    EXPECT_FALSE(Texture2DIO::SaveTexture(*Filled(2, 2, {1, 1, 1, 255}), folder + "/page.png"));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Create " + folder + " fail!!"), 1);
    // The caller goes on with its next file.
    EXPECT_TRUE(Texture2DIO::SaveTexture(*Filled(2, 2, {1, 1, 1, 255}), PathOf("ok/page.png")));
}

TEST_F(Texture2DIOTest, ZoomCopiesAtOneAndSamplesBilinearlyOtherwise) {
    // Red rises by 2 a column, green by 2 a row.
    auto src = Texture2D::Create(101, 101);
    // Pixel 0 samples half a column outside the picture. With repeat it would mix columns 100 and
    // 0 and give red 100 instead of 0.
    src->SetWrapMode(engine::TextureWrapMode::Clamp);
    std::vector<Color32> px(101 * 101);
    for (int y = 0; y < 101; ++y)
        for (int x = 0; x < 101; ++x) px[std::size_t(y) * 101 + x] = Color32(std::uint8_t(2 * x), std::uint8_t(2 * y), 7, 255);
    src->SetPixels32(px);

    auto same = Texture2DIO::ZoomTexture2D(src, 1.00000f);
    ASSERT_TRUE(same);
    EXPECT_NE(same, src);
    EXPECT_EQ(same->width(), 101);
    EXPECT_EQ(same->GetPixels32(), src->GetPixels32());

    auto half = Texture2DIO::ZoomTexture2D(src, 0.5f);
    ASSERT_TRUE(half);
    // 101 * 0.5 is 50.5, and the size is cut down to 50, not rounded up.
    ASSERT_EQ(half->width(), 50);
    ASSERT_EQ(half->height(), 50);
    // Pixel x samples at x / 50.5, halfway between source columns 2x - 1 and 2x; column 0 clamps.
    const struct { int x, y, r, g; } cases[] = {{0, 0, 0, 0}, {1, 0, 3, 0}, {10, 20, 39, 79}, {49, 49, 195, 195}};
    // Traced for pixel (10, 20): 10 / 50.5 * 101 is 20, less half a texel 19.5, so red is the mean
    // of 38 and 40, 39. Down the rows it lands on 39.5, the mean of 78 and 80, 79.
    for (const auto& c : cases) {
        const auto p = half->GetPixel32(c.x, c.y);
        EXPECT_EQ(p.r, c.r) << c.x << "," << c.y;
        EXPECT_EQ(p.g, c.g) << c.x << "," << c.y;
        EXPECT_EQ(p.b, 7);
    }
    EXPECT_EQ(Texture2DIO::ZoomTexture2D(nullptr, 0.5f), nullptr);
}

TEST_F(Texture2DIOTest, FixTransparencyWithoutOpaquePixelsIsAllClear) {
    // The pixels carry a colour behind zero alpha. It must be neither spread nor kept, so the
    // result is plain zero.
    auto src = Filled(5, 4, {200, 100, 50, 0});
    auto fixed = Texture2DIO::FixTransparency(*src);
    for (const auto& p : fixed->GetPixels32()) EXPECT_EQ(p, Color32(0, 0, 0, 0));
    EXPECT_TRUE(fixed->hasMipmaps());
    EXPECT_EQ(src->GetPixel32(0, 0), Color32(200, 100, 50, 0));
}

TEST_F(Texture2DIOTest, FixTransparencySpreadsOneColourFourStepsInRowOrder) {
    // 10 wide, 3 high; the one opaque pixel is the last of row 0 (index 9), so its right neighbour in row
    // order is the first pixel of row 1 (index 10).
    const int w = 10, h = 3;
    auto px = std::vector<Color32>(std::size_t(w) * h, Color32(0, 0, 0, 0));
    // Half-transparent on purpose: alpha 128 already counts as a source of colour, and the pixel
    // itself comes out unchanged.
    px[9] = Color32(90, 60, 30, 128);
    auto src = Texture2D::Create(w, h);
    src->SetPixels32(px);
    src->SetName("page");
    auto fixed = Texture2DIO::FixTransparency(*src);
    EXPECT_EQ(fixed->name(), "page");
    const auto out = fixed->GetPixels32();
    EXPECT_EQ(out[9], Color32(90, 60, 30, 128));
    // Reached pixels take the colour but keep alpha 0, so the picture looks the same while
    // filtering at the edge has a fitting colour to blend with.
    const Color32 spread(90, 60, 30, 0), clear(0, 0, 0, 0);
    const struct {
        int index;
        bool reached;
        const char* why;
    } cases[] = {
        {8, true, "left neighbour"},
        {10, true, "first pixel of the next row takes the row end"},
        {19, true, "pixel above"},
        {5, true, "four steps along the row"},
        {0, true, "below pixel 10, two steps"},
        {4, false, "five steps away by every road"},
        {25, false, "five steps away by every road"},
    };
    for (const auto& c : cases) EXPECT_EQ(out[std::size_t(c.index)], c.reached ? spread : clear) << c.index << ": " << c.why;
    EXPECT_EQ(src->GetPixels32(), px);
}

TEST_F(Texture2DIOTest, ReadbackKeepsTheRowOrderOfTexturesCapturesAndFiles) {
    if (!rendertest::TryContext(32, 32)) GTEST_SKIP() << "no headless graphics context";
    // Bottom row red, top row blue.
    auto src = Texture2D::Create(4, 2);
    src->SetPixels32({{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}});
    // Point filtering keeps the red and blue rows from blending when the texture is drawn into the
    // target.
    src->SetFilterMode(engine::FilterMode::Point);
    src->Apply(false);
    auto rt = engine::RenderTexture::Make(4, 2);
    rt->SetName("rt");
    Texture2DIO::RenderingTexture2D(*src, rt);

    auto read = Texture2DIO::RenderTextureToTexture2D(rt);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetPixels32(), src->GetPixels32());
    EXPECT_EQ(rendertest::ReadBack(rt)->GetPixels32(), read->GetPixels32());
    // The readback must not leave its target bound, or later drawing would land in it.
    EXPECT_EQ(engine::Graphics::GetRenderTarget(), nullptr);
    // Cached under the target's name and the local time.
    EXPECT_EQ(Texture2DIO::Cached("rt" + engine::Clock::now().ToText(engine::DateFormat::Compact)), read);

    ASSERT_TRUE(Texture2DIO::SaveTexture(*read, PathOf("round.png")));
    auto back = Texture2DIO::LoadTexture2DByIO(PathOf("round.png"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPixels32(), src->GetPixels32());

    // Row 1 counted from the bottom is the blue row, so a clip taken from the top would come out
    // red.
    auto clip = Texture2DIO::ClipRenderTextureToTexture2D(rt, engine::Rect(1, 1, 2, 1), false);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->format(), engine::TextureFormat::RGB24);
    EXPECT_EQ(clip->GetPixel32(0, 0), Color32(0, 0, 255, 255));
}

} // namespace
