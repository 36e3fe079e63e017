#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// Turns a name that came from outside (an archive entry, a server answer, a console command, a cache
// key) into a path inside `root`, or none. Rejected: empty names, absolute paths, "\" anywhere, drive
// letters, empty segments ("a//b", a trailing "/"), "." and ".." segments and NUL bytes. The result is
// normalised and checked to lie under the normalised root by whole path components. Pure; thread-safe.
std::optional<std::filesystem::path> ContainedPath(const std::filesystem::path& root, std::string_view name);

// The same test without building the path.
inline bool IsSafeRelativeName(std::string_view name) { return ContainedPath("/", name).has_value(); }

} // namespace engine
