#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/crypto/Bytes.h"

// File helpers on std::filesystem. None of them throws: failures are logged once with the path and
// answered with false or none, so callers keep their last good state. Thread-safe as the file system
// is; the answers are values the caller owns.
namespace engine::Files {

using Path = std::filesystem::path;

bool Exists(const Path& path); // a file or a folder
bool IsFile(const Path& path);
bool IsDirectory(const Path& path);

// The whole file. None (logged) when missing or unreadable.
std::optional<Bytes> ReadBytes(const Path& path);
// UTF-8 text; a leading byte-order mark is dropped. None (logged) when missing or unreadable.
std::optional<std::string> ReadText(const Path& path);

// Creates the parent folders, then creates or truncates the file and writes the bytes (UTF-8 without a
// byte-order mark for text). An empty payload leaves an empty file.
bool WriteBytes(const Path& path, ByteView bytes);
bool WriteText(const Path& path, std::string_view text);

// Writes beside the file under a temporary name, flushes it to disk, then renames it over the file; each
// step is checked, and on any failure the temporary file is removed and the old file is left as it was.
// With `syncFolder` the rename is flushed too (the folder); a caller that renames the file on at once
// (a save's temporary file) leaves that out, since only its data must be on disk before its next move.
bool AtomicWriteBytes(const Path& path, ByteView bytes, bool syncFolder = true);
bool AtomicWriteText(const Path& path, std::string_view text, bool syncFolder = true);
// A process killed between writing and renaming leaves its temporary file behind. Removes those under
// `dir` (every level) whose writing process no longer runs; answers how many went (logged when any).
int RemoveStaleTemporaries(const Path& dir);

// Creates the folder and its parents; true when it exists afterwards.
bool CreateDirectories(const Path& dir);
// True when the file (or the folder with everything in it) is gone afterwards, also when it never was.
bool DeleteFile(const Path& path);
bool DeleteTree(const Path& dir);

// Copies a file, creating the target's folder. Without `overwrite` an existing target is kept and the
// answer is false. False (logged) when the source is missing.
bool CopyFile(const Path& source, const Path& target, bool overwrite);
// Makes `target` hold what `source` holds, replacing an older target in one rename: a second name of the
// same file where the file system has them (no bytes copied), else a copy under a temporary name. The two
// then share one file, so this suits files that are only ever replaced by a rename, never written in
// place (a backup of a save file). False (logged) on failure; the old target is then left as it was.
bool LinkOrCopyFile(const Path& source, const Path& target);
// Moves or renames a file or folder, replacing an existing target file; across file systems it copies
// and deletes.
bool Move(const Path& source, const Path& target);
// The save-file swap: `target` becomes `backup` (an older backup is replaced), then `replacement`
// becomes `target`. When `target` is missing the replacement simply moves into place. On failure of the
// second step the old target is moved back.
bool ReplaceWithBackup(const Path& replacement, const Path& target, const Path& backup);
// Moves everything inside `source` into `target` (created when missing), replacing files of the same
// name and merging folders; `source` stays, empty.
bool MoveDirectoryContents(const Path& source, const Path& target);

// Files (or folders) inside `dir`, sorted by path; recursive lists every level. Empty for a missing
// folder.
std::vector<Path> ListFiles(const Path& dir, bool recursive = false);
std::vector<Path> ListDirectories(const Path& dir, bool recursive = false);

// Length in bytes; none when missing.
std::optional<std::uintmax_t> FileLength(const Path& path);
// Last write time as a UTC date-time; none when missing.
std::optional<DateTime> LastWriteTimeUtc(const Path& path);

// A file opened for reading and writing with seek (resumable downloads). Not copyable; closes itself.
// Between a read and a write, Seek or Flush first (the C stream rule).
class Stream {
public:
    enum class Mode {
        Read,
        ReadWrite,
        Truncate
    }; // ReadWrite creates the file when missing
    Stream() = default;
    ~Stream();
    Stream(Stream&& other) noexcept;
    Stream& operator=(Stream&& other) noexcept;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Creates the parent folder for the writing modes. False (logged) on failure.
    bool Open(const Path& path, Mode mode);
    bool isOpen() const { return m_file != nullptr; }
    void Close();

    bool Seek(std::int64_t offset); // from the start
    bool SeekToEnd();
    std::int64_t position() const;
    std::int64_t length() const;
    // Bytes read (fewer at the end of the file); -1 on error.
    std::int64_t Read(std::uint8_t* buffer, std::size_t count);
    bool Write(ByteView bytes);
    bool Flush();

private:
    std::FILE* m_file = nullptr;
};

} // namespace engine::Files
