#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace content {

// Generated placeholder art that a player (and a golden-image test) can tell apart: each style turns a
// key, a colour and a short label into an image description (ImageSynth.h). Siblings differ in colour
// (taken from the row or the key), in shape (picked from the key) and in their label.
//   "icon"    a coloured shape (circle, rounded square, diamond, triangle, pill or drop) with a dark
//             outline and the label across it; clear around the shape
//   "button"  a rounded block filling the picture, outline and label; its corners stay inside
//             ButtonBorder() pixels, so it slices as nine parts
//   "tile"    the picture filled with the colour, a frame, the label along the bottom
//   "swatch"  a round blob of the colour with a highlight (pens, paints, eye colours)
//   "garment" a piece of clothing shape by the key's shape pick (top, skirt, hat, shoe, scarf, band)
struct StyleSpec {
    std::string style = "icon";
    int width = 64;
    int height = 64;
    std::string color; // "#rrggbb"; empty: from the shape key
    std::string label; // drawn in capitals; cut to what fits
    std::string shapeKey; // picks the shape; empty: the label
    // The largest the label is drawn, in times the font, when it fits: a picture shown small (a
    // thought bubble's icon) reads better with a larger one.
    int labelScale = 3;
};

nlohmann::json StyledPicture(const StyleSpec& spec);
// A stable, fairly saturated colour for a key ("#rrggbb").
std::string ColorForKey(const std::string& key);
// The nine-slice border of a "button" picture of that size (the same on every side), in pixels.
int ButtonBorder(int width, int height);
// Throws when the style is not one of the above.
void CheckStyle(const std::string& style);

} // namespace content
