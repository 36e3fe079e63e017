#pragma once
// The package's resources manifest "ResourcesManifest.cfg": which assets and scenes each bundle holds,
// with sizes, load order and CRC, plus the lookup tables built from it. Main thread only; the reader
// never throws (a bad file is logged and answered with none).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include "content/OrderedTable.h"
#include "engine/json/Json.h"

struct ResourcesManifestData {
    std::map<std::string, std::vector<std::string>> AssetTable; // asset path -> bundles holding it, in table order
    std::map<std::string, std::string> SceneTable; // scene path -> the first bundle listing it
};

class ResourcesManifestRawData {
public:
    struct AssetBundle {
        std::string AssetBundleName;
        std::vector<std::string> Assets;
        std::vector<std::string> Scenes;
        std::int64_t Size = 0;
        std::int32_t LoadOrder = 255;
        bool IsEmbeded = false;
        std::int64_t CompressSize = 0;
        bool IsCompress = false;
        std::uint32_t Crc = 0;
        // "\n" + name + "\nSize:" + size + "\nCrc:" + CRC in upper-case hexadecimal.
        std::string ToString() const;
    };
    struct Scene {
        std::string SceneLevelName;
        std::string ScenePath;
        std::string SceneConfigPath;
    };

    std::uint32_t Version = 0;
    OrderedTable<AssetBundle> AssetBundles;
    OrderedTable<Scene> Scenes;
    // The file said "Scenes": null (an absent member leaves the table empty instead).
    bool ScenesIsNull = false;

    // None for an empty name, a missing file or text that is not such a record (logged).
    static std::optional<ResourcesManifestRawData> Load(const std::string& fileName);
    static std::optional<ResourcesManifestRawData> LoadContent(const std::string& content);
    static std::optional<ResourcesManifestRawData> FromJson(const engine::Json& json);
    engine::Json ToJson() const;
    bool Save(const std::string& fileName) const;
    ResourcesManifestData Build() const;
};

class ResourcesManifest {
public:
    ResourcesManifestRawData RawData;
    std::optional<ResourcesManifestData> Data; // absent until built from a loaded record

    static std::optional<ResourcesManifest> Load(const std::string& fileName);
    static std::optional<ResourcesManifest> LoadContent(const std::string& content);
    static ResourcesManifest FromRaw(ResourcesManifestRawData raw);
    bool Save(const std::string& filePath) const;

    // The returned pointers point into this manifest and live as long as it is unchanged.
    const ResourcesManifestRawData::AssetBundle* Find(const std::string& assetbundlename) const;
    bool CheckRawData(const std::string& assetbundleName) const;
    const ResourcesManifestRawData::AssetBundle* GetAssetBundleInfo(const std::string& name) const;
    std::int64_t GetAssetBundleSize(const std::string& name) const;
    std::uint32_t GetAssetBundleCrc(const std::string& name) const;
    std::int64_t GetAssetBundleCompressSize(const std::string& name) const;
    bool IsPermanent(const std::string&) const { return false; }
    const ResourcesManifestRawData::Scene* FindScene(const std::string& scene_name) const;
    std::optional<std::string> GetAssetBundleNameByScene(const std::string& scene_path) const;
    std::optional<std::string> GetAssetBundleNameBySceneLevelName(const std::string& scene_name) const;
    // The bundles holding an asset, trying the image and template extensions in turn. The name tried
    // last is written back into `asset`, so the caller loads the asset under the name that matched.
    std::optional<std::vector<std::string>> GetAllAssetBundleName(std::string& asset) const;
    std::vector<std::string> GetSameLoadOrderAssetBundles(std::int32_t loadOrder, bool isGeneral) const;
};
