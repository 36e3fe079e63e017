/*
 * Translates between language numbers, their names and POSIX locale texts. Two tables carry the
 * data: names indexed by the enum's number, and two-letter codes paired with languages. Name
 * lookups run over the first in both directions, while locale texts are trimmed and lower-cased
 * before the second is searched. Chinese bypasses the code table because its region or script
 * decides the answer.
 */
#include "engine/platform/SystemLanguage.h"

#include <cctype>
#include <string>

namespace engine {

namespace {

// The position is the enum number, so kNames[10] is "English" and kNames[42] "Unknown". A name
// inserted or moved here without the same change in the enum shifts the names after it.
const char* const kNames[] = {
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
constexpr int kCount = int(sizeof kNames / sizeof kNames[0]);

// Works byte by byte; the cast is needed because tolower is undefined for negative char values,
// which bytes of non-ASCII text can be.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct Code {
    const char* iso;
    SystemLanguage language;
};
// Codes must be lower case, since they are compared with lower-cased text. Several may share a
// language: "iw" and "in" are the older codes for Hebrew and Indonesian.
constexpr Code kCodes[] = {
    {"af", SystemLanguage::Afrikaans},
    {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},
    {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},
    {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},
    {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},
    {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

} // namespace

const char* SystemLanguageName(SystemLanguage language) {
    const int n = int(language);
    return n >= 0 && n < kCount ? kNames[n] : "Unknown";
}

// The text "unknown" is a valid name and gives Unknown, which differs from the empty answer for
// unrecognised text.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name) {
    const std::string lower = Lower(name);
    // The table holds one name per number, and 18 is listed as "Hungarian", so the other spelling
    // needs its own test.
    if (lower == "hugarian") return SystemLanguage::Hugarian;
    for (int i = 0; i < kCount; ++i)
        if (Lower(kNames[i]) == lower) return SystemLanguage(i);
    return std::nullopt;
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
    // Drop ".UTF-8" and "@modifier", keep language, region and script.
    const size_t cut = locale.find_first_of(".@");
    // Without a "." or "@" the cut is npos and substr keeps the whole text.
    std::string tag = Lower(locale.substr(0, cut));
    if (tag.empty() || tag == "c" || tag == "posix") return SystemLanguage::English;
    // Accepts "zh-Hant-HK" as well as "zh_HK"; this must come before the split at the first
    // underscore.
    for (char& c : tag)
        if (c == '-') c = '_';
    const std::string lang = tag.substr(0, tag.find('_'));
    if (lang == "zh") {
        if (tag == "zh") return SystemLanguage::Chinese;
        // The whole tag is searched because the script may come before a region: "zh_TW.UTF-8" is
        // "zh_tw" by now and matches "_tw", while "zh_cn" matches none and falls through to
        // simplified.
        for (const char* traditional : {"_tw", "_hk", "_mo", "_hant"})
            if (tag.find(traditional) != std::string::npos) return SystemLanguage::ChineseTraditional;
        return SystemLanguage::ChineseSimplified;
    }
    // Only the part before the underscore counts, so "pt_br" and "pt_pt" both find "pt".
    for (const auto& code : kCodes)
        if (lang == code.iso) return code.language;
    return SystemLanguage::Unknown;
}

} // namespace engine
