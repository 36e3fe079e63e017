#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A property list as a plain tree, detached from the parser. Dictionaries keep the file's key order.
struct PlistValue {
    enum class Kind { None, Boolean, Integer, Real, String, Data, Date, Array, Dictionary };

    Kind kind = Kind::None;
    bool boolean = false;
    std::int64_t integer = 0;
    double real = 0.0;      // also a Date: seconds since 2001-01-01 00:00:00 UTC
    std::string text;       // String, or the raw bytes of Data
    std::vector<PlistValue> items;                             // Array
    std::vector<std::pair<std::string, PlistValue>> entries;  // Dictionary

    // The value under `key` in a dictionary; none for a missing key or another kind. Owned by this tree.
    const PlistValue* Find(std::string_view key) const;
};

// Parses an XML or binary property list (libplist). None, with a log line, for anything unreadable.
// Pure and thread-safe.
std::optional<PlistValue> ParsePlist(std::string_view data);

} // namespace engine
