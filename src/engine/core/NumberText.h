#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Number texts that never depend on the machine's locale: "." as the decimal point, no grouping.
// All functions are pure and thread-safe.
namespace engine::NumberText {

// Decimal integer, "-" for negatives.
std::string Int(std::int64_t value);
// Up to 15 significant digits, shortest form ("%.15g"): 0.1 -> "0.1", 1e21 -> "1e+21".
std::string General15(double value);
// Fixed decimals ("{0:F2}", "0.00"), correctly rounded from the value's exact binary form.
std::string Fixed(double value, int decimals);
// At least `minDigits` digits, zero-padded, sign first ("{0:D3}": 7 -> "007", -7 -> "-007").
std::string Padded(std::int64_t value, int minDigits);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double value);
std::int64_t RoundHalfEvenToInt64(double value);

// Whole-text parses: none for empty text, trailing characters, or a value out of range.
std::optional<std::int64_t> ParseInt64(std::string_view text);
std::optional<int> ParseInt(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

// Percent-encoding as a URI data string: letters, digits and "-_.~" stay, every other UTF-8 byte
// becomes "%XX" with upper-case hex digits (a space gives "%20").
std::string PercentEncode(std::string_view text);
// The reverse; "+" stays "+". Malformed escapes are kept as they are.
std::string PercentDecode(std::string_view text);

} // namespace engine::NumberText
