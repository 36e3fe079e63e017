#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The path below the destination an entry name stands for, or none when it must not be written:
// empty, absolute ("/x", "C:x"), climbing out ("..") or holding a NUL. "\" counts as a separator and
// "." components are dropped. Pure.
std::optional<std::filesystem::path> SafeEntryPath(const std::string& entryName);

// Unpacks every entry of `zipPath` below `destDir` (created when missing), replacing existing files.
// The whole archive is checked first: an unsafe name, a symlink or special entry, or declared sizes
// above `maxTotalBytes` refuse it with a log line and nothing written. While writing, the bytes really
// produced are counted: an entry yielding more than it declared, or the whole passing the cap, stops it.
// Any failure removes every file and folder this unpack made. Worker-safe.
bool UnpackZip(const std::filesystem::path& zipPath, const std::filesystem::path& destDir,
               std::uint64_t maxTotalBytes);

} // namespace engine
