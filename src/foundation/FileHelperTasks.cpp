// The step-wise forms of the file helpers: tasks a component starts (StartCoroutine) and that wait
// frame by frame instead of blocking the game.
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Folders.h"
#include "foundation/FileHelper.h"
#include "foundation/UrlRead.h"

namespace {

constexpr std::string_view kFileScheme = "file://";

} // namespace

// The texts are taken by value because they live in the coroutine's frame; references could dangle
// once the task waits past the caller's statement.
engine::Task FileHelper::CopyStreamingAssetsToFile(std::string src, std::string dest) {
    std::string from = src;
    // A plain path becomes a file address; an address (the package of a phone) is fetched as it is.
    if (from.find("///") == std::string::npos && !IsUrl(from)) from = "file:///" + from;
    if (!IsUrl(from)) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(from, ec)) {
            if (auto bytes = ReadFileAllBytes(from)) WriteBytesToFile(dest, *bytes);
        } else {
            engine::LogError("Not exist: " + src);
        }
        // This branch also ends a frame later, whether or not the file was found, so the task
        // takes a frame on each path.
        co_await engine::NextFrame{};
        co_return;
    }
    UrlReadResult result;
    if (from.compare(0, kFileScheme.size(), kFileScheme) == 0) {
        // A local file reads at once; the copy still finishes on a later frame, as a request would.
        result = ReadUrlBlocking(from, 0);
        co_await engine::NextFrame{};
    } else {
        engine::HttpRequest request;
        request.url = from;
        const engine::HttpOperationPtr operation = engine::HttpClient::Shared().Send(std::move(request));
        while (!operation->isDone()) co_await engine::NextFrame{};
        const engine::HttpResponse& response = operation->response();
        // The address is set by hand because the request was moved into the client, and the
        // failure message below needs it.
        result.url = from;
        if (response.succeeded()) result.bytes.assign(response.body.begin(), response.body.end());
        else result.error = response.errorText.empty() ? std::string("Request failed") : response.errorText;
    }
    if (!result.Succeeded()) {
        engine::LogError(result.error + "\nurl:" + result.url + "\nsrc :" + src + "\ndest:" + dest);
        co_return;
    }
    WriteBytesToFile(dest, result.bytes);
}

engine::Task FileHelper::ReadFileAllText(std::string fullPath, std::function<void(const std::string&)> onFinished) {
    // Not a coroutine itself: it hands back the other overload's task, so there is no second frame
    // to wait through.
    return ReadFileAllText(std::move(fullPath), TextEncoding::UTF8, std::move(onFinished));
}

// Outcomes differ by kind of path: a failed URL still calls back, with the empty text, while a
// missing plain file ends without a call. Code that waits for the callback must allow for that.
engine::Task FileHelper::ReadFileAllText(std::string fullPath, TextEncoding encoding,
                                         std::function<void(const std::string&)> onFinished) {
    if (IsUrl(fullPath)) {
        std::string text;
        if (fullPath.compare(0, kFileScheme.size(), kFileScheme) == 0) {
            UrlReadResult result = ReadUrlBlocking(fullPath, 0);
            if (result.Succeeded()) text = DecodeText(result.bytes, encoding);
            co_await engine::NextFrame{};
        } else {
            engine::HttpRequest request;
            request.url = fullPath;
            const engine::HttpOperationPtr operation = engine::HttpClient::Shared().Send(std::move(request));
            while (!operation->isDone()) co_await engine::NextFrame{};
            // Decoding waits until the operation is done, and on failure the text simply stays
            // empty.
            if (operation->response().succeeded()) text = DecodeText(operation->response().bytes(), encoding);
        }
        if (onFinished) onFinished(text);
        co_return;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fullPath, ec)) {
        engine::LogError("File not exist at: " + fullPath);
        co_return;
    }
    co_await engine::NextFrame{};
    // The file is opened only after the wait. If it vanished in between, the blocking reader logs
    // that and the callback gets the empty text.
    const std::string text = ReadFileAllText(fullPath, encoding);
    if (onFinished) onFinished(text);
}

engine::Task FileHelper::ReadStreamingAssetsFileAllText(std::string path, std::function<void(const std::string&)> onFinished) {
    return ReadFileAllText((engine::Folders::streamingAssets() / path).generic_string(), TextEncoding::UTF8,
                           std::move(onFinished));
}
