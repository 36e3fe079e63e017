/*
 * Turns paths into bytes, texts and files. Reads funnel through one byte reader that splits web
 * addresses from plain files; text decoding and property-list parsing sit on top of it. Raw writes
 * share one routine that differs only in whether it makes the folder first, while state text takes
 * an atomic path instead. Folder work uses the error-code forms of the filesystem calls, so a
 * failure shows up as a return value or a log line. The class keeps no open file between calls.
 */
#include "foundation/FileHelper.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/crypto/Crc32.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "foundation/UrlRead.h"

namespace fs = std::filesystem;

namespace {

// An address (the streaming assets inside a phone's package) is joined as text: the path form would
// fold its "//" into one.
std::string Join(const fs::path& folder, const std::string& name) {
    const std::string text = folder.string();
    if (text.find("://") == std::string::npos) return (folder / name).generic_string();
    return text.back() == '/' ? text + name : text + "/" + name;
}

// An empty file gives an engaged optional holding no bytes, which callers can tell apart from a
// file that did not open.
std::optional<engine::Bytes> ReadPlainFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // a function declaration.
    engine::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// The shared body of WriteBytesToFile and CreateAssetbundleFile. It overwrites in place, so a
// failure after the open has already cost the old contents; WriteTextToFile is the one to use
// where the old file must survive.
bool WriteFile(const std::string& path, engine::ByteView bytes, std::int64_t length, bool makeFolder) {
    std::error_code ec;
    const fs::path target(path);
    if (makeFolder && target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            engine::LogError("FileHelper: cannot create the folder of " + path + ": " + ec.message());
            return false;
        }
    }
    // Opening truncates at once, so a length of 0 or below still leaves an empty file behind and
    // counts as success.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) {
        engine::LogError("FileHelper: cannot create " + path);
        return false;
    }
    if (length > 0 && !bytes.empty()) {
        // The count is capped at what the view holds: a length of 10 over 4 bytes writes 4. The
        // cast to unsigned is sound because length is above 0 here.
        const auto count = static_cast<std::streamsize>(std::min<std::uint64_t>(std::uint64_t(length), bytes.size()));
        out.write(reinterpret_cast<const char*>(bytes.data()), count);
    }
    // Closing flushes the stream's buffer, so a full disk may show only now. The state has to be
    // tested after this call, not straight after write.
    out.close();
    if (!out) {
        engine::LogError("FileHelper: cannot write " + path);
        return false;
    }
    return true;
}

} // namespace

std::string FileHelper::ReadFileAllText(const std::string& fullPath) { return ReadFileAllText(fullPath, TextEncoding::UTF8); }

std::string FileHelper::ReadFileAllText(const std::string& fullPath, TextEncoding encoding) {
    const auto bytes = ReadFileAllBytes(fullPath);
    // A failed read and an empty file both end as the empty text; a caller that must tell them
    // apart needs ReadFileAllBytes.
    return bytes ? DecodeText(*bytes, encoding) : std::string();
}

std::optional<engine::Bytes> FileHelper::ReadFileAllBytes(const std::string& fullPath) {
    if (IsUrl(fullPath)) {
        UrlReadResult result = ReadUrlBlocking(fullPath, UrlReadTimeoutSeconds);
        if (!result.Succeeded()) return std::nullopt;
        // The bytes are a member of a local, which a return does not move by itself; without
        // std::move the whole buffer would be copied.
        return std::move(result.bytes);
    }
    std::error_code ec;
    // A folder fails this test too and gets the same message as a missing file.
    if (!fs::is_regular_file(fullPath, ec)) {
        engine::LogError("File not exist at: " + fullPath);
        return std::nullopt;
    }
    auto bytes = ReadPlainFile(fullPath);
    if (!bytes) engine::LogError("FileHelper: cannot read " + fullPath);
    return bytes;
}

std::string FileHelper::ReadStreamingAssetsFileAllText(const std::string& path) {
    return ReadFileAllText(StreamingAssetsFile(path), TextEncoding::UTF8);
}

std::string FileHelper::StreamingAssetsFile(const std::string& path) { return Join(engine::Folders::streamingAssets(), path); }

bool FileHelper::SyncCopyStreamingAssetsToFile(const std::string& src, const std::string& dest) {
    std::string from = src;
    // A text with "///" in it is left as it is even without a scheme. Such a path, for example
    // "a///b", is the one kind that skips the fetch and reaches the plain-file branch below.
    if (from.find("///") == std::string::npos && !IsUrl(from)) from = "file:///" + from;
    if (IsUrl(from)) {
        const UrlReadResult result = ReadUrlBlocking(from, 0);
        // The destination is opened only after the whole source has arrived, so a failed fetch
        // leaves an existing file as it was.
        if (result.Succeeded()) return WriteBytesToFile(dest, result.bytes);
        const std::string error = result.timedOut ? std::string("Request timeout") : result.error;
        engine::LogError(error + ":" + result.url + " src:" + src + " dest:" + dest);
        return false;
    }
    std::error_code ec;
    if (fs::is_regular_file(from, ec)) {
        const auto bytes = ReadPlainFile(from);
        return bytes && WriteBytesToFile(dest, *bytes);
    }
    engine::LogError("Not exist: " + src);
    return false;
}

bool FileHelper::WriteBytesToFile(const std::string& path, engine::ByteView bytes, std::int64_t length) {
    return WriteFile(path, bytes, length, true);
}

bool FileHelper::CreateAssetbundleFile(const std::string& path, engine::ByteView bytes, std::int64_t length) {
    return WriteFile(path, bytes, length, false);
}

// The game reads these back as state (JSON), so a kill half-way must leave the old file, never a part.
bool FileHelper::WriteTextToFile(const std::string& path, const std::string& text) {
    return engine::Files::AtomicWriteText(path, text);
}

void FileHelper::ConfirmDirectory(const std::string& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return;
    fs::create_directories(dir, ec);
    if (ec) engine::LogError("FileHelper: cannot create " + dir + ": " + ec.message());
}

std::string FileHelper::AbsoluteToRelativePath(const std::string& root_path, const std::string& absolute_path) {
    std::string path = absolute_path;
    for (char& c : path)
        if (c == '\\') c = '/';
    // Searching for an empty root would match at the very end of the path and cut everything, so
    // it is answered first.
    if (root_path.empty()) return path;
    const auto at = path.rfind(root_path);
    if (at == std::string::npos) return path;
    std::string rest = path.substr(at + root_path.size());
    if (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    return rest;
}

std::string FileHelper::GetPathWithoutExtension(const std::string& full_name) {
    const auto dot = full_name.rfind('.');
    return dot == std::string::npos ? full_name : full_name.substr(0, dot);
}

bool FileHelper::CopyFile(const std::string& src, const std::string& dest, bool overwrite) {
    std::error_code ec;
    if (!fs::is_regular_file(src, ec)) return false;
    const fs::path target(dest);
    // An error here is not reported by itself: the code is cleared below, and the copy into the
    // missing folder then fails and is logged.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Without overwrite an existing target makes copy_file report an error, so that case is logged
    // and answered with false.
    const auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    ec.clear();
    fs::copy_file(src, target, options, ec);
    if (ec) {
        engine::LogError("FileHelper: cannot copy " + src + " to " + dest + ": " + ec.message());
        return false;
    }
    return true;
}

bool FileHelper::IsIgnoreFile(const std::string& file_name, const std::vector<std::string>* ignore_extensions) {
    if (ignore_extensions == nullptr) return false;
    // Just the last suffix counts, and the comparison is case-sensitive: "a.tar.gz" gives ".gz",
    // and a name such as ".meta" has no extension at all.
    const std::string extension = fs::path(file_name).extension().string();
    for (const auto& e : *ignore_extensions)
        if (e == extension) return true;
    return false;
}

bool FileHelper::IsIgnoreFolder(const std::string& full_name, const std::vector<std::string>* ignore_folders) {
    if (ignore_folders == nullptr) return false;
    // Trailing separators go first, or "ui/.svn/" would yield an empty last segment instead of
    // ".svn".
    std::string name = full_name;
    while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.pop_back();
    const auto slash = name.find_last_of("/\\");
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    for (const auto& f : *ignore_folders)
        if (f == last) return true;
    return false;
}

bool FileHelper::CopyDirectoryAllChildren(const std::string& scr_folder, const std::string& dest_folder,
                                          const std::vector<std::string>* ignore_extensions,
                                          const std::vector<std::string>* ignore_folders, bool is_cover,
                                          const std::function<void(const std::string&)>& notify_callback) {
    // The recursion relies on this test to skip subfolders, and it holds for the top folder as
    // well. Skipping counts as success.
    if (IsIgnoreFolder(scr_folder, ignore_folders)) return true;
    std::string dest = dest_folder;
    if (dest.empty() || dest.back() != '/') dest += '/';
    bool ok = true;
    auto fail = [&ok](const std::string& what, const std::error_code& ec) {
        engine::LogError("FileHelper: " + what + ": " + ec.message());
        ok = false;
    };

    std::error_code ec;
    // The listing is completed and sorted before anything is written, so the copy order, and with
    // it the order of callbacks, does not depend on the file system.
    std::vector<fs::path> files, folders;
    for (fs::directory_iterator it(scr_folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate code for the kind query: an entry that cannot be examined is passed over,
        // whereas an error in ec would end the listing.
        std::error_code kindError;
        if (it->is_directory(kindError)) folders.push_back(it->path());
        else if (it->is_regular_file(kindError)) files.push_back(it->path());
    }
    // A listing that breaks half-way copies nothing from this folder or its subfolders.
    if (ec) {
        fail("cannot list " + scr_folder, ec);
        return false;
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());

    for (const auto& file : files) {
        const std::string target = dest + file.filename().string();
        if (IsIgnoreFile(target, ignore_extensions)) continue;
        if (fs::exists(target, ec)) {
            if (!is_cover) continue;
            // remove also answers false when the target is already gone, so only a set error code
            // counts as a failure.
            if (!fs::remove(target, ec) && ec) {
                fail("cannot replace " + target, ec);
                continue;
            }
        }
        // The destination is made when the first file needs it, so a folder with nothing to copy
        // leaves no empty counterpart.
        if (!fs::is_directory(dest, ec)) {
            if (!fs::create_directories(dest, ec) && ec) {
                fail("cannot create " + dest, ec);
                continue;
            }
            // A new folder takes over the source folder's permissions. This is best effort: an
            // error is cleared so that it is not mistaken for a failed copy.
            const auto perms = fs::status(scr_folder, ec).permissions();
            if (!ec) fs::permissions(dest, perms, ec);
            ec.clear();
        }
        fs::copy_file(file, target, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            fail("cannot copy " + file.string() + " to " + target, ec);
            continue;
        }
        if (notify_callback) notify_callback(target);
    }
    for (const auto& folder : folders) {
        // A failure below lowers the overall answer but does not stop the sibling folders.
        if (!CopyDirectoryAllChildren(folder.string(), dest + folder.filename().string(), ignore_extensions,
                                      ignore_folders, is_cover, notify_callback))
            ok = false;
    }
    return ok;
}

int FileHelper::GetAllFileSize(const std::string& filePath) {
    std::error_code ec;
    if (!fs::is_directory(filePath, ec)) return 0;
    std::int64_t total = 0;
    for (fs::recursive_directory_iterator it(filePath, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kindError;
        if (!it->is_regular_file(kindError)) continue;
        const auto size = it->file_size(kindError);
        // Rounding happens per file: 1500 and 1023 bytes count as 1 and 0, a total of 1, though
        // together they exceed 2 KiB. A walk that breaks off returns the sum so far.
        if (!kindError) total += static_cast<std::int64_t>(size / 1024);
    }
    return static_cast<int>(total);
}

std::int64_t FileHelper::GetFileSize(const std::string& file_path) {
    std::error_code ec;
    const auto size = fs::file_size(file_path, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

std::uint32_t FileHelper::GetFileCrc(const std::string& file_path) {
    std::error_code ec;
    if (!fs::is_regular_file(file_path, ec)) return 0;
    // 0 is also a possible checksum, that of an empty file for one, so it does not prove that the
    // file is missing.
    return engine::Crc32OfFile(file_path).value_or(0);
}

void FileHelper::DeleteFile(const std::string& path, const std::string& name) {
    std::error_code ec;
    // No separator is added, so path must bring its own. A file that is already gone sets no error
    // and is not logged.
    fs::remove(path + name, ec);
    if (ec) engine::LogError("FileHelper: cannot delete " + path + name + ": " + ec.message());
}

bool FileHelper::DeleteFiles(const std::string& path, const std::string& filesName) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return false;
    const fs::path target = fs::path(path) / filesName;
    if (!fs::is_regular_file(target, ec)) return false;
    if (!fs::remove(target, ec) || ec) {
        engine::LogError("FileHelper: cannot delete " + target.string() + ": " + ec.message());
        return false;
    }
    return true;
}

FileAttributes FileHelper::GetAttributes(const std::string& path) {
    std::error_code ec;
    // Links are not followed: a link to a folder is described as a link and does not get
    // Directory.
    const auto status = fs::symlink_status(path, ec);
    if (ec) return FileAttributes::None;
    FileAttributes out = FileAttributes::None;
    if (fs::is_directory(status)) out = out | FileAttributes::Directory;
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) out = out | FileAttributes::ReadOnly;
    const std::string name = fs::path(path).filename().string();
    if (!name.empty() && name.front() == '.') out = out | FileAttributes::Hidden;
    // Normal stands alone; it is never combined with another attribute.
    if (out == FileAttributes::None) out = FileAttributes::Normal;
    return out;
}

void FileHelper::DeleteAllChild(const std::string& path, FileAttributes filter) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return;
    std::vector<fs::path> children;
    // Names are collected first because deleting entries while iterating may or may not affect
    // what the iterator still returns.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) children.push_back(it->path());
    for (const auto& child : children) {
        // The filter looks at direct children only. A subfolder that passes is removed with
        // everything in it, including hidden or read-only files.
        if (HasAnyAttribute(GetAttributes(child.string()), filter)) continue;
        fs::remove_all(child, ec);
        if (ec) engine::LogError("FileHelper: cannot delete " + child.string() + ": " + ec.message());
    }
}

std::string FileHelper::CreateFileName(const std::string& path, int no, const std::string& suffix, int minDigits) {
    // Widening before the negation keeps the lowest int from overflowing. The sign is left out of
    // the padding: -5 with three digits gives "-005".
    std::string digits = std::to_string(no < 0 ? -static_cast<long long>(no) : no);
    while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
    return path + (no < 0 ? "-" : "") + digits + suffix;
}

std::string FileHelper::GetWritableFolderPath(const std::string& folder) {
    const std::string path = engine::Folders::persistent().generic_string() + "/" + folder;
    // The path is returned even when the folder could not be made; the log is then the only sign.
    ConfirmDirectory(path);
    return path;
}

std::string FileHelper::GetCachesFolderPath(const std::string& folder) { return GetWritableFolderPath(folder); }

std::string FileHelper::GetTemporaryFolderPath() { return engine::Folders::temporaryCache().generic_string() + "/"; }

namespace {

// The file's bytes go to the parser untouched, so binary property lists read as well as XML ones.
std::optional<engine::PlistValue> ReadStreamingPlist(const std::string& path, engine::PlistValue::Kind kind) {
    const auto bytes = FileHelper::ReadFileAllBytes(Join(engine::Folders::streamingAssets(), path));
    if (!bytes || bytes->empty()) return std::nullopt;
    // The length is passed explicitly because a binary list may contain zero bytes, which would
    // end a C string early.
    auto value = engine::ParsePlist(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    // The root element must be of the requested kind; an array file read as a dictionary gives
    // none.
    if (!value || value->kind != kind) return std::nullopt;
    return value;
}

} // namespace

std::optional<engine::PlistValue> FileHelper::ReadStreamingAssetsPlist(const std::string& path) {
    return ReadStreamingPlist(path, engine::PlistValue::Kind::Dictionary);
}

std::optional<engine::PlistValue> FileHelper::ReadStreamingAssetsPlistArray(const std::string& path) {
    return ReadStreamingPlist(path, engine::PlistValue::Kind::Array);
}
