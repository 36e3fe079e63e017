#pragma once
// The build settings record. Reached only through SettingReader::ScriptableObject().
//
// Only the game language is here so far; the rest of the record (game and application names, the log and
// package switches, launch-screen texts, debug command positions) joins it field by field, in the order
// and with the defaults the settings asset declares.
#include "foundation/SystemLanguage.h"

class SettingAsset {
public:
    // The game language. The data tables pick their language group by its name in lower case.
    SystemLanguage Language = SystemLanguage::English;
};
