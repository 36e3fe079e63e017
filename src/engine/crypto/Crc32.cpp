/*
 * Computes CRC-32 checksums over memory or whole files with zlib. The file routine passes one
 * running value, started at 0, through the same update function that the in-memory call uses, so
 * the size of the pieces does not affect the result.
 */
#include "engine/crypto/Crc32.h"

#include <zlib.h>

#include <array>
#include <fstream>
#include <limits>

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"

namespace engine {

std::uint32_t Crc32Update(std::uint32_t crc, ByteView bytes) {
    uLong value = crc;
    const std::uint8_t* data = bytes.data();
    // An empty span skips the loop and returns the running value unchanged. zlib answers a null
    // buffer with its start value, which would lose the CRC so far.
    std::size_t left = bytes.size();
    // zlib takes lengths as uInt; feed very large spans in slices.
    while (left > 0) {
        const uInt piece = left > std::numeric_limits<uInt>::max() ? std::numeric_limits<uInt>::max()
                                                                   : static_cast<uInt>(left);
        value = crc32(value, data, piece);
        data += piece;
        left -= piece;
    }
    return static_cast<std::uint32_t>(value);
}

std::uint32_t Crc32(ByteView bytes) { return Crc32Update(0, bytes); }

std::optional<std::uint32_t> Crc32OfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError("CRC32: cannot read " + path.string());
        return std::nullopt;
    }
    std::array<char, 64 * 1024> buffer{};
    std::uint32_t crc = 0;
    while (in) {
        in.read(buffer.data(), buffer.size());
        // The last read usually comes up short and sets the stream's fail bit, yet its bytes
        // count, so they are added before the loop tests the stream again.
        const std::streamsize got = in.gcount();
        if (got > 0) {
            crc = Crc32Update(crc, {reinterpret_cast<const std::uint8_t*>(buffer.data()), static_cast<std::size_t>(got)});
        }
    }
    // Reaching the end also sets the fail bit; only the bad bit tells a real read error from a
    // normal end.
    if (in.bad()) {
        LogError("CRC32: read failed for " + path.string());
        return std::nullopt;
    }
    return crc;
}

std::string Crc32Base64(std::uint32_t crc) {
    // Shifting fixes the order whatever the host's own: 0xCBF43926 becomes 26 39 F4 CB.
    const std::uint8_t le[4] = {static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8),
                                static_cast<std::uint8_t>(crc >> 16), static_cast<std::uint8_t>(crc >> 24)};
    return Base64Encode(ByteView(le, 4));
}

} // namespace engine
