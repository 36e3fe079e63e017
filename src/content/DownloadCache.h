#pragma once
// For a package whose update failed half-way: which bundles already arrived, with the hash the new
// bundle manifest gives them, so the next attempt with the same manifests skips them.
// "DownloadCache.cfg" is {"AssetBundles": {name: {"AssetBundleName": name, "Hash": hex}}}. Main thread.
#include <map>
#include <optional>
#include <string>
#include "engine/json/FieldReflection.h"

struct DownloadCacheData {
    struct AssetBundle {
        std::string AssetBundleName;
        std::string Hash;
        static const engine::FieldTable& Fields();
    };
    std::map<std::string, AssetBundle> AssetBundles;
    static const engine::FieldTable& Fields();
};

class DownloadCache {
public:
    DownloadCacheData Data;

    // Reads the record when the file exists (an unreadable file is logged and leaves it empty).
    void Load(const std::string& file);
    bool Save(const std::string& file) const;
    bool HasData() const { return !Data.AssetBundles.empty(); }
    bool IsExist(const std::string& name) const { return Data.AssetBundles.count(name) != 0; }
    std::optional<std::string> GetHash(const std::string& name) const;
    void Add(const std::string& name, const std::string& hash) { Data.AssetBundles[name] = {name, hash}; }
};
