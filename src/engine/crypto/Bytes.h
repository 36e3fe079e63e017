#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// Raw bytes as the digest, cipher and archive helpers take and give them.
using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// The bytes of a text as they are (UTF-8 in this game). The view borrows the text.
inline ByteView AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace engine
