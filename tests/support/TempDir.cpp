/*
 * Makes uniquely named temporary folders that last as long as their object, and resolves source
 * and content paths from environment variables with relative fallbacks.
 */
#include "support/TempDir.h"

#include <atomic>
#include <cstdlib>
#include <random>
#include <system_error>
#include <unistd.h>

namespace testsupport {

TempDir::TempDir(const std::string& prefix) {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto name = prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
            std::to_string(rd() % 100000);
        auto candidate = std::filesystem::temp_directory_path() / name;
        std::error_code ec;
        // create_directory answers false for a name that already exists, so a folder is kept only
        // if this call made it; otherwise another name is tried.
        if (std::filesystem::create_directory(candidate, ec)) {
            m_path = candidate;
            return;
        }
    }
    std::abort();
}

TempDir::~TempDir() {
    // Errors land in ec, because an exception leaving a destructor would end the process.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path SourcePath(const std::string& relative) {
    const char* root = std::getenv("PETGAME_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / relative;
}

std::filesystem::path ContentPath(const std::string& relative) {
    const char* root = std::getenv("PETGAME_CONTENT_DIR");
    auto base = std::filesystem::path(root ? root : "content");
    return relative.empty() ? base : base / relative;
}

} // namespace testsupport
