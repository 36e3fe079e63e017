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
#include <typeindex>
#include <vector>
#include "content/BundleAssetDecoders.h"
#include "content/PackageAssetSource.h"
#include "content/ResourcesManifest.h"
#include "content/ResourcesPackages.h"
#include "content/emErrorCode.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetBundleWebRequest.h"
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
            if (!found->isDestroyed()) return true;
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
    // The same with the type given at run time (the object is of that type, or none). Never throws.
    std::shared_ptr<void> LoadAsset(std::type_index type, std::string asset);
    // The same search as LoadAsset, the asset then requested from the first bundle that loads; the
    // request is done in a later frame. None when not ready or no bundle loads. Never throws.
    template <class U>
    engine::AssetBundleRequestPtr LoadAssetAsync(std::string asset);
    // Whether the scene's bundle is found and loads with its dependencies (a missing dependency is
    // not logged); a bundle that does not load is logged as a warning.
    bool CheckIsSceneReady(const std::string& sceneName);
    // Whether the bundle file is in the main package's installed folder (false when not ready).
    bool IsExist(const std::string& assetbundlename) const;
    // Ready, and some bundle listing the asset passes IsExist.
    bool IsAssetExist(const std::string& asset) const;
    bool IsSceneExist(const std::string& scene_name) const;
    // The asset names of the bundle (loaded without dependencies), or none.
    std::optional<std::vector<std::string>> FindAllAssetNames(const std::string& assetbundlename);
    // The first bundle of each asset of the named package list entry, then the bundles of the two
    // test scenes, each once; none when not ready, without a package list entry, or when empty.
    std::optional<std::vector<std::string>> FindAllAssetBundleFilesNameByPackage(const std::string& package_name) const;
    // A step-wise task that fetches one bundle through a web request (with the manifest's CRC) and
    // hands it, or none, to `onFinished`; a bundle already in the map is handed over at once. The
    // fetched bundle is not added to the map.
    engine::Task LoadAssetBundleAsync(std::string assetbundlename, std::string subapp, std::function<void(BundlePtr)> onFinished);

    // Registers the scene with the engine's scene list from its bundle and starts loading it; none
    // when the manager is not ready, the scene is unknown or its bundle does not load.
    engine::AsyncOperationPtr LoadSceneAsync(const std::string& scene_name, engine::LoadSceneMode mode);
    // The asset from the bundles on disk at once; failing that, the first listed bundle is fetched
    // (LoadAssetBundlePromise). A failed fetch asks `onClickRetry` (the first hook given becomes this
    // manager type's OnClickRetry): retry requests again, give up rejects. Never left pending.
    template <class U>
    engine::Promise<std::shared_ptr<U>> LoadAssetPromise(std::string asset, std::function<void(std::function<void(bool)>)> onClickRetry = {});
    bool HasAsset(std::string asset) const;

    // --- The road for builds that fetch their packages through web requests (file addresses on
    // the desktop). Bundles are preloaded into the bundle map by engine bundle requests with the
    // manifest's CRC, retries and progress reports. Every task here ends: a question answered
    // "give up", or one nobody can answer, ends the wait with a logged error.
    using ProgressAction = std::function<void(float)>;
    using BundleAction = std::function<void(BundlePtr)>;
    using ErrorAction = std::function<void(const std::string&)>;
    using BundleInfoSource = std::function<const ResourcesManifestRawData::AssetBundle*()>;
    // Shows the retry question and calls the answer back (true: retry, false: give up).
    using RetryHook = std::function<void(std::function<void(bool)>)>;
    static inline RetryHook OnClickRetry;
    static constexpr int MAX_RETRY_COUNT = 2;
    // Address -> the request under way for it: concurrent preloads of one address share it.
    std::map<std::string, std::shared_ptr<engine::AssetBundleWebRequest>> mCacheRequests;
    bool hasInput = false;

    engine::Task PreloadAssetBundleCoroutine(std::string assetbundleName, std::string pathOrUrl, BundleAction onSucceed,
                                             ProgressAction progressAction, ErrorAction onError, bool retry, int retriedCount,
                                             BundleInfoSource getAssetBundleInfo);
    engine::Task ShowProgress(std::shared_ptr<engine::AssetBundleWebRequest> request, ProgressAction progressAction);
    // One after another; stops at the first failure (`reject`), else `onFinished` with every bundle.
    // Progress rises from 0 to 1 over the whole list.
    engine::Task PreloadGivenAssetBundlesCoroutine(std::vector<std::string> assetbundles, ProgressAction loadProgressAction,
                                                   std::function<void(std::vector<BundlePtr>)> onFinished, ErrorAction reject);
    engine::TaskHandle PreloadGivenAssetBundlesAsync(std::vector<std::string> assetBundles, ProgressAction loadingProgress);
    engine::Task PreloadAssetBundleWithDependenciesCoroutine(std::string assetbundle, BundleAction onFinished, ErrorAction reject);
    engine::TaskHandle PreloadAssetBundleWithDependenciesCo(std::string assetbundle, BundleAction onFinished, ErrorAction reject);
    // `OnUpdate(position from 1, count, the bundle's progress)`.
    engine::Task PreloadAllAssetBundles(std::function<bool(const std::string&)> predicate, std::function<void(int, int, float)> OnUpdate);
    void PreloadAllAssetBundlesAsync();
    engine::Task PreloadSceneAssetBundles(std::string sceneName, ProgressAction loadProgressAction);
    engine::Task PreloadSameLoadOrderAssetBundles(int loadOrder, bool isGeneral, ProgressAction loadProgressAction);
    engine::Task PreloadSameLoadOrderSceneAssetBunles(int loadOrder, bool isGeneral, ProgressAction loadProgressAction) {
        return PreloadSameLoadOrderAssetBundles(loadOrder, isGeneral, std::move(loadProgressAction));
    }
    bool CheckAssetBundleIsEmbedded(const std::string& assetbundle) const;
    // The asset from the first of its bundles that loads; when none loads, they are all preloaded
    // for a later try and the answer is none.
    template <class U>
    std::shared_ptr<U> TryLoadAsset(std::string asset);
    // Ends once the network is reachable; while it is not, asks the retry question (ends with an
    // error when there is no question to ask or the answer is "give up").
    engine::Task CheckNetwork();
    // The package launched by requests: the bundle manifest, then the resources manifest.
    engine::Task PreloadInitialFiles();
    engine::Task LoadMainManifest();
    engine::Task LoadResourcesManifest();
    // The bundle at once when it loads from the folders, else preloaded with its dependencies.
    engine::Promise<BundlePtr> LoadAssetBundlePromise(const std::string& assetbundleName);
    // Error(msg, onError, logError): hands `msg` to `onError` (when given) and logs it when asked.
    static void Error(const std::string& msg, const ErrorAction& onError, bool logError);
    static bool ShouldFallbackFromMain(const std::string& mainAsset, const std::string& asset);

    // Unloads every bundle of this type's map and forgets the managers' state and retry hook (tests,
    // a new engine).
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
engine::AssetBundleRequestPtr AssetBundleBaseGameManager<T>::LoadAssetAsync(std::string asset) {
    if (!IsReady) return nullptr;
    try {
        asset = PackageAssetPath(std::move(asset));
        auto names = FindAllAssetBundleNameByAsset(asset);
        if (!names) return nullptr;
        for (const auto& name : *names) {
            auto bundle = LoadAssetBundleAndDependencies(name, true);
            if (bundle) return BundleAssetDecoders::LoadAsync<U>(*bundle, asset);
        }
        return nullptr;
    } catch (const std::exception& e) {
        engine::LogError(std::string("AssetBundleSubGameManager.LoadAsset is falid!\n") + e.what());
        return nullptr;
    }
}

template <class T>
template <class U>
std::shared_ptr<U> AssetBundleBaseGameManager<T>::TryLoadAsset(std::string asset) {
    asset = PackageAssetPath(std::move(asset));
    auto names = FindAllAssetBundleNameByAsset(asset);
    if (!names) return nullptr;
    for (const auto& name : *names)
        if (auto bundle = LoadAssetBundleAndDependencies(name, true)) return BundleAssetDecoders::Load<U>(*bundle, asset);
    this->StartCoroutine(PreloadGivenAssetBundlesCoroutine(*names, {}, {}, {}));
    return nullptr;
}

template <class T>
template <class U>
std::shared_ptr<U> AssetBundleBaseGameManager<T>::LoadAsset(std::string asset) {
    if (!IsReady) return nullptr;
    try {
        asset = PackageAssetPath(std::move(asset));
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

template <class T>
std::shared_ptr<void> AssetBundleBaseGameManager<T>::LoadAsset(std::type_index type, std::string asset) {
    if (!IsReady) return nullptr;
    try {
        for (auto& c : asset) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto names = FindAllAssetBundleNameByAsset(asset);
        if (!names) return nullptr;
        for (const auto& name : *names) {
            auto bundle = LoadAssetBundleAndDependencies(name, true);
            if (bundle) return BundleAssetDecoders::Load(type, *bundle, asset);
        }
        return nullptr;
    } catch (const std::exception& e) {
        // No stack trace travels with a C++ exception; the message stands for both.
        engine::LogError(std::string("AssetBundleSubGameManager.LoadAsset is falid!  ") + e.what() + "\n");
        return nullptr;
    }
}

template <class T>
template <class U>
engine::Promise<std::shared_ptr<U>> AssetBundleBaseGameManager<T>::LoadAssetPromise(std::string asset,
                                                                                    std::function<void(std::function<void(bool)>)> onClickRetry) {
    if (!OnClickRetry && onClickRetry) OnClickRetry = onClickRetry;
    engine::Promise<std::shared_ptr<U>> promise;
    if (!IsReady) {
        promise.Reject(std::string(ClassName()) + " is NOT ready");
        return promise;
    }
    asset = PackageAssetPath(std::move(asset));
    std::string resolved = asset;
    auto names = ResourcesManifest ? ResourcesManifest->GetAllAssetBundleName(resolved) : std::nullopt;
    if (!names || names->empty()) {
        promise.Reject("can NOT find asset's assetbundles:" + asset);
        return promise;
    }
    for (const auto& name : *names) {
        auto bundle = LoadAssetBundleAndDependencies(name, false);
        if (!bundle) continue;
        if (auto object = BundleAssetDecoders::Load<U>(*bundle, resolved)) promise.Resolve(object);
        else promise.Reject("the assetbundle " + name + " lacks " + resolved);
        return promise;
    }
    // Nothing on disk yields it: fetch the first bundle (copied, or requested by the web road).
    const std::string first = names->front();
    const engine::ComponentHandle<T> self(static_cast<T*>(this));
    LoadAssetBundlePromise(first).Then(
        [promise, resolved, first](const BundlePtr& bundle) {
            auto object = bundle ? BundleAssetDecoders::Load<U>(*bundle, resolved) : nullptr;
            if (object) promise.Resolve(object);
            else promise.Reject("the assetbundle " + first + " lacks " + resolved);
        },
        [promise, asset, onClickRetry, self](const std::string& error) {
            if (!onClickRetry) {
                promise.Reject(error);
                return;
            }
            try {
                onClickRetry([promise, asset, onClickRetry, self, error](bool retry) {
                    T* manager = self.Get();
                    // Given up (or nobody left to ask again): the promise ends with the fetch's error.
                    if (!retry || manager == nullptr) {
                        promise.Reject(error);
                        return;
                    }
                    manager->template LoadAssetPromise<U>(asset, onClickRetry)
                        .Then([promise](const std::shared_ptr<U>& o) { promise.Resolve(o); },
                              [promise](const std::string& e) { promise.Reject(e); });
                });
            } catch (const std::exception& e) {
                promise.Reject(e.what());
            }
        });
    return promise;
}
