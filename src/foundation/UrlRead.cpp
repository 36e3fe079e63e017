#include "foundation/UrlRead.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr std::string_view kFileScheme = "file://";

UrlReadResult ReadFileUrl(const std::string& url) {
    UrlReadResult result;
    result.url = url;
    const std::filesystem::path path(url.substr(kFileScheme.size()));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        result.error = "Cannot open file: " + path.string();
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "Cannot open file: " + path.string();
        return result;
    }
    result.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        result.bytes.clear();
        result.error = "Cannot read file: " + path.string();
    }
    return result;
}

} // namespace

UrlReadResult ReadUrlBlocking(const std::string& url, double /*timeoutSeconds*/) {
    if (url.compare(0, kFileScheme.size(), kFileScheme) == 0) return ReadFileUrl(url);
    UrlReadResult result;
    result.url = url;
    result.error = "Unsupported URL scheme";
    return result;
}
