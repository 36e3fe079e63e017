#pragma once
// How the game data tables pick their language group, and the few log lines the table machinery writes.
#include <string>
#include <string_view>

namespace table_lookup {

inline constexpr std::string_view kEnglish = "english";

// The name of the settings asset's `Language` value in lower case ("english", "chinese",
// "chinesesimplified"), asked anew on every call. When the settings asset cannot be obtained: "english",
// with one log line for the whole run. The answer stays valid for the rest of the process.
const std::string& CurrentLanguageGroupName();

void LogDuplicateKey(std::string_view group, std::string_view key);
void LogMissingAbGroup(std::string_view wrapperName, std::string_view groupName);

} // namespace table_lookup
