#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Percent-encodes everything but the unreserved characters A-Z a-z 0-9 - _ . ~ (UTF-8 bytes, upper-case
// hex), for one query value or path segment. Pure.
std::string EscapeDataString(std::string_view text);

// A local path as a file address: "file:///" is put before it unless it already holds "///".
// "/data/x.bin" becomes "file:////data/x.bin", which reads the same file. Pure.
std::string WithFileUrlPrefix(std::string_view path);

// An HTTP date (RFC 1123, "Sun, 06 Nov 1994 08:49:37 GMT") for seconds since 1970 UTC, negative
// (years before 1970) included. Pure.
std::string FormatHttpDate(std::int64_t unixSeconds);
// Seconds since 1970 UTC of an HTTP date in any of its three forms; none when unreadable. Pure.
std::optional<std::int64_t> ParseHttpDate(std::string_view text);

} // namespace engine
