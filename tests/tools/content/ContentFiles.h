#pragma once
// Source files written and built files read by the content tool's tests.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace contenttest {

inline void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

inline std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace contenttest
