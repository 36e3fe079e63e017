#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/crypto/Bytes.h"

namespace engine {

struct HttpHeader {
    std::string name;
    std::string value;
};
using HttpHeaders = std::vector<HttpHeader>;

// The first header of that name, compared without regard to case; none when absent. Owned by `headers`.
const std::string* FindHeader(const HttpHeaders& headers, std::string_view name);

// Why a request did not succeed. HTTP error statuses still carry their whole response.
enum class HttpErrorKind {
    None, // a response with a status below 400 (or a file read)
    Network, // no usable response: connection, TLS, DNS, redirect limit, truncated body, ...
    Http, // the server answered with a status of 400 or more
    Timeout, // a time-out elapsed; errorText is "Request timeout"
    Cancelled, // cancelled by its owner or stopped by its receiver; errorText "Request aborted"
};

struct HttpResponse {
    long status = 0; // of the final response; 0 when none arrived; 200 for a file read
    std::string statusLine; // "HTTP/1.1 404 Not Found" as received
    HttpHeaders headers; // of the final response
    std::string body; // bytes; empty when the request streamed its body to a receiver
    std::uint64_t bodyBytes = 0; // body bytes received, buffered or streamed
    std::string url; // after redirects
    HttpErrorKind error = HttpErrorKind::None;
    std::string errorText; // empty on success; "HTTP/1.1 404 Not Found" for Http

    bool succeeded() const { return error == HttpErrorKind::None; }
    const std::string* Header(std::string_view name) const { return FindHeader(headers, name); }
    ByteView bytes() const { return AsBytes(body); }
};

// Limits every transfer runs under, so a stalled or endless peer always ends with a reported failure.
// A setting for the run (HttpClient::SetLimits); a request's own time-out takes the place of the
// whole-transfer default.
struct HttpLimits {
    double transferTimeoutSeconds = 1800; // a whole transfer whose request names no time-out
    long lowSpeedBytesPerSecond = 1; // slower than this (0 = no check) ...
    long lowSpeedSeconds = 60; // ... for this long ends the transfer as a time-out
    std::uint64_t maxBodyBytes = std::uint64_t(64) << 20; // a body held in memory (not a receiver's)
};

struct HttpRequest {
    std::string method = "GET"; // GET, POST, HEAD, PUT, DELETE, ...
    std::string url; // http://, https:// or file://
    HttpHeaders headers;
    std::string body; // sent as is for POST and PUT

    double timeoutSeconds = 0; // the whole request; 0 = none
    double responseTimeoutSeconds = 0; // until the response's headers arrive; 0 = none
    int maxRedirects = 32; // -1 = no limit; 0 = none followed (a redirect is an error)
    bool keepAlive = true; // false: "Connection: close", the connection is not reused

    // Optional receiver, called on the client's worker thread (touch no engine object there).
    // onHead sees the final response's status and headers before its first body byte (or at the end
    // for an empty body); answering false stops the transfer, with `stopReason` as its error text
    // (kind Network) or, left empty, as a cancel. onBody gets the body in pieces instead of `body`.
    std::function<bool(const HttpResponse& head, std::string& stopReason)> onHead;
    std::function<bool(ByteView piece, std::string& stopReason)> onBody;
};

// A resumable download into a file. "Accept-Encoding: identity" is always sent, so lengths are bytes.
struct HttpDownloadRequest {
    std::string url;
    std::filesystem::path path;
    // Bytes already in `path` to keep; above 0 sends "Range: bytes=<n>-". A 206 must answer with a
    // Content-Range starting exactly there; the file is cut to this length before appending.
    std::uint64_t resumeFrom = 0;
    // Sends "If-Modified-Since" (RFC 1123) for this many seconds since 1970 (UTC).
    std::optional<std::int64_t> ifModifiedSince;
    HttpHeaders headers;
    double timeoutSeconds = 0;
    double responseTimeoutSeconds = 0;
    int maxRedirects = 32;
    bool keepAlive = false;
};

// 200 rewrites the file from its start, 206 appends at the resume point; any other status (304,
// 416, 404, ...) leaves the file untouched.
struct HttpDownloadResult {
    HttpResponse response; // without body
    bool wroteFile = false; // a 200 or 206 was written (wholly or partly)
    std::uint64_t fileSize = 0; // size of `path` afterwards (0 when missing)
    std::int64_t totalSize = -1; // the whole remote file's length when the server told it
};

} // namespace engine
