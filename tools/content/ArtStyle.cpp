/*
 * Turns a style name, a size, a label and a colour into a JSON description of a picture: its size,
 * a background and a list of shapes. StyledPicture validates the request, settles the colour, lets
 * the style's branch add its shapes and then puts the label on top. The list is in drawing order,
 * so later shapes cover earlier ones, and several outlines and the label's band depend on that.
 * Whatever the caller leaves open is picked by hashing a key, which lets siblings differ without
 * any stored choice.
 */
#include "ArtStyle.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "BitmapFont.h"
#include "ContentHash.h"
#include "ImageSynth.h"

namespace content {
namespace {

// Channels are clamped first, so each one prints as exactly two digits and the text with its
// terminator fills the 8 bytes. A channel of 0.5 becomes 127.5, rounds to 128 and prints as 80.
std::string Hex(float r, float g, float b) {
    char buffer[8];
    auto c = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c(r), c(g), c(b));
    return buffer;
}

struct Rgb {
    float r, g, b;
};

// Red sits in the top byte and the lowest byte, alpha, is dropped, so shades and tints made from
// the result are opaque even when the given colour is not.
Rgb Parse(const std::string& color) {
    const std::uint32_t v = ParseColor(color);
    return {float((v >> 24) & 0xff) / 255.0f, float((v >> 16) & 0xff) / 255.0f, float((v >> 8) & 0xff) / 255.0f};
}

// Shade scales towards black and Tint moves towards white: a channel of 0.2 tinted by 0.45 becomes
// 0.2 + 0.8 * 0.45 = 0.56. Both return six digits without alpha, which is why callers can append
// "aa" or "d0" to them.
std::string Shade(const Rgb& c, float f) { return Hex(c.r * f, c.g * f, c.b * f); }
std::string Tint(const Rgb& c, float f) { return Hex(c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f); }

std::string Upper(std::string s) {
    // The unsigned char parameter matters: std::toupper is undefined for the negative values a
    // plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    return s;
}

// The label at the largest block-font scale (1..3) that fits `room` pixels, cut when even 1 does not.
nlohmann::json Label(const std::string& text, float x, float y, float room, const Rgb& under, int maxScale = 3) {
    std::string label = Upper(text);
    const int advance = kGlyphWidth + 1;
    // At least one character is kept, however narrow the room. If a glyph advanced 6 pixels, a
    // room of 86 would fit 14 characters, so a label of 20 would keep its last 14.
    const std::size_t fits = std::size_t(std::max(1.0f, room / float(advance)));
    if (label.size() > fits) label = label.substr(label.size() - fits); // the end tells siblings apart
    // With the same advance of 6, five characters in 86 pixels give 86 / 30, cut to scale 2. The
    // inner max avoids dividing by zero for an empty label, and maxScale must be at least 1
    // because std::clamp needs ordered bounds.
    const int scale = std::clamp(int(room / float(std::max<std::size_t>(1, label.size()) * advance)), 1, maxScale);
    // The weights sum to 1, so the threshold works on a 0 to 1 scale: yellow scores 0.89 and gets
    // dark text, pure red scores 0.3 and gets white.
    const float luminance = 0.3f * under.r + 0.59f * under.g + 0.11f * under.b;
    return {{"type", "text"}, {"text", label}, {"x", x}, {"y", y}, {"scale", scale}, {"color", luminance > 0.6f ? "#222222ff" : "#ffffffff"}};
}

// Triangles carry no outline fields here, so their border is made by drawing a larger one in the
// outline colour and a smaller one in the fill colour over it. The margin m keeps shapes off the
// picture's edge by 6% of the shorter side, at least 2 pixels.
nlohmann::json Shape(std::uint32_t pick, float w, float h, const std::string& fill, const std::string& outline, float ow) {
    const float cx = w / 2, cy = h / 2, m = std::max(2.0f, std::min(w, h) * 0.06f);
    switch (pick) {
    case 0:
        return nlohmann::json::array({{{"type", "ellipse"}, {"cx", cx}, {"cy", cy}, {"rx", w / 2 - m}, {"ry", h / 2 - m}, {"color", fill}, {"outline", outline}, {"outlineWidth", ow}}});
    case 1:
        return nlohmann::json::array({{{"type", "rect"}, {"x", m}, {"y", m}, {"w", w - 2 * m}, {"h", h - 2 * m}, {"radius", std::min(w, h) * 0.2f}, {"color", fill}, {"outline", outline}, {"outlineWidth", ow}}});
    case 2: // diamond: the outline as a larger pair of triangles under the fill
        return nlohmann::json::array(
            {{{"type", "triangle"}, {"points", {{cx, m}, {w - m, cy}, {m, cy}}}, {"color", outline}},
             {{"type", "triangle"}, {"points", {{m, cy}, {w - m, cy}, {cx, h - m}}}, {"color", outline}},
             {{"type", "triangle"}, {"points", {{cx, m + ow * 1.5f}, {w - m - ow * 1.5f, cy}, {m + ow * 1.5f, cy}}}, {"color", fill}},
             {{"type", "triangle"}, {"points", {{m + ow * 1.5f, cy}, {w - m - ow * 1.5f, cy}, {cx, h - m - ow * 1.5f}}}, {"color", fill}}});
    case 3:
        // The insets differ because a sharp corner needs a longer inset for the same border width.
        // On a square picture an even border of ow takes about 2.24 ow at the tip, 1.62 ow at the
        // base corners and 1 ow along the base.
        return nlohmann::json::array(
            {{{"type", "triangle"}, {"points", {{cx, m}, {w - m, h - m}, {m, h - m}}}, {"color", outline}},
             {{"type", "triangle"}, {"points", {{cx, m + ow * 2.2f}, {w - m - ow * 1.8f, h - m - ow}, {m + ow * 1.8f, h - m - ow}}}, {"color", fill}}});
    case 4:
        // The radius is half of the height, 0.28 of 0.56, which makes both ends fully round.
        return nlohmann::json::array({{{"type", "rect"}, {"x", m}, {"y", h * 0.22f}, {"w", w - 2 * m}, {"h", h * 0.56f}, {"radius", h * 0.28f}, {"color", fill}, {"outline", outline}, {"outlineWidth", ow}}});
    default: // drop: a circle with a point on top
        // The order matters: the last triangle hides the stretch of the circle's outline that
        // would otherwise cut across the point.
        return nlohmann::json::array(
            {{{"type", "triangle"}, {"points", {{cx, m}, {cx + w * 0.3f, h * 0.55f}, {cx - w * 0.3f, h * 0.55f}}}, {"color", outline}},
             {{"type", "circle"}, {"cx", cx}, {"cy", h * 0.62f}, {"r", std::min(w, h) * 0.34f}, {"color", fill}, {"outline", outline}, {"outlineWidth", ow}},
             {{"type", "triangle"}, {"points", {{cx, m + ow * 2}, {cx + w * 0.26f, h * 0.58f}, {cx - w * 0.26f, h * 0.58f}}}, {"color", fill}}});
    }
}

// Coordinates are fractions of the width and height, and corner radii are fractions of the shorter
// side, so a garment stretches with the picture. The rectangles' outline stays 2 wide at any size.
nlohmann::json Garment(std::uint32_t pick, float w, float h, const std::string& fill, const std::string& outline) {
    auto tri = [&](float ax, float ay, float bx, float by, float qx, float qy, const std::string& c) {
        return nlohmann::json{{"type", "triangle"}, {"points", {{ax * w, ay * h}, {bx * w, by * h}, {qx * w, qy * h}}}, {"color", c}};
    };
    auto rect = [&](float x, float y, float rw, float rh, float r, const std::string& c) {
        return nlohmann::json{{"type", "rect"}, {"x", x * w}, {"y", y * h}, {"w", rw * w}, {"h", rh * h}, {"radius", r * std::min(w, h)}, {"color", c}, {"outline", outline}, {"outlineWidth", 2}};
    };
    switch (pick % 6) {
    case 0: // top with sleeves
        // The sleeves reach in to 0.3 while the body starts at 0.25, so the body, drawn last,
        // covers the joins.
        return nlohmann::json::array({tri(0.05f, 0.35f, 0.3f, 0.15f, 0.3f, 0.55f, outline), tri(0.95f, 0.35f, 0.7f, 0.15f, 0.7f, 0.55f, outline),
                                      rect(0.25f, 0.15f, 0.5f, 0.7f, 0.08f, fill)});
    case 1: // skirt
        return nlohmann::json::array({tri(0.5f, 0.1f, 0.95f, 0.9f, 0.05f, 0.9f, outline), tri(0.5f, 0.16f, 0.9f, 0.86f, 0.1f, 0.86f, fill),
                                      rect(0.3f, 0.1f, 0.4f, 0.14f, 0.05f, fill)});
    case 2: // hat
        return nlohmann::json::array({rect(0.05f, 0.65f, 0.9f, 0.16f, 0.08f, fill), rect(0.25f, 0.2f, 0.5f, 0.5f, 0.12f, fill)});
    case 3: // shoe
        return nlohmann::json::array({rect(0.1f, 0.55f, 0.8f, 0.25f, 0.12f, fill), rect(0.1f, 0.25f, 0.35f, 0.4f, 0.08f, fill)});
    case 4: // scarf
        return nlohmann::json::array({rect(0.08f, 0.3f, 0.84f, 0.2f, 0.1f, fill), rect(0.55f, 0.4f, 0.18f, 0.5f, 0.06f, fill)});
    default: // band or bow
        return nlohmann::json::array({tri(0.5f, 0.5f, 0.05f, 0.2f, 0.05f, 0.8f, fill), tri(0.5f, 0.5f, 0.95f, 0.2f, 0.95f, 0.8f, fill), {{"type", "circle"}, {"cx", 0.5f * w}, {"cy", 0.5f * h}, {"r", 0.12f * std::min(w, h)}, {"color", outline}}});
    }
}

} // namespace

// StyledPicture's last branch draws a garment for whatever reaches it, so a new style needs both
// an entry here and a branch there.
void CheckStyle(const std::string& style) {
    for (const char* known : {"icon", "button", "tile", "swatch", "garment"})
        if (style == known) return;
    throw std::runtime_error("unknown style \"" + style + "\" (icon, button, tile, swatch or garment)");
}

std::string ColorForKey(const std::string& key) {
    const float hue = float(HashPick(key, 360));
    const float s = 0.5f + float(HashPick(key + "#s", 35)) / 100.0f;
    const float v = 0.72f + float(HashPick(key + "#v", 24)) / 100.0f;
    // This is the usual HSV to RGB conversion, with the switch choosing the sixth of the colour
    // circle. Hue 90, s 0.5 and v 0.8 give c 0.4, x 0.2 and m 0.4; case 1 then yields 0.6, 0.8,
    // 0.4, or #99cc66.
    const float c = v * s, x = c * (1 - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    switch (int(hue / 60.0f) % 6) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
    }
    return Hex(r + m, g + m, b + m);
}

// A quarter of the shorter side in whole pixels, but at least 2: 100 by 30 gives 7, 6 by 6 gives
// 2. The button's corner radius is 0.8 of this, so its rounding stays within the border.
int ButtonBorder(int width, int height) { return std::max(2, std::min(width, height) / 4); }

nlohmann::json StyledPicture(const StyleSpec& spec) {
    CheckStyle(spec.style);
    if (spec.width < 1 || spec.height < 1) throw std::runtime_error("a styled picture needs a size");
    // Without a shapeKey the label drives the hash, so rewording it can change the shape and
    // colour; a fixed shapeKey keeps both. An explicit colour leaves the choice of shape alone.
    const std::string key = spec.shapeKey.empty() ? spec.label : spec.shapeKey;
    const std::string color = spec.color.empty() ? ColorForKey(key) : spec.color;
    const Rgb rgb = Parse(color);
    const float w = float(spec.width), h = float(spec.height);
    const float ow = std::max(1.0f, std::min(w, h) / 24.0f);
    const std::string outline = Shade(rgb, 0.45f);
    nlohmann::json shapes = nlohmann::json::array();
    std::string background = "#00000000";
    if (spec.style == "icon") {
        shapes = Shape(HashPick(key + "#shape", 6), w, h, color, outline, ow);
    } else if (spec.style == "button") {
        const float border = float(ButtonBorder(spec.width, spec.height));
        shapes.push_back({{"type", "rect"}, {"x", 0}, {"y", 0}, {"w", w}, {"h", h}, {"radius", border * 0.8f}, {"color", color}, {"outline", outline}, {"outlineWidth", ow}});
        shapes.push_back({{"type", "rect"}, {"x", border * 0.6f}, {"y", ow * 2}, {"w", w - border * 1.2f}, {"h", h * 0.18f}, {"radius", h * 0.09f}, {"color", Tint(rgb, 0.45f) + "aa"}});
    } else if (spec.style == "tile") {
        background = color;
        shapes.push_back({{"type", "rect"}, {"x", 0}, {"y", 0}, {"w", w}, {"h", h}, {"color", "#00000000"}, {"outline", outline}, {"outlineWidth", ow * 1.5f}});
        shapes.push_back({{"type", "rect"}, {"x", ow * 1.5f}, {"y", ow * 1.5f}, {"w", w - ow * 3}, {"h", h - ow * 3}, {"color", color}});
    } else if (spec.style == "swatch") {
        const float r = std::min(w, h) * 0.42f;
        shapes.push_back({{"type", "circle"}, {"cx", w / 2}, {"cy", h / 2}, {"r", r}, {"color", color}, {"outline", outline}, {"outlineWidth", ow}});
        shapes.push_back({{"type", "circle"}, {"cx", w / 2 - r * 0.35f}, {"cy", h / 2 - r * 0.35f}, {"r", r * 0.22f}, {"color", Tint(rgb, 0.7f)}});
    } else {
        shapes = Garment(HashPick(key + "#shape", 6), w, h, color, outline);
    }
    if (!spec.label.empty()) {
        float y = h / 2;
        const bool band = spec.style == "icon" || spec.style == "garment";
        // Text on a band is judged against the darkened colour, whose luminance is at most 0.3, so
        // it comes out white.
        shapes.push_back(Label(spec.label, w / 2, y, w * 0.86f, band ? Rgb{rgb.r * 0.3f, rgb.g * 0.3f, rgb.b * 0.3f} : rgb,
                               std::max(1, spec.labelScale)));
        if (spec.style == "tile") {
            // A tile's label stands at its foot, wholly inside the frame whatever size the label came out
            // (a short word on a small tile is drawn large, and a fixed place would cut its lower rows).
            const int scale = shapes.back()["scale"].get<int>();
            // Here y is the text's centre. With a 7-row glyph at scale 2 on a 64-pixel tile, the
            // frame takes 4, y is 64 - 4 - 1 - 7 = 52, and the text ends at 59, one pixel above
            // the frame.
            y = h - ow * 1.5f - 1.0f - float(kGlyphHeight * scale) / 2.0f;
            shapes.back()["y"] = y;
        }
        // Icons and garments carry the label on a dark band, so it reads on any shape.
        if (band) {
            // Scale 2 asks for 7 * 2 + 4 = 18 pixels, but a picture 48 high caps the band at 14.4.
            const float bandH = std::min(h * 0.3f, 7.0f * float(shapes.back()["scale"].get<int>()) + 4.0f);
            nlohmann::json bandShape = {{"type", "rect"}, {"x", w * 0.05f}, {"y", y - bandH / 2}, {"w", w * 0.9f}, {"h", bandH}, {"radius", bandH / 3}, {"color", Shade(rgb, 0.3f) + "d0"}};
            // The label was pushed last, so inserting just before the end puts the band over the
            // shape and under the text.
            shapes.insert(shapes.end() - 1, bandShape);
        }
    }
    return {{"width", spec.width}, {"height", spec.height}, {"background", background}, {"shapes", shapes}};
}

} // namespace content
