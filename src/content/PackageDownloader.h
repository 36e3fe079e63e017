#pragma once
// Fetches the main application package's bundles that are missing on the device: settles the base
// address from a group of candidates, then downloads into the installed folder of the first named
// package. A component; its steps run as step-wise tasks on the main thread.
#include <memory>
#include <string>
#include <vector>
#include "content/AssetBundleDownloader.h"
#include "content/URLVerifier.h"
#include "content/emErrorCode.h"
#include "engine/scene/Component.h"
#include "engine/scene/MulticastCallback.h"

class PackageDownloader : public engine::Component {
public:
    enum class emState : int {
        None = 0,
        VerifyURL = 1,
        DownloadAssetBundle = 2,
        Completed = 3,
        Failed = 4,
        Cancel = 5,
        Abort = 6,
        Max = 7
    };

    engine::MulticastCallback<PackageDownloader*> OnUpdate;
    engine::MulticastCallback<PackageDownloader*> OnDone;

    bool IsDone = false;
    emErrorCode ErrorCode = emErrorCode::None;
    bool IsFailed() const { return ErrorCode != emErrorCode::None; }
    emState CurrentState = emState::None;
    float CurrentStateCompleteValue = 0;
    float CurrentStateTotalValue = 0;

    // False before the main package manager is ready and while a download runs.
    bool StartDownload(std::vector<std::string> url_group, std::vector<std::string> pack_list);
    void CancelDownload();
    void AbortDownload();
    const AssetBundleDownloader* BundleDownloader() const { return ab_download_.get(); }
    void SetTimeoutMs(int ms) { m_timeoutMs = ms; }

protected:
    void Awake() override { Reset(); }

private:
    void Reset();
    void Error(emErrorCode code, const std::string& message = {});
    void Raise() { OnUpdate.Raise(this); }
    engine::Task Downloading();
    engine::Task AddressStep();
    engine::Task BundleStep();

    std::vector<std::string> url_group_;
    std::string current_url_;
    std::vector<std::string> packages_name_;
    std::unique_ptr<URLVerifier> verifier_;
    std::unique_ptr<AssetBundleDownloader> ab_download_;
    int m_timeoutMs = WebRequestDownload::TIMEOUT_TIME;
};
