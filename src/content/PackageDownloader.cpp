/*
 * Runs a download as one coroutine, Downloading, which awaits AddressStep and then BundleStep and
 * reports through the public state fields and two callbacks. AddressStep leaves the chosen address
 * in current_url_, and BundleStep hands it to the bundle downloader. A step reports failure by
 * setting ErrorCode, which later code tests instead of a return value. CancelDownload and
 * AbortDownload end a run from outside and raise the same callbacks.
 */
#include "content/PackageDownloader.h"

#include <algorithm>
#include "content/AssetBundleManager.h"
#include "content/AssetBundlePackerCommon.h"
#include "content/DownloadNames.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

using AssetBundlePacker::Common;

// Leaves verifier_ and ab_download_ alone; the steps replace them when they next run.
void PackageDownloader::Reset() {
    IsDone = false;
    ErrorCode = emErrorCode::None;
    CurrentState = emState::None;
    CurrentStateCompleteValue = CurrentStateTotalValue = 0;
    current_url_.clear();
}

bool PackageDownloader::StartDownload(std::vector<std::string> url_group, std::vector<std::string> pack_list) {
    if (!AssetBundleManager::Exists() || !AssetBundleManager::Instance()->IsReady) return false;
    // A run counts as active from its first state until IsDone is set, so a finished, cancelled or
    // aborted component can be started again.
    if (!IsDone && CurrentState != emState::None) return false;
    Reset();
    url_group_ = std::move(url_group);
    packages_name_ = std::move(pack_list);
    StartCoroutine(Downloading());
    return true;
}

void PackageDownloader::Error(emErrorCode code, const std::string& message) {
    ErrorCode = code;
    engine::LogError(emErrorCodeName(code) + (message.empty() ? std::string() : " - " + message));
}

engine::Task PackageDownloader::Downloading() {
    CurrentState = emState::VerifyURL;
    Raise();
    co_await AddressStep();
    CurrentState = emState::DownloadAssetBundle;
    Raise();
    // Runs even after a failed address step: BundleStep returns at once on an error, so listeners
    // still see DownloadAssetBundle before Failed.
    co_await BundleStep();
    CurrentState = ErrorCode == emErrorCode::None ? emState::Completed : emState::Failed;
    Raise();
    // Set before OnDone so that a listener may call StartDownload from that callback; from
    // OnUpdate the call would still be refused.
    IsDone = true;
    OnDone.Raise(this);
}

engine::Task PackageDownloader::AddressStep() {
    if (ErrorCode != emErrorCode::None) co_return;
    CurrentStateCompleteValue = 0;
    CurrentStateTotalValue = 1;
    Raise();
    // Rewrites the candidates in place. StartDownload supplies a new group for each run, so no
    // address is converted twice.
    for (auto& url : url_group_) url = Common::CalcAssetBundleDownloadURL(url);
    verifier_ = std::make_unique<URLVerifier>(url_group_);
    verifier_->Start();
    while (!verifier_->IsDone()) co_await engine::NextFrame{};
    // No answer and an empty answer both become the empty string, so one test covers both.
    current_url_ = verifier_->URL().value_or("");
    if (current_url_.empty()) {
        Error(emErrorCode::InvalidURL);
        co_return;
    }
    verifier_.reset();
    CurrentStateCompleteValue = 1;
    Raise();
}

engine::Task PackageDownloader::BundleStep() {
    if (ErrorCode != emErrorCode::None) co_return;
    // The total stays 0 until the downloader reports one, so a listener working out a ratio must
    // allow for zero.
    CurrentStateCompleteValue = CurrentStateTotalValue = 0;
    Raise();
    if (packages_name_.empty()) {
        Error(emErrorCode::InvalidPackageName);
        co_return;
    }
    // The name becomes part of the target folder's path below, so it is checked before being used
    // there.
    if (!DownloadNames::IsPlainName(packages_name_.front())) {
        Error(emErrorCode::InvalidPackageName, "refused package name \"" + packages_name_.front() + "\"");
        co_return;
    }
    auto manifest = Common::LoadMainManifest(Common::MAINAPP);
    if (!manifest) {
        Error(emErrorCode::LoadMainManifestFailed);
        co_return;
    }
    std::vector<std::string> missing;
    for (const auto& name : manifest->allAssetBundles()) {
        if (!engine::Files::IsFile(Common::GetFileFullName(name, Common::MAINAPP))) missing.push_back(name);
    }
    // Nothing to fetch counts as success: ErrorCode stays None and Downloading goes on to
    // Completed.
    if (missing.empty()) co_return;
    auto resources = Common::LoadResourcesManifest(Common::MAINAPP);
    if (!resources) {
        Error(emErrorCode::LoadResourcesManiFestFailed);
        co_return;
    }
    ab_download_ = std::make_unique<AssetBundleDownloader>(current_url_, AssetBundleDownloader::CONCURRENCE_DOWNLOAD_NUMBER);
    ab_download_->SetTimeoutMs(m_timeoutMs);
    ab_download_->Start(Common::PATH() + "/" + packages_name_.front(), missing, resources);
    while (!ab_download_->IsDone) {
        CurrentStateCompleteValue = static_cast<float>(ab_download_->CompletedSize());
        CurrentStateTotalValue = static_cast<float>(ab_download_->TotalSize);
        Raise();
        co_await engine::NextFrame{};
    }
    // On failure the downloader is kept, so BundleDownloader() still answers it after the run; on
    // success it is released and BundleDownloader() gives null.
    if (ab_download_->IsFailed()) {
        Error(emErrorCode::DownloadAssetBundleFailed);
        co_return;
    }
    ab_download_.reset();
    co_await engine::NextFrame{};
}

// Coroutines stop first, so no step can resume and use the verifier or downloader released here.
// ErrorCode is not touched: a cancelled run is told by CurrentState, not by IsFailed().
void PackageDownloader::CancelDownload() {
    StopAllCoroutines();
    if (verifier_) verifier_->Abort();
    verifier_.reset();
    if (ab_download_) ab_download_->Cancel();
    ab_download_.reset();
    CurrentState = emState::Cancel;
    Raise();
    IsDone = true;
    OnDone.Raise(this);
}

void PackageDownloader::AbortDownload() {
    StopAllCoroutines();
    if (verifier_) verifier_->Abort();
    verifier_.reset();
    if (ab_download_) ab_download_->Abort();
    ab_download_.reset();
    CurrentState = emState::Abort;
    Raise();
    IsDone = true;
    OnDone.Raise(this);
}
