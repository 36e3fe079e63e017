#pragma once
// A hat the hat page kept, as an outside reader finds its picture file: a 256 x 256 PNG with alpha, partly
// see-through and with the hat drawn over part of it. Header only.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/render/ImageCodec.h"

namespace testsupport {

inline void ExpectAKeptHatPicture(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    engine::image::DecodedImage picture;
    ASSERT_TRUE(engine::image::Decode(bytes.data(), bytes.size(), picture)) << "no readable " << file;
    EXPECT_EQ(picture.width, 256);
    EXPECT_EQ(picture.height, 256);
    ASSERT_EQ(picture.channels, 4);
    int clear = 0, drawn = 0;
    for (std::size_t i = 3; i < picture.pixels.size(); i += 4) (picture.pixels[i] == 0 ? clear : drawn) += 1;
    EXPECT_GT(clear, 0);
    EXPECT_GT(drawn, 256 * 256 / 20) << "the hat fills part of the picture";
}

} // namespace testsupport
