/*
 * Turns a language value into its fixed English name through a table indexed by the enum's number.
 */
#include "foundation/SystemLanguage.h"

namespace {

// The order must follow the enum's numbering, because the position is the only link between value
// and name.
constexpr const char* kNames[kSystemLanguageCount] = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown",
};

} // namespace

const char* SystemLanguageName(SystemLanguage language) {
    const int index = static_cast<int>(language);
    // Stored numbers may be out of range, so both ends are tested before indexing.
    return index >= 0 && index < kSystemLanguageCount ? kNames[index] : "Unknown";
}
