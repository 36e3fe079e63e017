/*
 * Reads a whole local file or web address into memory and reports failure in the result instead of
 * throwing it. ReadPathOrUrl turns a plain path into a file address and hands over to
 * ReadUrlBlocking, which reads file addresses from disk, without the time-out, and sends others as
 * a GET.
 */
#include "foundation/UrlRead.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/net/HttpClient.h"

namespace {

constexpr std::string_view kFileScheme = "file://";

UrlReadResult ReadFileUrl(const std::string& url) {
    UrlReadResult result;
    result.url = url;
    const std::filesystem::path path(url.substr(kFileScheme.size()));
    std::error_code ec;
    // Refuses folders and missing files alike. The error_code overload keeps a file system error
    // from throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        result.error = "Cannot open file: " + path.string();
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "Cannot open file: " + path.string();
        return result;
    }
    result.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        // Drops what was read before the failure, so a failed result carries no partial content.
        result.bytes.clear();
        result.error = "Cannot read file: " + path.string();
    }
    return result;
}

} // namespace

UrlReadResult ReadUrlBlocking(const std::string& url, double timeoutSeconds) {
    // Local files are read here, so "file:////data/x" (a plain path behind "file:///") means /data/x.
    if (url.compare(0, kFileScheme.size(), kFileScheme) == 0) return ReadFileUrl(url);
    engine::HttpRequest request;
    request.method = "GET";
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    const engine::HttpResponse response = engine::HttpClient::SendBlocking(std::move(request));
    UrlReadResult result;
    result.url = url;
    if (response.error == engine::HttpErrorKind::Timeout) {
        result.timedOut = true;
        result.error = "Request timeout";
    } else if (!response.succeeded()) {
        // The fallback text matters: an empty error would make Succeeded() answer true.
        result.error = response.errorText.empty() ? std::string("Request failed") : response.errorText;
    } else {
        result.bytes.assign(response.body.begin(), response.body.end());
    }
    return result;
}

UrlReadResult ReadPathOrUrl(const std::string& pathOrUrl, double timeoutSeconds) {
    if (pathOrUrl.find("://") != std::string::npos) return ReadUrlBlocking(pathOrUrl, timeoutSeconds);
    return ReadUrlBlocking(std::string(kFileScheme) + pathOrUrl, timeoutSeconds);
}
