#pragma once
// Small helpers on texts and objects that the whole game shares. The shell adds its object helpers
// (Hide, Show, FirstChild, ...) to the same namespace in its own header.
#include <string_view>

namespace Ex::Extensions {

// True when the text is missing (null) or has no characters.
inline bool IsNullOrEmpty(const char* value) noexcept { return value == nullptr || *value == '\0'; }
inline bool IsNullOrEmpty(std::string_view value) noexcept { return value.empty(); }

} // namespace Ex::Extensions
