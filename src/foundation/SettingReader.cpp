#include "foundation/SettingReader.h"

std::unique_ptr<SettingAsset> SettingReader::LoadBuiltIn(std::string_view resourceName) {
    if (resourceName == "SettingAsset") return std::make_unique<SettingAsset>();
    return nullptr;
}
