#pragma once
#include <cstdint>
#include <filesystem>

namespace engine {

// The game's base folders. Defaults: persistent under $XDG_DATA_HOME (~/.local/share)/petgame, the
// temporary cache under $XDG_CACHE_HOME (~/.cache)/petgame, the data folder "content" beside the
// executable when it holds built content (else the build's content folder), built-in resources in <data>/resources and streaming
// assets (a plain, read-only folder on desktop) in <data>/streaming, as the content tool lays them
// out. `--data` and tests override them. Answers are copies; thread-safe; the persistent and cache
// folders are created on first use.
class Folders {
public:
    static std::filesystem::path persistent();
    static std::filesystem::path temporaryCache();
    static std::filesystem::path data();
    static std::filesystem::path streamingAssets();
    static std::filesystem::path resources();
    static std::filesystem::path executableDirectory();

    // An empty path puts the default back. Setting the data folder moves the streaming-assets and
    // resources folders with it unless they were set on their own.
    static void SetPersistent(const std::filesystem::path& path);
    static void SetTemporaryCache(const std::filesystem::path& path);
    static void SetData(const std::filesystem::path& path);
    static void SetStreamingAssets(const std::filesystem::path& path);
    static void SetResources(const std::filesystem::path& path);
    // Everything back to the defaults (test tear-down).
    static void ResetToDefaults();
    // Counts the changes made by the setters and ResetToDefaults: a cached folder is good while it holds.
    static std::uint64_t version();
};

} // namespace engine
