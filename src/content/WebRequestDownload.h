#pragma once
// One file fetched over HTTP into a folder, resumable: the bytes received so far stay in
// "<file>.download", and when a transfer fails after the response arrived the response's Last-Modified
// time is appended to it as 32 decimal digits (100 ns ticks since 0001-01-01, local clock). A later
// start asks the server whether the file changed since then and, if not, requests only the missing tail.
//
// Threads: Start, Abort, Cancel and the destructor run on the main thread. Body blocks are written on
// the HTTP client's worker thread, where the notify callback runs for every block; the end of a
// transfer (success or failure), the error callback and the last notify call (0 bytes, progress 1) run
// on the main thread from the main-thread queue, never inside Start. Callbacks run under the download's
// lock: they may read the download's values but must not touch engine objects from the worker.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include "engine/task/Task.h"

namespace engine {
class HttpClient;
}

enum class ErrorCodeEnum : int {
    None = 0,
    Cancel = 1,
    NoResponse = 2,
    DownloadError = 3,
    TimeOut = 4,
    Abort = 5,
    NotFound = 6,
    Forbidden = 7,
    SpaceNotEnough = 8,
    UnmatchedLength = 9,
};
std::string ErrorCodeEnumName(ErrorCodeEnum code);

enum class ContentStateEnum : int {
    Downloading = 0,
    Canceling = 1,
    Completed = 2,
    Failed = 3
};

class WebRequestDownload {
public:
    static constexpr int TIMEOUT_TIME = 30000; // ms to wait for the response
    static constexpr int FILE_LAST_MODIFIED_SIZE = 32;
    static constexpr int BUFFER_SIZE = 1024;
    static constexpr const char* TEMP_EXTENSION_NAME = ".download";

    // (download, bytes of this block, speed in KB/s, progress 0..1)
    using NotifyCallback = std::function<void(WebRequestDownload&, std::int64_t, float, float)>;
    using ErrorCallback = std::function<void(WebRequestDownload&)>;

    // `client` (default: the shared one) must outlive the download.
    explicit WebRequestDownload(std::string url, engine::HttpClient* client = nullptr);
    // Stops a running transfer without callbacks; a partial file with a known date stays for a resume.
    ~WebRequestDownload();
    WebRequestDownload(const WebRequestDownload&) = delete;
    WebRequestDownload& operator=(const WebRequestDownload&) = delete;

    // Fetches url + localFileName into root/localFileName. A name that is not a relative path of plain
    // segments inside `root` fails at once with NoResponse. speedLimit in KB/s; below 1 = none.
    void Start(const std::string& root, const std::string& localFileName, NotifyCallback notify = {},
               ErrorCallback error = {}, std::int64_t speedLimit = 0);
    // Start, then wait (checked once a frame) until done. The download must outlive the task.
    engine::Task StartYield(std::string root, std::string localFileName, NotifyCallback notify = {},
                            ErrorCallback error = {}, std::int64_t speedLimit = 0);
    // Fails a running transfer with Abort.
    void Abort();
    // Asks a running transfer to stop (it fails with Cancel at its next block); without one, marks done.
    void Cancel();

    bool isDone() const;
    ErrorCodeEnum errorCode() const;
    std::int64_t completedSize() const;
    std::int64_t totalSize() const;
    std::int64_t length() const { return totalSize(); }
    float progress() const;
    std::string fullName() const; // "" when the root or the name is empty
    const std::string& url() const { return m_url; }
    std::string localName() const;
    std::string rootPath() const;

    // How long to wait for the response, in ms (TIMEOUT_TIME unless a test shortens it).
    void SetTimeoutMs(int ms);

    struct Impl;

private:
    std::string m_url;
    std::shared_ptr<Impl> m_impl;
};
