// Pictures fetched by URL, and bundles opened straight from a local file.
#include <filesystem>

#include "engine/bundle/AssetBundle.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Folders.h"
#include "engine/render/Texture2D.h"
#include "engine/templates/ObjectTemplate.h"
#include "foundation/FileHelper.h"
#include "foundation/UrlRead.h"

namespace {

constexpr std::string_view kFileScheme = "file://";

// compare clamps its count to the string's length, so a URL shorter than the scheme comes out
// unequal instead of throwing. The match is case-sensitive.
bool IsFileUrl(const std::string& url) { return url.compare(0, kFileScheme.size(), kFileScheme) == 0; }

// Empty input and bytes that LoadImage rejects both answer null, so a texture that comes back has
// had an image loaded into it.
std::shared_ptr<engine::Texture2D> Decode(engine::ByteView bytes) {
    if (bytes.empty()) return nullptr;
    auto texture = engine::Texture2D::Create(2, 2);
    if (!texture->LoadImage(bytes.data(), bytes.size())) return nullptr;
    return texture;
}

// Joined by std::filesystem rules: an absolute `path` replaces the folder instead of being
// appended to it.
std::string StreamingPath(const std::string& path) { return (engine::Folders::streamingAssets() / path).generic_string(); }

} // namespace

std::shared_ptr<engine::Texture2D> FileHelper::ReadTexture(const std::string& fullPath) {
    if (!IsUrl(fullPath)) return nullptr;
    const UrlReadResult result = ReadUrlBlocking(fullPath, UrlReadTimeoutSeconds);
    return result.Succeeded() ? Decode(result.bytes) : nullptr;
}

// Both parameters are taken by value because the coroutine frame must own them across its waits; a
// reference to a caller's temporary would dangle after the first one. Failures reach the callback
// as null, so a caller waiting on it hears about them too.
engine::Task FileHelper::ReadTexture(std::string fullPath, std::function<void(std::shared_ptr<engine::Texture2D>)> onFinished) {
    if (!IsUrl(fullPath)) {
        if (onFinished) onFinished(nullptr);
        co_return;
    }
    std::shared_ptr<engine::Texture2D> texture;
    if (IsFileUrl(fullPath)) {
        const UrlReadResult result = ReadUrlBlocking(fullPath, 0);
        if (result.Succeeded()) texture = Decode(result.bytes);
        // The read above has already finished; this wait puts the callback on a later frame, as a
        // request that has to be polled would.
        co_await engine::NextFrame{};
    } else {
        engine::HttpRequest request;
        request.url = fullPath;
        const engine::HttpOperationPtr operation = engine::HttpClient::Shared().Send(std::move(request));
        while (!operation->isDone()) co_await engine::NextFrame{};
        if (operation->response().succeeded()) texture = Decode(operation->response().bytes());
    }
    if (onFinished) onFinished(std::move(texture));
}

std::shared_ptr<engine::Texture2D> FileHelper::ReadStreamingAssetsTexture(const std::string& path) {
    return ReadTexture(StreamingPath(path));
}

engine::Task FileHelper::ReadStreamingAssetsTexture(std::string path,
                                                    std::function<void(std::shared_ptr<engine::Texture2D>)> onFinished) {
    // Not a coroutine itself: it hands back the inner task, whose own parameters hold the joined
    // path and the callback after this function has returned.
    return ReadTexture(StreamingPath(path), std::move(onFinished));
}

engine::Task FileHelper::LoadAssetbundleFromLocal(std::string path, std::string name) {
    const std::string url = "file:///" + path + "/" + name;
    co_await engine::NextFrame{};
    // Bundles on this platform are files; the URL only names where the file is.
    const std::filesystem::path file(url.substr(kFileScheme.size()));
    const std::shared_ptr<engine::AssetBundle> bundle = engine::AssetBundle::LoadFromFile(file.lexically_normal());
    if (!bundle) co_return; // the bundle loader logged why
    for (const std::string& asset : bundle->allAssetNames()) {
        // Other asset types are passed over; the first GameObject decides the outcome, and later
        // ones are not looked at.
        if (bundle->TypeOf(asset) != "GameObject") continue;
        const auto bytes = bundle->LoadAssetBytes(asset, "GameObject");
        // Leaves the loop for the error below, so unreadable bytes are reported the same way as a
        // bundle without a GameObject.
        if (!bytes) break;
        // The view only points into `bytes`, which therefore has to stay alive until Parse
        // returns.
        const auto parsed = engine::ObjectTemplate::Parse(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), asset);
        if (parsed) parsed->Instantiate();
        co_return;
    }
    engine::LogError("FileHelper: the bundle " + url + " has no object to create");
}
