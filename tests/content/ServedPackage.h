#pragma once
// A package's description files as the content tool writes them ("AssetBundle" holding the bundle
// manifest, "ResourcesManifest.cfg"), made from a small list of bundles, for serving and installing.
#include <string>
#include <vector>
#include "engine/bundle/AssetBundleBuilder.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/json/Json.h"
#include "engine/platform/Files.h"
#include "support/TempDir.h"

struct ServedBundle {
    std::string name;
    std::string data;
    std::string hash; // 32 hex digits
    bool compress = false; // travels as name + ".7z"
    bool inMain = true; // listed by the bundle manifest
    bool inResources = true; // listed by the resources manifest
    long long sizeOverride = -1; // a size the manifest claims instead of the real one
};

inline std::string Hash(char c) { return std::string(32, c); }

inline std::string MainManifestBytes(const std::vector<ServedBundle>& bundles) {
    engine::AssetBundleManifest manifest;
    for (const auto& b : bundles)
        if (b.inMain) manifest.AddBundle(b.name, engine::Hash128{b.hash}, {});
    const std::string json = manifest.ToJson();
    engine::AssetBundleBuilder builder;
    builder.AddAsset("AssetBundleManifest", "AssetBundleManifest", engine::Bytes(json.begin(), json.end()));
    testsupport::TempDir scratch;
    builder.Write(scratch / "AssetBundle");
    return engine::Files::ReadText(scratch / "AssetBundle").value_or("");
}

// `compressedSizes` gives the size of each compressed bundle's ".7z" file, in list order.
inline std::string ResourcesManifestText(const std::vector<ServedBundle>& bundles, const std::vector<long long>& compressedSizes = {}) {
    engine::Json raw = {{"Version", 1}, {"AssetBundles", engine::Json::object()}, {"Scenes", engine::Json::object()}};
    std::size_t compressed = 0;
    for (const auto& b : bundles) {
        if (!b.inResources) continue;
        const long long size = b.sizeOverride >= 0 ? b.sizeOverride : static_cast<long long>(b.data.size());
        raw["AssetBundles"][b.name] = {{"AssetBundleName", b.name}, {"Assets", engine::Json::array()}, {"Scenes", engine::Json::array()}, {"Size", size}, {"IsCompress", b.compress}, {"CompressSize", b.compress && compressed < compressedSizes.size() ? compressedSizes[compressed++] : 0}};
    }
    return engine::DumpJsonPretty(raw);
}
