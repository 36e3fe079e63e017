#include "ContentHash.h"

#include <cstdio>
#include <cstring>

namespace content {

void ContentHash::Mix(const std::uint8_t* data, std::size_t size) {
    // Length first, so "ab"+"c" and "a"+"bc" differ.
    std::uint64_t length = size;
    for (int i = 0; i < 8; ++i) {
        m_state ^= (length >> (i * 8)) & 0xff;
        m_state *= 1099511628211ull;
    }
    // Eight bytes a step: the tool hashes its own program (tens of megabytes) on every run.
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        m_state = (m_state ^ word) * 0x100000001b3ull;
        m_state ^= m_state >> 31;
    }
    for (; i < size; ++i) {
        m_state ^= data[i];
        m_state *= 1099511628211ull;
    }
}

ContentHash& ContentHash::Add(std::string_view text) {
    Mix(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return *this;
}

ContentHash& ContentHash::Add(const std::vector<std::uint8_t>& bytes) {
    Mix(bytes.data(), bytes.size());
    return *this;
}

std::string ContentHash::Hex() const {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(m_state));
    return buffer;
}

std::string HashHex(std::string_view text) { return ContentHash().Add(text).Hex(); }

std::uint32_t HashPick(std::string_view key, std::uint32_t n) {
    std::uint64_t v = ContentHash().Add(key).Value();
    // Fold the high bits in: FNV's low bits alone vary poorly for short keys that differ at the end.
    v ^= v >> 29;
    v *= 0xbf58476d1ce4e5b9ull;
    v ^= v >> 32;
    return n ? std::uint32_t(v % n) : 0;
}

} // namespace content
