#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/crypto/Bytes.h"

namespace engine {

// A bundle's 128-bit content hash, written as 32 hexadecimal digits.
struct Hash128 {
    std::string hex; // lower case; empty when unknown
    bool isValid() const;
    std::string ToString() const { return hex; }
    friend bool operator==(const Hash128&, const Hash128&) = default;
};

// The package's bundle manifest: every bundle, its direct dependencies and its hash. It travels as
// the asset "AssetBundleManifest" inside the package's "AssetBundle" bundle, as JSON:
// {"bundles":{"<name>":{"hash":"<32 hex>","dependencies":["<name>",...]}}}. Bundle names may contain "/".
class AssetBundleManifest {
public:
    static constexpr const char* kAssetName = "AssetBundleManifest";

    // None (and a log line) for bytes that are not such a document.
    static std::optional<AssetBundleManifest> Parse(ByteView json);
    std::string ToJson() const;

    void AddBundle(const std::string& name, const Hash128& hash, std::vector<std::string> dependencies);

    // Every bundle in name order.
    std::vector<std::string> allAssetBundles() const;
    std::vector<std::string> GetDirectDependencies(const std::string& bundle) const;
    // Every bundle this one needs, recursively, in a stable order: depth first, each dependency
    // after its own dependencies, each once; cycles are cut (and logged).
    std::vector<std::string> GetAllDependencies(const std::string& bundle) const;
    Hash128 GetAssetBundleHash(const std::string& bundle) const;

private:
    struct Info {
        Hash128 hash;
        std::vector<std::string> dependencies;
    };
    std::map<std::string, Info> m_bundles;
};

} // namespace engine
