/*
 * Turns property list data into a tree of plain values that no longer depends on libplist. Parsing
 * first rejects input by size, NUL bytes and XML nesting, then lets the library build its own
 * tree, copies that recursively and frees it. Depth is checked twice: XML text is scanned before
 * the library sees it, and the copy counts levels again, which is the check that covers binary
 * lists.
 */
#include "engine/crypto/Plist.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Copies one node and, through recursion, all below it. The root has depth 0, so a value inside
// 256 containers passes and one inside 257 does not. The flag is shared by the whole recursion and
// never cleared, so the caller must discard the tree once it is set.
PlistValue Convert(plist_t node, int depth, bool& tooDeep) {
    if (depth > kMaxPlistDepth) {
        tooDeep = true;
        return {};
    }
    PlistValue out;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        out.kind = PlistValue::Kind::Boolean;
        out.boolean = b != 0;
        break;
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        out.kind = PlistValue::Kind::Integer;
        // The parser stores negative integers in two's complement.
        out.integer = static_cast<std::int64_t>(v);
        break;
    }
    case PLIST_REAL: {
        plist_get_real_val(node, &out.real);
        out.kind = PlistValue::Kind::Real;
        break;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        char* s = nullptr;
        // The library hands out a copy that the caller must free, so the text is copied before the
        // release.
        plist_get_string_val(node, &s);
        if (s) {
            out.text = s;
            std::free(s);
        }
        out.kind = PlistValue::Kind::String;
        break;
    }
    case PLIST_DATA: {
        char* d = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &d, &length);
        if (d) {
            // Assigned with its length, because raw data may hold zero bytes that would end a C
            // string early.
            out.text.assign(d, static_cast<std::size_t>(length));
            std::free(d);
        }
        out.kind = PlistValue::Kind::Data;
        break;
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        out.kind = PlistValue::Kind::Date;
        // Joins both parts into fractional seconds: 10 s and 500000 µs give 10.5.
        out.real = sec + usec / 1e6;
        break;
    }
    case PLIST_ARRAY: {
        out.kind = PlistValue::Kind::Array;
        const uint32_t n = plist_array_get_size(node);
        out.items.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            out.items.push_back(Convert(plist_array_get_item(node, i), depth + 1, tooDeep));
        }
        break;
    }
    case PLIST_DICT: {
        out.kind = PlistValue::Kind::Dictionary;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        while (it) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            // The library signals the end of the dictionary with a null value, not through the
            // iterator, which stays set.
            if (!value) {
                std::free(key);
                break;
            }
            out.entries.push_back({key ? key : "", Convert(value, depth + 1, tooDeep)});
            std::free(key);
        }
        // The iterator is a heap block of its own and is not released with the dictionary.
        std::free(it);
        break;
    }
    default:
        break;
    }
    return out;
}

// How deep the XML's arrays and dictionaries nest, counted before the library (which recurses) sees it.
int XmlDepth(std::string_view xml) {
    // Tracks the current level and keeps the highest one: "<dict><array></array></dict>" reaches
    // 2.
    int depth = 0, deepest = 0;
    for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
        const std::string_view tag = xml.substr(at + 1);
        const bool closing = !tag.empty() && tag.front() == '/';
        const std::string_view name = tag.substr(closing ? 1 : 0);
        if (name.rfind("dict", 0) != 0 && name.rfind("array", 0) != 0) continue;
        const auto end = xml.find('>', at);
        // A self-closing tag such as "<dict/>" has no closing partner, so counting it would raise
        // the level for good.
        const bool empty = end != std::string_view::npos && end > at && xml[end - 1] == '/';
        if (closing) --depth;
        else if (!empty) deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

} // namespace

const PlistValue* PlistValue::Find(std::string_view key) const {
    if (kind != Kind::Dictionary) {
        return nullptr;
    }
    for (const auto& [k, v] : entries) {
        // With duplicate keys the first entry wins. The search is linear, and the pointer holds
        // only while the entries stay unchanged.
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

std::optional<PlistValue> ParsePlist(std::string_view data) {
    // The library takes the length as 32 bits, so a larger size would be cut by the cast below.
    if (data.empty() || data.size() > std::numeric_limits<uint32_t>::max()) {
        LogError("Plist: empty or oversized data");
        return std::nullopt;
    }
    // Binary lists start with this mark and may contain zero bytes, so the NUL and text depth
    // checks apply to XML alone.
    const bool binary = data.substr(0, 6) == "bplist";
    if (!binary && data.find('\0') != std::string_view::npos) {
        LogError("Plist: a NUL byte in an XML property list");
        return std::nullopt;
    }
    if (!binary && XmlDepth(data) > kMaxPlistDepth) {
        LogError("Plist: nested deeper than " + std::to_string(kMaxPlistDepth) + " levels");
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &root);
    if (!root) {
        LogError("Plist: unreadable property list");
        return std::nullopt;
    }
    bool tooDeep = false;
    PlistValue value = Convert(root, 0, tooDeep);
    // The copy holds its own strings, so the library's tree can go before the depth result is
    // looked at.
    plist_free(root);
    if (tooDeep) {
        LogError("Plist: nested deeper than " + std::to_string(kMaxPlistDepth) + " levels");
        return std::nullopt;
    }
    return value;
}

} // namespace engine
