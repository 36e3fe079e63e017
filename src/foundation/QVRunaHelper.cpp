/*
 * Parses bracketed vector texts, limits repeated clicks, converts densities, walks nested JSON and
 * lists files. The vector parsers cut their text with Part and convert the pieces with ParseOr0,
 * so malformed numbers end as zeros and not as exceptions. The typed JSON readers go through
 * ReadDictObjectByKeys and add a check of the value's kind. QueryAllFilePaths empties a shared
 * list which RecursionDirToFilePaths then fills. That list and the click times live in
 * function-local statics, which makes the results depend on earlier calls.
 */
#include "foundation/QVRunaHelper.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "foundation/FileHelper.h"

namespace fs = std::filesystem;

namespace {

// The number must use up the whole trimmed text: " 1.5 " gives 1.5, while "1.5f" and an
// out-of-range value give 0.
float ParseOr0(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    float v = 0;
    const char* begin = text.data();
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over.
    if (!text.empty() && text.front() == '+') ++begin;
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? v : 0.0f;
}

// The part from `from` up to (not including) `to`, clamped to the text; empty when reversed.
std::string_view Part(std::string_view s, std::size_t from, std::size_t to) {
    // Ruling out a start past the end first keeps substr from throwing.
    if (from >= s.size() || to <= from) return {};
    return s.substr(from, std::min(to, s.size()) - from);
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

std::map<std::string, double>& QVRunaHelper::s_canClickLastTimeMap() {
    static std::map<std::string, double> map;
    return map;
}
std::vector<std::string>& QVRunaHelper::s_filePaths() {
    static std::vector<std::string> paths;
    return paths;
}

std::string QVRunaHelper::GetSystemYMDHMS() { return engine::Clock::now().ToText(engine::DateFormat::Compact); }
std::string QVRunaHelper::GetSystemYMD() { return engine::Clock::now().ToText(engine::DateFormat::CompactDate); }
int QVRunaHelper::RandomInt(int count) { return engine::Random::Shared().Range(0, count); }

bool QVRunaHelper::CanClick(const std::string& key, float t) {
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    auto& map = s_canClickLastTimeMap();
    const auto it = map.find(key);
    // The comparison is strict: with t = 0.5 and a click accepted at 10.0, one at 10.5 is refused,
    // and one at 10.6 is accepted and starts the next window.
    if (it == map.end() || now - it->second > t) {
        map[key] = now;
        return true;
    }
    return false;
}

void QVRunaHelper::ResetClicks() { s_canClickLastTimeMap().clear(); }

engine::Vector2 QVRunaHelper::ParsePositionString(std::string_view str) {
    const auto c = str.find(',');
    if (c == std::string_view::npos || c == 0) return {};
    // The first and last characters are dropped without being checked. For "(3,4)" the comma is at
    // 2, so the parts are [1,2) = "3" and [3,4) = "4".
    return {ParseOr0(Part(str, 1, c)), ParseOr0(Part(str, c + 1, str.size() - 1))};
}

engine::Vector2 QVRunaHelper::ParseVector2String(std::string_view str) {
    const auto c = str.find(',');
    if (c == std::string_view::npos || c == 0) return {};
    // Adding 2 steps over the comma and the blank after it, so the blank has to be there: "(3,
    // 45)" gives y = 45, but "(3,45)" gives 5.
    return {ParseOr0(Part(str, 1, c)), ParseOr0(Part(str, c + 2, str.size() - 1))};
}

engine::Vector3 QVRunaHelper::ParseVector3String(std::string_view str) {
    const auto c1 = str.find(',');
    if (c1 == std::string_view::npos) return {};
    const auto c2 = str.find(',', c1 + 1);
    if (c2 == std::string_view::npos) return {};
    // In "(1, 2, 3)" the commas are at 2 and 5, so the parts are [1,2), [4,5) and [7,8).
    return {ParseOr0(Part(str, 1, c1)), ParseOr0(Part(str, c1 + 2, c2)), ParseOr0(Part(str, c2 + 2, str.size() - 1))};
}

float QVRunaHelper::Dp2Pixel(float dp) {
    const float dpi = engine::Device::dpi();
    // At 320 dpi, 10 units become 20 pixels.
    return dpi == 0 ? dp : dp * dpi / 160.0f;
}
engine::Vector2 QVRunaHelper::Dp2Pixel(engine::Vector2 dp) { return {Dp2Pixel(dp.x), Dp2Pixel(dp.y)}; }
engine::Vector3 QVRunaHelper::Dp2Pixel(engine::Vector3 dp) { return {Dp2Pixel(dp.x), Dp2Pixel(dp.y), Dp2Pixel(dp.z)}; }
float QVRunaHelper::Pixel2Dp(float pixel) {
    const float dpi = engine::Device::dpi();
    // The zero test also prevents a division by zero.
    return dpi == 0 ? pixel : pixel * 160.0f / dpi;
}
engine::Vector2 QVRunaHelper::Pixel2Dp(engine::Vector2 p) { return {Pixel2Dp(p.x), Pixel2Dp(p.y)}; }
engine::Vector3 QVRunaHelper::Pixel2Dp(engine::Vector3 p) { return {Pixel2Dp(p.x), Pixel2Dp(p.y), Pixel2Dp(p.z)}; }

std::string QVRunaHelper::ReadFileAllText(const std::string& fullPath) { return FileHelper::ReadFileAllText(fullPath); }
std::string QVRunaHelper::ReadFileAllText(const std::string& fullPath, TextEncoding encoding) {
    return FileHelper::ReadFileAllText(fullPath, encoding);
}

const engine::Json* QVRunaHelper::ReadDictObjectByKeys(const engine::Json& o, const std::vector<std::string>& keys) {
    // The walk moves a pointer and copies nothing, so the result lives only as long as `o`. An
    // empty key list answers `o` itself.
    const engine::Json* at = &o;
    for (const auto& key : keys) {
        if (!at->is_object()) return nullptr;
        const auto it = at->find(key);
        if (it == at->end()) return nullptr;
        at = &*it;
    }
    return at;
}
std::optional<std::string> QVRunaHelper::ReadDictStringByKeys(const engine::Json& o, const std::vector<std::string>& keys) {
    const engine::Json* v = ReadDictObjectByKeys(o, keys);
    if (v == nullptr || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}
std::optional<float> QVRunaHelper::ReadDictFloatByKeys(const engine::Json& o, const std::vector<std::string>& keys) {
    const engine::Json* v = ReadDictObjectByKeys(o, keys);
    // Integers pass this test too, unlike in the int form, which refuses a number held as floating
    // point.
    if (v == nullptr || !v->is_number()) return std::nullopt;
    return static_cast<float>(v->get<double>());
}
std::optional<int> QVRunaHelper::ReadDictIntByKeys(const engine::Json& o, const std::vector<std::string>& keys) {
    const engine::Json* v = ReadDictObjectByKeys(o, keys);
    if (v == nullptr || !v->is_number_integer()) return std::nullopt;
    return static_cast<int>(v->get<std::int64_t>());
}

const std::vector<std::string>& QVRunaHelper::QueryAllFilePaths(const std::string& rootDir, bool needMeta,
                                                                const std::vector<std::string>* excludeDir) {
    // The recursion only appends, so the list is emptied here. A caller that needs an earlier
    // result after another query must copy it.
    s_filePaths().clear();
    RecursionDirToFilePaths(rootDir, needMeta, excludeDir);
    return s_filePaths();
}

void QVRunaHelper::RecursionDirToFilePaths(const std::string& rootDir, bool needMeta,
                                           const std::vector<std::string>* excludeDir) {
    std::error_code ec;
    // The exclusion also applies to the starting folder, so an excluded or missing root gives an
    // empty list.
    if (!fs::is_directory(rootDir, ec) || !IsDirTestPassed(rootDir, excludeDir)) return;
    std::vector<fs::path> files, folders;
    // With the error code overloads, a folder that cannot be read ends the loop and does not
    // throw.
    for (fs::directory_iterator it(rootDir, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code keeps one entry of unknown kind from ending the loop, which stops
        // on `ec`.
        std::error_code kind;
        if (it->is_directory(kind)) folders.push_back(it->path());
        else if (it->is_regular_file(kind)) files.push_back(it->path());
    }
    // Directory iteration has no specified order; sorting makes the list repeatable, with a
    // folder's files ahead of those in its subfolders.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const auto& file : files) {
        const std::string path = file.generic_string();
        if (!needMeta) {
            if (!EndsWith(path, ".meta")) s_filePaths().push_back(path);
        } else {
            // Five is the length of ".meta": "Art/Icons.meta" is dropped when "Art/Icons" is a
            // folder, while "Art/a.png.meta" stays.
            const bool folderCompanion = EndsWith(path, ".meta") && fs::is_directory(path.substr(0, path.size() - 5), ec);
            if (!folderCompanion) s_filePaths().push_back(path);
        }
    }
    for (const auto& folder : folders) RecursionDirToFilePaths(folder.generic_string(), needMeta, excludeDir);
}

bool QVRunaHelper::IsDirTestPassed(const std::string& dir, const std::vector<std::string>* excludeDir) {
    if (excludeDir == nullptr) return true;
    // This compares text endings, not folder names: "Temp" also excludes "OldTemp", whereas
    // "/Temp" matches a whole name.
    for (const auto& e : *excludeDir)
        if (EndsWith(dir, e)) return false;
    return true;
}

char* QVRunaHelper::CreateAnsi(const std::string& str) {
    // The extra byte holds the terminator, which the copy below includes.
    char* copy = new char[str.size() + 1];
    std::memcpy(copy, str.c_str(), str.size() + 1);
    return copy;
}

// Memory from new[] has to be released with delete[], so pass only pointers made by CreateAnsi;
// null does nothing.
void QVRunaHelper::ReleaseAnsi(char* ptr) { delete[] ptr; }
