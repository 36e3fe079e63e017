/*
 * Turns manifest JSON into raw records and answers questions about bundles, assets and scenes from
 * them. Loading goes from text or file through FromJson to FromRaw, which calls Build to invert
 * the records into lookup tables. Questions by bundle name or scene level name read RawData, while
 * those by asset or scene path read the derived Data. Data is a snapshot, so a change to RawData
 * does not reach it until Build runs again.
 */
#include "content/ResourcesManifest.h"

#include <cstdio>
#include "content/ContentJson.h"
#include "engine/core/Log.h"

using engine::Json;

namespace {

// Continues after each inserted text, so the replacement itself is never searched.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// The checksum is printed in upper-case hexadecimal without padding: 255 appears as "FF".
std::string ResourcesManifestRawData::AssetBundle::ToString() const {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%X", Crc);
    return "\n" + AssetBundleName + "\nSize:" + std::to_string(Size) + "\nCrc:" + crc;
}

// All or nothing: an exception while reading any record is logged and discards the whole manifest.
// A missing or null "AssetBundles" is accepted and leaves the table empty.
std::optional<ResourcesManifestRawData> ResourcesManifestRawData::FromJson(const Json& json) {
    if (!json.is_object()) {
        engine::LogError("ResourcesManifest: the document is not a JSON object");
        return std::nullopt;
    }
    try {
        ResourcesManifestRawData raw;
        contentjson::Read(json, "Version", raw.Version);
        if (auto it = json.find("AssetBundles"); it != json.end() && !it->is_null()) {
            for (const auto& [name, value] : it->items()) {
                AssetBundle ab;
                contentjson::Read(value, "AssetBundleName", ab.AssetBundleName);
                contentjson::Read(value, "Assets", ab.Assets);
                contentjson::Read(value, "Scenes", ab.Scenes);
                contentjson::Read(value, "Size", ab.Size);
                contentjson::Read(value, "LoadOrder", ab.LoadOrder);
                contentjson::Read(value, "IsEmbeded", ab.IsEmbeded);
                contentjson::Read(value, "CompressSize", ab.CompressSize);
                contentjson::Read(value, "IsCompress", ab.IsCompress);
                contentjson::Read(value, "Crc", ab.Crc);
                raw.AssetBundles.set(name, std::move(ab));
            }
        }
        // An explicit null is remembered apart from a missing or empty "Scenes", because FindScene
        // logs a different message for it.
        if (auto it = json.find("Scenes"); it != json.end() && it->is_null()) {
            raw.ScenesIsNull = true;
        } else if (it != json.end()) {
            for (const auto& [name, value] : it->items()) {
                Scene scene;
                contentjson::Read(value, "SceneLevelName", scene.SceneLevelName);
                contentjson::Read(value, "ScenePath", scene.ScenePath);
                contentjson::Read(value, "SceneConfigPath", scene.SceneConfigPath);
                raw.Scenes.set(name, std::move(scene));
            }
        }
        return raw;
    } catch (const std::exception& e) {
        engine::LogError(std::string("ResourcesManifest: ") + e.what());
        return std::nullopt;
    }
}

// Uses the same field names as FromJson, so a field added to one must be added to the other to
// survive saving and loading. Starting from Json::object() makes an empty table an empty object
// rather than null.
Json ResourcesManifestRawData::ToJson() const {
    Json json = Json::object();
    json["Version"] = Version;
    Json bundles = Json::object();
    for (const auto& [name, ab] : AssetBundles) {
        bundles[name] = Json{{"AssetBundleName", ab.AssetBundleName}, {"Assets", ab.Assets}, {"Scenes", ab.Scenes}, {"Size", ab.Size}, {"LoadOrder", ab.LoadOrder}, {"IsEmbeded", ab.IsEmbeded}, {"CompressSize", ab.CompressSize}, {"IsCompress", ab.IsCompress}, {"Crc", ab.Crc}};
    }
    json["AssetBundles"] = std::move(bundles);
    Json scenes = Json::object();
    for (const auto& [name, s] : Scenes)
        scenes[name] = Json{{"SceneLevelName", s.SceneLevelName}, {"ScenePath", s.ScenePath}, {"SceneConfigPath", s.SceneConfigPath}};
    json["Scenes"] = std::move(scenes);
    return json;
}

std::optional<ResourcesManifestRawData> ResourcesManifestRawData::Load(const std::string& fileName) {
    auto json = contentjson::ReadFile(fileName);
    if (!json) return std::nullopt;
    return FromJson(*json);
}

std::optional<ResourcesManifestRawData> ResourcesManifestRawData::LoadContent(const std::string& content) {
    auto json = contentjson::ParseText(content);
    if (!json) return std::nullopt;
    return FromJson(*json);
}

bool ResourcesManifestRawData::Save(const std::string& fileName) const { return contentjson::WriteFile(fileName, ToJson()); }

// Inverts the records from bundle-to-contents into contents-to-bundle. If bundles A and B, in that
// order, both list "x.png", its entry is {A, B}; a scene listed by both maps to A alone, as
// emplace does not overwrite. The tables hold AssetBundleName, not the key the record is stored
// under.
ResourcesManifestData ResourcesManifestRawData::Build() const {
    ResourcesManifestData data;
    for (const auto& [key, ab] : AssetBundles) {
        for (const auto& asset : ab.Assets) data.AssetTable[asset].push_back(ab.AssetBundleName);
        for (const auto& scene : ab.Scenes) data.SceneTable.emplace(scene, ab.AssetBundleName); // first bundle wins
    }
    return data;
}

ResourcesManifest ResourcesManifest::FromRaw(ResourcesManifestRawData raw) {
    ResourcesManifest m;
    m.RawData = std::move(raw);
    // Built from m.RawData, since raw has already been moved from.
    m.Data = m.RawData.Build();
    return m;
}

std::optional<ResourcesManifest> ResourcesManifest::Load(const std::string& fileName) {
    auto raw = ResourcesManifestRawData::Load(fileName);
    if (!raw) return std::nullopt;
    return FromRaw(std::move(*raw));
}

std::optional<ResourcesManifest> ResourcesManifest::LoadContent(const std::string& content) {
    auto raw = ResourcesManifestRawData::LoadContent(content);
    if (!raw) return std::nullopt;
    return FromRaw(std::move(*raw));
}

bool ResourcesManifest::Save(const std::string& filePath) const {
    RawData.Save(filePath);
    return true;
}

// The quiet lookup: an unknown name gives null without a log. The pointer leads into RawData's
// table, so it must not be kept once the table changes or the manifest is gone.
const ResourcesManifestRawData::AssetBundle* ResourcesManifest::Find(const std::string& name) const {
    return RawData.AssetBundles.find(name);
}

// An empty name asks only whether there are any bundles at all, which is how
// GetSameLoadOrderAssetBundles uses it.
bool ResourcesManifest::CheckRawData(const std::string& name) const {
    if (RawData.AssetBundles.empty()) {
        engine::LogError("ResourcesManifest RawData is Empty");
        return false;
    }
    if (name.empty() || RawData.AssetBundles.contains(name)) return true;
    engine::LogError("ResourcesManifest RawData not contains: " + name);
    return false;
}

const ResourcesManifestRawData::AssetBundle* ResourcesManifest::GetAssetBundleInfo(const std::string& name) const {
    // The empty name is turned away here because CheckRawData would let it pass.
    if (name.empty() || !CheckRawData(name)) return nullptr;
    return RawData.AssetBundles.find(name);
}

// An unknown bundle gives 0, which a caller cannot tell from a recorded size of 0; the miss is
// logged.
std::int64_t ResourcesManifest::GetAssetBundleSize(const std::string& name) const {
    const auto* ab = GetAssetBundleInfo(name);
    return ab ? ab->Size : 0;
}

std::uint32_t ResourcesManifest::GetAssetBundleCrc(const std::string& name) const {
    const auto* ab = GetAssetBundleInfo(name);
    return ab ? ab->Crc : 0;
}

std::int64_t ResourcesManifest::GetAssetBundleCompressSize(const std::string& name) const {
    // Goes through Find, so unlike the size and checksum getters an unknown name is not logged.
    const auto* ab = Find(name);
    return ab ? ab->CompressSize : 0;
}

// Each reason for a miss has its own log message, so the log tells a null table, an empty one and
// an unknown name apart.
const ResourcesManifestRawData::Scene* ResourcesManifest::FindScene(const std::string& scene_name) const {
    // The raw record itself always exists here (text that is no record loads no manifest), so its
    // absence has no case of its own.
    if (RawData.ScenesIsNull) {
        engine::LogError("RawData.Scenes is null");
        return nullptr;
    }
    if (RawData.Scenes.empty()) {
        engine::LogError("RawData.Scenes.Count == 0");
        return nullptr;
    }
    const auto* scene = RawData.Scenes.find(scene_name);
    if (!scene) engine::LogError("RawData.Scenes.ContainsKey false:" + scene_name);
    return scene;
}

// Takes the scene's path as the bundles list it, not its level name;
// GetAssetBundleNameBySceneLevelName translates the one into the other.
std::optional<std::string> ResourcesManifest::GetAssetBundleNameByScene(const std::string& scene_path) const {
    if (!Data) {
        engine::LogError("Data.SceneTable == null");
        return std::nullopt;
    }
    auto it = Data->SceneTable.find(scene_path);
    if (it == Data->SceneTable.end()) {
        engine::LogError("Data.SceneTable.ContainsKey false:" + scene_path);
        return std::nullopt;
    }
    return it->second;
}

// Goes in two hops, from level name to the record's ScenePath and from there to the bundle. Either
// can fail, and the one that does writes the log.
std::optional<std::string> ResourcesManifest::GetAssetBundleNameBySceneLevelName(const std::string& scene_name) const {
    const auto* scene = FindScene(scene_name);
    if (!scene) return std::nullopt;
    return GetAssetBundleNameByScene(scene->ScenePath);
}

// The argument is also a result: on a hit it holds the listed name that matched, which may have
// gained an extension. On a miss it keeps the last form tried, so a caller needing the original
// must copy it first.
std::optional<std::vector<std::string>> ResourcesManifest::GetAllAssetBundleName(std::string& asset) const {
    if (!Data) {
        engine::LogError("ResourceManifest AssetTable is null, can not load:" + asset);
        return std::nullopt;
    }
    const auto& table = Data->AssetTable;
    auto held = [&](const std::string& name) -> std::optional<std::vector<std::string>> {
        auto it = table.find(name);
        if (it == table.end()) return std::nullopt;
        return it->second;
    };
    if (auto hit = held(asset)) return hit;
    // An image name has just one alternative: "a.png" is tried as "a.png.bytes", and the guesses
    // below are skipped.
    if (EndsWith(asset, ".png") || EndsWith(asset, ".webp")) {
        asset += ".bytes";
        if (auto hit = held(asset)) return hit;
        engine::LogError("Binary Image load failed: " + asset);
        return std::nullopt;
    }
    std::string candidate = asset + ".png";
    // Each step swaps the extension set by the step before, so the pairs must stay chained. For
    // "ui/icon" the tries after the bare name are .png, .prefab, .bytes, .jpg and .psd; the null
    // pair looks up the .png form unchanged.
    const std::pair<const char*, const char*> steps[] = {
        {nullptr, nullptr}, {".png", ".prefab"}, {".prefab", ".bytes"}, {".bytes", ".jpg"}, {".jpg", ".psd"}};
    for (const auto& [from, to] : steps) {
        if (from) candidate = ReplaceAll(candidate, from, to);
        // Updated before the lookup, so that asset already names the match when the function
        // returns.
        asset = candidate;
        if (auto hit = held(candidate)) return hit;
    }
    return std::nullopt;
}

// With isGeneral false, the answer is the bundles not marked IsEmbeded whose LoadOrder equals the
// argument, in table order. An empty table is logged and gives an empty list.
std::vector<std::string> ResourcesManifest::GetSameLoadOrderAssetBundles(std::int32_t loadOrder, bool isGeneral) const {
    std::vector<std::string> names;
    if (!CheckRawData({})) return names;
    for (const auto& [key, ab] : RawData.AssetBundles) {
        if (isGeneral && ab.IsEmbeded) names.push_back(ab.AssetBundleName);
        if (ab.LoadOrder == loadOrder && ab.IsEmbeded == isGeneral) names.push_back(ab.AssetBundleName);
    }
    return names;
}
