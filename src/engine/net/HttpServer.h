#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/HttpTypes.h"

namespace engine {

struct HttpServerRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> query; // decoded, in order
    HttpHeaders headers;
    std::string body;

    // The first query value of that name; empty when absent.
    std::string Query(const std::string& name) const;
};

struct HttpServerResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    HttpHeaders headers;
};

// A small HTTP server (cpp-httplib) on its own threads, bound to 127.0.0.1 unless told otherwise.
// Handlers run on the server's threads: they must not touch engine objects (hand work to the
// MainThreadQueue, or read thread-safe state such as a LogView). It only answers GET: a request with a
// body or another method is refused unread; headers are bounded (8 KiB a line), a client silent for a
// second is cut off, one request per connection, and at most kThreads + kMaxQueuedConnections
// connections are taken at once.
class HttpServer {
public:
    static constexpr std::size_t kMaxPayloadBytes = 4096;
    static constexpr std::size_t kThreads = 16;
    static constexpr std::size_t kMaxQueuedConnections = 48;

    using Handler = std::function<HttpServerResponse(const HttpServerRequest&)>;

    HttpServer();
    ~HttpServer(); // stops the server
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Answers GET requests for exactly `path`. Add routes before Start.
    void Get(const std::string& path, Handler handler);

    // Listens on `port` (0: any free port, see port()). False (and a log line) when it cannot bind.
    bool Start(int port, const std::string& host = "127.0.0.1");
    // Stops listening and waits for the server thread. Safe to call when not running.
    void Stop();
    bool isRunning() const;
    int port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
