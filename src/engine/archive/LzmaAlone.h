#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/crypto/Bytes.h"

namespace engine {

// The LZMA-alone format (".lzma", the LZMA SDK's stream): 5 property bytes (lc/lp/pb, dictionary
// size), the uncompressed length as a little-endian signed 64-bit number (-1: unknown, the stream
// then ends with an end marker), then the raw LZMA stream. Everything here is pure and worker-safe.
namespace lzma_alone {

constexpr std::size_t kHeaderSize = 13;
constexpr std::uint64_t kUnknownSize = UINT64_MAX;

// A real format check of the first 13 bytes: valid lc/lp/pb, a dictionary size the format allows,
// a length that is known or the unknown marker.
bool LooksLikeHeader(ByteView first13);
bool LooksLikeFile(const std::filesystem::path& path);

// Encodes with the default settings (preset 6), the length known in the header.
std::optional<Bytes> Encode(ByteView data);
// Decodes; none (and a log line) for a bad header, corrupt or truncated data, or output beyond
// `maxOutput` bytes (the header's length is checked against it before any work).
std::optional<Bytes> Decode(ByteView data, std::uint64_t maxOutput);

// File forms. The output appears only when complete (written beside it and renamed); false and a
// log line on any failure, with nothing left at `outFile`. A `dictionarySize` of 0 keeps the
// preset's; any other value must be one the format allows (2^n or 2^n + 2^(n-1)).
bool CompressFile(const std::filesystem::path& inFile, const std::filesystem::path& outFile,
                  std::uint32_t dictionarySize = 0);
bool DecompressFile(const std::filesystem::path& inFile, const std::filesystem::path& outFile,
                    std::uint64_t maxOutput);

} // namespace lzma_alone
} // namespace engine
