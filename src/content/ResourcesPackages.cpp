/*
 * Converts the package list between its JSON file and the in-memory table. Load fills a local
 * record and moves it into Data only after the whole document has been read, so an exception
 * halfway leaves the earlier list in place. Save writes the member names that Load looks up, so
 * the two must change together.
 */
#include "content/ResourcesPackages.h"

#include "content/ContentJson.h"
#include "engine/core/Log.h"

bool ResourcesPackages::Load(const std::string& path) {
    auto json = contentjson::ReadFile(path);
    if (!json) return false;
    try {
        ResourcesPackagesData data;
        if (!json->is_object()) throw std::runtime_error("the document is not a JSON object");
        if (auto it = json->find("Packages"); it != json->end() && !it->is_null()) {
            for (const auto& [name, value] : it->items()) {
                ResourcesPackagesData::Package package;
                contentjson::Read(value, "Name", package.Name);
                contentjson::Read(value, "AssetList", package.AssetList);
                // The table key is the JSON member's name; the "Name" inside the value is read
                // separately and may differ.
                data.Packages.set(name, std::move(package));
            }
        }
        Data = std::move(data);
        return true;
    } catch (const std::exception& e) {
        engine::LogError("ResourcesPackages " + path + ": " + e.what());
        return false;
    }
}

bool ResourcesPackages::Save(const std::string& path) const {
    engine::Json packages = engine::Json::object();
    for (const auto& [name, p] : Data.Packages) packages[name] = engine::Json{{"Name", p.Name}, {"AssetList", p.AssetList}};
    return contentjson::WriteFile(path, engine::Json{{"Packages", packages}});
}
