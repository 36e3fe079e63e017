#pragma once
// What the two package managers share: the launch that installs and checks the package, and the
// loads of bundles, assets and scenes out of it. One single-instance component per manager type under
// "Boot" (Instance() answers none once the manager has been destroyed, e.g. while quitting); each
// type keeps its own map of loaded bundles. Main thread only; every load answers none while the
// manager is launching or has failed.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "content/BundleAssetDecoders.h"
#include "content/ResourcesManifest.h"
#include "content/ResourcesPackages.h"
#include "content/emErrorCode.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/core/Promise.h"
#include <functional>
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/task/Task.h"
#include "foundation/ComponentSingleton.h"

class AssetBundleManager;
class AssetBundleSubGameManager;

template <class T>
class AssetBundleBaseGameManager : public ComponentSingleton<T> {
public:
    using BundlePtr = std::shared_ptr<engine::AssetBundle>;

    std::string GamePackName;
    std::uint32_t Version = 0;
    bool IsReady = false;
    emErrorCode ErrorCode = emErrorCode::None;
    std::optional<engine::AssetBundleManifest> MainManifest;
    std::optional<::ResourcesManifest> ResourcesManifest;
    ::ResourcesPackages ResourcesPackages;

    // Bundle name (as the caller passed it) -> loaded bundle, one map per manager type.
    static inline std::map<std::string, BundlePtr> assetbundleDic;

    // Whether the manager lives now, without making it (Instance() makes it on first use).
    static bool Exists() {
        for (T* found : engine::GameObject::FindObjectsOfType<T>())
            if (!found->IsDestroyed()) return true;
        return false;
    }

    bool IsFailed() const { return ErrorCode != emErrorCode::None; }
    bool WaitForLaunch() const { return IsReady || IsFailed(); }
    std::string ResRoot() const;
    std::string IsCacheClearedKey() const;
    std::string IsCopiedAllInitialFilesKey() const;
    std::string CopiedVersionKey() const;
    void Error(emErrorCode ec, const std::string& message);

    
    // Searches; `asset` may be extended with the extension that matched.
    std::optional<std::vector<std::string>> FindAllAssetBundleNameByAsset(std::string& asset) const;
    std::optional<std::string> FindAssetBundleNameByScene(const std::string& scene_name) const;

    // The loaded bundle, or none. The map shares it; the engine's registry owns its data.
    virtual BundlePtr LoadAssetBundle(const std::string& assetBundleName) = 0;
    BundlePtr LoadAssetBundle(const std::string& assetbundlename, const std::string& subapp);
    // The bundle with every dependency, each from the sub-game package first and the main package second.
    BundlePtr LoadAssetBundleAndDependencies(const std::string& assetbundlename, bool isLogError);

    // The asset of type U under the (lower-cased, extension-resolved) path, or none. Never throws.
    template <class U>
    std::shared_ptr<U> LoadAsset(std::string asset);
    // Registers the scene with the engine's scene list from its bundle and starts loading it; none
    // when the manager is not ready, the scene is unknown or its bundle does not load.
    engine::AsyncOperationPtr LoadSceneAsync(const std::string& scene_name, engine::LoadSceneMode mode);
    template <class U>
    engine::Promise<std::shared_ptr<U>> LoadAssetPromise(std::string asset, std::function<bool()> onClickRetry = {});
    bool HasAsset(std::string asset) const;
    static bool ShouldFallbackFromMain(const std::string& mainAsset, const std::string& asset);

    // Unloads every bundle of this type's map and forgets the managers' state (tests, a new engine).
    static void ResetForTests();

protected:
    void StartLaunch(bool isSkipAssetBundle);
    engine::Task Preprocess(bool isSkipAssetBundle);
    engine::Task CopyAllInitialFiles(bool isSkipAssetBundle, std::optional<::ResourcesManifest>* current);
    bool PreprocessFinished(std::optional<::ResourcesManifest> current);
    static const char* ClassName();
};

template <class T>
template <class U>
std::shared_ptr<U> AssetBundleBaseGameManager<T>::LoadAsset(std::string asset) {
    if (!IsReady) return nullptr;
    try {
        for (auto& c : asset) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto names = FindAllAssetBundleNameByAsset(asset);
        if (!names) return nullptr;
        for (const auto& name : *names) {
            auto bundle = LoadAssetBundleAndDependencies(name, true);
            if (bundle) return BundleAssetDecoders::Load<U>(*bundle, asset);
        }
        return nullptr;
    } catch (const std::exception& e) {
        engine::LogError(std::string("AssetBundleSubGameManager.LoadAsset is failed!\n") + e.what());
        return nullptr;
    }
}

// Asks for an asset as a promise. Settles at once from the bundles on disk: resolves with the asset,
// or rejects when the manager is not ready, no bundle lists the asset, or no listed bundle yields it.
// A retry hook answered true tries once more; false (or no hook) rejects, so the promise never hangs.
template <class T>
template <class U>
engine::Promise<std::shared_ptr<U>> AssetBundleBaseGameManager<T>::LoadAssetPromise(std::string asset, std::function<bool()> onClickRetry) {
    engine::Promise<std::shared_ptr<U>> promise;
    if (!IsReady) {
        promise.Reject(std::string(ClassName()) + " is NOT ready");
        return promise;
    }
    for (auto& c : asset) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string resolved = asset;
    auto names = ResourcesManifest ? ResourcesManifest->GetAllAssetBundleName(resolved) : std::nullopt;
    if (!names || names->empty()) {
        promise.Reject("can NOT find asset's assetbundles:" + asset);
        return promise;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (const auto& name : *names) {
            auto bundle = LoadAssetBundleAndDependencies(name, false);
            if (!bundle) continue;
            if (auto object = BundleAssetDecoders::Load<U>(*bundle, resolved)) promise.Resolve(object);
            else promise.Reject("the assetbundle " + name + " lacks " + resolved);
            return promise;
        }
        if (attempt > 0 || !onClickRetry || !onClickRetry()) break;
    }
    promise.Reject("can NOT load asset's assetbundles:" + asset);
    return promise;
}
