#pragma once
// Updates one installed package from a server: settles the download address, fetches the package's
// two description files into the scratch folder, compares them with the installed ones, deletes the
// removed bundles, downloads the added and changed ones straight into the installed folder, copies the
// new description files over the installed ones and cleans up. A second mode only sums the bytes such
// an update would download. A run that fails half-way leaves "DownloadCache.cfg" in the scratch folder
// so the next attempt skips what already arrived. A component; everything runs in its step-wise tasks
// on the main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "content/AssetBundleDownloader.h"
#include "content/URLVerifier.h"
#include "content/WebRequestDownload.h"
#include "content/emErrorCode.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/scene/Component.h"
#include "engine/scene/MulticastCallback.h"

class GameDownloader : public engine::Component {
public:
    enum class emState : int {
        None = 0,
        VerifyURL = 1,
        DownloadManifeset = 2,
        DownloadAssetBundle = 3,
        CopyCacheFile = 4,
        Dispose = 5,
        Completed = 6,
        Failed = 7,
        Cancel = 8,
        Abort = 9,
        Max = 10,
    };

    engine::MulticastCallback<GameDownloader*> OnUpdate;
    engine::MulticastCallback<GameDownloader*> OnDone;
    engine::MulticastCallback<GameDownloader*, emErrorCode, std::string> OnError;

    bool IsDone = false;
    bool IsDownload = false;
    emErrorCode ErrorCode = emErrorCode::None;
    bool IsFailed() const { return ErrorCode != emErrorCode::None; }
    emState CurrentState = emState::None;
    float CurrentStateCompleteValue = 0;
    float CurrentStateTotalValue = 0;
    std::string GamePackName;
    std::int64_t TotalSize = 0;
    std::string DOWNLOADCACHE_FILE_PATH;

    float CurrentStateProgress() const;
    float CurrentProgress() const;

    // Refused while a run is under way; otherwise resets and starts the run.
    bool StartDownload(std::vector<std::string> url_group, const std::string& gamePackName);
    bool StartCheckDownloadSize(std::vector<std::string> url_group, const std::string& gamePackName);
    void CancelDownload();
    void AbortDownload();
    // Back to the state of a fresh downloader (the manager reuses one per package).
    void ResetValues();

    const std::string& CurrentURL() const { return current_url_; }
    // The bundle downloader of the last bundle step, or none.
    const AssetBundleDownloader* BundleDownloader() const { return ab_download_.get(); }
    // Shortens every transfer's wait for a response (tests).
    void SetTimeoutMs(int ms) { m_timeoutMs = ms; }

    // The download and delete lists of an update from the installed to the new manifests.
    struct UpdateLists {
        std::vector<std::string> download, remove;
    };

protected:
    void Awake() override { ResetValues(); }

private:
    bool Begin(std::vector<std::string> url_group, const std::string& gamePackName, bool download);
    void SetState(emState state);
    void SetValues(float complete, float total);
    void Error(emErrorCode code, const std::string& message = {});
    std::string Package() const; // lower case
    std::string ScratchFolder() const;

    engine::Task Downloading();
    engine::Task CheckDownloadingSize();
    engine::Task AddressStep();
    engine::Task DescriptionStep();
    engine::Task BundleStep();
    engine::Task SizeStep();
    engine::Task CopyStep();
    engine::Task CleanupStep();
    void SaveCache();
    // None with the error already set when a new manifest cannot be read.
    std::optional<UpdateLists> MakeLists(bool forSizeOnly);

    std::vector<std::string> url_group_;
    std::string current_url_;
    std::unique_ptr<URLVerifier> verifier_;
    std::unique_ptr<AssetBundleDownloader> ab_download_;
    std::unique_ptr<WebRequestDownload> file_download_;
    std::optional<engine::AssetBundleManifest> new_main_manifest_;
    std::optional<ResourcesManifest> m_newResources;
    int m_timeoutMs = WebRequestDownload::TIMEOUT_TIME;
};
