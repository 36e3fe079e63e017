#pragma once
// The game names the device's system languages as the engine numbers them (engine/platform), so
// "settingasset.json" and stored values keep their meaning.
#include "engine/platform/SystemLanguage.h"

using engine::SystemLanguage;
using engine::SystemLanguageName;

inline constexpr int kSystemLanguageCount = static_cast<int>(SystemLanguage::Unknown) + 1;
