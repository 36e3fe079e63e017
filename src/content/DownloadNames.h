#pragma once
// Names that arrive from downloaded manifests and catalogues are checked before they become paths:
// a bundle name is plain segments of [A-Za-z0-9._-] joined by "/" (no ".", "..", empty, absolute or
// "\" part); any other name (a catalogue key, a banner name, an address's last segment) is one such
// segment. Pure; thread-safe.
#include <optional>
#include <string>
#include <string_view>

namespace DownloadNames {

bool IsPlainName(std::string_view name);
bool IsBundleName(std::string_view name);
// root + "/" + name, normalised, when `name` passes `IsBundleName` and the result lies under `root`.
std::optional<std::string> BundlePath(const std::string& root, std::string_view name);
// The same for a single plain name.
std::optional<std::string> PlainPath(const std::string& root, std::string_view name);

} // namespace DownloadNames
