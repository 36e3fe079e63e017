/*
 * Turns entry names into relative paths that stay below a destination, and unpacks a whole archive
 * there in two passes. The first pass looks only at the listed names, kinds and sizes and works
 * out a target path for each entry; the second creates folders and streams data into files. The
 * second pass records what it creates as it goes, and its error exits go through one cleanup step
 * that uses those records.
 */
#include "engine/archive/ZipUnpack.h"

#include <fstream>
#include <vector>

#include "engine/archive/ZipReader.h"
#include "engine/core/Log.h"

namespace engine {

std::optional<std::filesystem::path> SafeEntryPath(const std::string& entryName) {
    if (entryName.empty() || entryName.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    std::string name = entryName;
    // Separators are unified before the checks below, so "..\x" is caught as climbing out just as
    // "../x" is.
    for (char& c : name) {
        if (c == '\\') {
            c = '/';
        }
    }
    // The second test refuses a colon in second place whatever comes before it, so "a:b" is turned
    // away along with "C:x".
    if (name.front() == '/' || (name.size() >= 2 && name[1] == ':')) {
        return std::nullopt;
    }
    std::filesystem::path out;
    std::size_t start = 0;
    // The bound is inclusive so that the last component is handled too. For "a/" the second round
    // starts at 2, the length, finds an empty part, skips it and ends the loop with start at 3.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        const std::string part = name.substr(start, end - start);
        if (part == "..") {
            return std::nullopt;
        }
        if (!part.empty() && part != ".") {
            out /= part;
        }
        start = end + 1;
    }
    // Names made only of dots and separators, such as "./", leave nothing to write and count as
    // refused.
    if (out.empty()) {
        return std::nullopt;
    }
    return out;
}

bool UnpackZip(const std::filesystem::path& zipPath, const std::filesystem::path& destDir,
               std::uint64_t maxTotalBytes) {
    ZipReader reader;
    if (!reader.Open(zipPath)) {
        return false;
    }
    const auto& entries = reader.entries();
    // Each accepted entry adds one target and a refused one ends the call, so targets[i] belongs
    // to entries[i] in the writing loop.
    std::vector<std::filesystem::path> targets;
    targets.reserve(entries.size());
    std::uint64_t declared = 0;
    for (const auto& entry : entries) {
        const auto relative = SafeEntryPath(entry.name);
        if (!relative) {
            LogError("Zip: refused entry \"" + entry.name + "\" outside the destination in " + zipPath.string());
            return false;
        }
        if (entry.kind == ZipEntryInfo::Kind::Symlink || entry.kind == ZipEntryInfo::Kind::Special) {
            LogError("Zip: refused link or special entry \"" + entry.name + "\" in " + zipPath.string());
            return false;
        }
        declared += entry.size;
        if (declared > maxTotalBytes) {
            LogError("Zip: " + zipPath.string() + " unpacks to more than " + std::to_string(maxTotalBytes) + " bytes");
            return false;
        }
        targets.push_back(destDir / *relative);
    }

    // Everything this unpack made, so a failure part-way takes it all away again.
    std::vector<std::filesystem::path> made;
    std::vector<std::filesystem::path> madeFolders;
    // Notes which folders are missing before creating them, since afterwards they could not be
    // told from older ones. The walk goes from the deepest up and is stored reversed, parents
    // first: for "dest/a/b" with only "dest" present, it records "dest/a", then "dest/a/b".
    auto makeFolders = [&](const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> missing;
        std::error_code ec;
        for (auto p = folder; !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
            missing.push_back(p);
            if (p == p.parent_path()) break;
        }
        std::filesystem::create_directories(folder, ec);
        madeFolders.insert(madeFolders.end(), missing.rbegin(), missing.rend());
        return !ec;
    };
    // Files go first, then folders from the last made to the first, because remove() takes only an
    // empty folder. Errors are ignored, and the result is false so callers can return it directly.
    auto fail = [&] {
        std::error_code ec;
        for (const auto& file : made) std::filesystem::remove(file, ec);
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) std::filesystem::remove(*it, ec);
        return false;
    };
    makeFolders(destDir);
    std::uint64_t written = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& target = targets[i];
        if (entries[i].kind == ZipEntryInfo::Kind::Directory) {
            if (!makeFolders(target)) {
                LogError("Zip: cannot create " + target.string());
                return fail();
            }
            continue;
        }
        // The result needs no check here: if the folder is missing, the stream below fails to open
        // and that is reported.
        makeFolders(target.parent_path());
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out) {
            LogError("Zip: cannot write " + target.string());
            return fail();
        }
        // Recorded before any data is written, so a half-written file is also removed by fail().
        made.push_back(target);
        // The bytes really produced count, never the sizes the directory claims: an entry that yields
        // more than it declared is lying and stops at once, and so does the whole past the cap.
        std::uint64_t entryBytes = 0;
        // Stays null when reading or writing fails, which lets the error branch tell such a
        // failure from a size limit.
        const char* over = nullptr;
        const bool ok = reader.ReadEntry(i, [&](ByteView piece) {
            entryBytes += piece.size();
            written += piece.size();
            // Both limits are tested before the write, so the piece that crosses one never reaches
            // the disk. An entry declaring 3000 bytes that yields two pieces of 2048 stops at 4096
            // with only the first written.
            if (entryBytes > entries[i].size) {
                over = "more data than its declared size";
                return false;
            }
            if (written > maxTotalBytes) {
                over = "more data than the cap";
                return false;
            }
            out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
            return static_cast<bool>(out);
        });
        // Closing flushes the last buffered bytes, and a failure there shows in the stream state
        // tested next. It also releases the file before fail() removes it.
        out.close();
        if (!ok || !out) {
            if (over) {
                LogError("Zip: entry \"" + entries[i].name + "\" of " + zipPath.string() + " holds " + over + " (" +
                         std::to_string(entries[i].size) + " declared, cap " + std::to_string(maxTotalBytes) + " bytes)");
            } else {
                LogError("Zip: failed writing " + target.string());
            }
            return fail();
        }
    }
    return true;
}

} // namespace engine
