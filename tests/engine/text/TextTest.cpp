/*
 * Follows text from its bytes to pixels: decoding and tag parsing, glyph lookup with a fallback
 * font, line layout, and drawing through the renderer. Layout is checked mostly by comparing
 * measured sizes with each other, so the tests do not depend on exact font metrics. The last test
 * sends two generated meshes through one draw list and compares the picture with a stored one.
 */
#include <gtest/gtest.h>

#include "support/RenderTestSupport.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/text/Font.h"
#include "engine/text/RichText.h"
#include "engine/text/TextGenerator.h"
#include "engine/text/Utf8.h"

using namespace engine;

namespace {

// Right edge of the laid out glyphs. A mesh without vertices gives -1e9, which no check on a
// position could take for a real edge.
float MaxX(const TextMesh& m) {
    float x = -1e9f;
    for (const auto& v : m.vertices) x = std::max(x, v.position.x);
    return x;
}
float MinX(const TextMesh& m) {
    float x = 1e9f;
    for (const auto& v : m.vertices) x = std::min(x, v.position.x);
    return x;
}

} // namespace

TEST(FontTest, GameFontNamesLoadAndCjkComesFromEveryFont) {
    for (const char* name : {"Font/SourceHanSansSC-Bold", "Font/simhei", "Font/Berlin X-Bold"}) {
        auto f = Font::Load(name);
        ASSERT_NE(f, nullptr) << name;
        // Equality here means the same font object, not just an equal one.
        EXPECT_EQ(Font::Load(name), f) << "cached";
    }
    EXPECT_TRUE(Font::Load("Font/simhei")->HasGlyph(U'猫'));
    auto latin = Font::Load("Font/Berlin X-Bold");
    // HasGlyph answers for the font's own characters, while GetGlyph below also turns to the
    // fallback. The two may differ for the same character.
    EXPECT_FALSE(latin->HasGlyph(U'猫'));
    // At size 20 a width above 10 shows that a full-width character was found and not an empty or
    // narrow placeholder.
    const Font::Glyph& g = latin->GetGlyph(U'猫', 20, false);
    EXPECT_GT(g.width, 10) << "a CJK character in a Latin font comes from the CJK fallback";
    EXPECT_EQ(Font::Load("Font/NoSuchFont"), nullptr);
}

TEST(RichTextTest, TagsStyleTheTextAndBrokenTagsStayLiteral) {
    Color base = Color::white();
    // Drops the styles and keeps the characters, so a tag that was understood vanishes and a
    // literal one shows up in the result.
    auto plain = [](const std::vector<text::StyledChar>& cs) {
        std::u32string s;
        for (auto& c : cs) s.push_back(c.code);
        return text::EncodeUtf8(s);
    };
    // Rich text is on, with a base size of 14. Five characters remain, so each index below stands
    // for one letter.
    auto cs = text::ParseRichText("a<b>b</b><size=30>c</size><color=red>d</color><color=#00ff0080>e</color>", true, 14, base, false);
    ASSERT_EQ(plain(cs), "abcde");
    EXPECT_FALSE(cs[0].bold);
    EXPECT_TRUE(cs[1].bold);
    EXPECT_EQ(cs[2].size, 30);
    // The size is back at 14 once its tag has closed.
    EXPECT_EQ(cs[3].size, 14);
    EXPECT_EQ(cs[3].color, Color::red());
    // The last two hex digits are the alpha: 0x80 is 128 of 255.
    EXPECT_NEAR(cs[4].color.a, 128 / 255.0f, 1e-6f);
    struct Case {
        const char* in;
        const char* out;
    };
    // Bad values, an unknown tag, a closing tag without an opening one and a lone "<" are kept as
    // typed. The italic pair at the end is the counter-case, which is consumed.
    Case literal[] = {{"<size=x>a", "<size=x>a"}, {"<color=nope>a", "<color=nope>a"}, {"a</b>", "a</b>"}, {"1 < 2", "1 < 2"}, {"<q>", "<q>"}, {"<i>a</i>", "a"}};
    for (const auto& c : literal) EXPECT_EQ(plain(text::ParseRichText(c.in, true, 14, base, false)), c.out) << c.in;
    EXPECT_EQ(plain(text::ParseRichText("<b>x</b>", false, 14, base, false)), "<b>x</b>") << "rich text off";
    // The byte 0xff never occurs in valid UTF-8 and turns into one replacement character, with the
    // text after it kept. The literal is split because "\xffb" would be read as a single hex
    // escape.
    EXPECT_EQ(text::DecodeUtf8("a\xff"
                               "b"),
              std::u32string(U"a\uFFFDb"));
}

TEST(TextLayoutTest, WrapBreaksAndAlignment) {
    TextSettings s;
    s.fontSize = 16;
    Vector2 one = TextGenerator::Measure("hello", s);
    Vector2 two = TextGenerator::Measure("hello hello", s);
    // Two words and the space between them are wider than twice one word.
    EXPECT_GT(two.x, one.x * 2);
    EXPECT_FLOAT_EQ(two.y, one.y);
    EXPECT_FLOAT_EQ(TextGenerator::Measure("hello\nhello", s).y, one.y * 2) << "\\n breaks the line";
    // The limit has room for one word and 5 more, not for the second word.
    EXPECT_FLOAT_EQ(TextGenerator::Measure("hello hello", s, one.x + 5).y, one.y * 2) << "wraps at the space";
    Vector2 cjk = TextGenerator::Measure("猫猫猫猫猫猫", s);
    // Half the width and a little more holds three of the six characters. There is no space to
    // break at, so a second line proves a break inside the run.
    EXPECT_GE(TextGenerator::Measure("猫猫猫猫猫猫", s, cjk.x / 2 + 1).y, one.y * 2) << "CJK breaks between characters";

    Rect box(0, 0, 200, 40);
    s.alignment = TextAnchor::UpperRight;
    TextMesh right = TextGenerator::Generate("abc", s, box);
    // The slack of 3 allows for the empty margin that a glyph carries beside its ink.
    EXPECT_NEAR(MaxX(right), 200, 3);
    s.alignment = TextAnchor::MiddleCenter;
    TextMesh mid = TextGenerator::Generate("abc", s, box);
    EXPECT_NEAR((MinX(mid) + MaxX(mid)) / 2, 100, 3);
    EXPECT_EQ(mid.lineCount, 1);

    // Vertical truncation drops lines that do not fit; overflow keeps them.
    s.alignment = TextAnchor::UpperLeft;
    // One and a half lines high: the first line fits whole and the second does not.
    Rect low(0, 0, 200, one.y * 1.5f);
    EXPECT_EQ(TextGenerator::Generate("a\nb\nc", s, low).lineCount, 1);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(TextGenerator::Generate("a\nb\nc", s, low).lineCount, 3);
}

TEST(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
    TextSettings s;
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 8;
    s.resizeTextMaxSize = 60;
    // No wrapping, so the text has to fit by its size alone and cannot get narrower by breaking
    // into lines.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    Rect box(0, 0, 120, 60);
    TextMesh m = TextGenerator::Generate("Best fit text", s, box);
    // Strictly between both limits, so the size came out of the search and not from an end of the
    // range.
    EXPECT_GT(m.fontSize, 8);
    EXPECT_LT(m.fontSize, 60);
    EXPECT_LE(m.extent.x, 120.5f);
    TextSettings bigger = s;
    bigger.resizeTextForBestFit = false;
    // Measures the next size up with best fit off, since otherwise the size set here would not be
    // the one used.
    bigger.fontSize = m.fontSize + 1;
    EXPECT_GT(TextGenerator::Measure("Best fit text", bigger).x, 120.0f) << "one size more would not fit";
}

// Latin, bold, colour tags and a CJK character through the whole pipeline.
TEST(TextRenderTest, TextGolden) {
    rendertest::Context();
    auto target = RenderTexture::Make(64, 64);
    RenderCamera cam;
    cam.targetTexture = target;
    // Half of the 64 pixel height. With the camera centred on (32, 32), one world unit is one
    // pixel and the origin is the bottom left corner.
    cam.orthographicSize = 32;
    cam.position = {32, 32, -10};
    cam.backgroundColor = Color(0.1f, 0.1f, 0.2f, 1);
    TextSettings s;
    s.font = Font::Load("Font/simhei");
    s.fontSize = 18;
    s.alignment = TextAnchor::UpperLeft;
    DrawList list;
    TextMesh a = TextGenerator::Generate("A<b>g</b><color=#ff8000>猫</color>", s, Rect(2, 32, 62, 30));
    // The same settings object is reused for the second run; mesh a has already been generated
    // with the earlier values.
    s.font = Font::Load("Font/Berlin X-Bold");
    s.fontSize = 12;
    s.color = Color(0.5f, 1, 0.5f, 1);
    s.alignment = TextAnchor::LowerCenter;
    TextMesh b = TextGenerator::Generate("pet\n<size=14>house</size>", s, Rect(0, 0, 64, 34));
    AddText(list, a, Matrix4x4::identity(), {});
    AddText(list, b, Matrix4x4::identity(), {});
    EXPECT_EQ(Renderer::RenderWithCamera(cam, list).drawCalls, 1) << "text runs share the atlas";
    auto img = rendertest::ReadBack(target);
    int orange = 0;
    // Looks at the upper right part, where the third character of the first run lies.
    for (int y = 32; y < 64; ++y)
        for (int x = 20; x < 64; ++x) {
            Color32 p = img->GetPixel32(x, y);
            // The tag colour #ff8000 is (255, 128, 0). The ranges leave some room around it, while
            // pale edge pixels blended with the dark background drop out.
            if (p.r > 200 && p.g > 90 && p.g < 170 && p.b < 80) ++orange;
        }
    EXPECT_GT(orange, 25) << "the CJK glyph is drawn in its tag colour";
    rendertest::ExpectGolden(*img, "text", 16, 12);
}
