/*
 * Rasterises a JSON picture description into RGBA pixels and encodes the result as PNG.
 * SynthesizeImage sets up the canvas and background, then passes each shape in list order to
 * DrawShape, so later shapes lie over earlier ones. For the geometric shapes DrawShape supplies a
 * bounding box and an inside test to Fill, which samples each pixel and blends by coverage; text
 * writes whole pixels straight through Blend. Bad input throws from whichever helper meets it, and
 * no image is returned.
 */
#include "ImageSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "BitmapFont.h"
#include "engine/render/ImageCodec.h"

namespace content {
namespace {

// Channels run 0..1 and are not premultiplied by alpha, which is why Blend divides by the
// resulting alpha.
struct Rgba {
    float r, g, b, a;
};

// Red sits in the top byte and alpha in the lowest, as ParseColor packs them: 0xffd700ff gives 1,
// 0.843, 0, 1.
Rgba ToRgba(std::uint32_t c) {
    return {float((c >> 24) & 0xff) / 255.0f, float((c >> 16) & 0xff) / 255.0f, float((c >> 8) & 0xff) / 255.0f,
            float(c & 0xff) / 255.0f};
}

// Source-over blend of `color` at `coverage` into one pixel.
void Blend(Image& img, int x, int y, Rgba color, float coverage) {
    // Clipping here lets text run past the canvas edge, as the text branch does no bounds check of
    // its own.
    if (x < 0 || y < 0 || x >= img.width || y >= img.height || coverage <= 0.0f) return;
    std::uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
    float sa = color.a * std::min(1.0f, coverage);
    float da = p[3] / 255.0f;
    // White at coverage 0.5 over opaque black: sa is 0.5, da is 1, oa is 1, and each channel
    // becomes 0.5 * 255 = 127.5, rounded to 128. Over an empty pixel the channels stay at full
    // white and only the alpha drops to 128. When both alphas are 0, the check on oa avoids
    // dividing by zero.
    float oa = sa + da * (1.0f - sa);
    auto mix = [&](int i, float s) {
        float d = p[i] / 255.0f;
        float o = oa > 0 ? (s * sa + d * da * (1.0f - sa)) / oa : 0.0f;
        p[i] = std::uint8_t(std::lround(std::clamp(o, 0.0f, 1.0f) * 255.0f));
    };
    mix(0, color.r);
    mix(1, color.g);
    mix(2, color.b);
    p[3] = std::uint8_t(std::lround(std::clamp(oa, 0.0f, 1.0f) * 255.0f));
}

// Fills every pixel whose 4 x 4 sub-samples fall inside, weighted by how many do (soft edges).
void Fill(Image& img, float x0, float y0, float x1, float y1, Rgba color, const std::function<bool(float, float)>& inside) {
    // The box is cut to the canvas, so a shape wholly outside gives an empty loop. It must enclose
    // the whole shape, because nothing beyond it is sampled; rounding outwards keeps the partly
    // covered border pixels.
    int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    int ix1 = std::min(img.width - 1, int(std::ceil(x1))), iy1 = std::min(img.height - 1, int(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel in both directions. A
            // pixel with 8 of its 16 samples inside is blended at coverage 0.5.
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) hits += inside(float(x) + (float(sx) + 0.5f) / 4.0f, float(y) + (float(sy) + 0.5f) / 4.0f);
            Blend(img, x, y, color, float(hits) / 16.0f);
        }
}

// Only an absent key takes the fallback; a key that is present with another type, null included,
// throws.
float Num(const nlohmann::json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
    return j[key].get<float>();
}

// The fallback passes through ParseColor like a given colour, so it must be a valid colour text
// too.
Rgba Col(const nlohmann::json& j, const char* key, const char* fallback) {
    std::string text = fallback;
    if (j.contains(key)) {
        if (!j[key].is_string()) throw std::runtime_error(std::string("\"") + key + "\" must be a colour text");
        text = j[key].get<std::string>();
    }
    return ToRgba(ParseColor(text));
}

// Clamps the point into the rectangle shrunk by r and measures the distance to that spot: along
// the straight parts it is at most r, and near a corner it is the distance from the corner's
// centre. With a 20 x 10 box at the origin and r 5, the point (1, 1) clamps to (5, 5); 16 + 16 =
// 32 exceeds 25, so it is outside.
bool InRoundRect(float px, float py, float x, float y, float w, float h, float r) {
    if (px < x || py < y || px > x + w || py > y + h) return false;
    // Limiting r to half the shorter side also keeps the lower clamp bound from passing the upper
    // one: a 20 x 10 box asking for 8 gets 5.
    r = std::min({r, w * 0.5f, h * 0.5f});
    if (r <= 0) return true;
    float cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

void DrawShape(Image& img, const nlohmann::json& s) {
    if (!s.is_object() || !s.contains("type") || !s["type"].is_string()) throw std::runtime_error("a shape needs a \"type\"");
    std::string type = s["type"].get<std::string>();
    Rgba color = Col(s, "color", "#000000ff");
    if (type == "rect") {
        float x = Num(s, "x", 0), y = Num(s, "y", 0), w = Num(s, "w", float(img.width)), h = Num(s, "h", float(img.height));
        float r = Num(s, "radius", 0), ow = Num(s, "outlineWidth", 0);
        // The outline is the whole shape in its own colour with the fill blended over it, inset by
        // ow, so a see-through fill shows the outline colour beneath. The inner radius shrinks by
        // ow as well, to keep the band even round the corners: radius 8 with outline 3 leaves 5.
        if (ow > 0) {
            Rgba outline = Col(s, "outline", "#000000ff");
            Fill(img, x, y, x + w, y + h, outline, [&](float px, float py) { return InRoundRect(px, py, x, y, w, h, r); });
            Fill(img, x + ow, y + ow, x + w - ow, y + h - ow, color, [&](float px, float py) {
                return InRoundRect(px, py, x + ow, y + ow, w - 2 * ow, h - 2 * ow, std::max(0.0f, r - ow));
            });
        } else {
            Fill(img, x, y, x + w, y + h, color, [&](float px, float py) { return InRoundRect(px, py, x, y, w, h, r); });
        }
    } else if (type == "circle" || type == "ellipse") {
        float cx = Num(s, "cx", img.width * 0.5f), cy = Num(s, "cy", img.height * 0.5f);
        float rx = type == "circle" ? Num(s, "r", 10) : Num(s, "rx", 10);
        float ry = type == "circle" ? rx : Num(s, "ry", 10);
        float ow = Num(s, "outlineWidth", 0);
        auto ellipse = [](float px, float py, float cx, float cy, float rx, float ry) {
            // The inner radii are rx - ow and ry - ow, which reach zero or less when the outline
            // is as wide as the shape; then only the outline shows.
            if (rx <= 0 || ry <= 0) return false;
            float dx = (px - cx) / rx, dy = (py - cy) / ry;
            return dx * dx + dy * dy <= 1.0f;
        };
        if (ow > 0) {
            Rgba outline = Col(s, "outline", "#000000ff");
            Fill(img, cx - rx, cy - ry, cx + rx, cy + ry, outline, [&](float px, float py) { return ellipse(px, py, cx, cy, rx, ry); });
        }
        Fill(img, cx - rx, cy - ry, cx + rx, cy + ry, color,
             [&](float px, float py) { return ellipse(px, py, cx, cy, rx - ow, ry - ow); });
    } else if (type == "triangle") {
        if (!s.contains("points") || !s["points"].is_array() || s["points"].size() != 3)
            throw std::runtime_error("a triangle needs three \"points\"");
        float p[3][2];
        for (int i = 0; i < 3; ++i) {
            const auto& pt = s["points"][i];
            if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number())
                throw std::runtime_error("a triangle point is [x, y]");
            p[i][0] = pt[0].get<float>();
            p[i][1] = pt[1].get<float>();
        }
        // The sign tells on which side of the line a to b the point lies, and zero means on it.
        // For (0,0), (10,0), (0,10) and the point (2,2) the three values are 20, 60 and 20.
        auto edge = [](const float* a, const float* b, float x, float y) { return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]); };
        float minX = std::min({p[0][0], p[1][0], p[2][0]}), maxX = std::max({p[0][0], p[1][0], p[2][0]});
        float minY = std::min({p[0][1], p[1][1], p[2][1]}), maxY = std::max({p[0][1], p[1][1], p[2][1]});
        Fill(img, minX, minY, maxX, maxY, color, [&](float x, float y) {
            float e0 = edge(p[0], p[1], x, y), e1 = edge(p[1], p[2], x, y), e2 = edge(p[2], p[0], x, y);
            // Accepting all positive or all negative lets the points be listed in either turning
            // direction.
            return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
        });
    } else if (type == "line") {
        float x1 = Num(s, "x1", 0), y1 = Num(s, "y1", 0), x2 = Num(s, "x2", 0), y2 = Num(s, "y2", 0);
        float half = Num(s, "width", 1) * 0.5f;
        Fill(img, std::min(x1, x2) - half, std::min(y1, y2) - half, std::max(x1, x2) + half, std::max(y1, y2) + half, color,
             [&](float x, float y) {
                 float dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
                 // t is the nearest position along the segment. Clamping it gives the line round
                 // ends: from (0,0) to (10,0) at width 4, the point (12,0) has t cut from 1.2 to 1
                 // and lies 2 away, just inside. A line of zero length becomes a dot.
                 float t = len2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / len2, 0.0f, 1.0f) : 0.0f;
                 float qx = x1 + t * dx - x, qy = y1 + t * dy - y;
                 return qx * qx + qy * qy <= half * half;
             });
    } else if (type == "text") {
        if (!s.contains("text") || !s["text"].is_string()) throw std::runtime_error("a text shape needs \"text\"");
        std::string text = s["text"].get<std::string>();
        int scale = std::max(1, int(Num(s, "scale", 2)));
        float cx = Num(s, "x", img.width * 0.5f), cy = Num(s, "y", img.height * 0.5f);
        // Each glyph cell has one empty column after it, and the last one is taken off again so
        // that the text centres on x and y. Three characters of the 5 x 7 font at scale 2 advance
        // 12 each and measure 36 - 2 = 34 wide, 14 high.
        int advance = (kGlyphWidth + 1) * scale;
        int totalW = int(text.size()) * advance - scale, totalH = kGlyphHeight * scale;
        int left = int(std::lround(cx - totalW * 0.5f)), top = int(std::lround(cy - totalH * 0.5f));
        for (size_t i = 0; i < text.size(); ++i) {
            // Goes byte by byte, so a character of several UTF-8 bytes takes several cells, in the
            // width above as well.
            const std::uint8_t* rows = GlyphRows(text[i]);
            // Bit 0x10 is the leftmost of the five columns; gx shifts the test to the right.
            for (int gy = 0; gy < kGlyphHeight; ++gy)
                for (int gx = 0; gx < kGlyphWidth; ++gx)
                    if (rows[gy] & (0x10 >> gx))
                        for (int py = 0; py < scale; ++py)
                            for (int px = 0; px < scale; ++px)
                                Blend(img, left + int(i) * advance + gx * scale + px, top + gy * scale + py, color, 1.0f);
        }
    } else {
        throw std::runtime_error("unknown shape type \"" + type + "\"");
    }
}

} // namespace

std::uint32_t ParseColor(const std::string& text) {
    // The length is tested first, so text[0] is not touched on an empty text.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') throw std::runtime_error("bad colour \"" + text + "\"");
    std::uint32_t v = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F'                                    ? c - 'A' + 10
                                                                      : -1;
        if (d < 0) throw std::runtime_error("bad colour \"" + text + "\"");
        v = (v << 4) | std::uint32_t(d);
    }
    // A short colour gains a full alpha byte: "#ffd700" becomes 0xffd700ff. Nine characters
    // already fill all four bytes.
    return text.size() == 7 ? (v << 8) | 0xff : v;
}

Image SynthesizeImage(const nlohmann::json& d) {
    if (!d.is_object()) throw std::runtime_error("an image description is a JSON object");
    Image img;
    img.width = int(Num(d, "width", 64));
    img.height = int(Num(d, "height", 64));
    // Must come before the allocation, which it limits to 4096 * 4096 * 4 = 67,108,864 bytes.
    if (img.width < 1 || img.height < 1 || img.width > 4096 || img.height > 4096)
        throw std::runtime_error("image size must be 1..4096 on each side");
    img.rgba.assign(size_t(img.width) * img.height * 4, 0);
    Rgba bg = Col(d, "background", "#00000000");
    // Written directly rather than blended, so a transparent background keeps its colour:
    // "#ffffff00" stores white with alpha 0, where Blend would leave the channels at 0.
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = std::uint8_t(std::lround(bg.r * 255));
        img.rgba[i + 1] = std::uint8_t(std::lround(bg.g * 255));
        img.rgba[i + 2] = std::uint8_t(std::lround(bg.b * 255));
        img.rgba[i + 3] = std::uint8_t(std::lround(bg.a * 255));
    }
    if (d.contains("shapes")) {
        if (!d["shapes"].is_array()) throw std::runtime_error("\"shapes\" must be a list");
        for (const auto& s : d["shapes"]) DrawShape(img, s);
    }
    return img;
}

// Row addresses are worked out from width and height, so rgba must hold width * height * 4 bytes.
// In a picture three rows high, row 0 is copied to row 2 and row 1 stays; the input itself is not
// changed.
std::vector<std::uint8_t> EncodeImagePng(const Image& image) {
    std::vector<std::uint8_t> flipped(image.rgba.size());
    size_t row = size_t(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.rgba[size_t(y) * row], row, &flipped[size_t(image.height - 1 - y) * row]);
    return engine::image::EncodePng(flipped.data(), image.width, image.height, 4);
}

} // namespace content
