/*
 * Finds, loads and preloads the asset bundles of one game package, with one manager for the main
 * package and one for the running game. A launch brings shipped files into the writable folder
 * when needed, reads the manifests and sets IsReady last; asset and scene lookups answer nothing
 * until then. Direct loading reads files at once, while the preloads go through requests, and both
 * fill assetbundleDic, which later loads reuse. The manifests decide which bundle holds an asset
 * or scene and which dependencies load before it. Launching again stops the coroutines still
 * running.
 */
#include "content/AssetBundleBaseGameManager.h"

#include "foundation/FileHelper.h"

#include <algorithm>
#include <filesystem>
#include "content/AssetBundleManager.h"
#include "content/AssetBundlePackerCommon.h"
#include "content/AssetBundleSubGameManager.h"
#include "content/LocalGameStateInfo.h"
#include "engine/bundle/AssetBundleWebRequest.h"
#include "engine/json/Json.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Device.h"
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

// An empty part is found in every text, so a caller that uses this as a package test must rule out
// an empty package name itself.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

engine::Prefs& Store() { return engine::Prefs::Shared(); }
const SettingAsset& Settings() { return Common::Settings(); }

} // namespace

template <class T>
const char* AssetBundleBaseGameManager<T>::ClassName() {
    return T::kObjectName;
}

// Folder names are lower case whatever the case of GamePackName: "Game002" gives PATH() +
// "/game002/". The closing slash is part of the result, because callers append the file name
// directly.
template <class T>
std::string AssetBundleBaseGameManager<T>::ResRoot() const {
    return Common::PATH() + "/" + Lower(GamePackName) + "/";
}

// The app version is part of the key, so a new version finds no mark and ClearErrorCache clears
// once more.
template <class T>
std::string AssetBundleBaseGameManager<T>::IsCacheClearedKey() const {
    return "IsCleared_" + engine::Application::version();
}

template <class T>
std::string AssetBundleBaseGameManager<T>::IsCopiedAllInitialFilesKey() const {
    return GamePackName + "_CopyAllInitialFiles_IsFinished";
}

template <class T>
std::string AssetBundleBaseGameManager<T>::CopiedVersionKey() const {
    return "Copied_Version_" + GamePackName;
}

// Records the failure as well as logging it: PreprocessFinished and PreloadInitialFiles set
// IsReady only while ErrorCode is None, and StartLaunch resets it for the next try.
template <class T>
void AssetBundleBaseGameManager<T>::Error(emErrorCode ec, const std::string& message) {
    ErrorCode = ec;
    std::string text = "[AssetBundleError] - " + emErrorCodeName(ec);
    if (!message.empty()) text += "\n" + message;
    engine::LogWarning(text);
}

// The old launch is stopped before the new one starts, so two of them cannot copy files or set
// IsReady side by side. Coroutines of other kinds on this object, such as preloads, stop too.
template <class T>
void AssetBundleBaseGameManager<T>::StartLaunch(bool isSkipAssetBundle) {
    IsReady = false;
    ErrorCode = emErrorCode::None;
    this->StopAllCoroutines();
    this->StartCoroutine(Preprocess(isSkipAssetBundle));
}

// Decides whether the shipped files must be copied. No installed manifest, an unreadable one or an
// older version means a copy: installed 5 against shipped 7 copies, installed 8 against 7 does not
// on that ground. With equal versions the finished mark decides. If the shipped manifest cannot be
// read there is nothing to compare, so the installed files stay.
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
        co_await Common::StartCopyFile(Common::GetInitialFileFullName("ResourcesManifest.cfg", P), scratch);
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
            } else if (settings.isSingleGameApp && engine::Application::version() != Store().GetString(CopiedVersionKey(), "")) {
                // In a single-game app an app update forces a copy even when the manifest versions
                // match. CopyAllInitialFiles reads IsNeedHotFix to decide about the bundles, so
                // the setting is raised before it runs.
                engine::LogInfo(P + "  do_initial_copy ===> Sub true");
                if (SettingAsset* writable = SettingReader::ScriptableObject()) writable->IsNeedHotFix = true;
                copyDue = true;
            } else {
                // The parsed manifest is kept so that PreprocessFinished need not read the file
                // again; after a copy it stays empty and the new file is read.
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

// The mark goes to 0 before the first file and to 1 after the last, so a copy cut short by closing
// the app is repeated at the next launch with equal versions. The config files come first because
// the manifest that lists the bundles is read from them. A caller may pass a manifest in current
// to spare that reading.
template <class T>
engine::Task AssetBundleBaseGameManager<T>::CopyAllInitialFiles(bool isSkipAssetBundle, std::optional<::ResourcesManifest>* current) {
    const std::string P = Lower(GamePackName);
    engine::LogInfo(P + "  Start => CopyAllInitialFiles");
    Store().SetInt(IsCopiedAllInitialFilesKey(), 0);
    for (const char* name : Common::MAIN_CONFIG_NAME_ARRAY) {
        co_await Common::StartCopyInitialFile(name, GamePackName);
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
    // In both cases the bundles can wait: without hot fix LoadAssetBundle reads the shipped
    // folder, and with it a missing bundle is copied at first use.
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
        // In the realtime setting nothing is copied here, since LoadAssetBundle fetches a missing
        // bundle at first use; the loop only makes the folders, one bundle per frame.
        if (!Settings().IsRealtimeHotFix) co_await Common::StartCopyInitialFile(ab.AssetBundleName, GamePackName);
        else co_await engine::NextFrame{};
    }
    Store().SetInt(IsCopiedAllInitialFilesKey(), 1);
    Store().SetString(CopiedVersionKey(), engine::Application::version());
    engine::LogInfo(P + " => CopyAllInitialFiles End");
}

// Both manifests are required, and a missing one ends the launch with its error code, leaving
// IsReady false. ResourcesPackages is taken as it comes, without a check. IsReady is set after
// everything it vouches for is in place.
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

// nullopt means the question could not be asked; what the manifest answers is passed on unchanged.
// The argument is a non-const reference handed on to the manifest, so callers with a const name
// pass a local copy, as IsAssetExist does.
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

// Answers a bundle from the cache, or loads its file and caches it. A null result covers an empty
// name, a missing main manifest, a name of another package and a file that cannot be had. Failed
// loads are not cached, so a later call tries again.
template <class T>
typename AssetBundleBaseGameManager<T>::BundlePtr AssetBundleBaseGameManager<T>::LoadAssetBundle(const std::string& assetbundlename,
                                                                                                 const std::string& subapp) {
    if (assetbundlename.empty() || !MainManifest) return nullptr;
    if (auto it = assetbundleDic.find(assetbundlename); it != assetbundleDic.end()) return it->second;
    const std::string sub = Lower(subapp);
    // The bundle name must carry the package name: for "game002", "game002/ui.ab" goes on and
    // "game001/ui.ab" answers null. That null lets LoadAssetBundleAndDependencies turn from one
    // manager to the other.
    if (!Contains(Lower(assetbundlename), sub)) return nullptr;
    const std::string root = Settings().IsNeedHotFix ? Common::PATH() : Common::INITIAL_PATH();
    auto path = engine::ContainedPath(root + "/" + sub, assetbundlename);
    if (!path) {
        engine::LogError("Bundle name leaves the package folder: " + assetbundlename);
        return nullptr;
    }
    if (!engine::Files::IsFile(*path)) {
        // First use: copy it from the shipped folder, waiting for the copy. The shipped folder may be
        // an address, so the source stays text; the name is known to stay inside the package folder.
        auto target = engine::ContainedPath(Common::PATH() + "/" + sub, assetbundlename);
        if (!target) return nullptr;
        const std::string source = Common::INITIAL_PATH() + "/" + sub + "/" + assetbundlename;
        if (source != target->generic_string()) FileHelper::SyncCopyStreamingAssetsToFile(source, target->generic_string());
        if (!engine::Files::IsFile(*target)) return nullptr;
        path = target;
    }
    auto bundle = engine::AssetBundle::LoadFromFile(*path);
    if (bundle) assetbundleDic[assetbundlename] = bundle;
    return bundle;
}

// Dependencies come from this manager's manifest and are loaded before the bundle itself. The
// first one missing ends the call with null; those loaded until then stay cached. isLogError
// silences only the message about a missing dependency.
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
    // The game's package is asked before the main one. Each manager tests the name against its own
    // package and keeps the bundle in its own cache, so the calling manager's cache may stay
    // without it.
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

// Goes from scene name to bundle, then to the scene's bytes, a parsed document and a registered
// scene. A failed step or an exception answers null, so callers test only the pointer.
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
        // The scene's links resolve in its own package first.
        engine::SceneManager::RegisterScene(scene_name,
                                            engine::ObjectTemplate::SceneFromDocument(*document, scene_name, PackageAssetSource::For(*bundle)));
        // The scene is asked for by the name it was just registered under, so the registration has
        // to come first.
        return engine::SceneManager::LoadSceneAsync(scene_name, mode);
    } catch (const std::exception& e) {
        engine::LogError(std::string("AssetBundleManager.LoadAsset is falid!\n") + e.what());
        return nullptr;
    }
}

// More than a query: the scene's bundle and its dependencies are loaded and stay cached, so a
// following LoadSceneAsync finds them in memory.
template <class T>
bool AssetBundleBaseGameManager<T>::CheckIsSceneReady(const std::string& sceneName) {
    auto name = FindAssetBundleNameByScene(sceneName);
    if (!name) return false;
    if (!LoadAssetBundleAndDependencies(*name, false)) {
        engine::LogWarning("AssetBundleManager.LoadScene() - Can't Load AssetBundle(" + *name + ")");
        return false;
    }
    return true;
}

template <class T>
bool AssetBundleBaseGameManager<T>::IsExist(const std::string& assetbundlename) const {
    if (!IsReady || assetbundlename.empty()) return false;
    return engine::Files::IsFile(Common::GetFileFullName(assetbundlename, Common::MAINAPP));
}

template <class T>
bool AssetBundleBaseGameManager<T>::IsAssetExist(const std::string& asset) const {
    if (!IsReady) return false;
    std::string path = asset;
    auto names = FindAllAssetBundleNameByAsset(path);
    return names && std::any_of(names->begin(), names->end(), [this](const std::string& n) { return IsExist(n); });
}

template <class T>
bool AssetBundleBaseGameManager<T>::IsSceneExist(const std::string& scene_name) const {
    auto name = FindAssetBundleNameByScene(scene_name);
    return name && !name->empty();
}

template <class T>
std::optional<std::vector<std::string>> AssetBundleBaseGameManager<T>::FindAllAssetNames(const std::string& assetbundlename) {
    auto bundle = LoadAssetBundle(assetbundlename);
    if (!bundle) return std::nullopt;
    return bundle->allAssetNames();
}

// Takes the first bundle that holds each asset and keeps the order of first appearance: assets in
// bundles a, a and b give a, b. An empty result is turned into nullopt, so a returned list has at
// least one name.
template <class T>
std::optional<std::vector<std::string>> AssetBundleBaseGameManager<T>::FindAllAssetBundleFilesNameByPackage(const std::string& package_name) const {
    if (!IsReady) return std::nullopt;
    const auto* package = ResourcesPackages.Find(package_name);
    if (!package) return std::nullopt;
    std::vector<std::string> list;
    auto add = [&list](const std::string& name) {
        if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
    };
    for (const auto& asset : package->AssetList) {
        std::string path = asset;
        auto names = FindAllAssetBundleNameByAsset(path);
        if (names && !names->empty()) add(names->front());
    }
    for (const char* scene : {"Game002_TestScene", "Game001_TestScene"})
        if (auto name = FindAssetBundleNameByScene(scene)) add(*name);
    if (list.empty()) return std::nullopt;
    return list;
}

// Arguments are taken by value because they must outlive the caller's statement while the
// coroutine waits. A cached bundle is answered at once; a bundle loaded by the request goes to the
// callback only and is not added to assetbundleDic.
template <class T>
engine::Task AssetBundleBaseGameManager<T>::LoadAssetBundleAsync(std::string assetbundlename, std::string subapp,
                                                                 std::function<void(BundlePtr)> onFinished) {
    auto finish = [&onFinished](BundlePtr bundle) {
        if (onFinished) onFinished(std::move(bundle));
    };
    if (assetbundlename.empty() || !MainManifest) {
        finish(nullptr);
        co_return;
    }
    if (auto it = assetbundleDic.find(assetbundlename); it != assetbundleDic.end()) {
        finish(it->second);
        co_return;
    }
    const std::string sub = Lower(subapp);
    if (!Contains(Lower(assetbundlename), sub)) {
        finish(nullptr);
        co_return;
    }
    const std::string root = Settings().IsNeedHotFix ? Common::PATH() : Common::INITIAL_PATH();
    const std::string address = root + "/" + sub + "/" + assetbundlename;
    const std::string last = address.substr(address.find_last_of('/') + 1);
    // The CRC is looked up by the part after the last slash: an address ending in
    // "/game002/ui/main.ab" asks for "main.ab". Without a manifest 0 is passed.
    const std::uint32_t crc = ResourcesManifest ? ResourcesManifest->GetAssetBundleCrc(last) : 0;
    auto request = std::make_shared<engine::AssetBundleWebRequest>(address, crc);
    request->Send();
    co_await request;
    BundlePtr bundle = request->bundle();
    request.reset();
    finish(std::move(bundle));
}

// Asks the manifest only, without a look at the files. At least one bundle holding the asset must
// carry this package's name, so an asset found solely in another package's bundle does not count.
template <class T>
bool AssetBundleBaseGameManager<T>::HasAsset(std::string asset) const {
    if (!IsReady || GamePackName.empty()) return false;
    asset = PackageAssetPath(std::move(asset));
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
    OnClickRetry = nullptr;
}

// --- the web road: preloading by requests ---

template <class T>
void AssetBundleBaseGameManager<T>::Error(const std::string& msg, const ErrorAction& onError, bool logError) {
    if (onError) onError(msg);
    if (logError) engine::LogError(msg);
}

// Runs beside the waiting preload and reports once a frame until the request is done; it sends no
// closing 1.0 of its own. It holds the request by shared pointer, so the request survives its
// removal from mCacheRequests.
template <class T>
engine::Task AssetBundleBaseGameManager<T>::ShowProgress(std::shared_ptr<engine::AssetBundleWebRequest> request, ProgressAction progressAction) {
    while (request && !request->isDone()) {
        if (progressAction) progressAction(request->downloadProgress());
        co_await engine::NextFrame{};
    }
}

// Preloads one bundle over a request and reports through the callbacks: an unreachable network, a
// foreign name, a failed request and an answer without a bundle all go to onError. Bundles already
// cached are delivered without a request. Preloads of the same address share one request, and
// failures other than 404 may be tried again.
template <class T>
engine::Task AssetBundleBaseGameManager<T>::PreloadAssetBundleCoroutine(std::string assetbundleName, std::string pathOrUrl, BundleAction onSucceed,
                                                                        ProgressAction progressAction, ErrorAction onError, bool retry,
                                                                        int retriedCount, BundleInfoSource getAssetBundleInfo) {
    const std::string P = Lower(GamePackName);
    if (engine::Device::reachability() == engine::NetworkReachability::NotReachable) {
        if (onError) onError("NetworkReachability.NotReachable : " + assetbundleName);
        co_return;
    }
    // The name "AssetBundle" carries no package name but is let through, because LoadMainManifest
    // fetches the main manifest under it.
    if (!Contains(assetbundleName, P) && assetbundleName != "AssetBundle") {
        if (onError) onError("Not support assetbundle name: " + assetbundleName);
        co_return;
    }
    if (auto it = assetbundleDic.find(assetbundleName); it != assetbundleDic.end()) {
        if (onSucceed) onSucceed(it->second);
        if (progressAction) progressAction(1.0f);
        co_return;
    }
    std::shared_ptr<engine::AssetBundleWebRequest> request;
    if (auto it = mCacheRequests.find(pathOrUrl); it != mCacheRequests.end()) {
        // A second preload of the same address joins the registered request instead of sending
        // another; ShowProgress is not started for it.
        request = it->second;
        co_await request;
    } else {
        std::uint32_t crc = 0;
        if (assetbundleName != "AssetBundle") {
            if (ResourcesManifest) {
                const ResourcesManifestRawData::AssetBundle* info = ResourcesManifest->GetAssetBundleInfo(assetbundleName);
                // The manifest is asked first, then the caller's source. A repeated try passes 0
                // in place of the manifest's CRC, which is why the retry below can leave that
                // source empty.
                if (!info && getAssetBundleInfo) info = getAssetBundleInfo();
                if (info) {
                    crc = retriedCount > 0 ? 0 : info->Crc;
                    engine::LogInfo("INFO: " + info->ToString());
                }
            } else {
                engine::LogError("ResourcesManifest is NULLL");
            }
        }
        request = std::make_shared<engine::AssetBundleWebRequest>(pathOrUrl, crc);
        mCacheRequests[pathOrUrl] = request;
        request->redirectLimit = 5;
        request->timeout = 60;
        this->StartCoroutine(ShowProgress(request, progressAction));
        request->Send();
        co_await request;
        // The extra frame gives ShowProgress time to see that the request is done. Its
        // progressAction may refer to variables of the waiting caller, as in
        // PreloadGivenAssetBundlesCoroutine, so it should not go on after this coroutine ends.
        co_await engine::NextFrame{};
    }
    if (request->isNetworkOrHttpError()) {
        // A 404, and a failure that is not retried, stay registered under the address: later
        // preloads of it fail at once in the same way.
        if (request->responseCode() == 404) {
            Error(request->error() + "\nCheck Fetch PATH:" + pathOrUrl, onError, true);
            co_return;
        }
        if (retry) {
            // The limit counts requests, not repeats: with a limit of 3 the count goes 1, 2 and
            // then 3, where 3 < 3 fails and the error is reported after three requests.
            ++retriedCount;
            engine::LogWarning("Tried: " + std::to_string(retriedCount) + " --> " + std::to_string(MAX_RETRY_COUNT) + "\n" + pathOrUrl +
                               "\nDownloading Count:" + std::to_string(mCacheRequests.size()));
            // The failed request must leave the map first; otherwise the next try would find it
            // and join it instead of sending a new one.
            mCacheRequests.erase(pathOrUrl);
            if (retriedCount < MAX_RETRY_COUNT) {
                co_await PreloadAssetBundleCoroutine(assetbundleName, pathOrUrl, onSucceed, progressAction, onError, retry, retriedCount, {});
                co_return;
            }
        }
        Error(request->error() + "\nError Fetch:" + pathOrUrl, onError, false);
        co_return;
    }
    mCacheRequests.erase(pathOrUrl);
    if (!request->bundle()) {
        if (onError) onError("request is not assetbundle");
        co_return;
    }
    engine::LogInfo("DIG : ab cached ----> \n" + pathOrUrl);
    assetbundleDic[assetbundleName] = request->bundle();
    if (onSucceed) onSucceed(request->bundle());
}

// Loads the bundles one after another and stops at the first error: reject gets the message and
// onFinished is not called, though bundles loaded until then stay cached.
template <class T>
engine::Task AssetBundleBaseGameManager<T>::PreloadGivenAssetBundlesCoroutine(std::vector<std::string> assetbundles, ProgressAction loadProgressAction,
                                                                              std::function<void(std::vector<BundlePtr>)> onFinished, ErrorAction reject) {
    std::vector<BundlePtr> result;
    std::optional<std::string> error;
    const float count = assetbundles.empty() ? 1.0f : static_cast<float>(assetbundles.size());
    for (std::size_t i = 0; i < assetbundles.size(); ++i) {
        // Progress covers the whole list: with four bundles, the third (i = 2) at one half reports
        // (2 + 0.5) / 4 = 0.625.
        const float done = static_cast<float>(i);
        co_await PreloadAssetBundleCoroutine(
            assetbundles[i], ResRoot() + assetbundles[i], [&result](BundlePtr b) { if (b) result.push_back(std::move(b)); },
            [&loadProgressAction, done, count](float p) { if (loadProgressAction) loadProgressAction((done + p) / count); },
            [&error](const std::string& e) { error = e; }, true, 0, {});
        if (error) {
            if (reject) reject(*error);
            co_return;
        }
    }
    if (onFinished) onFinished(std::move(result));
}

template <class T>
engine::TaskHandle AssetBundleBaseGameManager<T>::PreloadGivenAssetBundlesAsync(std::vector<std::string> assetBundles, ProgressAction loadingProgress) {
    return this->StartCoroutine(PreloadGivenAssetBundlesCoroutine(std::move(assetBundles), std::move(loadingProgress), {}, {}));
}

template <class T>
engine::Task AssetBundleBaseGameManager<T>::PreloadAssetBundleWithDependenciesCoroutine(std::string assetbundle, BundleAction onFinished, ErrorAction reject) {
    const std::vector<std::string> dependencies = MainManifest ? MainManifest->GetAllDependencies(assetbundle) : std::vector<std::string>{};
    if (!dependencies.empty()) {
        std::vector<BundlePtr> delivered;
        std::optional<std::string> error;
        co_await PreloadGivenAssetBundlesCoroutine(
            dependencies, {}, [&delivered](std::vector<BundlePtr> list) { delivered = std::move(list); }, [&error](const std::string& e) { error = e; });
        // The list is delivered only after full success, so one failure among three leaves
        // delivered empty and 0 < 3 ends the call here. The bundle itself is not requested without
        // all its dependencies.
        if (delivered.size() < dependencies.size()) {
            if (reject)
                reject(error ? *error
                             : "Download failed:\nDownloaded: " + std::to_string(delivered.size()) + "\nAll: " + std::to_string(dependencies.size()));
            co_return;
        }
    }
    co_await PreloadAssetBundleCoroutine(assetbundle, ResRoot() + assetbundle, onFinished, {}, reject, true, 0, {});
}

template <class T>
engine::TaskHandle AssetBundleBaseGameManager<T>::PreloadAssetBundleWithDependenciesCo(std::string assetbundle, BundleAction onFinished, ErrorAction reject) {
    return this->StartCoroutine(PreloadAssetBundleWithDependenciesCoroutine(std::move(assetbundle), std::move(onFinished), std::move(reject)));
}

// Preloads one bundle at a time. No error callback is passed, so a failed bundle is passed over
// and the loop goes on with the next; an empty predicate keeps every name.
template <class T>
engine::Task AssetBundleBaseGameManager<T>::PreloadAllAssetBundles(std::function<bool(const std::string&)> predicate,
                                                                   std::function<void(int, int, float)> OnUpdate) {
    std::vector<std::string> kept;
    if (MainManifest)
        for (const auto& name : MainManifest->allAssetBundles())
            if (!predicate || predicate(name)) kept.push_back(name);
    const std::string P = Lower(GamePackName);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::string& name = kept[i];
        if (!Contains(Lower(name), P) || assetbundleDic.count(name)) continue;
        // The position counts in the kept list, skipped names included: with five kept and the
        // second already cached, reports go from 1 of 5 to 3 of 5.
        const int position = static_cast<int>(i) + 1, count = static_cast<int>(kept.size());
        co_await PreloadAssetBundleCoroutine(
            name, ResRoot() + name, {}, [&OnUpdate, position, count](float p) { if (OnUpdate) OnUpdate(position, count, p); }, {}, true, 0, {});
    }
    co_await engine::NextFrame{};
}

// Starts one coroutine for each missing bundle at once, where PreloadAllAssetBundles waits for one
// before the next. It returns without waiting for them and passes no callbacks.
template <class T>
void AssetBundleBaseGameManager<T>::PreloadAllAssetBundlesAsync() {
    if (!MainManifest) return;
    const std::string P = Lower(GamePackName);
    for (const auto& name : MainManifest->allAssetBundles())
        if (Contains(Lower(name), P) && !assetbundleDic.count(name))
            this->StartCoroutine(PreloadAssetBundleCoroutine(name, ResRoot() + name, {}, {}, {}, true, 0, {}));
}

template <class T>
engine::Task AssetBundleBaseGameManager<T>::PreloadSceneAssetBundles(std::string sceneName, ProgressAction loadProgressAction) {
    if (Settings().isLoadFromAssetBundle) {
        if (auto name = FindAssetBundleNameByScene(sceneName)) {
            std::vector<std::string> list = MainManifest ? MainManifest->GetAllDependencies(*name) : std::vector<std::string>{};
            list.push_back(*name);
            co_await PreloadGivenAssetBundlesCoroutine(list, loadProgressAction, {}, {});
        }
    }
    co_await engine::NextFrame{};
}

template <class T>
engine::Task AssetBundleBaseGameManager<T>::PreloadSameLoadOrderAssetBundles(int loadOrder, bool isGeneral, ProgressAction loadProgressAction) {
    std::vector<std::string> list;
    const std::string P = Lower(GamePackName);
    if (ResourcesManifest)
        for (const auto& name : ResourcesManifest->GetSameLoadOrderAssetBundles(loadOrder, isGeneral))
            if (Contains(Lower(name), P)) list.push_back(name);
    if (!list.empty()) co_await PreloadGivenAssetBundlesCoroutine(list, loadProgressAction, {}, {});
    co_await engine::NextFrame{};
}

template <class T>
bool AssetBundleBaseGameManager<T>::CheckAssetBundleIsEmbedded(const std::string& assetbundle) const {
    const auto* info = ResourcesManifest ? ResourcesManifest->Find(assetbundle) : nullptr;
    return info && info->IsEmbeded;
}

// Asks again as long as the network is missing and the player answers yes. It ends normally after
// a no as well, so a caller that needs the network must test it afterwards.
template <class T>
engine::Task AssetBundleBaseGameManager<T>::CheckNetwork() {
    while (engine::Device::reachability() == engine::NetworkReachability::NotReachable) {
        if (!OnClickRetry) {
            engine::LogError("No network and no retry question to ask; giving up the network check");
            co_return;
        }
        bool retry = false;
        // Cleared before the question is put, because the answer may come inside the call itself.
        // The lambda's reference to retry stays valid, since the loop below waits for that answer.
        hasInput = false;
        OnClickRetry([this, &retry](bool answer) {
            retry = answer;
            hasInput = true;
            engine::LogInfo(std::string("Clicked: ") + (answer ? "True" : "False"));
        });
        while (!hasInput) co_await engine::NextFrame{};
        hasInput = false;
        if (!retry) {
            engine::LogError("No network; the player gave up the network check");
            co_return;
        }
    }
    hasInput = false;
}

// The request-based counterpart of PreprocessFinished, which copies no files: both manifests are
// required, the work ends at the first one missing, and IsReady comes last.
template <class T>
engine::Task AssetBundleBaseGameManager<T>::PreloadInitialFiles() {
    co_await LoadMainManifest();
    if (!MainManifest) {
        engine::LogError("Not Main AssetBundle Loaded");
        co_return;
    }
    co_await LoadResourcesManifest();
    if (!ResourcesManifest) {
        engine::LogError("Not ResourcesManifest Loaded");
        co_return;
    }
    ResourcesPackages = Common::LoadResourcesPackages(Common::MAINAPP);
    Version = ResourcesManifest->RawData.Version;
    IsReady = ErrorCode == emErrorCode::None;
}

// Asks the retry question and waits for the answer; false without a question to ask.
template <class T>
engine::Task AskRetry(bool* answer) {
    *answer = false;
    if (!AssetBundleBaseGameManager<T>::OnClickRetry) co_return;
    bool answered = false;
    AssetBundleBaseGameManager<T>::OnClickRetry([answer, &answered](bool a) {
        *answer = a;
        answered = true;
    });
    while (!answered) co_await engine::NextFrame{};
}

// Only a download that yields no bundle leads to the retry question. Once a bundle has arrived the
// loop ends, even when no manifest can be read from it; PreloadInitialFiles then tests
// MainManifest.
template <class T>
engine::Task AssetBundleBaseGameManager<T>::LoadMainManifest() {
    for (;;) {
        BundlePtr loaded;
        co_await PreloadAssetBundleCoroutine(
            "AssetBundle", ResRoot() + "AssetBundle", [&loaded](BundlePtr b) { loaded = std::move(b); }, {},
            [](const std::string& e) { engine::LogError(e); }, true, 0, {});
        if (loaded) {
            if (auto bytes = loaded->LoadAssetBytes(engine::AssetBundleManifest::kAssetName)) MainManifest = engine::AssetBundleManifest::Parse(*bytes);
            if (!MainManifest) engine::LogError("No AssetBundleManifest in " + ResRoot() + "AssetBundle");
            // The preload cached this bundle under its name. The entry goes before the unload, so
            // that assetbundleDic keeps no bundle that has been unloaded.
            assetbundleDic.erase("AssetBundle");
            loaded->Unload(false);
            co_return;
        }
        bool retry = false;
        co_await AskRetry<T>(&retry);
        if (!retry) {
            engine::LogError(GamePackName + " bundle manifest not loaded; not retrying");
            co_return;
        }
    }
}

template <class T>
engine::Task AssetBundleBaseGameManager<T>::LoadResourcesManifest() {
    for (;;) {
        const std::string address = ResRoot() + "ResourcesManifest.cfg";
        engine::LogInfo("----> " + address);
        engine::HttpRequest request;
        request.url = address.find("://") == std::string::npos ? "file://" + address : address;
        auto operation = engine::HttpClient::Shared().Send(std::move(request));
        while (!operation->isDone()) co_await engine::NextFrame{};
        const engine::HttpResponse& response = operation->response();
        if (!response.succeeded()) {
            // A missing file ends the work without a question; other failures, and a body that
            // does not parse, go on to the retry question below.
            if (response.status == 404) {
                engine::LogError("404: " + address);
                co_return;
            }
            engine::LogError(address + "  Error\n" + response.errorText);
        } else {
            ResourcesManifest = ::ResourcesManifest::LoadContent(response.body);
            if (ResourcesManifest) co_return;
        }
        bool retry = false;
        co_await AskRetry<T>(&retry);
        engine::LogWarning("Retry ---> :" + address);
        if (!retry) {
            engine::LogError(GamePackName + " resources manifest not loaded; not retrying");
            co_return;
        }
    }
}

template <class T>
engine::Promise<typename AssetBundleBaseGameManager<T>::BundlePtr> AssetBundleBaseGameManager<T>::LoadAssetBundlePromise(const std::string& assetbundleName) {
    // The direct load is tried first, and requests are used only when it gives nothing. The
    // lambdas hold copies of the promise, which have to share one state with the returned one,
    // since the preload can finish long after this method.
    engine::Promise<BundlePtr> promise;
    if (auto bundle = LoadAssetBundle(assetbundleName, Lower(GamePackName))) {
        promise.Resolve(bundle);
        return promise;
    }
    PreloadAssetBundleWithDependenciesCo(
        assetbundleName, [promise](BundlePtr b) { b ? promise.Resolve(b) : promise.Reject("request is not assetbundle"); },
        [promise](const std::string& e) { promise.Reject(e); });
    // A preload that could not start (the manager is inactive) never reports: settle now.
    if (!promise.isResolved() && !promise.isRejected() && !this->isActiveAndEnabled()) promise.Reject("the manager cannot run a preload now");
    return promise;
}

// The template bodies above live in this source file, so only the manager types named here can be
// linked. Another manager type needs its own line.
template class AssetBundleBaseGameManager<AssetBundleManager>;
template class AssetBundleBaseGameManager<AssetBundleSubGameManager>;

// --- the main package ---

void AssetBundleManager::Launch() {
    GamePackName = Common::MAINAPP;
    IsReady = false;
    ErrorCode = emErrorCode::None;
    StopAllCoroutines();
    // Clearing comes after the coroutines have stopped, so none of them writes into a folder being
    // deleted, and before StartLaunch, whose Preprocess then finds no installed manifest and
    // copies the shipped files.
    ClearErrorCache();
    StartLaunch(false);
}

bool AssetBundleManager::Relaunch() {
    if (!WaitForLaunch()) return false;
    Launch();
    return true;
}

// Runs once for each app version, and only when the setting asks for it. The mark is written at
// the end, so a clearing cut short is repeated at the next launch.
void AssetBundleManager::ClearErrorCache() {
    if (!Settings().IsClearCache || Store().GetInt(IsCacheClearedKey(), 0) != 0) return;
    const bool exists = engine::Files::IsDirectory(Common::PATH());
    engine::LogInfo(std::string("Delete cached assetbundle: ") + (exists ? "True" : "False"));
    if (exists) engine::Files::DeleteTree(Common::PATH());
    const auto cacheRoot = engine::Folders::temporaryCache();
    for (const auto& game : LocalGameStateInfo::Instance().GetGameList()) {
        // Only a plain folder name inside the cache folder is ever deleted.
        const bool plain = !game.empty() && game != "." && game != ".." &&
            std::all_of(game.begin(), game.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_' || c == '-'; });
        // Letters, digits and three signs are allowed, so "game_01" passes and "a/b" does not. "."
        // and ".." consist of allowed signs and are therefore ruled out by name.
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
    // LoadAssetBundle asks the cache before it tests the package, so bundles of the previous game
    // would still be answered if they stayed in it.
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
    // An empty package name would pass the Contains test for any bundle, so it is refused here.
    if (GamePackName.empty()) return nullptr;
    return LoadAssetBundle(assetBundleName, GamePackName);
}
