#include "engine/crypto/Plist.h"

#include <plist/plist.h>

#include <cstdlib>
#include <limits>

#include "engine/core/Log.h"

namespace engine {
namespace {

PlistValue Convert(plist_t node) {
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
        out.real = sec + usec / 1e6;
        break;
    }
    case PLIST_ARRAY: {
        out.kind = PlistValue::Kind::Array;
        const uint32_t n = plist_array_get_size(node);
        out.items.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            out.items.push_back(Convert(plist_array_get_item(node, i)));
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
            if (!value) {
                std::free(key);
                break;
            }
            out.entries.emplace_back(key ? key : "", Convert(value));
            std::free(key);
        }
        std::free(it);
        break;
    }
    default:
        break;
    }
    return out;
}

} // namespace

const PlistValue* PlistValue::Find(std::string_view key) const {
    if (kind != Kind::Dictionary) {
        return nullptr;
    }
    for (const auto& [k, v] : entries) {
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

std::optional<PlistValue> ParsePlist(std::string_view data) {
    if (data.empty() || data.size() > std::numeric_limits<uint32_t>::max()) {
        LogError("Plist: empty or oversized data");
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &root);
    if (!root) {
        LogError("Plist: unreadable property list");
        return std::nullopt;
    }
    PlistValue value = Convert(root);
    plist_free(root);
    return value;
}

} // namespace engine
