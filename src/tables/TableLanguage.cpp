/*
 * Names the row group that a lookup tries first, taken from the language in the settings asset,
 * and writes the table machinery's log lines. Language values become lower-case names through a
 * list built once, so a call costs one settings read and one index.
 */
#include "tables/TableLanguage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>

#include "engine/core/Log.h"
#include "foundation/SettingReader.h"
#include "foundation/SystemLanguage.h"

namespace table_lookup {
namespace {

// Lower-cased once, so a lookup never allocates for its language.
const std::string& LowerCaseName(SystemLanguage language) {
    // C++ runs this initialiser once even when several threads arrive together, and the list never
    // changes afterwards, so references into it stay valid.
    static const auto names = [] {
        std::array<std::string, kSystemLanguageCount> lowered;
        for (int i = 0; i < kSystemLanguageCount; ++i) {
            std::string name = SystemLanguageName(static_cast<SystemLanguage>(i));
            // std::tolower is undefined for negative values other than EOF, hence the unsigned
            // char parameter.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            lowered[i] = std::move(name);
        }
        return lowered;
    }();
    const int index = static_cast<int>(language);
    // A value outside the enumeration has no name of its own; it reads like Unknown.
    return names[index >= 0 && index < kSystemLanguageCount ? index : static_cast<int>(SystemLanguage::Unknown)];
}

} // namespace

const std::string& CurrentLanguageGroupName() {
    static const std::string english(kEnglish);
    const SettingAsset* settings = SettingReader::ScriptableObject();
    if (settings == nullptr) {
        static std::atomic<bool> logged{false};
        // exchange returns the old value, so just one caller sees false and logs, even when
        // threads race here.
        if (!logged.exchange(true)) {
            engine::LogWarning("Tables: the settings asset cannot be obtained; every table reads its \"english\" rows");
        }
        return english;
    }
    // A name without a matching group is no error: the lookups in RecordTable then read "english".
    return LowerCaseName(settings->Language);
}

void LogDuplicateKey(std::string_view group, std::string_view key) {
    engine::LogError("Tables: key \"" + std::string(key) + "\" appears twice in group \"" + std::string(group) +
                     "\"; the first row keeps it");
}

void LogMissingAbGroup(std::string_view wrapperName, std::string_view groupName) {
    engine::LogWarning(std::string(wrapperName) + ".Dic: no row group named \"" + std::string(groupName) +
                       "\"; answering an empty group");
}

} // namespace table_lookup
