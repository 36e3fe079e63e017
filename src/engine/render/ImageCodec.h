#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// PNG and JPEG in and out of memory. Pixel rows in memory run bottom-up (row 0 is the bottom of the
// picture, as in a GL texture); the files run top-down, so both directions flip.
namespace engine::image {

struct DecodedImage {
    int width = 0;
    int height = 0;
    int channels = 0; // 3 (RGB) or 4 (RGBA)
    bool fromJpeg = false;
    std::vector<std::uint8_t> pixels; // rows bottom-up, tightly packed
};

// Sniffs PNG or JPEG. False with a reason in `error` for anything else or a broken file. PNG gives
// 4 channels, JPEG 3. Thread-safe (no GL).
bool Decode(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string* error = nullptr);

// PNG bytes of rows given bottom-up with 3 or 4 channels; empty on failure (logged). Thread-safe.
std::vector<std::uint8_t> EncodePng(const std::uint8_t* pixels, int width, int height, int channels);
bool WritePngFile(const std::filesystem::path& path, const std::uint8_t* pixels, int width, int height, int channels);

} // namespace engine::image
