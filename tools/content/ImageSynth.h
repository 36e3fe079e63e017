#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace content {

// Placeholder art drawn from a short JSON description: a canvas size, a background colour and a
// list of shapes (rect with optional rounded corners and outline, circle, ellipse, triangle, line,
// text in a 5 x 7 block font). Coordinates run from the top-left corner, as in an image editor.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // rows top-down
};

// Throws std::runtime_error naming the problem when the description is unusable.
Image SynthesizeImage(const nlohmann::json& description);
// PNG bytes of the image (the engine's encoder wants rows bottom-up; this flips).
std::vector<std::uint8_t> EncodeImagePng(const Image& image);
// "#rrggbb" or "#rrggbbaa" -> RGBA; throws on anything else.
std::uint32_t ParseColor(const std::string& text);

} // namespace content
