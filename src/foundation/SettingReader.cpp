/*
 * Turns a JSON document from the resources folder into a settings record. The text is parsed and
 * laid over a fresh SettingAsset, so members the document leaves out keep their declared defaults.
 */
#include "foundation/SettingReader.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/json/JsonMapper.h"
#include "engine/platform/Folders.h"
#include "foundation/FileHelper.h"

std::unique_ptr<SettingAsset> SettingReader::LoadBuiltIn(std::string_view resourceName) {
    const std::filesystem::path path = engine::Folders::resources() / (std::string(resourceName) + ".json");
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        auto asset = std::make_unique<SettingAsset>();
        const std::string text = FileHelper::ReadFileAllText(path.string());
        std::string error;
        const auto json = engine::ParseJson(text, &error);
        if (json && json->is_object()) {
            SettingAsset::Fields().Overlay(asset.get(), *json, path.filename().string());
            return asset;
        }
        // A document that exists but is not a JSON object gives null; the defaults stand in only
        // for a missing file.
        engine::LogError("The built-in settings \"" + path.string() + "\" cannot be read: " +
                         (json ? std::string("not a JSON object") : error));
        return nullptr;
    }
    // Any other missing name, such as "SubGameSettingAsset", answers null without a log line.
    if (resourceName == "SettingAsset") {
        engine::LogWarning("No built-in settings at " + path.string() + "; using the settings' own defaults");
        return std::make_unique<SettingAsset>();
    }
    return nullptr;
}
