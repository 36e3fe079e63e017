/*
 * Wraps the engine's JSON parser and writer so that a failure reaches the caller as an empty
 * result or false, with ReadFile handing its text to ParseText.
 */
#include "content/ContentJson.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace contentjson {

std::optional<engine::Json> ReadFile(const std::string& fileName) {
    if (fileName.empty() || !engine::Files::IsFile(fileName)) return std::nullopt;
    auto text = engine::Files::ReadText(fileName);
    if (!text) return std::nullopt;
    return ParseText(*text);
}

std::optional<engine::Json> ParseText(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text counts as no document and returns without a log line.
    if (first == std::string::npos) return std::nullopt;
    const auto last = text.find_last_not_of(" \t\r\n");
    std::string error;
    // The parser sees a trimmed view: for two spaces, "{}" and a newline, first is 2, last is 3
    // and the length 2.
    auto json = engine::ParseJson(std::string_view(text).substr(first, last - first + 1), &error);
    if (!json) engine::LogError("JSON parse failed: " + error);
    return json;
}

bool WriteFile(const std::string& fileName, const engine::Json& json) {
    if (!engine::Files::AtomicWriteText(fileName, engine::DumpJsonPretty(json))) {
        engine::LogError("JSON write failed: " + fileName);
        return false;
    }
    return true;
}

} // namespace contentjson
