#pragma once
// The reader of the build settings: SettingReader::ScriptableObject() is the one way to reach them.
#include <memory>
#include <string>
#include <string_view>

#include "foundation/IScriptableObjectReader.h"
#include "foundation/SettingAsset.h"

class SettingReader : public IScriptableObjectReader<SettingReader, SettingAsset> {
public:
    std::string ScriptableObjectAssetNameInResources() const override { return "SettingAsset"; }
    std::string SubGameScriptableObjectAssetNameInResources() const override { return "SubGameSettingAsset"; }

    // The built-in resources as shipped until the resource layer installs its loader: the record
    // "SettingAsset" with its defaults, and no sub-game record.
    static std::unique_ptr<SettingAsset> LoadBuiltIn(std::string_view resourceName);
};
