/*
 * Resolves the game's base folders from one mutex-guarded set of override paths, where an empty
 * path means the default is worked out on each request. Streaming assets and resources fall back
 * to subfolders of the data folder, so overriding data moves them too. Only the persistent and
 * cache folders are created on request. Setters and the reset raise a change counter, which lets
 * callers keep a folder until the number differs.
 */
#include "engine/platform/Folders.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <unistd.h>

#include "engine/core/Log.h"

#ifndef PETGAME_DEFAULT_CONTENT_DIR
#define PETGAME_DEFAULT_CONTENT_DIR "content"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGameFolder = "petgame";

struct State {
    std::mutex mutex;
    fs::path persistent, cache, data, streaming, resources; // empty = default
    // Atomic because version() reads it without taking the mutex.
    std::atomic<std::uint64_t> version{0};
};

State& GetState() {
    static State state;
    return state;
}

// A relative value in the variable is ignored like an unset one. With HOME=/home/u and the
// fallback ".cache" the answer is /home/u/.cache/petgame; without HOME it lies under the system's
// temporary folder.
fs::path XdgFolder(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    if (value && *value && fs::path(value).is_absolute()) return fs::path(value) / kGameFolder;
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / fallbackUnderHome / kGameFolder;
    return fs::temp_directory_path() / kGameFolder;
}

// A failure is only logged and the path is still returned, so callers must expect opening files
// there to fail.
fs::path Ensure(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) LogError("Folders: cannot create " + dir.string() + ": " + ec.message());
    return dir;
}

fs::path DefaultData() {
    // Found once: the default folders are asked for on every settings lookup, and where the executable
    // and its content lie does not change while it runs. Only the content tool's layout counts: a build
    // tree has folders named "content" of its own (the content library's) beside the runner.
    static const fs::path found = [] {
        const fs::path beside = Folders::executableDirectory() / "content";
        std::error_code ec;
        if (fs::is_directory(beside / "resources", ec) || fs::is_directory(beside / "streaming", ec)) return beside;
        return fs::path(PETGAME_DEFAULT_CONTENT_DIR);
    }();
    return found;
}

// The caller must already hold the mutex. It is not recursive, so streamingAssets() and
// resources() would deadlock if they called data() instead.
fs::path DataLocked(State& s) { return s.data.empty() ? DefaultData() : s.data; }

} // namespace

fs::path Folders::executableDirectory() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

fs::path Folders::persistent() {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    return Ensure(s.persistent.empty() ? XdgFolder("XDG_DATA_HOME", ".local/share") : s.persistent);
}

fs::path Folders::temporaryCache() {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    return Ensure(s.cache.empty() ? XdgFolder("XDG_CACHE_HOME", ".cache") : s.cache);
}

fs::path Folders::data() {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    return DataLocked(s);
}

fs::path Folders::streamingAssets() {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.streaming.empty() ? DataLocked(s) / "streaming" : s.streaming;
}

fs::path Folders::resources() {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.resources.empty() ? DataLocked(s) / "resources" : s.resources;
}

// Callers that cache a folder should read version() before the folder: a change in between then
// costs one extra lookup, while the other order could pair the old path with the new number.
void Folders::SetPersistent(const fs::path& path) {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.persistent = path;
    ++s.version;
}
void Folders::SetTemporaryCache(const fs::path& path) {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.cache = path;
    ++s.version;
}
void Folders::SetData(const fs::path& path) {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.data = path;
    ++s.version;
}
void Folders::SetStreamingAssets(const fs::path& path) {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.streaming = path;
    ++s.version;
}
void Folders::SetResources(const fs::path& path) {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.resources = path;
    ++s.version;
}
std::uint64_t Folders::version() { return GetState().version.load(); }

// The counter goes up rather than back to zero, so a folder cached before the reset cannot match a
// reused number.
void Folders::ResetToDefaults() {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    ++s.version;
    s.persistent.clear();
    s.cache.clear();
    s.data.clear();
    s.streaming.clear();
    s.resources.clear();
}

} // namespace engine
