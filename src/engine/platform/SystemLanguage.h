#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The system languages with the engine's numbers; the game stores and compares these numbers, and
// lower-cased names pick table groups and audio folders. `Hugarian` is the engine's old spelling of
// Hungarian and shares its number.
enum class SystemLanguage : int {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Hugarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

// "English", "ChineseSimplified", ... ("Hungarian" for 18); "Unknown" for numbers outside the list.
const char* SystemLanguageName(SystemLanguage language);
// Case-insensitive name ("hugarian" included); none for other text.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name);
// From a POSIX locale text ("zh_CN.UTF-8", "pt_BR", "zh_TW", "C"): Chinese with a traditional region or
// script gives ChineseTraditional, other Chinese ChineseSimplified, a bare "zh" Chinese; "C", "POSIX"
// and empty give English (a desktop without a locale is an English desktop); other unknown codes Unknown.
SystemLanguage LanguageFromLocale(std::string_view locale);

} // namespace engine
