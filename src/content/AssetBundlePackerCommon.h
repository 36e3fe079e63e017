#pragma once
#include "engine/task/Task.h"
// Where the content packages live and how their description files are read. A package P has its
// shipped copy under the streaming-assets folder and its installed copy under the persistent folder,
// both in "AssetBundle/P/". The roots follow the platform folders at every call, so a test or the
// "--data" switch that moves them is seen at once. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include "content/ResourcesManifest.h"
#include "content/ResourcesPackages.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/scene/Transform.h"
#include "foundation/SettingAsset.h"

namespace AssetBundlePacker {

class Common {
public:
    static constexpr const char* ROOT_FOLDER_NAME = "AssetBundle";
    static constexpr const char* MAIN_MANIFEST_FILE_NAME = "AssetBundle";
    static constexpr const char* RESOURCES_MANIFEST_FILE_NAME = "ResourcesManifest.cfg";
    static constexpr const char* RESOURCES_PACKAGE_FILE_NAME = "ResourcesPackage.cfg";
    static constexpr const char* MAINAPP = "mainapp";
    static constexpr const char* EXTENSION = "_ab";
    static constexpr const char* NATIVE_MANIFEST_EXTENSION = ".manifest";
    static const char* const MAIN_CONFIG_NAME_ARRAY[2];

    // The build settings, read anew at every call; their defaults when none can be loaded (the
    // reader has logged why). Write through SettingReader::ScriptableObject().
    static const SettingAsset& Settings();

    static std::string PATH(); // persistent folder + "/AssetBundle"
    static std::string INITIAL_PATH(); // streaming-assets folder + "/AssetBundle"
    static std::string CACHE_PATH(); // PATH + "/Cache"
    static std::string DOWNLOADCACHE_FILE_PATH(); // CACHE_PATH + "/DownloadCache.cfg"

    // (base address, package name) -> the package's download address; unset unless a game sets it.
    static std::function<std::string(const std::string&, const std::string&)> GetAssetBundleDownloadURLBySubGameFunc;

    // The package name is lower-cased inside each of these.
    static std::string GetFileFullName(const std::string& file, const std::string& gamename);
    static std::string GetInitialFileFullName(const std::string& file, const std::string& gamename);
    static std::string GetCacheFileFullName(const std::string& file, const std::string& gamename);

    // Copies a shipped file over the installed one. A file that cannot be read is logged and nothing
    // is written; the answer says whether the target now holds the copy.
    static bool CopyFile(const std::string& str, const std::string& dest);
    static bool CopyInitialFile(const std::string& local_name, const std::string& gameName);
    // The same step-wise through FileHelper::CopyStreamingAssetsToFile, so a shipped folder that is
    // an address (a phone's package) is fetched: a source that cannot be read logs "Not exist: " or
    // the request's error and writes nothing; the task still ends normally.
    static engine::Task StartCopyFile(std::string str, std::string dest);
    static engine::Task StartCopyInitialFile(std::string local_name, std::string gameName);

    // The package's bundle manifest, or none (logged).
    static std::optional<engine::AssetBundleManifest> LoadMainManifest(const std::string& gameName);
    static std::optional<engine::AssetBundleManifest> LoadMainManifestByPath(const std::string& full_name);
    static std::optional<ResourcesManifest> LoadResourcesManifest(const std::string& gameName);
    static std::optional<ResourcesManifest> LoadResourcesManifestByPath(const std::string& full_name);
    // Always a list; empty when the file is missing or unreadable.
    static ResourcesPackages LoadResourcesPackages(const std::string& gameName);
    static ResourcesPackages LoadResourcesPackagesByPath(const std::string& full_name);

    static std::string CalcAssetBundleDownloadURL(const std::string& url);
    // "Root/Parent/Name": the object's name behind its parents' names from the root down.
    static std::string CalcTransformHierarchyPath(const engine::Transform* transform);
};

} // namespace AssetBundlePacker
