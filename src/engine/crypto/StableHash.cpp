/*
 * Hashes text with FNV-1a and can write the result as a signed decimal number.
 */
#include "engine/crypto/StableHash.h"

namespace engine {

std::uint32_t StableHash32(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    // Read as unsigned, so bytes above 127 are not sign-extended on platforms where char is
    // signed.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

std::string StableHash32Text(std::string_view text) {
    return std::to_string(static_cast<std::int32_t>(StableHash32(text)));
}

} // namespace engine
