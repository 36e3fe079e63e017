/*
 * Answers HTTP requests on a local port from scripted routes and keeps a record of each one for
 * the test to read. One catch-all handler runs on the server's threads: it takes the next answer,
 * stores the request, wakes waiters, then answers, stalls, breaks off or streams. Tests add routes
 * and read records from their own thread, so both lists sit behind m_mutex, while the stamp, the
 * active count and the release count are atomics. A release raises a counter that held requests
 * compare with the value they saw on arrival.
 */
#include "RecordingServer.h"

#include <httplib.h>

#include <chrono>

namespace testsupport {

namespace {

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // Equal sizes make b[i] valid here. The casts matter because std::tolower is undefined for
    // negative char values.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

bool PathMatches(const std::string& pattern, const std::string& path) {
    if (!pattern.empty() && pattern.back() == '*') return path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == path;
}

} // namespace

std::string RecordedRequest::Header(const std::string& name) const {
    for (const auto& h : headers)
        if (SameText(h.name, name)) return h.value;
    return {};
}

std::string RecordedRequest::Query(const std::string& name) const {
    for (const auto& [k, v] : query)
        if (k == name) return v;
    return {};
}

RecordingServer::RecordingServer() : m_server(std::make_unique<httplib::Server>()) {
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        // The stamp is read, and the request recorded, before it counts as arrived: once a waiter sees
        // it arrive, it is in the record with the frame the waiter was in.
        const std::int64_t frame = m_frame.load();
        const double time = m_time.load();
        RecordedRequest rec;
        rec.method = req.method;
        rec.path = req.path;
        const auto q = req.target.find('?');
        // For "/a?x=1&y=2" this keeps "x=1&y=2"; without a "?" rawQuery stays empty.
        if (q != std::string::npos) rec.rawQuery = req.target.substr(q + 1);
        // httplib keeps the decoded parameters unordered; the raw text keeps their order.
        for (const auto& [k, v] : req.params) rec.query.emplace_back(k, v);
        for (const auto& [k, v] : req.headers) rec.headers.push_back({k, v});
        rec.body = req.body;
        rec.frame = frame;
        rec.time = time;
        bool found = false;
        // TakeAnswer locks m_mutex itself, so it has to run before the guard below is taken; the
        // mutex is not recursive.
        ScriptedAnswer answer = TakeAnswer(req.method, req.path, found);
        // Taken before the request shows as arrived: a release the test sends once it sees the request
        // must end this stall even when this thread only gets to the stall afterwards.
        const std::uint64_t releaseAtArrival = m_releases.load();
        {
            // The lock ends with this block. Held through a stall, it would block each test call
            // that reads the record or adds a route.
            std::lock_guard guard(m_mutex);
            m_requests.push_back(std::move(rec));
        }
        ++m_active;
        // A destructor does the countdown, so every return below lowers the count, and so does an
        // exception.
        struct Leave {
            std::atomic<int>& n;
            ~Leave() { --n; }
        } leave{m_active};
        m_arrived.notify_all();
        if (!found) {
            res.status = 404;
            res.set_content("no route", "text/plain");
            return;
        }
        for (const auto& h : answer.headers) res.set_header(h.name, h.value);
        switch (answer.kind) {
        case ScriptedAnswer::Kind::Answer:
            res.status = answer.status;
            res.set_content(answer.body, answer.contentType.c_str());
            return;
        case ScriptedAnswer::Kind::Stall:
            Hold(answer.stallSeconds, releaseAtArrival);
            res.status = answer.status;
            res.set_content(answer.body, answer.contentType.c_str());
            return;
        case ScriptedAnswer::Kind::Broken: {
            // An empty body has no half to send, so 1000 filler characters stand in: the length is
            // declared as 1000 and 500 are sent.
            const std::string body = answer.body.empty() ? std::string(1000, 'x') : answer.body;
            res.status = answer.status;
            // The provider runs after this handler has returned, so the lambda keeps its own copy
            // of the body.
            res.set_content_provider(body.size(), answer.contentType.c_str(),
                                     [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         const std::size_t half = body.size() / 2;
                                         if (offset >= half) return false; // drops the connection
                                         sink.write(body.data() + offset, half - offset);
                                         return true;
                                     });
            return;
        }
        case ScriptedAnswer::Kind::Endless: {
            res.status = answer.status;
            const std::uint64_t release = releaseAtArrival;
            // Also called after the handler has returned, hence the release count captured by
            // value. Each call sends one 512-byte piece; a failed write returns false and ends the
            // stream, while a release or the stop ends it with done().
            res.set_chunked_content_provider(answer.contentType.c_str(), [this, release](std::size_t, httplib::DataSink& sink) {
                if (m_stopping || m_releases.load() != release) {
                    sink.done();
                    return true;
                }
                static const std::string piece(512, 'z');
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return sink.write(piece.data(), piece.size());
            });
            return;
        }
        }
    };
    // One request per connection: a kept-alive idle connection would hold the stop for seconds.
    m_server->set_keep_alive_max_count(1);
    // Matching is left to TakeAnswer at request time, so routes can be added or changed while the
    // server runs.
    m_server->Get(".*", handle);
    m_server->Post(".*", handle);
    // Bound before the thread starts, so the port is known by the time the constructor returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

RecordingServer::~RecordingServer() {
    // Set before stop and join: a stall without a time limit would otherwise keep its handler
    // running, and the join would wait for it.
    m_stopping = true;
    ++m_releases;
    m_server->stop();
    m_thread.join();
}

std::string RecordingServer::Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

// Paths are compared as plain text here, so "/a*" and "/a/b" are separate entries. Setting a route
// again replaces its fallback answer and keeps the answers already queued.
void RecordingServer::Route(const std::string& method, const std::string& path, ScriptedAnswer answer) {
    std::lock_guard guard(m_mutex);
    for (auto& r : m_routes) {
        if (r.method == method && r.path == path) {
            r.answer = std::move(answer);
            return;
        }
    }
    m_routes.push_back({method, path, std::move(answer), {}});
}

void RecordingServer::Script(const std::string& method, const std::string& path, std::vector<ScriptedAnswer> answers) {
    std::lock_guard guard(m_mutex);
    for (auto& r : m_routes) {
        if (r.method == method && r.path == path) {
            for (auto& a : answers) r.script.push_back(std::move(a));
            return;
        }
    }
    // A route first made by Script falls back to a default answer: after two queued answers, the
    // third request gets status 200 with an empty body.
    RouteEntry entry{method, path, ScriptedAnswer{}, {}};
    for (auto& a : answers) entry.script.push_back(std::move(a));
    m_routes.push_back(std::move(entry));
}

// The first matching entry wins, in the order they were added, so an exact path must be added
// before a wildcard that covers it. Taking the answer under the lock gives two simultaneous
// requests different queued answers.
ScriptedAnswer RecordingServer::TakeAnswer(const std::string& method, const std::string& path, bool& found) {
    std::lock_guard guard(m_mutex);
    for (auto& r : m_routes) {
        if (r.method != method || !PathMatches(r.path, path)) continue;
        found = true;
        if (!r.script.empty()) {
            ScriptedAnswer a = std::move(r.script.front());
            r.script.pop_front();
            return a;
        }
        return r.answer;
    }
    found = false;
    return {};
}

void RecordingServer::SetStamp(std::int64_t frame, double time) {
    m_frame = frame;
    m_time = time;
}

// Returns a copy, so the caller can walk it while new requests arrive.
std::vector<RecordedRequest> RecordingServer::Requests() const {
    std::lock_guard guard(m_mutex);
    return m_requests;
}

std::vector<RecordedRequest> RecordingServer::Requests(const std::string& method, const std::string& path) const {
    std::lock_guard guard(m_mutex);
    std::vector<RecordedRequest> out;
    for (const auto& r : m_requests)
        if (r.method == method && PathMatches(path, r.path)) out.push_back(r);
    return out;
}

std::size_t RecordingServer::Count() const {
    std::lock_guard guard(m_mutex);
    return m_requests.size();
}

void RecordingServer::ClearRequests() {
    std::lock_guard guard(m_mutex);
    m_requests.clear();
}

bool RecordingServer::WaitForCount(std::size_t count, double seconds) const {
    std::unique_lock lock(m_mutex);
    // The wait gives up the mutex while it sleeps, which lets handlers add requests. Those
    // recorded earlier and not cleared count too, so it may return at once.
    return m_arrived.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_requests.size() >= count; });
}

// A counter, unlike a flag, needs no reset: a request that arrived at 0 is freed when it becomes
// 1, and one arriving later starts from 1 and holds.
void RecordingServer::ReleaseStalls() { ++m_releases; }

void RecordingServer::Hold(double seconds, std::uint64_t release) {
    const auto start = std::chrono::steady_clock::now();
    while (!m_stopping && m_releases.load() == release) {
        if (seconds > 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace testsupport
