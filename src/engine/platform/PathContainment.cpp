#include "engine/platform/PathContainment.h"

namespace engine {

namespace fs = std::filesystem;

std::optional<fs::path> ContainedPath(const fs::path& root, std::string_view name) {
    if (name.empty() || name.front() == '/') return std::nullopt;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return std::nullopt;
    if (name.size() >= 2 && name[1] == ':') return std::nullopt; // "C:..." from a Windows-made archive
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
        start = end + 1;
    }
    const fs::path base = root.lexically_normal();
    const fs::path full = (base / fs::path(std::string(name))).lexically_normal();
    // Compare by components, so "/data/a" does not count as inside "/data/ab" or the reverse.
    auto b = base.begin(), f = full.begin();
    for (; b != base.end(); ++b, ++f) {
        if (b->empty() && std::next(b) == base.end()) break; // the trailing "" of "root/"
        if (f == full.end() || *b != *f) return std::nullopt;
    }
    if (f == full.end()) return std::nullopt; // the root itself is not a name inside it
    return full;
}

} // namespace engine
