/*
 * Sends each log message to stderr, an optional file and registered listeners, in that order. One
 * process-wide state holds the switches, the open file and the listener list, and Log's methods
 * take its mutex before touching it. The free functions are shorthands that pick a message type
 * and call Log::Write. Listeners run on the logging thread while the mutex is held, so a slow one
 * holds up logging on other threads.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
    // Recursive because a listener runs under the lock and may itself log or add and remove
    // listeners; a plain mutex would deadlock there.
    std::recursive_mutex mutex;
    bool enabled = true;
    bool stderrEnabled = true;
    LogType stderrLevel = LogType::Log;
    std::ofstream file;
    std::vector<std::pair<Log::ListenerId, Log::Listener>> listeners;
    // Reset leaves this counter alone, so an id handed out before a reset cannot remove a listener
    // added after it.
    Log::ListenerId nextId = 1;
    bool dispatching = false;
};

LogState& State() {
    // Built on first use, so a log call made while other globals are still being initialised finds
    // it ready.
    static LogState state;
    return state;
}

// Severity for filtering; the engine's numbering is not ordered by severity.
int Severity(LogType type) {
    switch (type) {
    case LogType::Log: return 0;
    case LogType::Warning: return 1;
    case LogType::Assert: return 2;
    case LogType::Error: return 3;
    case LogType::Exception: return 4;
    }
    return 0;
}

} // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
    }
    return "Log";
}

void Log::Write(LogType type, std::string_view text, std::string_view stackTrace) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.enabled) return;
    // The level limits stderr only; the file and the listeners receive messages of every type.
    // Colour tags are likewise stripped just for stderr.
    if (s.stderrEnabled && Severity(type) >= Severity(s.stderrLevel)) {
        std::string plain = StripColorTags(text);
        std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), plain.c_str());
        // A string_view need not end in a null character, so the length is passed explicitly.
        if (!stackTrace.empty()) std::fprintf(stderr, "%.*s\n", int(stackTrace.size()), stackTrace.data());
    }
    if (s.file.is_open()) {
        s.file << '[' << LogTypeName(type) << "] " << text << '\n';
        if (!stackTrace.empty()) s.file << stackTrace << '\n';
        s.file.flush();
    }
    // A listener that logs would recurse forever; its lines go to the sinks only.
    if (s.dispatching || s.listeners.empty()) return;
    s.dispatching = true;
    LogMessage message{std::string(text), std::string(stackTrace), type};
    // Removal during the loop would invalidate iterators into the live list. With the copy, a
    // listener added or removed by another takes effect from the next message.
    auto listeners = s.listeners; // a listener may remove itself
    for (auto& [id, fn] : listeners) {
        if (fn) fn(message);
    }
    s.dispatching = false;
}

void Log::SetEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().enabled = enabled;
}

bool Log::isEnabled() {
    std::lock_guard lock(State().mutex);
    return State().enabled;
}

void Log::SetStderrLevel(LogType lowest) {
    std::lock_guard lock(State().mutex);
    State().stderrLevel = lowest;
}

void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().stderrEnabled = enabled;
}

bool Log::SetFile(const std::filesystem::path& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed before the new one is tried, so a failed open leaves no log file. An
    // empty path just turns file output off.
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return true;
    std::error_code ec;
    // A directory error is not reported here; it shows up as the open failing below.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    s.file.open(path, std::ios::app);
    return s.file.is_open();
}

Log::ListenerId Log::AddListener(Listener listener) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    auto id = s.nextId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(ListenerId id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](const auto& entry) { return entry.first == id; });
}

void Log::Reset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.enabled = true;
    s.stderrEnabled = true;
    s.stderrLevel = LogType::Log;
    if (s.file.is_open()) s.file.close();
    s.listeners.clear();
}

void LogInfo(std::string_view text) { Log::Write(LogType::Log, text); }
void LogWarning(std::string_view text) { Log::Write(LogType::Warning, text); }
void LogError(std::string_view text) { Log::Write(LogType::Error, text); }
void LogException(std::string_view text, std::string_view origin) { Log::Write(LogType::Exception, text, origin); }

std::string StripColorTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            auto rest = text.substr(i);
            // Only colour tags are removed: "<color=red>Hi</color> <b>" becomes "Hi <b>". A tag
            // with no closing bracket is kept as ordinary text.
            if (rest.starts_with("<color=") || rest.starts_with("</color>")) {
                auto close = text.find('>', i);
                if (close != std::string_view::npos) {
                    i = close + 1;
                    continue;
                }
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

} // namespace engine
