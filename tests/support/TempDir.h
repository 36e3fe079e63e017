#pragma once
#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder under the system temporary folder, removed with everything in it when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "petgame-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& child) const { return m_path / child; }

private:
    std::filesystem::path m_path;
};

// Path of a file under the source tree (for fixtures kept next to the tests).
std::filesystem::path SourcePath(const std::string& relative);
// Root of the content the build generated (resources, streaming assets).
std::filesystem::path ContentPath(const std::string& relative = "");

} // namespace testsupport
