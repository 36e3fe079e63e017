// The cross-promotion's picture and video caches: PNG files under the persistent folder's "more_game",
// valid for a day and indexed in a preference, and the house interstitials' videos under
// "more_game/video/", named by a stable hash of their address.
#include <cctype>

#include "app_frame/PromoteManager.h"
#include "app_frame/PromoteRequests.h"
#include "engine/core/Log.h"
#include "engine/crypto/StableHash.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/PathContainment.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"

namespace {

// Relative to the persistent folder; the closing slash matters, as the file name is appended
// directly.
constexpr const char* kVideoFolder = "more_game/video/";
// A video answer this short is an error page or a stub, not a film.
constexpr std::size_t kMinVideoBytes = 10;

bool HasControlCharacter(std::string_view text) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and so as
    // control characters.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

// The file a picture of that name is kept in, or empty when the name (the last part of an address the
// service chose) could not safely name a file in the cache folder.
std::string SafeImagePath(const std::string& name) {
    // LastPart cuts at '/' alone, so a backslash, a folder separator on Windows, can still be in
    // the name. "." and ".." would name a folder instead of a file.
    if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos || HasControlCharacter(name))
        return {};
    const auto path = engine::ContainedPath(PromoteManager::ImageFolder(), name);
    return path ? path->generic_string() : std::string();
}

// The extension of the address's last part, dot included; left out unless it is letters and digits,
// so the name stays a plain file name whatever the address holds.
std::string VideoExtension(const std::string& url) {
    // For "a/film.mp4?x=1" the last part is "film.mp4?x=1" and the extension ".mp4?x=1"; the '?'
    // fails the check below, so the file is named by its hash alone.
    const std::size_t slash = url.rfind('/');
    const std::string last = slash == std::string::npos ? url : url.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string::npos) return {};
    const std::string extension = last.substr(dot);
    // The size counts the dot: ".mp4" has 4. The range 2 to 9 allows one to eight characters after
    // it.
    if (extension.size() < 2 || extension.size() > 9) return {};
    for (std::size_t i = 1; i < extension.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(extension[i]))) return {};
    return extension;
}

} // namespace

std::string PromoteManager::ImageFolder() { return (engine::Folders::persistent() / "more_game").generic_string(); }

std::string PromoteManager::ImagePathOf(const std::string& url) { return SafeImagePath(LastPart(url)); }

// Returns a picture just when a valid file is cached. Otherwise it starts a download and returns
// null, and the caller has to ask again later. With isForFetching the cache is not looked at, so
// the call can do no more than start a download.
std::shared_ptr<engine::Texture2D> PromoteManager::GetTexture(const std::string& url, bool isForFetching) {
    if (url.empty()) return nullptr;
    if (!isForFetching) {
        auto it = mCachedTextures.find(url);
        if (it != mCachedTextures.end() && G::IsCacheValid(it->second)) {
            auto bytes = engine::Files::ReadBytes(it->second);
            // The 2 by 2 size is a placeholder until LoadImage fills the texture from the file's
            // bytes.
            auto texture = engine::Texture2D::Create(2, 2, engine::TextureFormat::ARGB32);
            if (!bytes || !texture->LoadImage(bytes->data(), bytes->size())) {
                LogError("cannot read the cached picture " + it->second + " of " + url);
                return nullptr;
            }
            texture->SetName(std::to_string(reinterpret_cast<std::uintptr_t>(texture.get())));
            return texture;
        }
    }
    // One download per address at a time; OnTextureFetched takes the address off the list again.
    for (const std::string& downloading : mDownloading)
        if (downloading == url) return nullptr;
    StartCoroutine(CommonRequests::RequestImage(
        url, [this](std::shared_ptr<engine::Texture2D> texture, const std::string& from) { OnTextureFetched(texture, from, true); }));
    mDownloading.push_back(url);
    return nullptr;
}

void PromoteManager::OnTextureFetched(std::shared_ptr<engine::Texture2D> texture, const std::string& url, bool isDisposeTex) {
    // Taken off before the null test, so an address whose download brought no picture can be
    // requested again.
    std::erase(mDownloading, url);
    if (!texture) return;
    const std::string path = SaveImage(std::move(texture), LastPart(url), isDisposeTex);
    // The index changes in memory here; it reaches the preference with the next SaveDict, which
    // OnSingletonDestroy calls.
    if (!path.empty()) mCachedTextures[url] = path;
}

// Returns the written file's path, or "" on failure, which keeps OnTextureFetched from indexing
// it. The texture must not be null, and the name is the address's last part.
std::string PromoteManager::SaveImage(std::shared_ptr<engine::Texture2D> texture, const std::string& name, bool disposeTex) {
    const std::string path = SafeImagePath(name);
    if (path.empty()) {
        LogWarning("not cached, the picture's name cannot be a file name: " + name);
        return {};
    }
    engine::Files::CreateDirectories(ImageFolder());
    engine::Files::DeleteFile(path);
    const std::vector<std::uint8_t> png = texture->EncodeToPNG();
    if (png.empty() || !engine::Files::WriteBytes(path, png)) {
        LogError("cannot write the cached picture " + path);
        return {};
    }
    // The manager's own downloads are only for the cache; a shown picture stays with its image.
    if (disposeTex) texture.reset();
    return path;
}

// Rebuilds the index from lines of the form "address|path". Entries whose file is gone are left
// out, and the closing SaveDict writes the shortened index back.
void PromoteManager::InitDict() {
    mCachedTextures.clear();
    const std::string text = engine::Prefs::Shared().GetString(CACHE_KEY, "");
    if (text.empty()) return;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        const std::size_t bar = line.find('|');
        // A line needs exactly one bar; with none or several it is unclear where the address ends,
        // so it is skipped.
        if (bar == std::string::npos || line.find('|', bar + 1) != std::string::npos) continue;
        const std::string url = line.substr(0, bar);
        const std::string path = line.substr(bar + 1);
        if (!path.empty() && engine::Files::Exists(path)) mCachedTextures[url] = path;
    }
    SaveDict();
}

void PromoteManager::SaveDict() {
    std::string text;
    for (const auto& [url, path] : mCachedTextures) text += url + "|" + path + "\n";
    engine::Prefs& prefs = engine::Prefs::Shared();
    prefs.SetString(CACHE_KEY, text);
    prefs.Save();
}

engine::Task PromoteManager::PreloadImages() {
    if (!mMoreGameEntryDataList) co_return;
    // A copy, because the member list can be replaced while this task is suspended between
    // entries.
    const std::vector<MoreGameEntryData> entries = *mMoreGameEntryDataList;
    for (const MoreGameEntryData& entry : entries) {
        // With true the results are null by design: the calls refresh the files, and a later
        // GetTexture reads them. The wait below spreads the downloads out, two pictures at a time.
        GetTexture(entry.highIconUrl, true);
        GetTexture(entry.lowIconUrl, true);
        co_await engine::WaitForSeconds(G::FiveSeconds);
    }
}

engine::Task PromoteManager::RequestImage(std::string url,
                                          std::function<void(std::shared_ptr<engine::Texture2D>, const std::string&)> callback) {
    if (url.empty()) co_return;
    auto it = mCachedTextures.find(url);
    // Downloads just those pictures that are indexed but whose file is no longer valid. For an
    // unknown address or a valid file the task ends without calling back.
    if (it == mCachedTextures.end() || G::IsCacheValid(it->second)) co_return;
    engine::Task request = CommonRequests::RequestImage(url, std::move(callback));
    co_await std::move(request);
}

// --- Videos -----------------------------------------------------------------------------------------------------

std::string PromoteManager::GetVideoShortLocalPath(const std::string& url) {
    // Made on each call, so whoever writes to the returned path finds the folder there.
    engine::Files::CreateDirectories(engine::Folders::persistent() / kVideoFolder);
    // The same address gives the same name, so a later run finds the file without an index.
    return std::string(kVideoFolder) + engine::StableHash32Text(url) + VideoExtension(url);
}

std::string PromoteManager::GetVideoFullLocalPath(const std::string& url) {
    const std::string path = (engine::Folders::persistent() / GetVideoShortLocalPath(url)).generic_string();
    // Callers take an existing file for a usable video, so a stub has to go before they look: 9
    // bytes are deleted, 10 stay.
    if (auto length = engine::Files::FileLength(path); length && *length < kMinVideoBytes) engine::Files::DeleteFile(path);
    return path;
}

// Counts a try on each call for a video entry, whether or not a download starts. Once the count on
// entry is above 3 the entry is marked, and currentInterstitial throws it away when its turn
// comes.
void PromoteManager::CacheVideo(InterstitialDataModel& model) {
    if (model.materialType != "vid") return;
    if (model.triedCount > 3) model.willDrop = true;
    ++model.triedCount;
    const std::string url = model.materialsVid ? model.materialsVid->vid : std::string();
    if (!engine::Files::Exists(GetVideoFullLocalPath(url))) StartCoroutine(DownloadVideo(url));
}

// The address is taken by value, as the task runs on after the caller's string is gone.
engine::Task PromoteManager::DownloadVideo(std::string url) {
    engine::HttpRequest request;
    request.url = url;
    const engine::HttpOperationPtr operation = engine::HttpClient::Shared().Send(std::move(request));
    while (!operation->isDone()) co_await engine::NextFrame{};
    const engine::HttpResponse& response = operation->response();
    if (!response.succeeded()) {
        LogError("failed to fetch video: " + url + "\n" + response.errorText);
        co_return;
    }
    if (response.body.size() <= kMinVideoBytes) co_return;
    LogLine("INTERSTITIAL: video cache succeed <-- " + url);
    // Written after the whole body has arrived, and atomically: isInterstitialReady tests for
    // existence alone and must not find half a film.
    if (!engine::Files::AtomicWriteBytes(GetVideoFullLocalPath(url), response.bytes()))
        LogError("cannot write the video of " + url);
}
