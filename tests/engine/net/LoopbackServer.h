#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "engine/net/HttpClient.h"

namespace httplib {
class Server;
}

namespace nettest {

// The remote file the download tests fetch, and its fixed modification date.
std::string RemoteFile();
constexpr std::int64_t kRemoteModified = 1700000000; // 2023-11-14 22:13:20 GMT

// A cpp-httplib server on 127.0.0.1 and an ephemeral port, with the routes the tests use:
//   /hello, /echo (any method: echoes method, headers and body), /status/<n>, /slow (answers after
//   `slowMs`), /drip (headers at once, then the body in pieces over ~600 ms), /redirect/<n>
//   (n hops to /hello), /tofile (redirects to a file:// address), /file (ranges, If-Modified-Since,
//   "?badrange=1" answers a wrong Content-Range), /truncated (declares 1000 bytes, sends 500),
//   /hold (keeps each request 300 ms and counts how many overlap), /range-echo (416 with the Range
//   header it got in "X-Range"), /stall (headers and 5 bytes, then silence), /endless (a body that never
//   ends; "?length=<n>" announces n bytes first).
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    std::string Url(const std::string& path) const;
    int maxOverlap() const { return m_maxOverlap.load(); }

private:
    void SleepUnlessStopping(int ms);
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_overlap{0};
    std::atomic<int> m_maxOverlap{0};
};

// Drains `queue` until the operation is done (or 10 s pass).
void WaitFor(engine::MainThreadQueue& queue, const engine::HttpOperationPtr& op);

} // namespace nettest
