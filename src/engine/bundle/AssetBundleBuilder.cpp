/*
 * Collects assets and scenes in memory, then writes them as one zip with a JSON index. Write
 * stores each item under a numbered entry and notes that entry in the list for its kind; the index
 * goes in last, once the entries it names have been added.
 */
#include "engine/bundle/AssetBundleBuilder.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/archive/ZipWriter.h"
#include "engine/core/Log.h"

namespace engine {

void AssetBundleBuilder::AddAsset(const std::string& name, const std::string& type, Bytes data) {
    m_items.push_back({name, type, std::move(data), false});
}

void AssetBundleBuilder::AddScene(const std::string& scenePath, Bytes data) {
    m_items.push_back({scenePath, "Scene", std::move(data), true});
}

bool AssetBundleBuilder::Write(const std::filesystem::path& file) const {
    // Made arrays up front so that an empty list is written as [] and not null, which AssetBundle
    // would reject as malformed.
    nlohmann::json assets = nlohmann::json::array(), scenes = nlohmann::json::array();
    ZipWriter zip;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!zip.Create(file)) return false;
    // Entries are numbered, not named after assets: asset names are paths with dots and folders
    // that need no second meaning inside the archive.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const auto& item = m_items[i];
        // Assets and scenes share one counter: an asset followed by a scene become "data/0" and
        // "data/1".
        std::string entry = "data/" + std::to_string(i);
        if (!zip.AddFile(entry, item.data, 0)) return false;
        if (item.scene) scenes.push_back({{"name", item.name}, {"entry", entry}});
        else assets.push_back({{"name", item.name}, {"type", item.type}, {"entry", entry}});
    }
    std::string index = nlohmann::json{{"assets", assets}, {"scenes", scenes}}.dump();
    if (!zip.AddFile("bundle.json", AsBytes(index), 0)) return false;
    return zip.Close();
}

} // namespace engine
