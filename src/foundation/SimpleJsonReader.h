#pragma once
// Records from JSON files and texts through their declared fields (engine/json's field reflection):
// members are matched to fields by exact name, missing members keep the record's defaults, unknown
// ones are ignored. Empty names and texts answer none quietly; unreadable JSON is logged once with
// where it came from. Safe anywhere; nothing throws.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/json/FieldReflection.h"
#include "engine/json/Json.h"
#include "foundation/FileHelper.h"

class SimpleJsonReader {
public:
    // A new record from the file's text; none for an empty name, a missing file or bad JSON.
    template <engine::Reflected T>
    static std::optional<T> ReadFromFile(const std::string& file_name) {
        if (file_name.empty()) return std::nullopt;
        const std::string text = FileHelper::ReadFileAllText(file_name);
        return ReadFromText<T>(text, file_name);
    }
    template <engine::Reflected T>
    static std::optional<T> ReadFromString(std::string_view str) {
        return ReadFromText<T>(str, "text");
    }
    // The same, storing the new record in `data`; false (data untouched) when nothing was read.
    template <engine::Reflected T>
    static bool ReadFromFile(T& data, const std::string& file_name) {
        auto read = ReadFromFile<T>(file_name);
        if (!read) return false;
        data = std::move(*read);
        return true;
    }
    template <engine::Reflected T>
    static bool ReadFromString(T& data, std::string_view str) {
        auto read = ReadFromString<T>(str);
        if (!read) return false;
        data = std::move(*read);
        return true;
    }

private:
    template <engine::Reflected T>
    static std::optional<T> ReadFromText(std::string_view text, std::string_view origin) {
        if (text.empty()) return std::nullopt;
        std::string error;
        auto json = engine::ParseJson(text, &error);
        if (!json || !json->is_object()) {
            engine::LogError(std::string(json ? "expected a JSON object" : error) + "\n" +
                             "SimpleJsonReader: reading " + std::string(origin));
            return std::nullopt;
        }
        T record{};
        T::Fields().Overlay(&record, *json, origin);
        return record;
    }
};
