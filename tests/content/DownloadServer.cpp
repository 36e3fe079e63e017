/*
 * Answers the tests' downloads from an in-memory map, with one GET handler for all paths. A test
 * puts files in from its own thread while httplib runs the handler on others, so the map and the
 * request log are shared under one mutex. The handler logs the request, copies the file entry, and
 * then goes through the failure forms in a fixed order: missing, hanging, redirect, status, not
 * modified, range, and last the way the body is sent. The first that applies decides the answer.
 * Slow answers wait in short steps and watch the stop flag, so the destructor need not sit them
 * out.
 */
#include "DownloadServer.h"

#include <httplib.h>

#include <chrono>

#include "engine/net/UrlText.h"

namespace contenttest {

// The i / 251 term shifts the sequence every 251 bytes, so a piece written at the wrong offset
// shows up. With seed 'A', offset 0 gives 'A', offset 1 gives 'H', and offset 251 gives 'Q' (1758
// % 26 = 16).
std::string Pattern(std::size_t size, char seed) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(seed + (i * 7 + i / 251) % 26);
    return data;
}

DownloadServer::DownloadServer() : m_server(std::make_unique<httplib::Server>()) {
    m_server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        // Without this httplib would apply the parsed range to a body that is already cut. The raw
        // Range header stays and is read further down.
        const_cast<httplib::Request&>(req).ranges.clear(); // ranges are answered here
        ServedFile file;
        bool found = false;
        {
            // The lock covers only the log entry and the copy. A slow body thus doesn't block Put
            // or Requests, and replacing a file doesn't change an answer under way. Requests for
            // missing files are logged too.
            std::lock_guard guard(m_mutex);
            m_seen.push_back({req.path, req.get_header_value("Range"), req.get_header_value("If-Modified-Since"),
                              req.get_header_value("Accept-Encoding")});
            auto it = m_files.find(req.path);
            if (it != m_files.end()) {
                file = it->second;
                found = true;
            }
        }
        if (!found) {
            res.status = 404;
            res.set_content("missing", "text/plain");
            return;
        }
        if (file.hang) {
            // The wait is bounded at about 20 seconds, so a client with a shorter timeout sees no
            // answer at all.
            SleepUnlessStopping(20000);
            res.status = 503;
            return;
        }
        if (!file.redirectTo.empty()) {
            res.set_redirect(file.redirectTo);
            return;
        }
        if (file.status != 0) {
            res.status = file.status;
            res.set_content("status body", "text/plain");
            return;
        }
        res.set_header("Last-Modified", engine::FormatHttpDate(file.lastModified));
        const std::string range = req.get_header_value("Range");
        const std::string since = req.get_header_value("If-Modified-Since");
        if (file.notModifiedAlways) {
            res.status = 304;
            return;
        }
        // The date counts only for a request without a range. An equal date means not modified,
        // and a date that can't be parsed is ignored, so the file is sent.
        if (range.empty() && !since.empty()) {
            const auto t = engine::ParseHttpDate(since);
            if (t && *t >= file.lastModified) {
                res.status = 304;
                return;
            }
        }
        std::size_t from = 0;
        if (range.rfind("bytes=", 0) == 0) {
            // Only the start is read, as stoull stops at the dash. For 1000 bytes, "bytes=300-"
            // sends the last 700 with Content-Range "bytes 300-999/1000", while a start of 1000
            // gets 416.
            from = std::stoull(range.substr(6));
            if (from >= file.data.size()) {
                res.status = 416;
                return;
            }
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(file.data.size() - 1) + "/" + std::to_string(file.data.size()));
        }
        const std::string body = file.data.substr(from);
        if (file.chunked || file.stallAfterHead) {
            if (!file.lengthHeader.empty()) res.set_header("Content-Length", file.lengthHeader);
            const bool stall = file.stallAfterHead;
            // The provider runs after this handler has returned, so it holds its own copy of the
            // body.
            res.set_chunked_content_provider("application/octet-stream",
                                             [this, body, stall](std::size_t offset, httplib::DataSink& sink) {
                                                 // After the first byte, returning true without
                                                 // writing keeps the connection open and silent.
                                                 // False ends it once the server is stopping.
                                                 if (stall && offset > 0) {
                                                     SleepUnlessStopping(100);
                                                     return !m_stopping.load();
                                                 }
                                                 if (offset >= body.size()) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 const std::size_t n = stall ? 1 : std::min<std::size_t>(body.size() - offset, 4096);
                                                 return sink.write(body.data() + offset, n);
                                             });
            return;
        }
        if (file.truncateAt < 0 && file.dripMs == 0) {
            res.set_content(body, "application/octet-stream");
            return;
        }
        const long cut = file.truncateAt;
        const int drip = file.dripMs;
        // The full length is announced before the cut. With 1000 bytes and truncateAt 400, the
        // first call sends 400 and the next returns false, which drops the connection 600 bytes
        // short. The cut counts from the start of the body sent, so after a range it counts from
        // the resumed offset.
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [this, body, cut, drip](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     if (cut >= 0 && offset >= static_cast<std::size_t>(cut)) return false;
                                     std::size_t n = body.size() - offset;
                                     if (cut >= 0) n = std::min(n, static_cast<std::size_t>(cut) - offset);
                                     if (drip > 0) {
                                         n = std::min<std::size_t>(n, 1024);
                                         SleepUnlessStopping(drip);
                                         if (m_stopping) return false;
                                     }
                                     sink.write(body.data() + offset, n);
                                     return true;
                                 });
    });
    // The port is known before the thread starts, so Url is valid once the constructor returns.
    // Waiting for the server to run also keeps an early stop from coming before the listening
    // loop.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

DownloadServer::~DownloadServer() {
    // The flag must be set first so that waiting handlers give up soon. The join comes before the
    // members go, because the handlers use them.
    m_stopping = true;
    m_server->stop();
    m_thread.join();
}

std::string DownloadServer::Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

void DownloadServer::Put(const std::string& path, ServedFile file) {
    std::lock_guard guard(m_mutex);
    m_files[path] = std::move(file);
}

void DownloadServer::Remove(const std::string& path) {
    std::lock_guard guard(m_mutex);
    m_files.erase(path);
}

std::vector<SeenRequest> DownloadServer::Requests() const {
    std::lock_guard guard(m_mutex);
    return m_seen;
}

int DownloadServer::CountRequests(const std::string& path) const {
    std::lock_guard guard(m_mutex);
    int n = 0;
    // The logged path has no query string, so requests that differ only in their query count
    // together.
    for (const auto& r : m_seen) n += r.path == path ? 1 : 0;
    return n;
}

void DownloadServer::ClearRequests() {
    std::lock_guard guard(m_mutex);
    m_seen.clear();
}

void DownloadServer::SleepUnlessStopping(int ms) {
    for (int waited = 0; waited < ms && !m_stopping; waited += 5) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace contenttest
