/*
 * Checks names against an allowed character set before joining them to a root, so a refused name
 * yields no path at all.
 */
#include "content/DownloadNames.h"

#include "engine/platform/PathContainment.h"

namespace DownloadNames {

bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Tests one segment per turn. "ui/" passes "ui", then start is 3, the rest is empty and the name
// is refused; a leading slash fails likewise.
bool IsBundleName(std::string_view name) {
    if (name.empty()) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = name.find('/', start);
        if (!IsPlainName(name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start))) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::optional<std::string> BundlePath(const std::string& root, std::string_view name) {
    if (root.empty() || !IsBundleName(name)) return std::nullopt;
    // A second check on the joined path, after the one on the spelling of the name.
    auto path = engine::ContainedPath(root, name);
    if (!path) return std::nullopt;
    return path->generic_string();
}

std::optional<std::string> PlainPath(const std::string& root, std::string_view name) {
    if (!IsPlainName(name)) return std::nullopt;
    return BundlePath(root, name);
}

} // namespace DownloadNames
