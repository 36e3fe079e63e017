#include "engine/net/HttpServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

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

bool HttpServer::IsRunning() const { return m_impl->running; }

int HttpServer::Port() const { return m_impl->port; }

} // namespace engine
