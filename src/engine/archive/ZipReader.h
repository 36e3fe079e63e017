#pragma once
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/crypto/Bytes.h"

namespace engine {

// One entry as the archive's directory describes it.
struct ZipEntryInfo {
    enum class Kind {
        File,
        Directory,
        Symlink,
        Special
    };

    std::string name; // as stored, "/" between folders
    Kind kind = Kind::File;
    std::uint64_t size = 0; // uncompressed, as declared
    std::uint64_t compressedSize = 0;
    std::uint32_t crc = 0;
    std::time_t modified = 0;
};

// Reads a zip file (libzip): the entries in archive order and each entry's data in pieces.
// One reader per thread; entries and data are copies the caller owns.
class ZipReader {
public:
    static constexpr std::size_t kChunkSize = 2048;

    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // False (and a log line) for a missing or unreadable archive.
    bool Open(const std::filesystem::path& path);
    // The same for an archive held in memory (a downloaded package); the reader keeps the bytes.
    bool OpenFromMemory(Bytes archive);
    void Close();

    const std::vector<ZipEntryInfo>& entries() const;

    // Hands the entry's data to `sink` in pieces of at most kChunkSize bytes. False (and a log line)
    // on a read or CRC error; false without a log when the sink answers false to stop.
    bool ReadEntry(std::size_t index, const std::function<bool(ByteView)>& sink) const;
    // The whole entry; none when it fails or holds more than `maxBytes`.
    std::optional<Bytes> ReadEntry(std::size_t index, std::uint64_t maxBytes) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
