#pragma once
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/json/JsonLimits.h"

// Small helpers shared by the skeleton and atlas readers (internal to the skeleton module).
namespace engine::skeleton_json {

using Json = nlohmann::json;

// A field of the wanted kind, or the fallback when it is absent or null. A field of the wrong kind
// throws nlohmann's type error, which the readers turn into one failed-load log line.
inline float Float(const Json& o, const char* key, float fallback) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return fallback;
    return it->get<float>();
}
inline int Int(const Json& o, const char* key, int fallback) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return fallback;
    // A number past int's range (a width of 5e55) is a bad document, not an undefined cast.
    if (auto value = JsonInteger<int>(*it)) return *value;
    if (!it->is_number()) return it->get<int>(); // the type error the readers report
    throw std::runtime_error(std::string("\"") + key + "\" is out of range");
}
inline bool Bool(const Json& o, const char* key, bool fallback) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return fallback;
    return it->get<bool>();
}
inline std::string String(const Json& o, const char* key, const std::string& fallback = {}) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return fallback;
    return it->get<std::string>();
}
// An array field, or an empty array when absent.
inline const Json& Array(const Json& o, const char* key) {
    static const Json empty = Json::array();
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return empty;
    if (!it->is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not an array");
    return *it;
}

// "rrggbbaa" or "rrggbb" hex; anything else is the fallback.
inline Color ParseColor(const std::string& text, Color fallback) {
    if (text.size() != 6 && text.size() != 8) return fallback;
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        unsigned value = 0;
        for (int k = 0; k < 2; ++k) {
            char ch = text[i * 2 + k];
            int d = (ch >= '0' && ch <= '9') ? ch - '0'
                : (ch >= 'a' && ch <= 'f')   ? ch - 'a' + 10
                : (ch >= 'A' && ch <= 'F')   ? ch - 'A' + 10
                                             : -1;
            if (d < 0) return fallback;
            value = value * 16 + unsigned(d);
        }
        c[i] = float(value) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}
inline Color ColorField(const Json& o, const char* key, Color fallback) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return fallback;
    return ParseColor(it->get<std::string>(), fallback);
}

// Whole file as text; none (logged) when it cannot be read.
inline std::optional<std::string> ReadFile(const std::filesystem::path& path, const char* what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError(std::string("Skeleton: cannot read ") + what + " file " + path.string());
        return std::nullopt;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace engine::skeleton_json
