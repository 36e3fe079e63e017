/*
 * Reads, builds and queries the table of bundles with their hashes and dependencies. Parse and
 * AddBundle fill one map sorted by name, which the queries and ToJson read. GetAllDependencies
 * walks that map through GetDirectDependencies, so a bundle the map lacks simply has no
 * dependencies.
 */
#include "engine/bundle/AssetBundleManifest.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Log.h"
#include "engine/json/Json.h"

namespace engine {

// Accepts exactly 32 hexadecimal digits of either case, at least one of them not '0'; an empty or
// all-zero hash is therefore not valid.
bool Hash128::isValid() const {
    if (hex.size() != 32) return false;
    bool nonZero = false;
    for (char c : hex) {
        bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit) return false;
        nonZero = nonZero || c != '0';
    }
    return nonZero;
}

std::optional<AssetBundleManifest> AssetBundleManifest::Parse(ByteView json) {
    auto doc = ParsePlainJson(std::string_view(reinterpret_cast<const char*>(json.data()), json.size()));
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("bundles") || !doc["bundles"].is_object()) {
        LogError("bundle: the bundle manifest is not a manifest document");
        return std::nullopt;
    }
    AssetBundleManifest m;
    for (auto& [name, info] : doc["bundles"].items()) {
        if (!info.is_object()) {
            LogWarning("bundle: manifest entry " + name + " is not an object; skipped");
            continue;
        }
        // Fields are lenient: a missing or non-string hash stays empty, and dependencies that are
        // not strings are dropped, while the bundle itself is still listed.
        Info entry;
        if (info.contains("hash") && info["hash"].is_string()) entry.hash.hex = info["hash"].get<std::string>();
        if (info.contains("dependencies") && info["dependencies"].is_array())
            for (auto& d : info["dependencies"])
                if (d.is_string()) entry.dependencies.push_back(d.get<std::string>());
        m.m_bundles[name] = std::move(entry);
    }
    return m;
}

std::string AssetBundleManifest::ToJson() const {
    nlohmann::json bundles = nlohmann::json::object();
    for (auto& [name, info] : m_bundles) bundles[name] = {{"hash", info.hash.hex}, {"dependencies", info.dependencies}};
    return nlohmann::json{{"bundles", bundles}}.dump();
}

void AssetBundleManifest::AddBundle(const std::string& name, const Hash128& hash, std::vector<std::string> dependencies) {
    // Adding a name again replaces its hash and dependencies.
    m_bundles[name] = Info{hash, std::move(dependencies)};
}

std::vector<std::string> AssetBundleManifest::allAssetBundles() const {
    std::vector<std::string> out;
    for (auto& [name, info] : m_bundles) out.push_back(name);
    return out;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& bundle) const {
    auto it = m_bundles.find(bundle);
    return it == m_bundles.end() ? std::vector<std::string>{} : it->second.dependencies;
}

// Depth-first walk that appends a bundle after its own dependencies. If A needs B and C, and both
// need D, then A gives D, B, C, which is a usable load order.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundle) const {
    std::vector<std::string> out;
    std::set<std::string> done, onPath;
    std::function<void(const std::string&)> visit = [&](const std::string& name) {
        for (const auto& dep : GetDirectDependencies(name)) {
            // onPath holds the chain being visited, so meeting one of its names again is a cycle.
            // With A needing B and B needing A, the walk from A cuts the way back and gives just
            // B.
            if (dep == bundle || onPath.count(dep)) {
                LogWarning("bundle: dependency cycle through " + dep + "; cut");
                continue;
            }
            // Already listed through another branch, as D is when C is visited in the example
            // above. This is no cycle, so it is skipped without a warning.
            if (done.count(dep)) continue;
            onPath.insert(dep);
            visit(dep);
            onPath.erase(dep);
            done.insert(dep);
            out.push_back(dep);
        }
    };
    onPath.insert(bundle);
    visit(bundle);
    return out;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(const std::string& bundle) const {
    auto it = m_bundles.find(bundle);
    return it == m_bundles.end() ? Hash128{} : it->second.hash;
}

} // namespace engine
