/*
 * Runs an update or a size check as a task that awaits one step after another, with members
 * carrying results between them. AddressStep settles current_url_, DescriptionStep puts the new
 * manifests into the scratch folder, and MakeLists turns them into the lists BundleStep or
 * SizeStep works on. Errors are not thrown: they set ErrorCode, the later working steps return at
 * once on seeing it, and CleanupStep still runs to keep or drop the scratch data. Listeners follow
 * through OnUpdate, and a run ends with IsDone set before OnDone is raised.
 */
#include "content/GameDownloader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include "content/AssetBundlePackerCommon.h"
#include "content/AssetBundleSubGameManager.h"
#include "content/DownloadCache.h"
#include "content/DownloadNames.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

using AssetBundlePacker::Common;

namespace {
std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
// DescriptionStep downloads this pair and CopyStep installs it, so both must go by the same names.
const char* const kDescriptionFiles[2] = {"ResourcesManifest.cfg", "AssetBundle"};
} // namespace

// A total of zero, as set before the sizes are known, gives 0 instead of a division by zero.
float GameDownloader::CurrentStateProgress() const {
    if (std::fabs(CurrentStateTotalValue) < FLT_MIN) return 0.f;
    return CurrentStateCompleteValue / CurrentStateTotalValue;
}

// Gives each working state a share of the whole: downloading 0 to 0.8, copying from 0.8, disposing
// from 0.9. With 30 of 40 bytes loaded the ratio is 0.75 and the result 0.6; copying at 1 of 2
// gives 0.85. States before the bundle download, and the failed or stopped ones, give 0.
float GameDownloader::CurrentProgress() const {
    const float ratio = CurrentStateProgress();
    switch (CurrentState) {
    case emState::DownloadAssetBundle: return ratio * 0.8f;
    case emState::CopyCacheFile: return ratio * 0.1f + 0.8f;
    case emState::Dispose: return ratio * 0.05f + 0.9f;
    case emState::Completed: return 1.f;
    default: return 0.f;
    }
}

void GameDownloader::ResetValues() {
    IsDone = false;
    IsDownload = false;
    ErrorCode = emErrorCode::None;
    CurrentState = emState::None;
    CurrentStateCompleteValue = CurrentStateTotalValue = 0;
    current_url_.clear();
    TotalSize = 0;
}

bool GameDownloader::StartDownload(std::vector<std::string> url_group, const std::string& gamePackName) {
    return Begin(std::move(url_group), gamePackName, true);
}

bool GameDownloader::StartCheckDownloadSize(std::vector<std::string> url_group, const std::string& gamePackName) {
    return Begin(std::move(url_group), gamePackName, false);
}

bool GameDownloader::Begin(std::vector<std::string> url_group, const std::string& gamePackName, bool download) {
    // A run is under way when the state has left None and IsDone is still false. A finished,
    // cancelled or aborted downloader has IsDone set and may start again without a separate reset.
    if (!IsDone && CurrentState != emState::None) return false;
    ResetValues();
    url_group_ = std::move(url_group);
    GamePackName = gamePackName;
    DOWNLOADCACHE_FILE_PATH = Common::CACHE_PATH() + "/" + Package() + "/DownloadCache.cfg";
    IsDownload = download;
    // Leftovers of the last run go before the new one starts: SaveCache would otherwise record the
    // old downloader's finished bundles against the new manifest.
    ab_download_.reset();
    new_main_manifest_.reset();
    StartCoroutine(download ? Downloading() : CheckDownloadingSize());
    return true;
}

std::string GameDownloader::Package() const { return Lower(GamePackName); }
std::string GameDownloader::ScratchFolder() const { return Common::CACHE_PATH() + "/" + Package(); }

void GameDownloader::SetState(emState state) {
    CurrentState = state;
    OnUpdate.Raise(this);
}

void GameDownloader::SetValues(float complete, float total) {
    CurrentStateCompleteValue = complete;
    CurrentStateTotalValue = total;
}

// Marks the run as failed but does not stop it; the calling step must return by itself. The code
// is set before OnError is raised, so a listener already sees IsFailed() as true.
void GameDownloader::Error(emErrorCode code, const std::string& message) {
    ErrorCode = code;
    engine::LogError(emErrorCodeName(code) + (message.empty() ? std::string() : " - " + message));
    OnError.Raise(this, code, message);
}

// After an error the remaining states are still entered and reported, while their steps fall
// through, so that CleanupStep is reached on both outcomes.
engine::Task GameDownloader::Downloading() {
    SetState(emState::VerifyURL);
    co_await AddressStep();
    SetState(emState::DownloadManifeset);
    co_await DescriptionStep();
    SetState(emState::DownloadAssetBundle);
    co_await BundleStep();
    SetState(emState::CopyCacheFile);
    co_await CopyStep();
    SetState(emState::Dispose);
    co_await CleanupStep();
    SetState(ErrorCode == emErrorCode::None ? emState::Completed : emState::Failed);
    // Set before OnDone so that a listener sees a finished downloader, one that Begin would accept
    // for a new run.
    IsDone = true;
    OnDone.Raise(this);
}

// Shares the address, description and cleanup steps with a real update, but puts SizeStep in place
// of the download and the copy, so the installed files stay untouched.
engine::Task GameDownloader::CheckDownloadingSize() {
    SetState(emState::VerifyURL);
    co_await AddressStep();
    SetState(emState::DownloadManifeset);
    co_await DescriptionStep();
    co_await SizeStep();
    SetState(emState::Dispose);
    co_await CleanupStep();
    SetState(ErrorCode == emErrorCode::None ? emState::Completed : emState::Failed);
    IsDone = true;
    OnDone.Raise(this);
}

engine::Task GameDownloader::AddressStep() {
    if (ErrorCode != emErrorCode::None) co_return;
    SetValues(0, 1);
    OnUpdate.Raise(this);
    if (!Common::GetAssetBundleDownloadURLBySubGameFunc) {
        ErrorCode = emErrorCode::PreprocessError;
        co_return;
    }
    // Rewrites the group in place; Begin supplies a new group for each run, so an address is not
    // converted twice.
    for (auto& url : url_group_) url = Common::GetAssetBundleDownloadURLBySubGameFunc(url, GamePackName);
    verifier_ = std::make_unique<URLVerifier>(url_group_);
    verifier_->Start();
    while (!verifier_->IsDone()) co_await engine::NextFrame{};
    // No usable address becomes an empty string, which is the failure test below.
    current_url_ = verifier_->URL().value_or("");
    if (current_url_.empty()) {
        Error(emErrorCode::InvalidURL, "Empty URL");
        co_return;
    }
    verifier_.reset();
    SetValues(1, 1);
    OnUpdate.Raise(this);
}

engine::Task GameDownloader::DescriptionStep() {
    if (ErrorCode != emErrorCode::None) co_return;
    // The package name becomes a folder: only a plain name may.
    if (!DownloadNames::IsPlainName(Package())) {
        Error(emErrorCode::InvalidPackageName, "refused package name \"" + GamePackName + "\"");
        co_return;
    }
    // The files are fetched one after the other, and the first failure ends the step. They land in
    // the scratch folder, so the installed pair stays valid for the comparison in MakeLists.
    for (int i = 0; i < 2; ++i) {
        const std::string name = kDescriptionFiles[i];
        file_download_ = std::make_unique<WebRequestDownload>(current_url_);
        file_download_->SetTimeoutMs(m_timeoutMs);
        file_download_->Start(ScratchFolder(), name);
        while (!file_download_->isDone()) co_await engine::NextFrame{};
        if (file_download_->errorCode() != ErrorCodeEnum::None) {
            file_download_.reset();
            Error(emErrorCode::DownloadMainConfigFileFailed, current_url_ + name + " download failed!");
            co_return;
        }
        file_download_.reset();
        SetValues(static_cast<float>(i), 2);
        OnUpdate.Raise(this);
    }
    co_await engine::NextFrame{};
}

// Compares the installed manifests with those in the scratch folder, so DescriptionStep must have
// succeeded first. It also fills new_main_manifest_ and m_newResources, the latter being needed by
// the step that called it.
std::optional<GameDownloader::UpdateLists> GameDownloader::MakeLists(bool forSizeOnly) {
    const std::string pkg = Package();
    // A package not installed yet has no description files: that is no error here.
    const bool installed = engine::Files::IsFile(Common::GetFileFullName("ResourcesManifest.cfg", pkg)) &&
        engine::Files::IsFile(Common::GetFileFullName("AssetBundle", pkg));
    auto installedResources = installed ? Common::LoadResourcesManifest(pkg) : std::nullopt;
    auto newResources = ResourcesManifest::Load(Common::GetCacheFileFullName("ResourcesManifest.cfg", pkg));
    if (!newResources) {
        Error(emErrorCode::LoadNewResourcesManiFestFailed, "Can't load new verion ResourcesManifest!");
        return std::nullopt;
    }
    auto installedMain = installed ? Common::LoadMainManifest(pkg) : std::nullopt;
    new_main_manifest_ = Common::LoadMainManifestByPath(Common::GetCacheFileFullName("AssetBundle", pkg));
    if (!new_main_manifest_) {
        Error(emErrorCode::LoadNewMainManifestFailed, "Can't find new version MainManifest!");
        return std::nullopt;
    }
    (void)forSizeOnly;
    UpdateLists lists;
    // A name that cannot be turned into a path inside the package folder counts as not installed.
    auto installedFileExists = [&](const std::string& name) {
        auto path = DownloadNames::BundlePath(Common::PATH() + "/" + pkg, name);
        return path && engine::Files::IsFile(*path);
    };
    if (installedResources && installedResources->Data && installedMain) {
        // One bit per manifest that lists the bundle: 1 installed main, 2 new main, 4 installed
        // resources, 8 new resources.
        std::map<std::string, int> bits;
        for (const auto& name : installedMain->allAssetBundles()) bits[name] |= 1;
        for (const auto& name : new_main_manifest_->allAssetBundles()) bits[name] |= 2;
        for (const auto& [key, info] : installedResources->RawData.AssetBundles) bits[info.AssetBundleName] |= 4;
        for (const auto& [key, info] : newResources->RawData.AssetBundles) bits[info.AssetBundleName] |= 8;
        std::vector<std::string> common;
        for (const auto& [name, b] : bits) {
            // The order of the tests matters. A bundle new in both manifests has 10, and 10 & 12
            // is 8: download. One listed everywhere has 15 and goes on to the hash comparison. One
            // listed by the installed pair alone has 5 and is removed. With 11 the first test
            // wins, and the bundle is downloaded without comparing hashes.
            if ((b & 12) == 8) {
                lists.download.push_back(name);
            } else if ((b & 3) == 3) {
                common.push_back(name);
            } else if (b & 1) {
                lists.remove.push_back(name);
            }
        }
        for (const auto& name : common) {
            if (installedFileExists(name) &&
                installedMain->GetAssetBundleHash(name).ToString() != new_main_manifest_->GetAssetBundleHash(name).ToString())
                lists.download.push_back(name);
        }
        // Bundles go straight into the installed folder while the installed manifests stay old
        // until CopyStep, so after a broken run the comparison above would list finished bundles
        // again. An entry takes its bundle off the list when the file exists and the recorded hash
        // equals the new manifest's; a hash from another version does not match and the bundle
        // stays listed.
        DownloadCache cache;
        cache.Load(DOWNLOADCACHE_FILE_PATH);
        for (const auto& [name, entry] : cache.Data.AssetBundles) {
            if (!installedFileExists(name) || entry.Hash.empty()) continue;
            if (entry.Hash != new_main_manifest_->GetAssetBundleHash(name).ToString()) continue;
            lists.download.erase(std::remove(lists.download.begin(), lists.download.end(), name), lists.download.end());
        }
    } else {
        // With no usable installed pair there is nothing to compare, so the bundles of the new
        // main manifest are taken, except those that already have a file in the scratch folder.
        for (const auto& name : new_main_manifest_->allAssetBundles()) {
            auto scratch = DownloadNames::BundlePath(ScratchFolder(), name);
            if (scratch && engine::Files::IsFile(*scratch)) continue;
            lists.download.push_back(name);
        }
    }
    // Kept beyond this call: BundleStep hands it to the bundle downloader and SizeStep looks up
    // sizes in it.
    m_newResources = std::move(newResources);
    return lists;
}

engine::Task GameDownloader::BundleStep() {
    if (ErrorCode != emErrorCode::None) co_return;
    // The total is unknown until the bundle downloader reports it; until then the progress reads
    // 0.
    SetValues(0, 0);
    OnUpdate.Raise(this);
    if (GamePackName.empty()) {
        Error(emErrorCode::InvalidPackageName);
        co_return;
    }
    const std::string pkg = Package();
    auto lists = MakeLists(false);
    if (!lists) co_return;
    // Removed bundles go before the download starts, with a frame's pause after each deletion. A
    // name that gives no path inside the package folder is logged and skipped, and the run goes
    // on.
    for (const auto& name : lists->remove) {
        auto path = DownloadNames::BundlePath(Common::PATH() + "/" + pkg, name);
        if (!path) {
            engine::LogError("GameDownloader: refused to delete bundle \"" + name + "\"");
            continue;
        }
        if (engine::Files::IsFile(*path)) {
            engine::Files::DeleteFile(*path);
            co_await engine::NextFrame{};
        }
    }
    auto& d = lists->download;
    // Other packages leave out bundles with "mainapp" anywhere in the name, so "mainapp/ui" is
    // dropped from the list here.
    if (pkg != Common::MAINAPP)
        d.erase(std::remove_if(d.begin(), d.end(), [](const std::string& n) { return n.find("mainapp") != std::string::npos; }), d.end());
    // Nothing to fetch is a success: ErrorCode stays None and CopyStep still installs the new
    // description files.
    if (d.empty()) {
        engine::LogInfo("local files are right, no need to download again");
        co_return;
    }
    engine::LogInfo("--> download_files count: " + std::to_string(d.size()));
    // Stays alive after this step, because SaveCache reads its list of completed bundles when the
    // run has failed.
    ab_download_ = std::make_unique<AssetBundleDownloader>(current_url_, AssetBundleDownloader::CONCURRENCE_DOWNLOAD_NUMBER);
    ab_download_->SetTimeoutMs(m_timeoutMs);
    ab_download_->Start(Common::PATH() + "/" + pkg, d, m_newResources);
    while (!ab_download_->IsDone) {
        SetValues(static_cast<float>(ab_download_->CompletedSize()), static_cast<float>(ab_download_->TotalSize));
        OnUpdate.Raise(this);
        co_await engine::NextFrame{};
    }
    if (ab_download_->IsFailed()) {
        Error(emErrorCode::DownloadAssetBundleFailed, ab_download_->URL + " failed!");
        co_return;
    }
    co_await engine::NextFrame{};
}

engine::Task GameDownloader::SizeStep() {
    if (ErrorCode != emErrorCode::None) co_return;
    SetValues(0, 0);
    OnUpdate.Raise(this);
    auto lists = MakeLists(true);
    if (!lists) co_return;
    TotalSize = 0;
    for (const auto& name : lists->download) {
        // Counts the bytes to transfer, not those on disk: a compressed bundle of size 100 and
        // compressed size 40 adds 40. A bundle without a record adds nothing.
        if (const auto* info = m_newResources->Find(name)) TotalSize += info->IsCompress ? info->CompressSize : info->Size;
    }
    engine::LogInfo("GetTotalDownloadSize:" + std::to_string(TotalSize));
    co_await engine::NextFrame{};
}

// Comes after the bundles on purpose: the installed manifests are what the next run compares with.
// Replaced before a download that then failed, they would list bundles that never arrived as
// current.
engine::Task GameDownloader::CopyStep() {
    if (ErrorCode != emErrorCode::None) co_return;
    const std::string pkg = Package();
    for (int i = 0; i < 2; ++i) {
        SetValues(static_cast<float>(i), 2);
        OnUpdate.Raise(this);
        const std::string from = Common::GetCacheFileFullName(kDescriptionFiles[i], pkg);
        const std::string to = Common::GetFileFullName(kDescriptionFiles[i], pkg);
        engine::LogInfo("<color=blue>COPY:</color>\n" + from + "\n=>\n" + to);
        Common::CopyFile(from, to);
        co_await engine::NextFrame{};
    }
}

// Unlike the other steps it does not return on an error, since a failed run is when the finished
// bundles must be recorded.
engine::Task GameDownloader::CleanupStep() {
    SetValues(0, 1);
    OnUpdate.Raise(this);
    if (ErrorCode != emErrorCode::None) {
        engine::LogError("Cache content as Download Errors Happened:" + emErrorCodeName(ErrorCode));
        SaveCache();
    } else {
        // The name test guards the recursive delete: an empty name or ".." would point it at the
        // cache folder itself or at its parent. The tree includes DownloadCache.cfg, so a
        // successful run leaves no resume record.
        if (DownloadNames::IsPlainName(Package()) && engine::Files::IsDirectory(ScratchFolder())) engine::Files::DeleteTree(ScratchFolder());
        AssetBundleSubGameManager::Instance();
    }
    SetValues(1, 1);
    OnUpdate.Raise(this);
    co_await engine::NextFrame{};
}

// Records the completed bundles with the hashes of the new manifest in the scratch folder. Without
// that manifest there is no hash to store, and nothing is written.
void GameDownloader::SaveCache() {
    if (CurrentState < emState::DownloadAssetBundle) return;
    if (!DownloadNames::IsPlainName(Package()) || !engine::Files::IsDirectory(ScratchFolder())) return;
    const std::string manifestFile = Common::GetCacheFileFullName("AssetBundle", Package());
    if (!engine::Files::IsFile(manifestFile)) return;
    auto manifest = Common::LoadMainManifestByPath(manifestFile);
    if (!manifest) return;
    DownloadCache cache;
    // The earlier record is loaded first and added to, so bundles that arrived in previous
    // attempts are kept through several failures in a row.
    cache.Load(DOWNLOADCACHE_FILE_PATH);
    if (ab_download_) {
        for (const auto& name : ab_download_->CompleteDownloads) {
            const auto hash = manifest->GetAssetBundleHash(name);
            if (!hash.isValid() || cache.IsExist(name)) continue;
            engine::LogInfo(std::to_string(cache.Data.AssetBundles.size()) + " - Cache Add:" + name);
            cache.Add(name, hash.ToString());
        }
    }
    if (cache.HasData()) cache.Save(DOWNLOADCACHE_FILE_PATH);
}

// The tasks are stopped first because their wait loops use the objects released below. CleanupStep
// does not run, so the scratch folder stays and no resume record is written. ErrorCode is left
// alone: a cancelled run is told by its state, not by IsFailed(). OnDone is raised even if no run
// was under way.
void GameDownloader::CancelDownload() {
    StopAllCoroutines();
    if (verifier_) verifier_->Abort();
    verifier_.reset();
    if (ab_download_) ab_download_->Cancel();
    ab_download_.reset();
    file_download_.reset();
    SetState(emState::Cancel);
    IsDone = true;
    OnDone.Raise(this);
}

// Follows the same order as CancelDownload, but aborts the bundle downloader instead of cancelling
// it and ends in the Abort state.
void GameDownloader::AbortDownload() {
    StopAllCoroutines();
    if (verifier_) verifier_->Abort();
    verifier_.reset();
    if (ab_download_) ab_download_->Abort();
    ab_download_.reset();
    file_download_.reset();
    SetState(emState::Abort);
    IsDone = true;
    OnDone.Raise(this);
}
