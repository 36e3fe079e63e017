/*
 * Converts text to numbers and booleans and passes parsed JSON on to a package. The numeric
 * conversions go through one Parse helper, which accepts the whole trimmed text or nothing, so a
 * partly valid text never yields a value.
 */
#include "foundation/HttpPackages.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace {

template <class N>
std::optional<N> Parse(const std::string& text) {
    N value{};
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (begin < end && *begin == '+') ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Reaching `end` proves the whole text was used: " 12 " gives 12, while "12a" stops at the "a"
    // and gives none. Blank text and values out of range for N give none as well.
    if (begin == end || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

} // namespace

bool INetPackage::SerializeFromJson(const std::string& json) {
    auto parsed = engine::ParseJson(json);
    if (!parsed) return false;
    // The argument is a parsed tree, so this picks the virtual overload, and a derived package's
    // override receives it.
    SerializeFromJson(*parsed);
    return true;
}

std::optional<double> StringConvertPackege::To_double(const std::string& text) { return Parse<double>(text); }
std::optional<float> StringConvertPackege::To_float(const std::string& text) { return Parse<float>(text); }
std::optional<std::int64_t> StringConvertPackege::To_long(const std::string& text) { return Parse<std::int64_t>(text); }
std::optional<std::int32_t> StringConvertPackege::To_int(const std::string& text) { return Parse<std::int32_t>(text); }
std::optional<std::uint8_t> StringConvertPackege::To_byte(const std::string& text) {
    // Read as int first so the range can be checked before narrowing: "255" passes, while "256"
    // and "-1" give none.
    const auto v = Parse<int>(text);
    if (!v || *v < 0 || *v > 255) return std::nullopt;
    return static_cast<std::uint8_t>(*v);
}
std::optional<bool> StringConvertPackege::To_bool(const std::string& text) {
    std::string t = text;
    // Removes whitespace everywhere, not only at the ends, so "tr ue" also reads as true. The
    // unsigned char parameter matters because isspace and tolower are undefined for negative char
    // values.
    t.erase(std::remove_if(t.begin(), t.end(), [](unsigned char c) { return std::isspace(c); }), t.end());
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (t == "true") return true;
    if (t == "false") return false;
    return std::nullopt;
}
