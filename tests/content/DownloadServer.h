#pragma once
// A file server on 127.0.0.1 for the download tests: files by path with a modification date, ranges
// ("bytes=N-") and If-Modified-Since answered as a real server would, plus the failure forms a
// download must survive (an error status, a body cut short, a body that drips, no answer at all, a
// redirect). Records what each request asked for.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace contenttest {

constexpr std::int64_t kModified = 1700000000; // 2023-11-14 22:13:20 GMT

struct ServedFile {
    ServedFile() = default;
    explicit ServedFile(std::string body, std::int64_t modified = kModified) : data(std::move(body)), lastModified(modified) {}
    std::string data;
    std::int64_t lastModified = kModified;
    int status = 0; // answer this status instead of the file
    long truncateAt = -1; // declare the whole length, send this many bytes, drop the connection
    int dripMs = 0; // send the body in 1 KB pieces with this pause between them
    bool hang = false; // never answer (until the server stops)
    bool notModifiedAlways = false; // answer 304 to every request, ranged or not
    std::string redirectTo; // answer 302 to this path
    bool chunked = false; // send the body without a length (or with `lengthHeader` beside it)
    std::string lengthHeader; // a Content-Length to announce as given, with a chunked body
    bool stallAfterHead = false; // send the headers and a first byte, then nothing (until the server stops)
};

struct SeenRequest {
    std::string path, range, ifModifiedSince, acceptEncoding;
};

// A test body of `size` bytes that differs from one offset to the next.
std::string Pattern(std::size_t size, char seed = 'A');

class DownloadServer {
public:
    DownloadServer();
    ~DownloadServer();
    // "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path = "/") const;
    void Put(const std::string& path, ServedFile file);
    void Remove(const std::string& path);
    std::vector<SeenRequest> Requests() const;
    int CountRequests(const std::string& path) const;
    void ClearRequests();

private:
    void SleepUnlessStopping(int ms);
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    std::map<std::string, ServedFile> m_files;
    std::vector<SeenRequest> m_seen;
};

} // namespace contenttest
