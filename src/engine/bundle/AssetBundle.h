#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundle/AssetBundleRequest.h"
#include "engine/crypto/Bytes.h"

namespace engine {

class ZipReader;

// One asset as a bundle lists it: its full path (lower case, with extension) and its type name
// ("GameObject", "Texture2D", "TextAsset", "AudioClip", "Sprite", "Material", "Font",
// "AssetBundleManifest", ...).
struct BundleAssetInfo {
    std::string name;
    std::string type;
};

// A content bundle: a zip file of our own layout. The entry "bundle.json" lists the assets
// ({"assets":[{"name":..,"type":..,"entry":..}], "scenes":[{"name":..,"entry":..}]}); every other entry
// holds one asset's bytes. Bundles are shared: loading the same file twice answers the bundle that
// is already loaded (with a warning), until it is unloaded. Main thread only.
class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
public:
    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // Loads a bundle file. `crc` other than 0 must equal the CRC-32 of the whole file. None (and a
    // log line) for a missing, unreadable or corrupt file, or a CRC mismatch. Shared ownership: the
    // loaded-bundle registry keeps it until Unload.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& file, std::uint32_t crc = 0);
    // The same from bytes a web request delivered; `id` names it in logs and in the registry.
    static std::shared_ptr<AssetBundle> LoadFromMemory(Bytes bytes, const std::string& id, std::uint32_t crc = 0);
    // Every bundle that is loaded now.
    static std::vector<std::shared_ptr<AssetBundle>> allLoaded();
    static void UnloadAll(bool unloadAllLoadedObjects);

    // Called when a bundle is unloaded, so typed-asset caches can drop what they took from it.
    using UnloadHook = std::function<void(const AssetBundle&, bool unloadAllLoadedObjects)>;
    static void SetUnloadHook(UnloadHook hook);

    const std::string& name() const { return m_name; } // the file's name, or the id of a memory bundle
    const std::string& id() const { return m_id; } // the registry key: canonical path or id
    bool isLoaded() const { return m_loaded; }

    std::vector<std::string> allAssetNames() const;
    std::vector<std::string> allScenePaths() const;
    bool Contains(const std::string& assetName) const;
    // The listed type of an asset, or none when the bundle lacks it.
    std::optional<std::string> TypeOf(const std::string& assetName) const;
    // The asset's bytes when the bundle holds it under that name and (when `type` is not empty)
    // with that type; none otherwise. Names are compared exactly.
    std::optional<Bytes> LoadAssetBytes(const std::string& assetName, const std::string& type = {}) const;
    std::optional<Bytes> LoadSceneBytes(const std::string& scenePath) const;
    // The same read, finished in a later frame (see AssetBundleRequest); `decode` (may be empty)
    // turns the bytes into the request's object when it completes. The request keeps the bundle
    // alive until then. Never null. Main thread; safe inside updates and callbacks.
    AssetBundleRequestPtr LoadAssetAsync(const std::string& assetName, const std::string& type = {},
                                         AssetBundleRequest::Decoder decode = {}) const;

    // Forgets the bundle: it leaves the registry, its data can no longer be read, and the unload
    // hook tells the caches whether objects taken from it go too.
    void Unload(bool unloadAllLoadedObjects);

private:
    AssetBundle() = default;
    static std::shared_ptr<AssetBundle> Open(std::unique_ptr<ZipReader> reader, const std::string& id, const std::string& name);

    struct Entry {
        std::string type;
        std::size_t zipIndex = 0;
    };
    std::string m_id;
    std::string m_name;
    bool m_loaded = true;
    std::unique_ptr<ZipReader> m_zip;
    std::map<std::string, Entry> m_assets;
    std::vector<std::string> m_assetOrder;
    std::map<std::string, std::size_t> m_scenes;
    std::vector<std::string> m_sceneOrder;
};

} // namespace engine
