/*
 * Lays text out in a rectangle and turns it into textured quads. Build expands the rich text,
 * fetches one glyph per character, cuts the text into lines and measures them. Measure stops
 * there, while Generate also picks the best-fit size, drops lines that do not fit, aligns the rest
 * and writes the quads. AddText hands the finished mesh to a draw list together with the glyph
 * atlas. Fetching glyphs can start the atlas over and spoil texture coordinates taken before, so
 * Generate compares atlas versions around its layout and stores the version in the mesh.
 */
#include "engine/text/TextGenerator.h"

#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Font.h"
#include "engine/text/RichText.h"

namespace engine {

namespace {

bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

struct Line {
    // Half-open range into the layout's characters; it leaves out the newline but keeps trailing
    // spaces.
    std::size_t begin = 0, end = 0;
    float width = 0;
    float ascent = 0;
    float height = 0;
};

struct Layout {
    std::vector<text::StyledChar> chars;
    // One per character, at the same index. Copies, because starting the atlas over invalidates
    // the references GetGlyph returns.
    std::vector<Font::Glyph> glyphs;
    std::vector<Line> lines;
    float width = 0;
    float height = 0;
};

Layout Build(const std::string& str, const TextSettings& s, const Font& font, int baseSize, float maxWidth) {
    Layout L;
    L.chars = text::ParseRichText(str, s.richText, baseSize, s.color, s.bold);
    L.glyphs.reserve(L.chars.size());
    for (const auto& c : L.chars) {
        // Line ends get an empty glyph to keep the indices in step; a tab is drawn as one space.
        if (c.code == U'\n' || c.code == U'\r') L.glyphs.push_back({});
        else L.glyphs.push_back(font.GetGlyph(c.code == U'\t' ? U' ' : c.code, c.size, c.bold));
    }
    const std::size_t n = L.chars.size();
    auto advanceSum = [&](std::size_t a, std::size_t b) {
        float x = 0;
        for (std::size_t k = a; k < b; ++k) x += L.glyphs[k].advance;
        return x;
    };
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    bool wrap = maxWidth > 0;
    std::size_t lineStart = 0, lastBreak = std::size_t(-1);
    float x = 0;
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = L.chars[i].code;
        if (c == U'\r') continue;
        if (c == U'\n') {
            spans.push_back({lineStart, i});
            lineStart = i + 1;
            x = 0;
            lastBreak = std::size_t(-1);
            continue;
        }
        if (BreaksAnywhere(c) && i > lineStart) lastBreak = i;
        float adv = L.glyphs[i].advance;
        // A space may hang over the edge. The first character of a line is never moved down, so a
        // rectangle narrower than one glyph still gets one character per line.
        if (wrap && c != U' ' && x + adv > maxWidth + 0.01f && i > lineStart) {
            // With 10-pixel characters and a width of 80, "hello world" overflows at the r, index
            // 8. The last break is 6, so the line covers 0 to 6, and the w and o carry over as x =
            // 20. A word with no break in its line is cut at i.
            std::size_t cut = (lastBreak != std::size_t(-1) && lastBreak > lineStart) ? lastBreak : i;
            spans.push_back({lineStart, cut});
            lineStart = cut;
            x = advanceSum(lineStart, i);
            lastBreak = std::size_t(-1);
        }
        x += adv;
        if (c == U' ' || BreaksAnywhere(c)) lastBreak = i + 1;
    }
    // Pushed even when empty: empty text counts as one line, and so does the end after a final
    // newline.
    spans.push_back({lineStart, n});

    Font::LineMetrics base = font.Metrics(baseSize);
    for (auto [a, b] : spans) {
        Line line;
        line.begin = a;
        line.end = b;
        std::size_t visibleEnd = b;
        while (visibleEnd > a && (L.chars[visibleEnd - 1].code == U' ' || L.chars[visibleEnd - 1].code == U'\r')) --visibleEnd;
        line.width = advanceSum(a, visibleEnd);
        line.ascent = base.ascender;
        line.height = base.lineHeight;
        bool any = false;
        for (std::size_t k = a; k < b; ++k) {
            Font::LineMetrics m = font.Metrics(L.chars[k].size);
            // The first character replaces the base metrics, which then serve only empty lines. A
            // line written all in a smaller size thus gets that size's height.
            if (!any) {
                line.ascent = m.ascender;
                line.height = m.lineHeight;
                any = true;
            }
            line.ascent = std::max(line.ascent, m.ascender);
            line.height = std::max(line.height, m.lineHeight);
        }
        line.height *= s.lineSpacing;
        L.width = std::max(L.width, line.width);
        L.height += line.height;
        L.lines.push_back(line);
    }
    return L;
}

// Half a pixel of slack absorbs rounding. Wrapped lines are already cut to the width, so only the
// height counts for them.
bool Fits(const Layout& L, const Rect& rect, bool wrap) {
    return L.height <= rect.height + 0.5f && (wrap || L.width <= rect.width + 0.5f);
}

} // namespace

// Uses fontSize even when best fit is on. It rasterises glyphs too, so it can start the atlas over
// and make existing meshes stale.
Vector2 TextGenerator::Measure(const std::string& text, const TextSettings& settings, float maxWidth) {
    auto font = settings.font ? settings.font : Font::Default();
    if (!font) return {};
    Layout L = Build(text, settings, *font, settings.fontSize, maxWidth);
    return {L.width, L.height};
}

TextMesh TextGenerator::Generate(const std::string& text, const TextSettings& settings, const Rect& rect) {
    TextMesh mesh;
    auto font = settings.font ? settings.font : Font::Default();
    if (!font) return mesh;
    bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    // Build reads 0 as no wrapping, so a rectangle without width wraps at 1 pixel instead.
    float maxWidth = wrap ? std::max(1.0f, rect.width) : 0.0f;

    // A full atlas starts over in the middle of a layout; one more pass then finds every glyph.
    for (int attempt = 0; attempt < 2; ++attempt) {
        unsigned version = Font::glyphAtlasVersion();
        int size = settings.fontSize;
        Layout L;
        if (settings.resizeTextForBestFit) {
            int lo = std::max(1, settings.resizeTextMinSize), hi = std::max(lo, settings.resizeTextMaxSize);
            // The smallest size stands when none fits.
            size = lo;
            while (lo <= hi) {
                // Binary search: if 28 is the largest fit in 10 to 40, it tries 25, 33, 29, 27 and
                // 28.
                int mid = (lo + hi) / 2;
                if (Fits(Build(text, settings, *font, mid, maxWidth), rect, wrap)) {
                    size = mid;
                    lo = mid + 1;
                } else hi = mid - 1;
            }
        }
        L = Build(text, settings, *font, size, maxWidth);
        if (Font::glyphAtlasVersion() != version) continue;

        std::size_t shown = L.lines.size();
        float shownHeight = L.height;
        if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
            float h = 0;
            shown = 0;
            for (const auto& line : L.lines) {
                // Only whole lines are shown: at height 50, lines of 20 stop after two, and
                // shownHeight is 40.
                if (h + line.height > rect.height + 0.5f) break;
                h += line.height;
                ++shown;
            }
            shownHeight = h;
        }
        int anchor = int(settings.alignment);
        // Relies on the order of TextAnchor: MiddleRight is 5, so column 2 and row 1.
        int column = anchor % 3, row = anchor / 3;
        float top = row == 0 ? rect.yMax() : row == 1 ? rect.center().y + shownHeight * 0.5f
                                                      : rect.y + shownHeight;
        float y = top;
        mesh = TextMesh{};
        mesh.fontSize = size;
        mesh.lineCount = int(shown);
        for (std::size_t li = 0; li < shown; ++li) {
            const Line& line = L.lines[li];
            float baseline = std::round(y - line.ascent);
            float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - line.width) * 0.5f
                                                         : rect.xMax() - line.width;
            x = std::round(x);
            for (std::size_t k = line.begin; k < line.end; ++k) {
                const Font::Glyph& g = L.glyphs[k];
                if (g.width > 0 && g.height > 0) {
                    float x0 = x + float(g.left), x1 = x0 + float(g.width);
                    // With the baseline at 50, top 9 and height 12 give a quad from 47 to 59,
                    // reaching 3 pixels below the baseline.
                    float y1 = baseline + float(g.top), y0 = y1 - float(g.height);
                    Color32 c = Color32::From(L.chars[k].color);
                    auto base = std::uint32_t(mesh.vertices.size());
                    mesh.vertices.push_back({{x0, y0, 0}, {g.uv.x, g.uv.y}, c});
                    mesh.vertices.push_back({{x1, y0, 0}, {g.uv.xMax(), g.uv.y}, c});
                    mesh.vertices.push_back({{x1, y1, 0}, {g.uv.xMax(), g.uv.yMax()}, c});
                    mesh.vertices.push_back({{x0, y1, 0}, {g.uv.x, g.uv.yMax()}, c});
                    for (std::uint32_t q : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + q);
                }
                x += g.advance;
            }
            mesh.extent.x = std::max(mesh.extent.x, line.width);
            y -= line.height;
        }
        mesh.extent.y = shownHeight;
        mesh.atlasVersion = Font::glyphAtlasVersion();
        break;
    }
    Font::atlasTexture(); // uploads the glyphs this layout added
    return mesh;
}

void AddText(DrawList& list, const TextMesh& mesh, const Matrix4x4& world, const DrawSettings& settings) {
    static std::shared_ptr<Material> ui = Material::Create("UI/Default");
    DrawSettings s = settings;
    // Replaces any texture in the settings. The mesh's atlasVersion is not compared here, so the
    // caller has to build stale text again first.
    s.texture = Font::atlasTexture().get();
    if (!s.material) s.material = ui.get();
    list.AddTriangles(mesh.vertices.data(), mesh.vertices.size(), mesh.indices.data(), mesh.indices.size(), world, s);
}

} // namespace engine
