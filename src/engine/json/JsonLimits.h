#pragma once
// The limits every outside JSON document is read under, apart from the engine's tree type, so readers
// with a JSON alias of their own can use them.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace engine {

// Arrays and objects nested deeper than this are refused: no real document comes near it, and copying
// or walking a tree recurses once a level.
constexpr int kMaxJsonDepth = 256;

// What every outside document must pass before a parser sees it: no NUL byte (the parser would take
// one as the end and ignore whatever follows) and nesting within kMaxJsonDepth. False with the reason.
bool CheckJsonText(std::string_view text, std::string* error = nullptr);

// Parses as ParseJson does (Json.h) into nlohmann's plain tree (members sorted), for readers that use it; a discarded value
// on error.
nlohmann::json ParsePlainJson(std::string_view text, std::string* error = nullptr);

// A JSON number as the integer type `Int`: integers that fit, and floats whose whole part fits (the
// fraction dropped, as get<Int>() does). None for NaN, out of range or not a number. The checked form
// of get<Int>(), whose float-to-integer cast is undefined out of range.
template <class Int, class J>
std::optional<Int> JsonInteger(const J& v) {
    using L = std::numeric_limits<Int>;
    if (v.is_number_unsigned()) {
        const auto u = v.template get<std::uint64_t>();
        if (u > std::uint64_t(L::max())) return std::nullopt;
        return Int(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.template get<std::int64_t>();
        if constexpr (std::is_unsigned_v<Int>) {
            if (i < 0 || std::uint64_t(i) > std::uint64_t(L::max())) return std::nullopt;
        } else {
            if (i < std::int64_t(L::min()) || i > std::int64_t(L::max())) return std::nullopt;
        }
        return Int(i);
    }
    if (v.is_number_float()) {
        const double d = std::trunc(v.template get<double>());
        const double top = std::ldexp(1.0, L::digits); // first value past the range, exact in a double
        const double bottom = L::is_signed ? -top : 0.0;
        if (!(d >= bottom && d < top)) return std::nullopt;
        if constexpr (L::is_signed) return Int(std::int64_t(d));
        else return Int(std::uint64_t(d));
    }
    return std::nullopt;
}

} // namespace engine
