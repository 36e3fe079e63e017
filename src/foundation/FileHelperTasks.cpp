// The step-wise forms of the file helpers: tasks a component starts (StartCoroutine) and that wait
// frame by frame instead of blocking the game.
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "foundation/FileHelper.h"
#include "foundation/UrlRead.h"

namespace {

constexpr std::string_view kFileScheme = "file://";

} // namespace

engine::Task FileHelper::CopyStreamingAssetsToFile(std::string src, std::string dest) {
    std::string from = src;
    if (from.find("///") == std::string::npos) from = "file:///" + from;
    if (!IsUrl(from)) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(from, ec)) {
            if (auto bytes = ReadFileAllBytes(from)) WriteBytesToFile(dest, *bytes);
        } else {
            engine::LogError("Not exist: " + src);
        }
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
        while (!operation->IsDone()) co_await engine::NextFrame{};
        const engine::HttpResponse& response = operation->Response();
        result.url = from;
        if (response.Succeeded()) result.bytes.assign(response.body.begin(), response.body.end());
        else result.error = response.errorText.empty() ? std::string("Request failed") : response.errorText;
    }
    if (!result.Succeeded()) {
        engine::LogError(result.error + "\nurl:" + result.url + "\nsrc :" + src + "\ndest:" + dest);
        co_return;
    }
    WriteBytesToFile(dest, result.bytes);
}
