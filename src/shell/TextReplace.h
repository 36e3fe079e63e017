#pragma once
// Every occurrence of `from` replaced by `to`, left to right, never re-reading what was put in.
#include <string>
#include <string_view>

inline std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}
