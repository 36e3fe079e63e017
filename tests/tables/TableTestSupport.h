#pragma once
// Helpers shared by the table tests: the settings language for the length of a test, and the log lines
// written while a test runs.
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "foundation/SettingReader.h"

namespace tabletest {

// Sets the settings language; the next access after the test gets a freshly loaded settings asset.
class ScopedLanguage {
public:
    explicit ScopedLanguage(SystemLanguage language) { SettingReader::ScriptableObject()->Language = language; }
    ~ScopedLanguage() { SettingReader::SetResourceLoader({}); }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
};

class LogCapture {
public:
    LogCapture() {
        id_ = engine::Log::AddListener([this](const engine::LogMessage& message) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(message.condition);
        });
    }
    ~LogCapture() { engine::Log::RemoveListener(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int Count(const std::string& part) const {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const std::string& line : lines_) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    engine::Log::ListenerId id_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Keys of a group in build order.
template <typename Group>
std::vector<std::string> KeysOf(const Group& group) {
    std::vector<std::string> keys;
    for (const auto& row : group) keys.push_back(row.key);
    return keys;
}

} // namespace tabletest
