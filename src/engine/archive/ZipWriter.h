#pragma once
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/crypto/Bytes.h"

namespace engine {

// Writes a zip file (libzip): every entry deflated at level 9, with its name, date, size and CRC-32
// in the entry's header. Main thread or a worker; one writer per file.
class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter(); // an archive still open is finished as Close() would
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Creates or replaces `path`. False (and a log line) when it cannot be created.
    bool Create(const std::filesystem::path& path);
    // One file entry named `entryName` ("/" between folders), dated `modified`. The writer copies the bytes.
    bool AddFile(const std::string& entryName, ByteView data, std::time_t modified);
    // The same from a file on disk, read when the archive is finished.
    bool AddFileFromDisk(const std::string& entryName, const std::filesystem::path& source, std::time_t modified);
    // Writes the archive out. False (and a log line) when writing failed; the file is then not valid.
    bool Close();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Packs every file below `folder` as entries named by their path relative to it, "/" separated, in
// name order; empty folders give no entry. False (and a log line) on any failure.
bool ZipFolder(const std::filesystem::path& folder, const std::filesystem::path& zipPath, std::time_t modified);

} // namespace engine
