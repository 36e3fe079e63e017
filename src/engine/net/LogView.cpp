#include "engine/net/LogView.h"

#include <cstdlib>

#include "engine/net/HttpServer.h"

namespace engine {

LogView::LogView(std::size_t maxLines) : m_maxLines(maxLines == 0 ? 1 : maxLines) {
    m_listener = Log::AddListener([this](const LogMessage& message) { Add(message); });
}

LogView::~LogView() { Log::RemoveListener(m_listener); }

void LogView::Add(const LogMessage& message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back({m_nextSequence++, message});
    while (m_lines.size() > m_maxLines) {
        m_lines.pop_front();
    }
}

std::vector<LogView::Line> LogView::Since(std::uint64_t after) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Line> out;
    for (const auto& line : m_lines) {
        if (line.sequence > after) {
            out.push_back(line);
        }
    }
    return out;
}

namespace {

// A message stays on its own line: a line break inside it is shown as "\n", so no logged text (a
// bridge message, a server's answer) can begin a line that looks like an entry of its own.
std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

} // namespace

std::string LogView::Text(std::uint64_t after) const {
    std::string out;
    for (const auto& line : Since(after)) {
        out += std::to_string(line.sequence) + " [" + LogTypeName(line.message.type) + "] " +
            OneLine(StripColorTags(line.message.condition)) + "\n";
        // Stack lines are indented, never read as entries.
        std::string_view stack = line.message.stackTrace;
        while (!stack.empty()) {
            const auto end = stack.find('\n');
            const std::string_view part = stack.substr(0, end);
            if (!part.empty() && part != "\r") out += "    " + OneLine(part) + "\n";
            if (end == std::string_view::npos) break;
            stack.remove_prefix(end + 1);
        }
    }
    return out;
}

void LogView::AddRoutes(HttpServer& server, const std::string& token) {
    server.Get("/log", [this, token](const HttpServerRequest& request) {
        if (token.empty() || request.Query("token") != token) {
            return HttpServerResponse{403, "text/plain; charset=utf-8", "forbidden", {}};
        }
        const std::string after = request.Query("after");
        return HttpServerResponse{200, "text/plain; charset=utf-8", Text(after.empty() ? 0 : std::strtoull(after.c_str(), nullptr, 10)), {}};
    });
    server.Get("/", [](const HttpServerRequest&) {
        // The page reads its token from its own address and polls the log with it.
        static const char* page =
            "<!doctype html><html><head><meta charset=\"utf-8\"><title>Log</title></head>"
            "<body style=\"font-family:monospace;white-space:pre-wrap\"><div id=\"log\"></div><script>"
            "var t=new URLSearchParams(location.search).get('token')||'',n=0,d=document.getElementById('log');"
            "function p(){fetch('/log?token='+encodeURIComponent(t)+'&after='+n).then(function(r){return r.text()})"
            ".then(function(s){s.split('\\n').forEach(function(l){if(!l)return;var m=/^(\\d+) \\[/.exec(l);"
            "if(m&&+m[1]>n)n=+m[1];d.textContent+=l+'\\n';});}).catch(function(){});}"
            "setInterval(p,1000);p();</script></body></html>";
        return HttpServerResponse{200, "text/html; charset=utf-8", page, {}};
    });
}

} // namespace engine
