/*
 * Gives the client tests a real HTTP peer whose answers can be slow, cut short, endless or wrong
 * on purpose. The constructor registers the routes, binds a free port and runs the accept loop on
 * its own thread, returning once that loop is up. Handlers run on the library's threads and share
 * just atomics with the test. Those that wait do so through `SleepUnlessStopping`, which watches
 * `m_stopping`, so the destructor can end them early and join. `WaitFor` is the client's side: it
 * runs queued work on the calling thread.
 */
#include "LoopbackServer.h"

#include <httplib.h>

#include <chrono>

#include "engine/net/UrlText.h"

namespace nettest {

std::string RemoteFile() {
    std::string data(10000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        // A fixed pattern, so tests and the `/file` route can each build the same bytes: A, H, O,
        // V, C and so on. 7 and 26 share no factor, so the letters repeat every 26 bytes, and a
        // slice shifted by less than that differs in every byte.
        data[i] = static_cast<char>('A' + (i * 7) % 26);
    }
    return data;
}

LoopbackServer::LoopbackServer() : m_server(std::make_unique<httplib::Server>()) {
    auto& s = *m_server;
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
        std::string out = req.method + "\n";
        for (const char* name : {"Content-Type", "sign", "Connection", "X-Extra"}) {
            // A header that was not sent gives an empty value but keeps its line, so the body
            // always begins after the fifth newline.
            out += std::string(name) + "=" + req.get_header_value(name) + "\n";
        }
        out += req.body;
        res.set_header("X-Echo-Length", std::to_string(req.body.size()));
        res.set_content(out, "text/plain");
    };
    s.Get("/echo", echo);
    s.Post("/echo", echo);
    s.Put("/echo", echo);
    s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        res.set_content("status body", "text/plain");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
        SleepUnlessStopping(2000);
        res.set_content("late", "text/plain");
    });
    s.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [this](std::size_t offset, httplib::DataSink& sink) {
            // `offset` is the number of body bytes sent so far. One byte goes out per call for
            // offsets 0 to 5, each after 100 ms, and the call at 6 ends the body.
            if (offset >= 6) {
                sink.done();
                return true;
            }
            SleepUnlessStopping(100);
            sink.write("x", 1);
            return true;
        });
    });
    s.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const int n = std::stoi(req.matches[1]);
        // `/redirect/3` leads to 2, then 1, then `/hello`, which makes three redirects. Zero is
        // treated like one.
        res.set_redirect(n <= 1 ? "/hello" : "/redirect/" + std::to_string(n - 1));
    });
    s.Get("/tofile", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    s.Get("/file", [](const httplib::Request& req, httplib::Response& res) {
        // This route answers ranges itself; the library must not slice the answer a second time.
        const_cast<httplib::Request&>(req).ranges.clear();
        const std::string data = RemoteFile();
        res.set_header("Last-Modified", engine::FormatHttpDate(kRemoteModified));
        const std::string since = req.get_header_value("If-Modified-Since");
        if (!since.empty()) {
            const auto t = engine::ParseHttpDate(since);
            // An equal date counts as not modified, so a client that sends back the
            // `Last-Modified` it was given gets a 304.
            if (t && *t >= kRemoteModified) {
                res.status = 304;
                return;
            }
        }
        const std::string range = req.get_header_value("Range");
        if (range.rfind("bytes=", 0) == 0) {
            // `stoull` stops at the dash, so "bytes=4000-" gives 4000; an end position, if there
            // is one, is ignored.
            const unsigned long long from = std::stoull(range.substr(6));
            if (from >= data.size()) {
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(data.size()));
                return;
            }
            // Just the announced start is shifted: the body still begins at `from`. For 4000 the
            // header says "bytes 4001-9999/10000" while 6000 bytes follow.
            const unsigned long long shown = req.has_param("badrange") ? from + 1 : from;
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(shown) + "-" + std::to_string(data.size() - 1) + "/" + std::to_string(data.size()));
            res.set_content(data.substr(from), "application/octet-stream");
            return;
        }
        res.set_content(data, "application/octet-stream");
    });
    s.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "application/octet-stream",
                                 [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     // The first call writes 500 bytes, so the next one arrives
                                     // with offset 500. Returning false there ends the connection
                                     // short of the 1000 bytes declared.
                                     if (offset >= 500) {
                                         return false; // drop the connection mid-body
                                     }
                                     const std::string half(500, 'T');
                                     sink.write(half.data(), half.size());
                                     return true;
                                 });
    });
    s.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
        const int now = ++m_overlap;
        int seen = m_maxOverlap.load();
        // Raises the maximum without a lock. A failed exchange reloads `seen`, so the loop ends
        // once another thread has stored a value at least as high, and a lower count cannot
        // replace a higher one.
        while (now > seen && !m_maxOverlap.compare_exchange_weak(seen, now)) {
        }
        SleepUnlessStopping(300);
        // Counted down before the answer goes out, so a client that sends its next request on
        // receiving it is not counted as overlapping itself.
        --m_overlap;
        res.set_content("held", "text/plain");
    });
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [this](std::size_t offset, httplib::DataSink& sink) {
            if (offset == 0) return sink.write("first", 5);
            SleepUnlessStopping(200); // then nothing more, for as long as the client waits
            // Returning true with nothing written keeps the response open. It turns false when the
            // server is stopping, which frees the thread for the join.
            return !m_stopping.load();
        });
    });
    s.Get("/endless", [](const httplib::Request& req, httplib::Response& res) {
        const std::string piece(64 * 1024, 'e');
        // `piece` is copied into the provider because the library calls it after this handler has
        // returned and the local string is gone.
        auto provider = [piece](std::size_t, httplib::DataSink& sink) { return sink.write(piece.data(), piece.size()); };
        if (req.has_param("length")) { // announces a huge body, then streams it
            res.set_content_provider(std::stoull(req.get_param_value("length")), "application/octet-stream",
                                     [provider](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         return provider(offset, sink);
                                     });
        } else {
            res.set_chunked_content_provider("application/octet-stream", provider);
        }
    });
    s.Get("/range-echo", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 416;
        res.set_header("X-Range", req.get_header_value("Range"));
    });
    m_port = s.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Until the accept loop runs, a stop() would be lost and the destructor would wait for ever.
    while (!m_server->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

LoopbackServer::~LoopbackServer() {
    // The flag comes first so that waiting handlers return within about 10 ms; the join cannot
    // finish while the server is still winding up their requests.
    m_stopping = true;
    m_server->stop();
    m_thread.join();
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackServer::SleepUnlessStopping(int ms) {
    for (int waited = 0; waited < ms && !m_stopping; waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Work posted to the queue runs only when it is drained, so sleeping alone would not do. Running
// out of time is not reported here; the caller has to check the outcome.
void WaitFor(engine::MainThreadQueue& queue, const engine::HttpOperationPtr& op) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!op->isDone() && std::chrono::steady_clock::now() < until) {
        queue.Drain();
        if (!op->isDone()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

} // namespace nettest
