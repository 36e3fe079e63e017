#pragma once
// The package files' JSON reading and writing: one object per file, members matched exactly by name,
// a missing member keeps its default, a member of the wrong kind fails the whole read.
#include <optional>
#include <string>
#include "engine/json/Json.h"

namespace contentjson {

// None for an empty name or a missing file (no log: callers decide), and for text that does not
// parse (logged with the parser's message).
std::optional<engine::Json> ReadFile(const std::string& fileName);
// The text is trimmed first; none (logged) when it does not parse.
std::optional<engine::Json> ParseText(const std::string& text);
// Pretty JSON, written atomically; false (logged) on failure.
bool WriteFile(const std::string& fileName, const engine::Json& json);

// Reads a member into `value` when present and not null; throws on a mistyped member.
template <class T>
void Read(const engine::Json& object, const char* name, T& value) {
    if (!object.is_object()) throw std::runtime_error("a record is not a JSON object");
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return;
    try {
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            // Range-checked: a "Crc" of 3.6e19 is a bad document, not an undefined cast.
            if (!it->is_number()) throw std::runtime_error("not a number");
            const auto whole = engine::JsonInteger<T>(*it);
            if (!whole) throw std::runtime_error("out of range");
            value = *whole;
        } else {
            value = it->template get<T>();
        }
    } catch (const std::exception&) {
        throw std::runtime_error(std::string("member \"") + name + "\" has the wrong kind");
    }
}

} // namespace contentjson
