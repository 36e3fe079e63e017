/*
 * Works through a list of bundle names with a small pool of reusable transfers. Start fills
 * ImcompleteDownloads and DownloadAll hands names to idle transfers until none is free. When a
 * transfer ends, OnProgress or OnError takes its name off that list, records the outcome and calls
 * DownloadAll again, so the ends themselves drive the run. UpdateState then derives IsDone and
 * ErrorCode from the lists. These methods call each other while holding m_lock, which is why it is
 * recursive.
 */
#include "content/AssetBundleDownloader.h"

#include <algorithm>
#include "content/Compress.h"
#include "content/DownloadNames.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Files.h"

// A limit of 0 or less becomes 1. The same number bounds the client's connections per host and the
// transfers that IdleDownload creates.
AssetBundleDownloader::AssetBundleDownloader(std::string url, int concurrence_download_number)
    : URL(std::move(url)), m_client(std::make_unique<engine::HttpClient>()), m_limit(std::max(1, concurrence_download_number)) {
    m_client->SetMaxConnectionsPerHost(m_limit);
}

// Without this call m_lock and m_completedSize would be destroyed first, being declared after
// downloads_, while transfers whose callbacks use them still existed.
AssetBundleDownloader::~AssetBundleDownloader() { downloads_.clear(); }

bool AssetBundleDownloader::Start(const std::string& root, const std::string& assetbundlename,
                                  const std::optional<ResourcesManifest>& manifest) {
    return Start(root, std::vector<std::string>{assetbundlename}, manifest);
}

bool AssetBundleDownloader::Start(const std::string& root, std::vector<std::string> names,
                                  const std::optional<ResourcesManifest>& manifest) {
    // Abort raises m_stopping, so ends reported during this call start nothing from the old list.
    // The flag drops only once the lock is held.
    Abort();
    std::lock_guard guard(m_lock);
    m_stopping = false;
    // Only IsDone and ErrorCode change here; Root and the lists keep the values of the previous
    // run.
    if (!manifest) {
        IsDone = true;
        ErrorCode = emErrorCode::ParameterError;
        engine::LogError("AssetBundleDownloader: Start -> resources_manifest is null");
        return false;
    }
    Root = root;
    ImcompleteDownloads = std::move(names);
    resources_manifest_ = manifest;
    IsDone = false;
    ErrorCode = emErrorCode::None;
    CompleteDownloads.clear();
    FailedDownloads.clear();
    m_completedSize = 0;
    TotalSize = 0;
    for (const auto& name : ImcompleteDownloads) {
        // Progress counts transferred bytes, so a compressed bundle adds its packed size: Size
        // 1000 with CompressSize 400 adds 400. A name the manifest lacks adds nothing.
        if (const auto* info = resources_manifest_->Find(name)) TotalSize += info->IsCompress ? info->CompressSize : info->Size;
    }
    engine::LogInfo("Download AssetBundle Size:" + std::to_string(TotalSize));
    // A name that cannot be a path under the root is never requested.
    for (const auto& name : std::vector<std::string>(ImcompleteDownloads)) {
        if (!DownloadNames::IsBundleName(name)) FailName(name, "refused bundle name");
    }
    // With an empty list, or one whose names were all refused, no transfer will end to set IsDone,
    // so it is settled here. Start still returns true.
    UpdateState();
    DownloadAll();
    return true;
}

// The flag is raised before the transfers are told, so OnProgress and OnError return early and the
// unfinished names stay listed. IsDone is not touched.
void AssetBundleDownloader::Abort() {
    std::lock_guard guard(m_lock);
    m_stopping = true;
    for (auto& d : downloads_) d->Abort();
}

void AssetBundleDownloader::Cancel() {
    std::lock_guard guard(m_lock);
    m_stopping = true;
    for (auto& d : downloads_) d->Cancel();
}

// A failure shows before the run is over: with one name failed and one pending, IsFailed() is true
// while IsDone is still false.
void AssetBundleDownloader::UpdateState() {
    std::lock_guard guard(m_lock);
    IsDone = ImcompleteDownloads.empty();
    if (!FailedDownloads.empty()) {
        for (std::size_t i = 0; i < FailedDownloads.size(); ++i)
            engine::LogError("FAILED ==>" + FailedDownloads[i] + "  <= " + std::to_string(i));
        ErrorCode = emErrorCode::DownloadFailed;
    }
}

void AssetBundleDownloader::DownloadAll() {
    std::lock_guard guard(m_lock);
    if (m_stopping) return;
    for (const auto& name : std::vector<std::string>(ImcompleteDownloads)) {
        if (!Download(name)) break;
    }
}

// False means that no transfer is free, which ends the loop in DownloadAll. The other outcomes
// return true so that later names get their turn.
bool AssetBundleDownloader::Download(const std::string& name) {
    const auto* info = resources_manifest_ ? resources_manifest_->Find(name) : nullptr;
    if (info == nullptr) {
        engine::LogWarning("AssetBundleDownloader.Download - AssetBundleName is invalid. ->" + name);
        return true;
    }
    const std::string file = info->IsCompress ? Compress::GetCompressFileName(name) : name;
    // A name stays in ImcompleteDownloads while its transfer runs, so each DownloadAll pass meets
    // it again and must not start it twice.
    for (const auto& d : downloads_)
        if (d->localName() == file) return true;
    WebRequestDownload* d = IdleDownload();
    if (d == nullptr) return false;
    engine::LogInfo("<color=green>FILE</color>:\n" + d->url() + file + " \n=>\n" + Root + "/" + file);
    // The callbacks hold this object's address, so it must stay in place for as long as its
    // transfers exist.
    d->Start(
        Root, file, [this](WebRequestDownload& dl, std::int64_t bytes, float, float) { OnProgress(dl, bytes); },
        [this](WebRequestDownload& dl) { OnError(dl); }, 0);
    return true;
}

// Finished transfers are reused before new ones are made. The pointer stays valid when downloads_
// grows, since the vector holds owners and not the objects themselves.
WebRequestDownload* AssetBundleDownloader::IdleDownload() {
    for (auto& d : downloads_)
        if (d->isDone()) return d.get();
    if (static_cast<int>(downloads_.size()) < m_limit) {
        downloads_.push_back(std::make_unique<WebRequestDownload>(URL, m_client.get()));
        // Set only at creation, so a later SetTimeoutMs does not reach transfers that already
        // exist.
        downloads_.back()->SetTimeoutMs(m_timeoutMs);
        return downloads_.back().get();
    }
    return nullptr;
}

std::optional<std::string> AssetBundleDownloader::PathOf(const std::string& fileName) const {
    return DownloadNames::BundlePath(Root, fileName);
}

void AssetBundleDownloader::OnProgress(WebRequestDownload& d, std::int64_t bytes) {
    // Adds an increment, not a running total. The counter is atomic and is updated before the lock
    // is taken, so progress calls do not wait for list work.
    m_completedSize += bytes;
    // Only the final call of a transfer finds it done; that one arrives on the main thread.
    if (!d.isDone()) return;
    std::lock_guard guard(m_lock);
    if (m_stopping) return;
    if (d.errorCode() == ErrorCodeEnum::None) Succeed(d.localName());
    DownloadAll();
    UpdateState();
}

void AssetBundleDownloader::OnError(WebRequestDownload& d) {
    std::lock_guard guard(m_lock);
    if (m_stopping) return;
    const std::string file = d.localName();
    const std::string name = Compress::IsCompressFile(file) ? Compress::GetDefaultFileName(file) : file;
    // A file that arrived with the wrong size stays in place after its transfer: it must not be kept.
    if (auto path = PathOf(file)) engine::Files::DeleteFile(*path);
    auto it = std::find(ImcompleteDownloads.begin(), ImcompleteDownloads.end(), name);
    if (it != ImcompleteDownloads.end()) {
        engine::LogInfo("AssetBundleDownloader: Download Failed ->" + d.url() + file + "  has " + std::to_string(ImcompleteDownloads.size()));
        // Erased before DownloadAll runs, otherwise the failed name would be offered again in the
        // same run.
        ImcompleteDownloads.erase(it);
    }
    FailedDownloads.push_back(name);
    engine::LogError("FAILED:\n" + d.url() + file + "      <----" + ErrorCodeEnumName(d.errorCode()));
    DownloadAll();
    UpdateState();
}

// The name may already be off the list, as when Succeed calls this. Only the first match is
// erased, so a name listed twice needs two calls.
void AssetBundleDownloader::FailName(const std::string& name, const std::string& why) {
    engine::LogError("AssetBundleDownloader: " + why + " ->" + name);
    auto it = std::find(ImcompleteDownloads.begin(), ImcompleteDownloads.end(), name);
    if (it != ImcompleteDownloads.end()) ImcompleteDownloads.erase(it);
    FailedDownloads.push_back(name);
}

// Takes the name off the pending list first, then checks the file; from there each path adds the
// name to either FailedDownloads or CompleteDownloads.
void AssetBundleDownloader::Succeed(const std::string& file) {
    const bool compressed = Compress::IsCompressFile(file);
    const std::string name = compressed ? Compress::GetDefaultFileName(file) : file;
    auto it = std::find(ImcompleteDownloads.begin(), ImcompleteDownloads.end(), name);
    if (it == ImcompleteDownloads.end()) return; // not asked for in this run
    ImcompleteDownloads.erase(it);
    const auto* info = resources_manifest_ ? resources_manifest_->Find(name) : nullptr;
    const auto filePath = PathOf(file);
    const auto bundlePath = PathOf(name);
    if (!filePath || !bundlePath) {
        FailName(name, "refused bundle name");
        return;
    }
    // Zero means the size is unknown, and then any readable file passes. With CompressSize 400 and
    // Size 1000, the archive must have 400 bytes here and the unpacked bundle 1000 below.
    const std::int64_t expected = info ? (compressed ? info->CompressSize : info->Size) : 0;
    const auto got = engine::Files::FileLength(*filePath);
    if (!got || (expected > 0 && static_cast<std::int64_t>(*got) != expected)) {
        engine::Files::DeleteFile(*filePath);
        FailedDownloads.push_back(name);
        engine::LogError("AssetBundleDownloader: " + file + " has " + std::to_string(got.value_or(0)) + " bytes, expected " +
                         std::to_string(expected));
        return;
    }
    if (compressed) {
        const bool unpacked = Compress::DecompressFile(*filePath, *bundlePath);
        // The archive goes whether or not it unpacked; from here on only the bundle file counts.
        engine::Files::DeleteFile(*filePath);
        const auto size = engine::Files::FileLength(*bundlePath);
        if (!unpacked || !size || (info && info->Size > 0 && static_cast<std::int64_t>(*size) != info->Size)) {
            // Removes partial or wrongly sized output, so that it is not left in the bundle's
            // place.
            engine::Files::DeleteFile(*bundlePath);
            FailedDownloads.push_back(name);
            engine::LogError("AssetBundleDownloader: cannot unpack " + file);
            return;
        }
    }
    engine::LogInfo("AssetBundleDownloader: Download Succeed ->" + name + "  has " + std::to_string(ImcompleteDownloads.size()));
    CompleteDownloads.push_back(name);
}
