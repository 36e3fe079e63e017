#include "content/AssetBundleBaseGameManager.h"

#include <algorithm>
#include <filesystem>
#include "content/AssetBundleManager.h"
#include "content/AssetBundlePackerCommon.h"
#include "content/AssetBundleSubGameManager.h"
#include "content/LocalGameStateInfo.h"
#include "engine/json/Json.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/PathContainment.h"
#include "engine/prefs/Prefs.h"
#include "engine/templates/ObjectTemplate.h"
#include "foundation/SettingReader.h"

using AssetBundlePacker::Common;

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

engine::Prefs& Store() { return engine::Prefs::Shared(); }
const SettingAsset& Settings() { return Common::Settings(); }

} // namespace

template <class T>
const char* AssetBundleBaseGameManager<T>::ClassName() {
    return T::kObjectName;
}

template <class T>
std::string AssetBundleBaseGameManager<T>::ResRoot() const {
    return Common::PATH() + "/" + Lower(GamePackName) + "/";
}

template <class T>
std::string AssetBundleBaseGameManager<T>::IsCacheClearedKey() const {
    return "IsCleared_" + engine::Application::Version();
}

template <class T>
std::string AssetBundleBaseGameManager<T>::IsCopiedAllInitialFilesKey() const {
    return GamePackName + "_CopyAllInitialFiles_IsFinished";
}

template <class T>
std::string AssetBundleBaseGameManager<T>::CopiedVersionKey() const {
    return "Copied_Version_" + GamePackName;
}

template <class T>
void AssetBundleBaseGameManager<T>::Error(emErrorCode ec, const std::string& message) {
    ErrorCode = ec;
    std::string text = "[AssetBundleError] - " + emErrorCodeName(ec);
    if (!message.empty()) text += "\n" + message;
    engine::LogWarning(text);
}

template <class T>
void AssetBundleBaseGameManager<T>::StartLaunch(bool isSkipAssetBundle) {
    IsReady = false;
    ErrorCode = emErrorCode::None;
    this->StopAllCoroutines();
    this->StartCoroutine(Preprocess(isSkipAssetBundle));
}

template <class T>
engine::Task AssetBundleBaseGameManager<T>::Preprocess(bool isSkipAssetBundle) {
    const std::string P = Lower(GamePackName);
    engine::Files::CreateDirectories(ResRoot());
    std::optional<::ResourcesManifest> held;
    bool copyDue = false;
    const std::string installedPath = Common::GetFileFullName("ResourcesManifest.cfg", P);
    if (!engine::Files::IsFile(installedPath)) {
        copyDue = true;
    } else {
        const std::string scratch = Common::GetCacheFileFullName("ResourcesManifest.cfg", P);
        Common::CopyFile(Common::GetInitialFileFullName("ResourcesManifest.cfg", P), scratch);
        co_await engine::NextFrame{};
        auto shipped = Common::LoadResourcesManifestByPath(scratch);
        if (shipped) {
            auto installed = Common::LoadResourcesManifestByPath(installedPath);
            const int finished = Store().GetInt(IsCopiedAllInitialFilesKey(), 1);
            const SettingAsset& settings = Settings();
            if (!installed) {
                engine::LogInfo(P + "  COPY TRUE: ResourcesManifest Null");
                copyDue = true;
            } else if (installed->RawData.Version < shipped->RawData.Version) {
                engine::LogInfo(P + "  COPY TRUE: Current Version smaller than Resource Version :" + std::to_string(installed->RawData.Version) +
                                "  <  " + std::to_string(shipped->RawData.Version));
                copyDue = true;
            } else if (installed->RawData.Version == shipped->RawData.Version && finished == 0) {
                engine::LogInfo(P + "  COPY TRUE: Current Version == Resource Version :" + std::to_string(installed->RawData.Version) + "  ==  " +
                                std::to_string(shipped->RawData.Version) + "     " + IsCopiedAllInitialFilesKey() + ":0");
                copyDue = true;
            } else if (settings.isSingleGameApp && engine::Application::Version() != Store().GetString(CopiedVersionKey(), "")) {
                engine::LogInfo(P + "  do_initial_copy ===> Sub true");
                if (SettingAsset* writable = SettingReader::ScriptableObject()) writable->IsNeedHotFix = true;
                copyDue = true;
            } else {
                held = std::move(installed);
            }
        }
        if (engine::Files::IsFile(scratch)) engine::Files::DeleteFile(scratch);
    }
    if (copyDue) {
        co_await CopyAllInitialFiles(isSkipAssetBundle, nullptr);
        held.reset();
    }
    if (!PreprocessFinished(std::move(held))) engine::LogError(P + "  assetbundle manager Launch Fail!");
}

template <class T>
engine::Task AssetBundleBaseGameManager<T>::CopyAllInitialFiles(bool isSkipAssetBundle, std::optional<::ResourcesManifest>* current) {
    const std::string P = Lower(GamePackName);
    engine::LogInfo(P + "  Start => CopyAllInitialFiles");
    Store().SetInt(IsCopiedAllInitialFilesKey(), 0);
    for (const char* name : Common::MAIN_CONFIG_NAME_ARRAY) {
        Common::CopyInitialFile(name, GamePackName);
        co_await engine::NextFrame{};
    }
    std::optional<::ResourcesManifest> manifest;
    if (current && *current) {
        manifest = **current;
    } else {
        manifest = Common::LoadResourcesManifest(GamePackName);
        if (!manifest) {
            engine::LogWarning(P + "  Can't load ResourcesManifest file!");
            co_return;
        }
    }
    if (isSkipAssetBundle || !Settings().IsNeedHotFix) {
        Store().SetInt(IsCopiedAllInitialFilesKey(), 1);
        co_return;
    }
    engine::LogInfo(P + "   => CopyAllInitialFiles : copy assetbundle");
    for (const auto& [key, ab] : manifest->RawData.AssetBundles) {
        if (!StartsWith(Lower(ab.AssetBundleName), P)) continue;
        engine::LogInfo(P + "    => CopyAllInitialFiles : " + ab.AssetBundleName);
        // A bundle name from the manifest becomes a path under the package folder only when it stays inside it.
        auto target = engine::ContainedPath(Common::PATH() + "/" + P, ab.AssetBundleName);
        if (!target) {
            engine::LogError(P + "  bundle name leaves the package folder, not copied: " + ab.AssetBundleName);
            continue;
        }
        engine::Files::CreateDirectories(target->parent_path());
        if (!Settings().IsRealtimeHotFix) Common::CopyInitialFile(ab.AssetBundleName, GamePackName);
        co_await engine::NextFrame{};
    }
    Store().SetInt(IsCopiedAllInitialFilesKey(), 1);
    Store().SetString(CopiedVersionKey(), engine::Application::Version());
    engine::LogInfo(P + " => CopyAllInitialFiles End");
}

template <class T>
bool AssetBundleBaseGameManager<T>::PreprocessFinished(std::optional<::ResourcesManifest> current) {
    const std::string P = Lower(GamePackName);
    MainManifest = Common::LoadMainManifest(P);
    if (!MainManifest) {
        Error(emErrorCode::LoadMainManifestFailed, GamePackName + " Can't load MainManifest file!");
        return false;
    }
    ResourcesManifest = current ? std::move(current) : Common::LoadResourcesManifest(P);
    if (!ResourcesManifest) {
        Error(emErrorCode::LoadResourcesManiFestFailed, GamePackName + " Can't load ResourcesInfo file!");
        return false;
    }
    ResourcesPackages = Common::LoadResourcesPackages(P);
    Version = ResourcesManifest->RawData.Version;
    IsReady = ErrorCode == emErrorCode::None;
    engine::LogInfo(GamePackName + " AssetbundleSubGameManager launch finish:" + P);
    return true;
}

template <class T>
std::optional<std::vector<std::string>> AssetBundleBaseGameManager<T>::FindAllAssetBundleNameByAsset(std::string& asset) const {
    if (!IsReady) {
        engine::LogError(std::string(this->gameObject()->name()) + " not ready, can not load " + asset);
        return std::nullopt;
    }
    if (!ResourcesManifest) {
        engine::LogError("ResourceManifest is null, can not load " + asset);
        return std::nullopt;
    }
    return ResourcesManifest->GetAllAssetBundleName(asset);
}

template <class T>
std::optional<std::string> AssetBundleBaseGameManager<T>::FindAssetBundleNameByScene(const std::string& scene_name) const {
    if (!IsReady) {
        engine::LogError(std::string(ClassName()) + " is not ready");
        return std::nullopt;
    }
    if (!ResourcesManifest) {
        engine::LogError(std::string(ClassName()) + " ResourcesManifest is null");
        return std::nullopt;
    }
    return ResourcesManifest->GetAssetBundleNameBySceneLevelName(scene_name);
}

template <class T>
typename AssetBundleBaseGameManager<T>::BundlePtr AssetBundleBaseGameManager<T>::LoadAssetBundle(const std::string& assetbundlename,
                                                                                                  const std::string& subapp) {
    if (assetbundlename.empty() || !MainManifest) return nullptr;
    if (auto it = assetbundleDic.find(assetbundlename); it != assetbundleDic.end()) return it->second;
    const std::string sub = Lower(subapp);
    if (!Contains(Lower(assetbundlename), sub)) return nullptr;
    const std::string root = Settings().IsNeedHotFix ? Common::PATH() : Common::INITIAL_PATH();
    auto path = engine::ContainedPath(root + "/" + sub, assetbundlename);
    if (!path) {
        engine::LogError("Bundle name leaves the package folder: " + assetbundlename);
        return nullptr;
    }
    if (!engine::Files::IsFile(*path)) {
        auto source = engine::ContainedPath(Common::INITIAL_PATH() + "/" + sub, assetbundlename);
        auto target = engine::ContainedPath(Common::PATH() + "/" + sub, assetbundlename);
        if (!source || !target || !Common::CopyFile(source->generic_string(), target->generic_string())) return nullptr;
        path = target;
    }
    auto bundle = engine::AssetBundle::LoadFromFile(*path);
    if (bundle) assetbundleDic[assetbundlename] = bundle;
    return bundle;
}

template <class T>
typename AssetBundleBaseGameManager<T>::BundlePtr AssetBundleBaseGameManager<T>::LoadAssetBundleAndDependencies(const std::string& assetbundlename,
                                                                                                                 bool isLogError) {
    if (assetbundlename.empty()) {
        engine::LogError("assetbundlename is null!");
        return nullptr;
    }
    if (!MainManifest) {
        engine::LogError("Main manifest is null!");
        return nullptr;
    }
    auto loadEither = [](const std::string& name) -> BundlePtr {
        if (AssetBundleSubGameManager* sub = AssetBundleSubGameManager::Instance())
            if (auto b = sub->LoadAssetBundle(name)) return b;
        AssetBundleManager* main = AssetBundleManager::Instance();
        return main ? main->LoadAssetBundle(name) : nullptr;
    };
    for (const auto& dependency : MainManifest->GetAllDependencies(assetbundlename)) {
        if (!loadEither(dependency)) {
            if (isLogError) engine::LogError(assetbundlename + "'s Dependency AssetBundle can't find. Name is " + dependency + "!");
            return nullptr;
        }
    }
    return loadEither(assetbundlename);
}

template <class T>
engine::AsyncOperationPtr AssetBundleBaseGameManager<T>::LoadSceneAsync(const std::string& scene_name, engine::LoadSceneMode mode) {
    if (!IsReady) return nullptr;
    try {
        auto name = FindAssetBundleNameByScene(scene_name);
        if (!name) return nullptr;
        auto bundle = LoadAssetBundleAndDependencies(*name, true);
        if (!bundle) {
            engine::LogWarning("AssetBundleManager.LoadScene() - Can't Load AssetBundle(" + *name + ")");
            return nullptr;
        }
        const auto* scene = ResourcesManifest->FindScene(scene_name);
        auto bytes = scene ? bundle->LoadSceneBytes(scene->ScenePath) : std::nullopt;
        if (!bytes) {
            engine::LogWarning("AssetBundleManager.LoadScene() - the bundle " + *name + " lacks the scene " + scene_name);
            return nullptr;
        }
        auto document = engine::ParseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        if (!document) {
            engine::LogError("AssetBundleManager.LoadAsset is falid!\nscene " + scene_name + " is not a scene document");
            return nullptr;
        }
        engine::SceneManager::RegisterScene(scene_name, engine::ObjectTemplate::SceneFromDocument(*document, scene_name));
        return engine::SceneManager::LoadSceneAsync(scene_name, mode);
    } catch (const std::exception& e) {
        engine::LogError(std::string("AssetBundleManager.LoadAsset is falid!\n") + e.what());
        return nullptr;
    }
}

template <class T>
bool AssetBundleBaseGameManager<T>::HasAsset(std::string asset) const {
    if (!IsReady || GamePackName.empty()) return false;
    asset = Lower(asset);
    auto names = FindAllAssetBundleNameByAsset(asset);
    if (!names) return false;
    const std::string P = Lower(GamePackName);
    return std::any_of(names->begin(), names->end(), [&](const std::string& n) { return Contains(n, P); });
}

template <class T>
bool AssetBundleBaseGameManager<T>::ShouldFallbackFromMain(const std::string& mainAsset, const std::string& asset) {
    AssetBundleManager* main = AssetBundleManager::Instance();
    AssetBundleSubGameManager* sub = AssetBundleSubGameManager::Instance();
    return main && main->HasAsset(mainAsset) && !(sub && sub->HasAsset(asset));
}

template <class T>
void AssetBundleBaseGameManager<T>::ResetForTests() {
    for (auto& [name, bundle] : assetbundleDic)
        if (bundle) bundle->Unload(false);
    assetbundleDic.clear();
}

template class AssetBundleBaseGameManager<AssetBundleManager>;
template class AssetBundleBaseGameManager<AssetBundleSubGameManager>;

// --- the main package ---

void AssetBundleManager::Launch() {
    GamePackName = Common::MAINAPP;
    IsReady = false;
    ErrorCode = emErrorCode::None;
    StopAllCoroutines();
    ClearErrorCache();
    StartLaunch(false);
}

bool AssetBundleManager::Relaunch() {
    if (!WaitForLaunch()) return false;
    Launch();
    return true;
}

void AssetBundleManager::ClearErrorCache() {
    if (!Settings().IsClearCache || Store().GetInt(IsCacheClearedKey(), 0) != 0) return;
    const bool exists = engine::Files::IsDirectory(Common::PATH());
    engine::LogInfo(std::string("Delete cached assetbundle: ") + (exists ? "True" : "False"));
    if (exists) engine::Files::DeleteTree(Common::PATH());
    const auto cacheRoot = engine::Folders::TemporaryCache();
    for (const auto& game : LocalGameStateInfo::Instance().GetGameList()) {
        // Only a plain folder name inside the cache folder is ever deleted.
        const bool plain = !game.empty() && game != "." && game != ".." &&
                           std::all_of(game.begin(), game.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_' || c == '-'; });
        auto folder = plain ? engine::ContainedPath(cacheRoot, game) : std::nullopt;
        if (!folder) {
            engine::LogWarning("Skipped clearing the cache of a game with an unusable name: " + game);
            continue;
        }
        if (engine::Files::IsDirectory(*folder)) engine::Files::DeleteTree(*folder);
    }
    Store().SetInt(IsCacheClearedKey(), 1);
}

AssetBundleManager::BundlePtr AssetBundleManager::LoadAssetBundle(const std::string& assetBundleName) {
    return LoadAssetBundle(assetBundleName, Common::MAINAPP);
}

// --- the game's own package ---

void AssetBundleSubGameManager::Launch(const std::string& gamePackName, bool isSkipAssetBundle) {
    GamePackName = Lower(gamePackName);
    for (auto& [name, bundle] : assetbundleDic)
        if (bundle) bundle->Unload(false);
    assetbundleDic.clear();
    StartLaunch(isSkipAssetBundle);
}

bool AssetBundleSubGameManager::Relaunch(const std::string& gamePackName, bool isSkipAssetBundle) {
    if (!IsReady) {
        Launch(gamePackName, false);
        return true;
    }
    if (gamePackName == GamePackName || IsFailed()) return false;
    Launch(gamePackName, isSkipAssetBundle);
    return true;
}

AssetBundleSubGameManager::BundlePtr AssetBundleSubGameManager::LoadAssetBundle(const std::string& assetBundleName) {
    if (GamePackName.empty()) return nullptr;
    return LoadAssetBundle(assetBundleName, GamePackName);
}
