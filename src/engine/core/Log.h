#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Numbering follows the engine the game was written against, so log-message listeners can
// compare types the way the game's debug console does.
enum class LogType : int {
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4
};

const char* LogTypeName(LogType type);

// One line as listeners see it: the text, a stack or origin note (may be empty), the type.
struct LogMessage {
    std::string condition;
    std::string stackTrace;
    LogType type = LogType::Log;
};

// The engine's log. Thread-safe: worker threads (downloads, the debug listener) may write too.
// Listeners are called on the writing thread, under the log's lock, and must not log themselves.
class Log {
public:
    using ListenerId = std::uint64_t;
    using Listener = std::function<void(const LogMessage&)>;

    static void Write(LogType type, std::string_view text, std::string_view stackTrace = {});

    // The global switch (the settings' log switch). Off: nothing reaches sinks or listeners.
    static void SetEnabled(bool enabled);
    static bool isEnabled();

    // Lowest type written to standard error: Log writes everything, Warning drops plain lines, ...
    // Listeners and the file sink always get every type while the log is enabled.
    static void SetStderrLevel(LogType lowest);
    static void SetStderrEnabled(bool enabled);

    // Appends every line to this file (empty path: no file). Returns false if it cannot be opened.
    static bool SetFile(const std::filesystem::path& path);

    static ListenerId AddListener(Listener listener);
    static void RemoveListener(ListenerId id);

    // Back to the state at start-up: enabled, stderr on at Log level, no file, no listeners.
    static void Reset();
};

void LogInfo(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
void LogException(std::string_view text, std::string_view origin = {});

// Strips Unity-style colour tags ("<color=#ff0000>x</color>") so console sinks show plain text.
std::string StripColorTags(std::string_view text);

} // namespace engine
