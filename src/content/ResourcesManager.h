#pragma once
// The one way game code loads assets: by full path or by a path relative to the current game's
// content folder, from the packages, the built-in resources or both as the load pattern says. A
// sub-game asset that only the main package holds is served from there. Every load answers a shared
// object or none; main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>
#include <string>
#include <typeindex>
#include "content/AssetBundleManager.h"
#include "content/AssetBundleSubGameManager.h"
#include "content/LoadPattern.h"
#include "engine/templates/Resources.h"

class ResourcesManager {
public:
    static inline std::shared_ptr<ILoadPattern> LoadPattern = std::make_shared<DefaultLoadPattern>();
    static inline const std::string RESOURCES_LOCAL_DIRECTORY = "Assets/Resources/";
    static inline std::string GAME_FOLDER;
    static inline std::string SUBGAME_RESOURCES_DIRECTORY = "Assets/Game//";
    static inline const std::string MAINGAME_RESOURCES_DIRECTORY = "Assets/MainApp/";
    static inline const std::string CONTAINER_RESOURCES_DIRECTORY = "Assets/QVLibraryRunaVessmark/";

    static void SetGameFolderName(const std::string& gameName);

    template <class T>
    static std::shared_ptr<T> Load(const std::string& asset, bool isMainApp = false);
    // The type given at run time; the object is of that type, or none. Unlike the typed form, a miss
    // always asks the main package again (for a main-package path, with the same path).
    static std::shared_ptr<void> Load(std::type_index type, const std::string& asset, bool isMainApp = false);
    template <class T>
    static std::shared_ptr<T> LoadByRelativePath(const std::string& assetName) {
        return Load<T>(SUBGAME_RESOURCES_DIRECTORY + assetName, false);
    }
    template <class T>
    static std::shared_ptr<T> LoadMainAppResource(const std::string& assetName) {
        return Load<T>(MAINGAME_RESOURCES_DIRECTORY + assetName, true);
    }
    template <class T>
    static std::shared_ptr<T> LoadContainerResource(const std::string& assetName) {
        return Load<T>(CONTAINER_RESOURCES_DIRECTORY + assetName, true);
    }
    // The built-in resource of a full path: extension cut, "Assets/Resources/" root cut.
    template <class T>
    static std::shared_ptr<T> LoadResources(const std::string& asset) {
        return engine::Resources::Load<T>(ResourcesPathOf(asset));
    }
    static std::shared_ptr<void> LoadResources(std::type_index type, const std::string& asset) {
        return engine::Resources::Load(type, ResourcesPathOf(asset));
    }
    static std::string ResourcesPathOf(const std::string& asset);

    template <class T>
    static engine::Promise<std::shared_ptr<T>> LoadPromise(const std::string& asset, bool isMainApp, std::function<void(std::function<void(bool)>)> onClickRetry = {});
    template <class T>
    static engine::Promise<std::shared_ptr<T>> LoadByRelativePathPromise(const std::string& assetName, std::function<void(std::function<void(bool)>)> onClickRetry = {}) {
        return LoadPromise<T>(SUBGAME_RESOURCES_DIRECTORY + assetName, false, std::move(onClickRetry));
    }
    template <class T>
    static engine::Promise<std::shared_ptr<T>> LoadMainAppResourcePromise(const std::string& assetName) {
        return LoadPromise<T>(MAINGAME_RESOURCES_DIRECTORY + assetName, true);
    }
    template <class T>
    static engine::Promise<std::vector<std::shared_ptr<T>>> LoadByRelativePathPromiseAll(const std::vector<std::string>& paths) {
        return engine::All(PromisesOf<T>(paths));
    }
    // A plain file's text or bytes; none when the name is empty or the file is missing, and none
    // (logged) when it cannot be read.
    static std::optional<std::string> LoadTextFile(const std::string& file_name);
    static std::optional<std::vector<std::uint8_t>> LoadByteFile(const std::string& file_name);
    static std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

private:
    template <class T>
    static std::vector<engine::Promise<std::shared_ptr<T>>> PromisesOf(const std::vector<std::string>& paths);
};

template <class T>
std::shared_ptr<T> ResourcesManager::Load(const std::string& asset, bool isMainApp) {
    const auto pattern = LoadPattern->ResourcesLoadPatternEnum();
    if (pattern == LoadPatternEnum::AssetBundle || pattern == LoadPatternEnum::All) {
        const bool main = isMainApp || asset.find(MAINGAME_RESOURCES_DIRECTORY) != std::string::npos;
        AssetBundleManager* mainManager = AssetBundleManager::Instance();
        AssetBundleSubGameManager* subManager = AssetBundleSubGameManager::Instance();
        std::shared_ptr<T> found = main ? (mainManager ? mainManager->LoadAsset<T>(asset) : nullptr)
                                        : (subManager ? subManager->LoadAsset<T>(asset) : nullptr);
        if (found) return found;
        const std::string mainAsset = ReplaceAll(asset, SUBGAME_RESOURCES_DIRECTORY, MAINGAME_RESOURCES_DIRECTORY);
        if (mainManager && AssetBundleManager::ShouldFallbackFromMain(mainAsset, asset)) {
            if (auto fromMain = mainManager->LoadAsset<T>(mainAsset)) {
                engine::LogWarning("Subapp res loading from main: " + asset);
                return fromMain;
            }
        }
    }
    if (pattern == LoadPatternEnum::Original || pattern == LoadPatternEnum::All) return LoadResources<T>(asset);
    return nullptr;
}

// Asks for an asset as a promise: the built-in resources first (unlike Load), then the packages, the
// game's own falling back to the main package. Always settles, at once.
template <class T>
engine::Promise<std::shared_ptr<T>> ResourcesManager::LoadPromise(const std::string& asset, bool isMainApp, std::function<void(std::function<void(bool)>)> onClickRetry) {
    using P = engine::Promise<std::shared_ptr<T>>;
    if (asset.empty()) return P::Rejected("asset path is NullOrEmpty");
    const auto pattern = LoadPattern->ResourcesLoadPatternEnum();
    if (pattern == LoadPatternEnum::Original || pattern == LoadPatternEnum::All) {
        if (engine::Resources::Exists<T>(ResourcesPathOf(asset)))
            if (auto found = LoadResources<T>(asset)) return P::Resolved(found);
    }
    if (pattern != LoadPatternEnum::AssetBundle && pattern != LoadPatternEnum::All) return P::Rejected("can NOT find resource:" + asset);
    AssetBundleManager* mainManager = AssetBundleManager::Instance();
    AssetBundleSubGameManager* subManager = AssetBundleSubGameManager::Instance();
    if (!mainManager || !subManager) return P::Rejected("the package managers are gone (quitting): " + asset);
    if (isMainApp || asset.find(MAINGAME_RESOURCES_DIRECTORY) != std::string::npos) return mainManager->LoadAssetPromise<T>(asset, onClickRetry);
    P result;
    subManager->LoadAssetPromise<T>(asset, onClickRetry).Then([result, asset, onClickRetry](const std::shared_ptr<T>& object) {
            if (object) {
                result.Resolve(object);
                return;
            }
            const std::string mainAsset = ReplaceAll(asset, SUBGAME_RESOURCES_DIRECTORY, MAINGAME_RESOURCES_DIRECTORY);
            AssetBundleManager* main = AssetBundleManager::Instance();
            if (!main) {
                result.Reject("the main package manager is gone (quitting): " + mainAsset);
                return;
            }
            main->LoadAssetPromise<T>(mainAsset, onClickRetry).Then(
                [result](const std::shared_ptr<T>& o) { result.Resolve(o); }, [result](const std::string& e) { result.Reject(e); }); }, [result](const std::string& error) { result.Reject(error); });
    return result;
}

template <class T>
std::vector<engine::Promise<std::shared_ptr<T>>> ResourcesManager::PromisesOf(const std::vector<std::string>& paths) {
    std::vector<engine::Promise<std::shared_ptr<T>>> promises;
    for (const auto& path : paths) promises.push_back(LoadByRelativePathPromise<T>(path));
    return promises;
}
