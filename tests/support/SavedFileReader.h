#pragma once
// Reads "saved_data.json" the way an outside tool would: a plain JSON parse (not the game's save store)
// of its "pairs" list into key -> value texts, keeping the order the file lists them in. A file that is
// missing or no such list answers none, so a test fails on it instead of reading defaults.
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

struct SavedPairs {
    std::map<std::string, std::string> values;
    std::vector<std::string> order;

    std::string operator[](const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? std::string("<missing>") : it->second;
    }
    bool Has(const std::string& key) const { return values.count(key) != 0; }
};

inline std::optional<SavedPairs> ReadSavedPairs(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object() || !doc.contains("pairs") || !doc["pairs"].is_array()) return std::nullopt;
    SavedPairs pairs;
    for (const nlohmann::json& pair : doc["pairs"]) {
        if (!pair.is_object() || !pair.contains("k") || !pair["k"].is_string()) return std::nullopt;
        const std::string key = pair["k"].get<std::string>();
        if (!pair.contains("v") || !pair["v"].is_string()) return std::nullopt; // every value is a text
        pairs.values[key] = pair["v"].get<std::string>();
        pairs.order.push_back(key);
    }
    return pairs;
}

} // namespace testsupport
