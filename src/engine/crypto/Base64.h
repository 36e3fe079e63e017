#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/Bytes.h"

namespace engine {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks). Pure and thread-safe.
std::string Base64Encode(ByteView bytes);
// Strict decode: none for a length that is not a multiple of 4, a foreign character or misplaced padding.
std::optional<Bytes> Base64Decode(std::string_view text);

} // namespace engine
