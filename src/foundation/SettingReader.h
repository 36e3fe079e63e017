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

    // The built-in resources until the resource layer installs its loader: the JSON document
    // "<name>.json" in the built-in resources folder laid over a fresh record. When the shipped
    // "SettingAsset" document is missing (a build without content) the record's own defaults stand in
    // for it, with a warning, so the game still has its settings.
    static std::unique_ptr<SettingAsset> LoadBuiltIn(std::string_view resourceName);
};
