/*
 * Turns numbers into text and back without the locale, and escapes byte strings for URIs. The
 * floating-point formatters settle NaN and infinity by hand and send finite values through
 * std::to_chars into a stack buffer. The parsers use std::from_chars and accept a text only if the
 * conversion succeeded and stopped exactly at its end; ParseInt narrows the result of ParseInt64
 * after a range check. Nothing is kept between calls.
 */
#include "engine/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine::NumberText {

std::string Int(std::int64_t value) { return std::to_string(value); }

std::string General15(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return std::string(buf, res.ptr);
}

std::string Fixed(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (decimals < 0) decimals = 0;
    // The largest double has 309 digits before the point, so 400 characters hold it with a sign,
    // the point and up to 89 decimals.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string text(buf, res.ptr);
    // A value that rounds to zero has no sign ("-0.00" reads oddly in the game's labels).
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::string Padded(std::int64_t value, int minDigits) {
    // Negating INT64_MIN directly would overflow. Adding 1 first gives -9223372036854775807, which
    // can be negated, and the missing 1 is added back as unsigned.
    const std::uint64_t magnitude = value < 0 ? std::uint64_t(-(value + 1)) + 1 : std::uint64_t(value);
    std::string digits = std::to_string(magnitude);
    while (int(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
    return value < 0 ? "-" + digits : digits;
}

double RoundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff > 0.5) return lower + 1.0;
    if (diff < 0.5) return lower;
    // Only an exact half gets here. For -2.5 lower is -3 and fmod gives -1, so the result is -2;
    // for 2.5 lower is 2 and stays.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

std::int64_t RoundHalfEvenToInt64(double value) {
    const double r = RoundHalfEven(value);
    if (!(r == r)) return 0;
    // As a double the literal is 2^63, one past the largest int64, so >= must catch it before the
    // cast, which is undefined out of range.
    if (r >= 9.223372036854775807e18) return std::numeric_limits<std::int64_t>::max();
    if (r <= -9.223372036854775808e18) return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(r);
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const char* first = text.data();
    if (*first == '+') ++first; // from_chars does not take a plus sign
    auto res = std::from_chars(first, text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> ParseInt(std::string_view text) {
    auto v = ParseInt64(text);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
    return int(*v);
}

std::optional<double> ParseDouble(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char* first = text.data();
    if (*first == '+') ++first;
    double value = 0;
    auto res = std::from_chars(first, text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Bytes are taken unsigned so that 0xC3 shifts to index 12 and gives "%C3"; a signed char
    // could give a negative index.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string PercentDecode(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must exist and be hex, so a trailing "%4" is copied as it is, while "%41"
        // gives 4 * 16 + 1 = 65, "A".
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out.push_back(char(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace engine::NumberText
