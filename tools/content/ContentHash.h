#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// The fingerprint an incremental build compares: a 64-bit FNV-style hash over everything an output
// depends on, eight bytes a step.
// Not a security digest; a clash would only skip a rebuild, and the build cache is local.
class ContentHash {
public:
    ContentHash& Add(std::string_view text);
    ContentHash& Add(const std::vector<std::uint8_t>& bytes);
    // Sixteen lower-case hex digits.
    std::string Hex() const;
    std::uint64_t Value() const { return m_state; }

private:
    void Mix(const std::uint8_t* data, std::size_t size);
    std::uint64_t m_state = 1469598103934665603ull;
};

std::string HashHex(std::string_view text);
// The same number spread over 0..n-1 (n > 0), for picking a colour, shape or pitch from a key.
std::uint32_t HashPick(std::string_view key, std::uint32_t n);

} // namespace content
