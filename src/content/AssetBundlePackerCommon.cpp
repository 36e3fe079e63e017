/*
 * Builds the paths of installed, shipped and cached package files, and copies and loads files
 * through them. Nothing is cached: each path is put together from the current settings and
 * platform folders. When IsNeedHotFix is off, the installed path is the shipped path, so the
 * loaders read the shipped files directly and the copy functions have nothing to copy. The loaders
 * that take a game name resolve it with GetFileFullName and pass the result to their ByPath forms.
 */
#include "content/AssetBundlePackerCommon.h"

#include "foundation/FileHelper.h"

#include <algorithm>
#include "engine/bundle/AssetBundle.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "foundation/SettingReader.h"

namespace AssetBundlePacker {

namespace {
std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
} // namespace

const char* const Common::MAIN_CONFIG_NAME_ARRAY[2] = {"AssetBundle", "ResourcesManifest.cfg"};
std::function<std::string(const std::string&, const std::string&)> Common::GetAssetBundleDownloadURLBySubGameFunc;

const SettingAsset& Common::Settings() {
    // Static because the function returns a reference, which must outlive the call when no
    // settings object is available.
    static const SettingAsset defaults;
    const SettingAsset* settings = SettingReader::ScriptableObject();
    return settings ? *settings : defaults;
}

std::string Common::PATH() { return engine::Folders::persistent().generic_string() + "/AssetBundle"; }
// As text, not in the path's generic form, which would fold an address's "//" into one.
std::string Common::INITIAL_PATH() { return engine::Folders::streamingAssets().string() + "/AssetBundle"; }
std::string Common::CACHE_PATH() { return PATH() + "/Cache"; }
std::string Common::DOWNLOADCACHE_FILE_PATH() { return CACHE_PATH() + "/DownloadCache.cfg"; }

// Only the package name is lower-cased: "MainApp" and "Data.cfg" give "<root>/mainapp/Data.cfg".
// File names must arrive in the case they have on disk.
std::string Common::GetFileFullName(const std::string& file, const std::string& gamename) {
    const std::string root = Settings().IsNeedHotFix ? PATH() : INITIAL_PATH();
    return root + "/" + Lower(gamename) + "/" + file;
}

std::string Common::GetInitialFileFullName(const std::string& file, const std::string& gamename) {
    return INITIAL_PATH() + "/" + Lower(gamename) + "/" + file;
}

std::string Common::GetCacheFileFullName(const std::string& file, const std::string& gamename) {
    return CACHE_PATH() + "/" + Lower(gamename) + "/" + file;
}

bool Common::CopyFile(const std::string& str, const std::string& dest) {
    if (str == dest) return engine::Files::IsFile(dest); // hot-fix off: installed and shipped are one file
    if (!engine::Files::IsFile(str)) {
        engine::LogError("Copy failed, no such file: " + str);
        return false;
    }
    const auto parent = std::filesystem::path(dest).parent_path();
    // A package's first file may arrive before its folder exists. A bare file name has no parent,
    // so there is nothing to create.
    if (!parent.empty()) engine::Files::CreateDirectories(parent);
    return engine::Files::CopyFile(str, dest, true);
}

bool Common::CopyInitialFile(const std::string& local_name, const std::string& gameName) {
    return CopyFile(GetInitialFileFullName(local_name, gameName), GetFileFullName(local_name, gameName));
}

// The strings are taken by value because the task outlives the call: references to a caller's
// temporaries could dangle after the first wait.
engine::Task Common::StartCopyFile(std::string str, std::string dest) {
    if (str == dest) {
        co_await engine::NextFrame{}; // hot-fix off: installed and shipped are one file
        co_return;
    }
    co_await FileHelper::CopyStreamingAssetsToFile(std::move(str), std::move(dest));
}

engine::Task Common::StartCopyInitialFile(std::string local_name, std::string gameName) {
    co_await StartCopyFile(GetInitialFileFullName(local_name, gameName), GetFileFullName(local_name, gameName));
}

std::optional<engine::AssetBundleManifest> Common::LoadMainManifest(const std::string& gameName) {
    return LoadMainManifestByPath(GetFileFullName("AssetBundle", gameName));
}

std::optional<engine::AssetBundleManifest> Common::LoadMainManifestByPath(const std::string& full_name) {
    std::string path = full_name;
    // Both separators are accepted; the lookup, the load and the log then use the same "/" form.
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!engine::Files::IsFile(path)) {
        engine::LogError("No file exist: " + path);
        return std::nullopt;
    }
    auto bundle = engine::AssetBundle::LoadFromFile(path);
    if (!bundle) return std::nullopt;
    std::optional<engine::AssetBundleManifest> manifest;
    if (auto bytes = bundle->LoadAssetBytes(engine::AssetBundleManifest::kAssetName))
        manifest = engine::AssetBundleManifest::Parse(*bytes);
    else
        engine::LogError("No AssetBundleManifest in " + path);
    // Reached with or without a manifest asset, and only after Parse has read the bytes, so the
    // bundle does not stay loaded in either case.
    bundle->Unload(false);
    return manifest;
}

std::optional<ResourcesManifest> Common::LoadResourcesManifest(const std::string& gameName) {
    return ResourcesManifest::Load(GetFileFullName("ResourcesManifest.cfg", gameName));
}

std::optional<ResourcesManifest> Common::LoadResourcesManifestByPath(const std::string& full_name) {
    return ResourcesManifest::Load(full_name);
}

ResourcesPackages Common::LoadResourcesPackages(const std::string& gameName) {
    return LoadResourcesPackagesByPath(GetFileFullName("ResourcesPackage.cfg", gameName));
}

// A missing file and an empty list look the same to the caller, since the outcome of Load is not
// passed on.
ResourcesPackages Common::LoadResourcesPackagesByPath(const std::string& full_name) {
    ResourcesPackages packages;
    packages.Load(full_name);
    return packages;
}

std::string Common::CalcAssetBundleDownloadURL(const std::string& url) {
    std::string result = url;
    // Accepts a base with or without the closing slash: "base/game" and "base/game/" both give
    // "base/game/AssetBundle/". An empty base gives "/AssetBundle/".
    if (result.empty() || result.back() != '/') result += "/";
    return result + "AssetBundle/";
}

std::string Common::CalcTransformHierarchyPath(const engine::Transform* transform) {
    std::string path;
    // Climbs from the object to the root and puts each name in front: "C", then "B/C", then
    // "A/B/C". The first step adds no slash, so the path has none at its end. A null transform
    // gives an empty string.
    for (const engine::Transform* t = transform; t; t = t->parent()) path = t == transform ? t->name() : t->name() + "/" + path;
    return path;
}

} // namespace AssetBundlePacker
