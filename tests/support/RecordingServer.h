#pragma once
// A recording HTTP server on 127.0.0.1 and an ephemeral port for every test that talks to a peer
// (tracking, cross-promotion, downloads). GET and POST routes answer from a script: a status and body,
// a stall past the caller's time-out, a body cut short, or a body that never ends. Every request is
// recorded with its method, path, raw and decoded query, headers, body and the headless frame and
// clock time at which it arrived (the test publishes those with SetStamp; LoopbackFixture does it
// after every frame).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/net/HttpTypes.h"

namespace httplib {
class Server;
}

namespace testsupport {

struct ScriptedAnswer {
    enum class Kind {
        Answer, // status, body and content type as given
        Stall, // hold the request without answering until released, stopped or `stallSeconds` pass
        Broken, // declare the body's whole length, send half of it and drop the connection
        Endless, // headers at once, then body pieces forever (until the caller gives up or the stop)
    };
    Kind kind = Kind::Answer;
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    double stallSeconds = 0; // real seconds for a stall; 0 holds until released or stopped
    engine::HttpHeaders headers; // extra response headers ("Location" of a redirect, ...)

    static ScriptedAnswer Status(int status, std::string body = {}) {
        ScriptedAnswer a;
        a.status = status;
        a.body = std::move(body);
        return a;
    }
    // A redirect to `location` (a full address).
    static ScriptedAnswer Redirect(std::string location, int status = 302) {
        ScriptedAnswer a;
        a.status = status;
        a.headers.push_back({"Location", std::move(location)});
        return a;
    }
    static ScriptedAnswer StallAnswer(double seconds = 0) {
        ScriptedAnswer a;
        a.kind = Kind::Stall;
        a.stallSeconds = seconds;
        return a;
    }
    static ScriptedAnswer BrokenBody(std::string body) {
        ScriptedAnswer a;
        a.kind = Kind::Broken;
        a.body = std::move(body);
        return a;
    }
    static ScriptedAnswer EndlessBody() {
        ScriptedAnswer a;
        a.kind = Kind::Endless;
        return a;
    }
};

struct RecordedRequest {
    std::string method;
    std::string path; // without the query, decoded as the server reads it
    std::string rawQuery; // the text after "?" exactly as sent (empty when none)
    std::vector<std::pair<std::string, std::string>> query; // decoded pairs
    engine::HttpHeaders headers;
    std::string body;
    std::int64_t frame = 0; // the last frame published before the request arrived
    double time = 0; // the headless clock at that frame, seconds

    // The first header of that name (any case); empty when absent.
    std::string Header(const std::string& name) const;
    // The first decoded query value of that name; empty when absent.
    std::string Query(const std::string& name) const;
};

class RecordingServer {
public:
    // Binds and starts listening at once.
    RecordingServer();
    // Releases every stall and endless body, stops and joins the server.
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path = "/") const;

    // The answer a route gives when its script is empty. A path ending in "*" matches every path that
    // begins with the text before it. A request no route matches gets 404 (and is recorded).
    void Route(const std::string& method, const std::string& path, ScriptedAnswer answer);
    // Queues answers for a route: each arriving request takes the next one; then the route's answer.
    void Script(const std::string& method, const std::string& path, std::vector<ScriptedAnswer> answers);

    // The frame and clock time recorded for requests from now on. Any thread.
    void SetStamp(std::int64_t frame, double time);

    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> Requests(const std::string& method, const std::string& path) const;
    std::size_t Count() const;
    void ClearRequests();
    // Blocks (real time) until at least `count` requests have arrived; false after `seconds`.
    bool WaitForCount(std::size_t count, double seconds = 10) const;
    // Requests that arrived and whose handler still runs (stalled, endless or being answered).
    int Active() const { return m_active.load(); }
    // Ends every stall and endless body now.
    void ReleaseStalls();

private:
    struct RouteEntry {
        std::string method, path;
        ScriptedAnswer answer;
        std::deque<ScriptedAnswer> script;
    };
    ScriptedAnswer TakeAnswer(const std::string& method, const std::string& path, bool& found);
    // Sleeps until released, stopped or `seconds` pass (0: no limit).
    // Waits until a release after `release` (the count when the request arrived), the stop, or `seconds`.
    void Hold(double seconds, std::uint64_t release);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<std::uint64_t> m_releases{0};
    std::atomic<int> m_active{0};
    std::atomic<std::int64_t> m_frame{0};
    std::atomic<double> m_time{0};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::vector<RouteEntry> m_routes;
    std::vector<RecordedRequest> m_requests;
};

} // namespace testsupport
