/*
 * Outside text passes one linear scan before nlohmann's parser sees it, and trees go back to text
 * through dump. Both parsing functions run the scan first and catch the parser's exceptions, so
 * bad text comes back as an empty or discarded value with its reason. No state is kept between
 * calls.
 */
#include "engine/json/Json.h"

namespace engine {

bool CheckJsonText(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (text.find('\0') != std::string_view::npos) return fail("a NUL byte in the document");
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so the quote in \" does not end the string and
            // brackets after it stay uncounted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With the limit at 256, the 256th open bracket passes and the 257th is refused. Kinds
            // are not matched here: "[}" passes and the parser rejects it.
            if (++depth > kMaxJsonDepth)
                return fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    if (!CheckJsonText(text, error)) return std::nullopt;
    try {
        return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true,
                           /*ignore_comments=*/false);
    } catch (const Json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

nlohmann::json ParsePlainJson(std::string_view text, std::string* error) {
    if (!CheckJsonText(text, error)) return nlohmann::json(nlohmann::json::value_t::discarded);
    try {
        return nlohmann::json::parse(text.begin(), text.end(), nullptr, true, false);
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
}

bool IsValidJson(std::string_view text) {
    return CheckJsonText(text) && Json::accept(text.begin(), text.end(), false);
}

std::string DumpJson(const Json& value) {
    // The replace handler matters: with the default one, dump throws on invalid UTF-8.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string DumpJsonPretty(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace engine
