#pragma once
#include <string>
#include <string_view>

namespace engine::text {

// UTF-8 to code points; a broken sequence becomes U+FFFD and decoding goes on.
std::u32string DecodeUtf8(std::string_view s);
std::string EncodeUtf8(std::u32string_view s);

} // namespace engine::text
