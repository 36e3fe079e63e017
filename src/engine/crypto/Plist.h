#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PlistEntry;

// A property list as a plain tree, detached from the parser. Dictionaries keep the file's key order.
struct PlistValue {
    enum class Kind {
        None,
        Boolean,
        Integer,
        Real,
        String,
        Data,
        Date,
        Array,
        Dictionary
    };

    Kind kind = Kind::None;
    bool boolean = false;
    std::int64_t integer = 0;
    double real = 0.0; // also a Date: seconds since 2001-01-01 00:00:00 UTC
    std::string text; // String, or the raw bytes of Data
    std::vector<PlistValue> items; // Array
    // Dictionary. A vector may hold a type still being defined, a pair may not (newer compilers refuse it).
    std::vector<PlistEntry> entries;

    // The value under `key` in a dictionary; none for a missing key or another kind. Owned by this tree.
    const PlistValue* Find(std::string_view key) const;
};

struct PlistEntry {
    std::string key;
    PlistValue value;
};

// Deeper nesting than this is refused: no real list comes near it, and the tree is copied recursively.
constexpr int kMaxPlistDepth = 256;

// Parses an XML or binary property list (libplist). None, with a log line, for anything unreadable, an
// XML list holding a NUL byte (the library aborts on one) or nesting past kMaxPlistDepth. Pure and
// thread-safe.
std::optional<PlistValue> ParsePlist(std::string_view data);

} // namespace engine
