#pragma once
#include <cstdint>

namespace content {

// A 5 x 7 pixel font for the labels on placeholder art (capital letters, digits, a few signs).
// Rows top to bottom, bit 4 is the leftmost column. Unknown characters draw as a box.
const std::uint8_t* GlyphRows(char c);
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

} // namespace content
