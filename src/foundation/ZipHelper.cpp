/*
 * Packs a folder tree into a zip and unpacks one with a size limit. CreateZip sets the shared
 * rootPath first, because AddFolder cuts that prefix from each file's path while it walks the tree
 * recursively. One failed listing or file stops the walk, and the unfinished zip is then deleted.
 */
#include "foundation/ZipHelper.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/archive/ZipUnpack.h"
#include "engine/archive/ZipWriter.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

// Every entry of the folder, subfolders first by name order; the zip names drop rootPath.
bool AddFolder(engine::ZipWriter& zip, const fs::path& folder, std::time_t now) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    if (ec) {
        engine::LogError("ZipHelper: cannot list " + folder.string() + ": " + ec.message());
        return false;
    }
    // Directory iteration has no specified order, so sorting makes the entry order repeatable.
    // Files and subfolders are mixed by path: a.txt, then b/x.txt, then c.txt.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
    for (const auto& entry : entries) {
        std::error_code kind;
        if (entry.is_directory(kind)) {
            if (!AddFolder(zip, entry.path(), now)) return false;
            continue;
        }
        if (!entry.is_regular_file(kind)) continue;
        std::string name = entry.path().string();
        // With rootPath "out/pack/", the path "out/pack/img/a.png" becomes "img/a.png". The empty
        // test matters because find would match an empty text at 0 forever.
        for (std::size_t at; !ZipHelper::rootPath.empty() && (at = name.find(ZipHelper::rootPath)) != std::string::npos;)
            name.erase(at, ZipHelper::rootPath.size());
        std::replace(name.begin(), name.end(), '\\', '/');
        if (!zip.AddFileFromDisk(name, entry.path(), now)) return false;
    }
    return true;
}

} // namespace

bool ZipHelper::CreateZip(const std::string& sourceFilePath, const std::string& destinationZipFilePath) {
    std::string root = sourceFilePath;
    if (root.empty() || root.back() != '/') root += '/';
    rootPath = root;
    std::error_code ec;
    if (!fs::is_directory(sourceFilePath, ec)) {
        engine::LogError("ZipHelper: no folder to pack at " + sourceFilePath);
        return false;
    }
    engine::ZipWriter zip;
    if (!zip.Create(destinationZipFilePath)) return false;
    const auto now = static_cast<std::time_t>(engine::Clock::utcNow().unixSecondsFloor());
    const bool added = AddFolder(zip, fs::path(sourceFilePath), now);
    // Closed even when adding failed, so the writer is done with the file before it is removed.
    const bool closed = zip.Close();
    if (!added || !closed) {
        fs::remove(destinationZipFilePath, ec);
        return false;
    }
    return true;
}

bool ZipHelper::UnzipFile(const std::string& srcDirPath, const std::string& destDirPath) {
    // "dest/" and "dest" name the same folder.
    const fs::path dest(destDirPath);
    std::error_code ec;
    fs::create_directories(dest, ec);
    // create_directories also returns false for a folder that already exists, so only the error
    // code tells a failure.
    if (ec) {
        engine::LogError("ZipHelper: cannot create " + destDirPath + ": " + ec.message());
        return false;
    }
    return engine::UnpackZip(srcDirPath, dest, kMaxUnzipBytes);
}
