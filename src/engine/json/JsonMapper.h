#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/json/FieldReflection.h"
#include "engine/json/Json.h"

// Records to and from JSON text by their declared fields (see FieldReflection.h). Everything answers
// values the caller owns; all of it is safe anywhere (no engine state is touched), and nothing throws.
namespace engine::JsonMapper {

// The record as a JSON object, fields in declaration order, links left out.
template <Reflected T>
Json ToJson(const T& record) {
    return T::Fields().Write(&record);
}

// Compact text of the record.
template <Reflected T>
std::string ToText(const T& record) {
    return DumpJson(ToJson(record));
}

// Overlays the members of a JSON object onto an existing record by field name (missing members keep
// their values, unknown ones are ignored, a mistyped one skips only itself). False when not an object.
template <Reflected T>
bool Overlay(T& record, const Json& json) {
    return T::Fields().Overlay(&record, json);
}

// The same from text. False for empty text (silently) and for text that is not a JSON object (logged).
template <Reflected T>
bool OverlayText(T& record, std::string_view text) {
    if (text.empty()) return false;
    std::string error;
    auto json = ParseJson(text, &error);
    if (!json) {
        LogError("JsonMapper: cannot read JSON: " + error);
        return false;
    }
    if (!json->is_object()) {
        LogError(std::string("JsonMapper: expected a JSON object, found ") + json->type_name());
        return false;
    }
    return Overlay(record, *json);
}

// A fresh record (construction defaults) overlaid by the text. None for empty text (silently) and for
// malformed or non-object text (logged).
template <Reflected T>
std::optional<T> FromText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    T record{};
    if (!OverlayText(record, text)) return std::nullopt;
    return record;
}

template <Reflected T>
std::optional<T> FromJson(const Json& json) {
    T record{};
    if (!Overlay(record, json)) return std::nullopt;
    return record;
}

} // namespace engine::JsonMapper
