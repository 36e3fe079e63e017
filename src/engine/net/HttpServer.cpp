#include "engine/net/HttpServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

std::string HttpServerRequest::Query(const std::string& name) const {
    for (const auto& [k, v] : query) {
        if (k == name) {
            return v;
        }
    }
    return {};
}

namespace {

// The library's pool takes every connection it accepts into an unbounded queue. This one holds at most
// `maxQueued` waiting connections: past that the accepting thread waits, and further clients wait in
// the system's small backlog, so open connections stay bounded.
class BoundedPool final : public httplib::TaskQueue {
public:
    BoundedPool(std::size_t threads, std::size_t maxQueued) : m_maxQueued(maxQueued) {
        for (std::size_t i = 0; i < threads; ++i) m_threads.emplace_back([this] { Work(); });
    }
    void enqueue(std::function<void()> fn) override {
        std::unique_lock lock(m_mutex);
        m_space.wait(lock, [&] { return m_stopping || m_jobs.size() < m_maxQueued; });
        if (m_stopping) {
            lock.unlock();
            fn(); // the connection still has to be answered and closed
            return;
        }
        m_jobs.push_back(std::move(fn));
        m_ready.notify_one();
    }
    void shutdown() override {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_ready.notify_all();
        m_space.notify_all();
        for (auto& t : m_threads) t.join();
        m_threads.clear();
    }

private:
    void Work() {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
                if (m_jobs.empty()) return;
                fn = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            m_space.notify_one();
            fn();
        }
    }
    std::size_t m_maxQueued;
    std::mutex m_mutex;
    std::condition_variable m_ready, m_space;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

} // namespace

struct HttpServer::Impl {
    std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>();
    std::thread thread;
    std::atomic<int> port{0};
    std::atomic<bool> running{false};
};

HttpServer::HttpServer() : m_impl(std::make_unique<Impl>()) {
    // One request a connection: an idle kept-alive connection holds a server thread for the library's
    // 5 s, and Stop waits for every server thread. A loopback server gains nothing from reuse.
    m_impl->server->set_keep_alive_max_count(1);
    // The library's default also sets SO_REUSEPORT, which would let a second process bind the same
    // port and take our requests; quick restarts only need SO_REUSEADDR.
    m_impl->server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof(yes));
    });
    auto& server = *m_impl->server;
    // Every route answers GET without a body: a request that brings one (or another method) is refused
    // before a byte of its body is read, and the connection closes so the rest is never parsed.
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        const bool body = req.has_header("Transfer-Encoding") ||
            (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0");
        const bool method = req.method == "GET" || req.method == "HEAD";
        if (!body && method) return httplib::Server::HandlerResponse::Unhandled;
        res.status = body ? 413 : 405;
        res.set_header("Connection", "close");
        res.set_content(body ? "no request body is taken here" : "only GET is answered here", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    server.set_payload_max_length(kMaxPayloadBytes);
    // A slow client is cut off once it sends nothing for a second, and each connection serves one
    // request, so a crowd of trickling clients cannot hold the threads a normal request needs.
    server.set_read_timeout(1, 0);
    server.set_write_timeout(2, 0);
    server.set_keep_alive_max_count(1);
    server.new_task_queue = [] { return new BoundedPool(kThreads, kMaxQueuedConnections); };
}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Get(const std::string& path, Handler handler) {
    m_impl->server->Get(path, [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        HttpServerRequest request;
        request.method = req.method;
        request.path = req.path;
        for (const auto& [k, v] : req.params) {
            request.query.emplace_back(k, v);
        }
        for (const auto& [k, v] : req.headers) {
            request.headers.push_back({k, v});
        }
        request.body = req.body;
        HttpServerResponse response;
        try {
            response = handler(request);
        } catch (const std::exception& e) {
            LogException(e.what(), "HttpServer handler " + req.path);
            response = HttpServerResponse{500, "text/plain; charset=utf-8", "internal error", {}};
        }
        res.status = response.status;
        for (const auto& h : response.headers) {
            res.set_header(h.name, h.value);
        }
        res.set_content(response.body, response.contentType);
    });
}

bool HttpServer::Start(int port, const std::string& host) {
    if (m_impl->running) {
        return true;
    }
    auto& server = *m_impl->server;
    int bound = port;
    if (port == 0) {
        bound = server.bind_to_any_port(host);
    } else if (!server.bind_to_port(host, port)) {
        bound = -1;
    }
    if (bound <= 0) {
        LogError("HttpServer: cannot listen on " + host + ":" + std::to_string(port));
        return false;
    }
    m_impl->port = bound;
    m_impl->running = true;
    m_impl->thread = std::thread([impl = m_impl.get()] {
        impl->server->listen_after_bind();
        impl->running = false;
    });
    // A stop() before the accept loop runs would be lost and leave the thread listening for ever.
    for (int i = 0; i < 2000 && !server.is_running() && m_impl->running; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void HttpServer::Stop() {
    if (m_impl->thread.joinable()) {
        m_impl->server->stop();
        m_impl->thread.join();
    }
    m_impl->running = false;
}

bool HttpServer::isRunning() const { return m_impl->running; }

int HttpServer::port() const { return m_impl->port; }

} // namespace engine
