/*
 * Reads, writes, lists, copies and moves files and folders, turning system errors into plain
 * return values, with Fail writing the log line where one is due. The text functions wrap the byte
 * functions, and WriteBytes, the copies and Move call EnsureParent before they touch the target.
 * AtomicWriteBytes and LinkOrCopyFile build the new file under a name from TemporaryBeside and
 * rename it over the target; RemoveStaleTemporaries later recognises leftovers by that name. List
 * serves both public listings and that clean-up. Stream stands apart and owns one C file handle
 * from Open to Close.
 */
#include "engine/platform/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "engine/core/Log.h"

namespace engine::Files {

namespace fs = std::filesystem;

namespace {

void Fail(std::string_view what, const Path& path, std::string_view why) {
    LogError("Files: " + std::string(what) + " " + path.string() + ": " + std::string(why));
}

// A bare name such as "save.json" has an empty parent and needs no folder. An error from
// create_directories is ignored when the folder is there all the same.
bool EnsureParent(const Path& path) {
    const Path parent = path.parent_path();
    if (parent.empty()) return true;
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec && !fs::is_directory(parent)) {
        Fail("cannot create folder", parent, ec.message());
        return false;
    }
    return true;
}

// Writes all bytes to an open descriptor, retrying short writes.
bool WriteAll(int fd, ByteView bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A short write moves `done` on: if 6 of 10 bytes go out, the next call starts at byte 6
        // and offers 4.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal interrupted the call before any byte was written, so the same bytes are
            // offered again.
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// Collects everything before returning, so a caller may delete or rename entries while going
// through the result. An error during the walk ends it, and the entries found so far are returned.
// A symbolic link to a folder counts as a folder, but the recursive walk does not enter it.
std::vector<Path> List(const Path& dir, bool recursive, bool wantDirectories) {
    std::vector<Path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    auto take = [&](const fs::directory_entry& e) {
        std::error_code typeEc;
        const bool isDir = e.is_directory(typeEc);
        // An entry that is neither a folder nor a regular file, such as a socket, lands in neither
        // listing.
        if (wantDirectories ? isDir : (!isDir && e.is_regular_file(typeEc))) out.push_back(e.path());
    };
    if (recursive) {
        for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            take(*it);
    } else {
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            take(*it);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

bool Exists(const Path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}
bool IsFile(const Path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}
bool IsDirectory(const Path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::optional<Bytes> ReadBytes(const Path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        Fail("cannot read", path, std::strerror(errno));
        return std::nullopt;
    }
    Bytes out;
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
        out.insert(out.end(), buffer, buffer + n);
        // A short count means the end or an error. A file of exactly 65536 bytes fills the buffer
        // once and needs a second read, of 0 bytes, to end the loop.
        if (n < sizeof buffer) break;
    }
    // Asked before fclose, because the handle may not be used afterwards.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        Fail("read error in", path, "I/O error");
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> ReadText(const Path& path) {
    auto bytes = ReadBytes(path);
    if (!bytes) return std::nullopt;
    std::size_t skip = 0;
    // EF BB BF is the UTF-8 byte-order mark. A 5-byte file that begins with it yields a 2-byte
    // text.
    if (bytes->size() >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF) skip = 3;
    return std::string(reinterpret_cast<const char*>(bytes->data()) + skip, bytes->size() - skip);
}

bool WriteBytes(const Path& path, ByteView bytes) {
    if (!EnsureParent(path)) return false;
    // O_TRUNC empties the old file before the first new byte is written, so a failure part-way
    // keeps neither version whole. Content that must survive that goes through AtomicWriteBytes.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Fail("cannot write", path, std::strerror(errno));
        return false;
    }
    const bool written = WriteAll(fd, bytes);
    // Saved at once, since close may overwrite errno; the log line below picks this value when the
    // write failed and the fresh errno when only close did.
    const int err = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        Fail("cannot write", path, std::strerror(written ? errno : err));
        return false;
    }
    return true;
}

bool WriteText(const Path& path, std::string_view text) { return WriteBytes(path, AsBytes(text)); }

namespace {

// "<name>.tmp-<pid>-<n>": the temporary name beside a file, which RemoveStaleTemporaries recognises.
Path TemporaryBeside(const Path& path) {
    // The process number keeps processes apart and the atomic counter keeps calls and threads
    // within one apart. For "save.json", process 4242 makes "save.json.tmp-4242-0" first.
    static std::atomic<unsigned> counter{0};
    Path temp = path;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return temp;
}

} // namespace

bool AtomicWriteBytes(const Path& path, ByteView bytes, bool syncFolder) {
    if (!EnsureParent(path)) return false;
    const Path temp = TemporaryBeside(path);

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Fail("cannot create temporary file", temp, std::strerror(errno));
        return false;
    }
    // Keeps the first failure and gates the rename. The order is fixed: the data must be on disk
    // before the rename, or a power loss could leave the final name on a file whose bytes never
    // arrived.
    std::string error;
    if (!WriteAll(fd, bytes)) error = std::string("write: ") + std::strerror(errno);
    else if (::fsync(fd) != 0) error = std::string("flush: ") + std::strerror(errno);
    // Runs after a failed write too, so the descriptor is released on every path.
    if (::close(fd) != 0 && error.empty()) error = std::string("close: ") + std::strerror(errno);
    if (error.empty() && ::rename(temp.c_str(), path.c_str()) != 0)
        error = std::string("rename: ") + std::strerror(errno);
    if (!error.empty()) {
        ::unlink(temp.c_str());
        Fail("atomic write failed, old file kept:", path, error);
        return false;
    }
    if (!syncFolder) return true;
    // Make the rename itself durable.
    const Path parent = path.parent_path().empty() ? Path(".") : path.parent_path();
    // The new file is already in place under its final name, so failing to open the folder does
    // not change the answer.
    const int dirFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool AtomicWriteText(const Path& path, std::string_view text, bool syncFolder) { return AtomicWriteBytes(path, AsBytes(text), syncFolder); }

int RemoveStaleTemporaries(const Path& dir) {
    int removed = 0;
    for (const Path& file : List(dir, true, false)) {
        // "<name>.tmp-<pid>-<n>", the name AtomicWriteBytes gives its temporary file.
        const std::string name = file.filename().string();
        // The last ".tmp-" is taken, so the same text earlier in a file's own name does no harm.
        // For "save.json.tmp-4242-7", rest is "4242-7" and dash is 4.
        const auto at = name.rfind(".tmp-");
        if (at == std::string::npos) continue;
        const std::string_view rest = std::string_view(name).substr(at + 5);
        const auto dash = rest.find('-');
        // Demands two runs of digits with exactly one dash between them, as TemporaryBeside writes
        // them. "-7", "4242-" and "42-7-1" are left alone.
        if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size() ||
            rest.find_first_not_of("0123456789-") != std::string_view::npos || rest.find('-', dash + 1) != std::string_view::npos)
            continue;
        long pid = 0;
        // A number too large for long is reported through ec. Zero is refused because kill would
        // take it as the caller's whole process group, not one process.
        if (std::from_chars(rest.data(), rest.data() + dash, pid).ec != std::errc() || pid <= 0) continue;
        // A writer that still runs may be about to rename its file; only a gone process's files are stale.
        if (pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        // Reached only when kill failed with ESRCH. Signal 0 delivers nothing and only tests
        // whether the process exists; another error, such as EPERM for a process of a different
        // user, keeps the file.
        std::error_code ec;
        if (fs::remove(file, ec)) ++removed;
    }
    if (removed > 0) LogInfo("Files: removed " + std::to_string(removed) + " unfinished temporary files under " + dir.string());
    return removed;
}

bool CreateDirectories(const Path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The answer rests on the folder being there, not on ec, so a regular file under that name
    // gives false.
    if (fs::is_directory(dir)) return true;
    Fail("cannot create folder", dir, ec ? ec.message() : "a file is in the way");
    return false;
}

bool DeleteFile(const Path& path) {
    std::error_code ec;
    // Needed because fs::remove would also delete an empty folder. symlink_status does not follow
    // links, so a link to a folder passes and only the link is removed.
    if (fs::is_directory(fs::symlink_status(path, ec))) {
        Fail("not deleting a folder as a file:", path, "is a folder");
        return false;
    }
    fs::remove(path, ec);
    if (ec) {
        Fail("cannot delete", path, ec.message());
        return false;
    }
    return true;
}

bool DeleteTree(const Path& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (ec) {
        Fail("cannot delete", dir, ec.message());
        return false;
    }
    return true;
}

bool CopyFile(const Path& source, const Path& target, bool overwrite) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) {
        Fail("cannot copy missing", source, "not a file");
        return false;
    }
    // Unlike the other refusals here, this one is not logged. Past this line replacing is allowed,
    // which is why copy_file gets overwrite_existing regardless of the argument.
    if (!overwrite && fs::exists(target, ec)) return false;
    if (!EnsureParent(target)) return false;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        Fail("cannot copy to " + target.string() + " from", source, ec.message());
        return false;
    }
    return true;
}

bool LinkOrCopyFile(const Path& source, const Path& target) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) {
        Fail("cannot copy missing", source, "not a file");
        return false;
    }
    if (!EnsureParent(target)) return false;
    const Path temp = TemporaryBeside(target);
    // A hard link cannot be made over an existing name, so it gets a temporary one first and the
    // rename below puts it over the target.
    fs::create_hard_link(source, temp, ec);
    // No second names here (some removable or network file systems): a real copy, renamed in the same way.
    if (ec) fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
    // ec belongs to whichever ran last, the link or the copy; a successful copy clears the link's
    // error.
    if (!ec) fs::rename(temp, target, ec);
    if (ec) {
        // The message is taken now because the remove below reuses ec.
        const std::string why = ec.message();
        fs::remove(temp, ec);
        Fail("cannot copy to " + target.string() + " from", source, why);
        return false;
    }
    return true;
}

bool Move(const Path& source, const Path& target) {
    std::error_code ec;
    // Looks at the link itself, so a symbolic link whose destination is gone can still be moved.
    if (!fs::exists(fs::symlink_status(source, ec))) {
        Fail("cannot move missing", source, "not found");
        return false;
    }
    if (!EnsureParent(target)) return false;
    fs::rename(source, target, ec);
    if (!ec) return true;
    // A rename cannot cross file systems, and only this error gets a second way. The source is
    // removed after the whole copy succeeded, so a failed copy leaves it untouched.
    if (ec == std::errc::cross_device_link) {
        std::error_code copyEc;
        fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, copyEc);
        if (!copyEc) {
            fs::remove_all(source, copyEc);
            return true;
        }
        // Makes the log line below name the copy's failure instead of the rename's.
        ec = copyEc;
    }
    Fail("cannot move to " + target.string() + " from", source, ec.message());
    return false;
}

bool ReplaceWithBackup(const Path& replacement, const Path& target, const Path& backup) {
    if (!IsFile(replacement)) {
        Fail("cannot replace with missing", replacement, "not a file");
        return false;
    }
    // There is nothing to back up on this branch, so an older backup stays as it was.
    if (!IsFile(target)) return Move(replacement, target);
    std::error_code ec;
    // The old file steps aside first, so its content already lives under `backup` when the
    // replacement lands. fs::rename does not copy, so from here the three paths must share one
    // file system and the backup's folder must exist.
    fs::rename(target, backup, ec);
    if (ec) {
        Fail("cannot move to backup " + backup.string() + ":", target, ec.message());
        return false;
    }
    fs::rename(replacement, target, ec);
    if (ec) {
        Fail("cannot move into place " + target.string() + ":", replacement, ec.message());
        std::error_code undo;
        fs::rename(backup, target, undo);
        return false;
    }
    return true;
}

bool MoveDirectoryContents(const Path& source, const Path& target) {
    if (!IsDirectory(source)) {
        Fail("cannot move the contents of missing", source, "not a folder");
        return false;
    }
    if (!CreateDirectories(target)) return false;
    bool ok = true;
    std::error_code ec;
    for (auto it = fs::directory_iterator(source, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const Path to = target / it->path().filename();
        // When both sides have a folder "a", its entries are moved one level down by the
        // recursion, and fs::remove then takes the source's "a" away if it is empty.
        if (it->is_directory() && IsDirectory(to)) {
            // The call stands to the left of `&& ok` so that it runs even after an earlier
            // failure; the other way round, one failed entry would skip the later ones.
            ok = MoveDirectoryContents(it->path(), to) && ok;
            std::error_code rm;
            fs::remove(it->path(), rm);
        } else {
            // A rename cannot put a file over a folder, so a folder in the way is deleted with its
            // content first.
            if (IsDirectory(to)) DeleteTree(to);
            ok = Move(it->path(), to) && ok;
        }
    }
    return ok && !ec;
}

std::vector<Path> ListFiles(const Path& dir, bool recursive) { return List(dir, recursive, false); }
std::vector<Path> ListDirectories(const Path& dir, bool recursive) { return List(dir, recursive, true); }

std::optional<std::uintmax_t> FileLength(const Path& path) {
    std::error_code ec;
    const auto n = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return n;
}

std::optional<DateTime> LastWriteTimeUtc(const Path& path) {
    std::error_code ec;
    const auto t = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    // The file clock may count from a different epoch than the system clock, so the time is
    // converted before it is measured from the Unix epoch.
    const auto sys = std::chrono::file_clock::to_sys(t);
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(sys.time_since_epoch()).count();
    // One microsecond is 10 ticks, so a file written one second after the epoch gets
    // kUnixEpochTicks + 10000000.
    return DateTime(DateTime::kUnixEpochTicks + us * 10, DateTimeKind::Utc);
}

// ---- Stream ----

Stream::~Stream() { Close(); }

Stream::Stream(Stream&& other) noexcept : m_file(other.m_file) { other.m_file = nullptr; }

Stream& Stream::operator=(Stream&& other) noexcept {
    // Without this test, assigning a stream to itself would close the file it is meant to keep.
    if (this != &other) {
        Close();
        m_file = other.m_file;
        other.m_file = nullptr;
    }
    return *this;
}

bool Stream::Open(const Path& path, Mode mode) {
    // The previous file is let go first, so a failed Open leaves the stream closed, not on the old
    // file.
    Close();
    if (mode != Mode::Read && !EnsureParent(path)) return false;
    const char* how = "rb";
    if (mode == Mode::Truncate) how = "w+b";
    if (mode == Mode::ReadWrite) {
        // "r+" does not create; make the file first so partial downloads can resume into it.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // From here the FILE owns the descriptor and fclose releases both; only when fdopen fails
        // is it closed by hand. Existing bytes are kept and the position is 0, so a caller that
        // appends must call SeekToEnd first.
        if (fd >= 0) m_file = ::fdopen(fd, "r+b");
        if (fd >= 0 && !m_file) ::close(fd);
    } else {
        m_file = std::fopen(path.c_str(), how);
    }
    if (!m_file) Fail("cannot open", path, std::strerror(errno));
    return m_file != nullptr;
}

void Stream::Close() {
    // fclose writes out buffered bytes, but its result is not passed on; a caller that has to know
    // calls Flush before closing.
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

bool Stream::Seek(std::int64_t offset) { return m_file && ::fseeko(m_file, off_t(offset), SEEK_SET) == 0; }
bool Stream::SeekToEnd() { return m_file && ::fseeko(m_file, 0, SEEK_END) == 0; }
std::int64_t Stream::position() const { return m_file ? std::int64_t(::ftello(m_file)) : -1; }

std::int64_t Stream::length() const {
    if (!m_file) return -1;
    // fstat sees only what has left the C buffer. With 100 bytes in the file and 20 more just
    // written at its end, it would answer 100 without this flush and 120 with it.
    std::fflush(m_file);
    struct stat st {};
    if (::fstat(::fileno(m_file), &st) != 0) return -1;
    return std::int64_t(st.st_size);
}

std::int64_t Stream::Read(std::uint8_t* buffer, std::size_t count) {
    if (!m_file) return -1;
    const std::size_t n = std::fread(buffer, 1, count, m_file);
    // A short count alone is the end of the file. On an error the answer is -1 even when some
    // bytes already reached `buffer`.
    if (n < count && std::ferror(m_file)) return -1;
    return std::int64_t(n);
}

bool Stream::Write(ByteView bytes) {
    // True means the C library took all the bytes, perhaps only into its buffer. An empty view
    // succeeds on an open stream and fails on a closed one.
    return m_file && std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
}

// Hands buffered bytes to the operating system but does not force them to disk as the fsync in
// AtomicWriteBytes does.
bool Stream::Flush() { return m_file && std::fflush(m_file) == 0; }

} // namespace engine::Files
