#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/json/JsonLimits.h"

namespace engine {

// The engine's JSON tree: nlohmann-json with members kept in insertion order, so records written by the
// mapper come out in declaration order and documents read and written again keep their member order.
// Its typed accessors (`at`, `get<T>`) throw `Json::exception` on a missing key or a wrong kind; code
// that reads untrusted answers with them catches at its edge.
using Json = nlohmann::ordered_json;

// Parses strictly (standard JSON, no comments, nothing after the value, CheckJsonText's limits). None
// on error, with the reason in `error` when given. Logs nothing: callers decide how loud a bad
// document is.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);
// True when the text is one complete, standard JSON value within the limits.
bool IsValidJson(std::string_view text);

// Compact text (no spaces, no line breaks), keys and values escaped the standard way, UTF-8 kept as is
// (invalid UTF-8 bytes become U+FFFD), numbers in the invariant form.
std::string DumpJson(const Json& value);
// Indented text for files people read.
std::string DumpJsonPretty(const Json& value, int indent = 4);

} // namespace engine
