#pragma once
// Downloads a list of one package's bundles from a base address into a folder, one file at a time per
// connection, reusing resumable downloads. Bundles the resources manifest marks as compressed travel
// as B + ".7z" and are unpacked into place as they arrive. A bundle counts as done only when its file
// has the size the manifest gives and (when compressed) unpacks; otherwise the bad file is deleted
// and the name is failed. Names that are not plain bundle names are failed without a request.
//
// Start, Abort and Cancel run on the main thread; the downloads report their ends there too (through
// the main-thread queue), so the lists change only on the main thread. Owners poll the values once a
// frame.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include "content/ResourcesManifest.h"
#include "content/WebRequestDownload.h"
#include "content/emErrorCode.h"

namespace engine {
class HttpClient;
}

class AssetBundleDownloader {
public:
    static constexpr int CONCURRENCE_DOWNLOAD_NUMBER = 1;

    // The downloader's own connections to one server are limited to `concurrence_download_number`.
    AssetBundleDownloader(std::string url, int concurrence_download_number);
    ~AssetBundleDownloader(); // stops every transfer, no callbacks
    AssetBundleDownloader(const AssetBundleDownloader&) = delete;
    AssetBundleDownloader& operator=(const AssetBundleDownloader&) = delete;

    bool Start(const std::string& root, const std::string& assetbundlename, const std::optional<ResourcesManifest>& manifest);
    // Aborts anything running, then downloads `names` into `root`. False (ParameterError, done) without
    // a manifest.
    bool Start(const std::string& root, std::vector<std::string> names, const std::optional<ResourcesManifest>& manifest);
    void Abort();
    void Cancel();

    // Shortens the downloads' wait for a response (tests).
    void SetTimeoutMs(int ms) { m_timeoutMs = ms; }

    std::string URL;
    std::string Root;
    bool IsDone = false;
    emErrorCode ErrorCode = emErrorCode::None;
    bool IsFailed() const { return ErrorCode != emErrorCode::None; }
    std::int64_t CompletedSize() const { return m_completedSize.load(); }
    std::int64_t TotalSize = 0;
    std::vector<std::string> ImcompleteDownloads;
    std::vector<std::string> CompleteDownloads;
    std::vector<std::string> FailedDownloads;

    // Download objects made so far (they are reused once done).
    std::size_t DownloadObjectCount() const { return downloads_.size(); }

private:
    void UpdateState();
    void DownloadAll();
    bool Download(const std::string& name);
    WebRequestDownload* IdleDownload();
    void OnProgress(WebRequestDownload& d, std::int64_t bytes);
    void OnError(WebRequestDownload& d);
    void Succeed(const std::string& fileName);
    void FailName(const std::string& name, const std::string& why);
    std::optional<std::string> PathOf(const std::string& fileName) const;

    std::unique_ptr<engine::HttpClient> m_client; // destroyed after the downloads that use it
    int m_limit = 1;
    int m_timeoutMs = WebRequestDownload::TIMEOUT_TIME;
    std::vector<std::unique_ptr<WebRequestDownload>> downloads_;
    std::optional<ResourcesManifest> resources_manifest_;
    std::atomic<std::int64_t> m_completedSize{0};
    bool m_stopping = false; // Abort or Cancel: the ends they cause start nothing new
    std::recursive_mutex m_lock;
};
