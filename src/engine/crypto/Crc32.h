#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/crypto/Bytes.h"

namespace engine {

// The standard CRC-32 (zlib, IEEE 802.3): "123456789" gives 0xCBF43926. Pure and thread-safe.
std::uint32_t Crc32(ByteView bytes);
// Continues a running CRC over the next piece: Crc32Update(Crc32(a), b) == Crc32(a + b); start from 0.
std::uint32_t Crc32Update(std::uint32_t crc, ByteView bytes);
// CRC-32 of a whole file; none (and a log line) when it cannot be read.
std::optional<std::uint32_t> Crc32OfFile(const std::filesystem::path& path);
// The four bytes of the CRC in little-endian order, Base64 with padding (always 8 characters).
std::string Crc32Base64(std::uint32_t crc);

} // namespace engine
