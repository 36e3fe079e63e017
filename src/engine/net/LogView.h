#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

class HttpServer;

// The newest log lines, kept in a bounded, locked buffer fed by the log's listener, for a read-only
// view from another thread (the debug console's page). Any thread may read.
class LogView {
public:
    explicit LogView(std::size_t maxLines = 1000);
    ~LogView(); // stops listening
    LogView(const LogView&) = delete;
    LogView& operator=(const LogView&) = delete;

    struct Line {
        std::uint64_t sequence = 0; // 1, 2, ... in arrival order, never reused
        LogMessage message;
    };

    // Lines with a sequence above `after`, oldest first (copies).
    std::vector<Line> Since(std::uint64_t after) const;
    // The same as plain text: "<sequence> [<type>] <text>" per line.
    std::string Text(std::uint64_t after = 0) const;

    // Serves the view on `server`: "/log?token=...&after=N" answers Text(N); "/" a page that polls it.
    // A wrong or missing token answers 403, so only someone shown the token can read the log.
    void AddRoutes(HttpServer& server, const std::string& token);

private:
    void Add(const LogMessage& message);

    mutable std::mutex m_mutex;
    std::deque<Line> m_lines;
    std::size_t m_maxLines;
    std::uint64_t m_nextSequence = 1;
    Log::ListenerId m_listener = 0;
};

} // namespace engine
