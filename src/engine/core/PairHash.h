#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

// Hash of a pair of 64-bit keys (packed handles), for the books that are looked up every physics
// step: contact pairs and the pairs already told of a contact.
struct PairHash {
    std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& k) const noexcept {
        return std::size_t(k.first * 0x9E3779B97F4A7C15ull ^ (k.second + 0x7F4A7C159E3779B9ull + (k.first << 6) + (k.first >> 2)));
    }
};

} // namespace engine
