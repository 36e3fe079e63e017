#include "content/PackageAssetSource.h"

#include <algorithm>
#include "content/AssetBundleManager.h"
#include "content/AssetBundleSubGameManager.h"
#include "content/BundleAssetDecoders.h"

std::string PackageAssetPath(std::string path) {
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return path;
}

namespace {

// The name a manager type's map holds the bundle under, or "".
template <class M>
std::string NameIn(const engine::AssetBundle& bundle) {
    for (const auto& [name, held] : M::assetbundleDic)
        if (held.get() == &bundle) return name;
    return {};
}

// The path among the bundles the package's resources manifest lists for it (the first that loads
// and holds it), or none.
template <class M>
std::shared_ptr<void> FindInPackage(M* manager, std::type_index type, const std::string& path) {
    if (!manager || !manager->IsReady || !manager->ResourcesManifest || !manager->ResourcesManifest->Data) return nullptr;
    // The manifest's own extension rules, without its complaint about binary images: a link that
    // is not there is answered by the next place.
    const auto& table = manager->ResourcesManifest->Data->AssetTable;
    for (const std::string& candidate : {path, path + ".bytes", path + ".prefab", path + ".png", path + ".png.bytes", path + ".json",
                                         path + ".mat", path + ".atlas.json"}) {
        auto it = table.find(candidate);
        if (it == table.end()) continue;
        for (const auto& name : it->second)
            if (auto bundle = manager->LoadAssetBundleAndDependencies(name, false))
                if (auto found = BundleAssetDecoders::FindLinked(type, *bundle, candidate)) return found;
    }
    return nullptr;
}

engine::AssetBundle* LoadEither(const std::string& name) {
    if (AssetBundleSubGameManager* sub = AssetBundleSubGameManager::Instance())
        if (auto b = sub->LoadAssetBundle(name)) return b.get();
    AssetBundleManager* main = AssetBundleManager::Instance();
    auto b = main ? main->LoadAssetBundle(name) : nullptr;
    return b.get();
}

} // namespace

std::shared_ptr<const PackageAssetSource> PackageAssetSource::For(const engine::AssetBundle& bundle) {
    auto source = std::make_shared<PackageAssetSource>();
    source->m_bundle = bundle.weak_from_this();
    // Asking does not make a manager: only bundles a live manager loaded belong to a package.
    if (AssetBundleSubGameManager::Exists()) {
        source->m_bundleName = NameIn<AssetBundleSubGameManager>(bundle);
        if (!source->m_bundleName.empty()) source->m_package = Package::Game;
    }
    if (source->m_package == Package::None && AssetBundleManager::Exists()) {
        source->m_bundleName = NameIn<AssetBundleManager>(bundle);
        if (!source->m_bundleName.empty()) source->m_package = Package::Main;
    }
    return source;
}

std::shared_ptr<void> PackageAssetSource::Find(std::type_index type, const std::string& link) const {
    const std::string path = PackageAssetPath(link);
    auto bundle = m_bundle.lock();
    if (!bundle || !bundle->isLoaded()) return nullptr;
    if (auto found = BundleAssetDecoders::FindLinked(type, *bundle, path)) return found;
    if (m_package == Package::None) return nullptr;
    AssetBundleManager* main = AssetBundleManager::Exists() ? AssetBundleManager::Instance() : nullptr;
    AssetBundleSubGameManager* game = AssetBundleSubGameManager::Exists() ? AssetBundleSubGameManager::Instance() : nullptr;
    if (m_package == Package::Game) {
        if (auto found = FindInPackage(game, type, path)) return found;
    } else if (auto found = FindInPackage(main, type, path)) {
        return found;
    }
    // The bundles this one depends on, which may lie in the main package.
    const std::optional<engine::AssetBundleManifest>* manifest =
        m_package == Package::Game ? (game ? &game->MainManifest : nullptr) : (main ? &main->MainManifest : nullptr);
    if (manifest && *manifest)
        for (const auto& dependency : (*manifest)->GetAllDependencies(m_bundleName))
            if (engine::AssetBundle* held = LoadEither(dependency))
                if (auto found = BundleAssetDecoders::FindLinked(type, *held, path)) return found;
    if (m_package == Package::Game) return FindInPackage(main, type, path);
    return nullptr;
}
