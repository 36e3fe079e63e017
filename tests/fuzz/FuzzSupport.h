#pragma once
// What every fuzz target shares: a quiet log, a scratch folder of its own, and the input as text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/core/Log.h"

namespace fuzz {

// Once per process: the log keeps its lines to itself (millions of runs would flood the output).
inline void Quiet() {
    static const bool done = [] {
        engine::Log::SetStderrEnabled(false);
        return true;
    }();
    (void)done;
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder for this process, in memory when the system has a memory file system (folder work on a
// busy disk would take most of each run), emptied before each use and removed at exit.
inline const std::filesystem::path& FreshFolder() {
    namespace fs = std::filesystem;
    static const fs::path root = [] {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("petgame-fuzz-" + std::to_string(::getpid()));
    }();
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(root, ec);
        });
        return true;
    }();
    (void)cleanup;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root, ec)) fs::remove_all(entry.path(), ec);
    fs::create_directories(root, ec);
    return root;
}

} // namespace fuzz
