#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// One stored value; a key holds exactly one kind at a time (the last Set decides).
struct PrefValue {
    enum class Kind {
        Int,
        Float,
        String
    };
    Kind kind = Kind::Int;
    std::int64_t i = 0;
    double f = 0;
    std::string s;
};

// Where preferences live. Every Set is durable when it returns; Save is a cheap checkpoint.
class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;
    virtual std::optional<PrefValue> Get(std::string_view key) = 0;
    virtual void Set(std::string_view key, const PrefValue& value) = 0;
    virtual void Delete(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    virtual void Save() = 0;
};

// Kept only in memory (tests, and the fallback when no file can be written).
std::unique_ptr<PrefsBackend> MakeMemoryPrefsBackend();
// SQLite in one file. A missing or empty file starts an empty store. Only a file SQLite finds is not a
// database or damaged is logged, renamed with its "-wal" and "-shm" to "<file>.corrupt-<yyyyMMddHHmmss>"
// (then "-2", "-3", ... within one second) and replaced by an empty one. A lock held by another program
// is waited for up to `busyTimeout` (a few times); when the file stays locked, or cannot be written (full
// disk, read-only folder), its values are read if possible and changes live in memory for the run
// (one log line), the file left as it is.
std::unique_ptr<PrefsBackend> MakeSqlitePrefsBackend(const std::filesystem::path& file,
                                                     std::chrono::milliseconds busyTimeout = std::chrono::seconds(5));

// The game's stored preferences: strings, integers and floats under any UTF-8 key. Reading a key with
// the wrong kind answers the default. Thread-safe; answers are copies.
class Prefs {
public:
    static constexpr const char* kFileName = "playerprefs.sqlite";

    explicit Prefs(std::unique_ptr<PrefsBackend> backend);
    static std::unique_ptr<Prefs> OpenFile(const std::filesystem::path& file);
    static std::unique_ptr<Prefs> InMemory();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes are already durable; this checkpoints the store (call at pause and quit too).
    void Save();

    // The store the game uses: "playerprefs.sqlite" in the persistent folder, opened at first use.
    static Prefs& Shared();
    // Replaces the shared store (an in-memory one for tests); none closes it so the next use reopens.
    static void SetShared(std::unique_ptr<Prefs> prefs);

private:
    std::optional<PrefValue> Get(std::string_view key) const;
    mutable std::mutex m_mutex;
    std::unique_ptr<PrefsBackend> m_backend;
};

} // namespace engine
