#include "engine/json/Json.h"

namespace engine {

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    try {
        return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true,
                           /*ignore_comments=*/false);
    } catch (const Json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

bool IsValidJson(std::string_view text) { return Json::accept(text.begin(), text.end(), false); }

std::string DumpJson(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string DumpJsonPretty(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace engine
