/*
 * Runs the file helpers against real temporary folders, then checks the name rules for paths under
 * a root and the choice of the standard folders. Much of it concerns saving: a write, copy or swap
 * either completes or leaves the earlier file readable, with no temporary files left over.
 * Failures are forced with a lowered file size limit and with folders standing where a file should
 * go. Read and Names turn results into plain text, so a mismatch prints something readable.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "engine/core/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/PathContainment.h"
#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A missing file reads as a visible marker, so a comparison fails with a clear message where an
// empty optional would have no value to show.
std::string Read(const fs::path& p) { return Files::ReadText(p).value_or("<missing>"); }

// Paths come out relative to the root with forward slashes and in the order of the listing, so
// comparing them checks the sorting as well.
std::vector<std::string> Names(const std::vector<fs::path>& paths, const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(p.lexically_relative(root).generic_string());
    return out;
}

// Lowers the largest file this process may write, so a write fails part-way as on a full disk.
struct FileSizeLimit {
    rlimit saved{};
    explicit FileSizeLimit(rlim_t bytes) {
        // By default this signal ends the process when a write goes over the limit. Ignored, it
        // lets the write call return an error that the code under test can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        // Starts from the saved values so that the hard limit stays as it was. Lowering that one
        // could not be undone by an ordinary user.
        rlimit lowered = saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // The limit holds for the whole process, so the scope should contain just the write that is
    // meant to fail.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }
};

} // namespace

TEST(Files, TextBytesAndFolders) {
    testsupport::TempDir dir;
    const auto file = dir / "a/b/c.txt";
    ASSERT_TRUE(Files::WriteText(file, "宠物\n")); // parents created
    EXPECT_EQ(Read(file), "宠物\n");
    // Two characters of three bytes each plus the line break make 7.
    EXPECT_EQ(Files::FileLength(file), 7u); // UTF-8, no byte-order mark written

    ASSERT_TRUE(Files::WriteBytes(dir / "bom.txt", AsBytes("\xEF\xBB\xBFhi")));
    EXPECT_EQ(Read(dir / "bom.txt"), "hi");
    // The byte read keeps the three bytes of the mark in front of "hi", while the text read above
    // drops them.
    EXPECT_EQ(Files::ReadBytes(dir / "bom.txt")->size(), 5u);

    ASSERT_TRUE(Files::WriteBytes(dir / "empty.bin", {}));
    EXPECT_TRUE(Files::IsFile(dir / "empty.bin"));
    // Zero length is a valid answer, distinct from the empty result a missing file gives below.
    EXPECT_EQ(Files::FileLength(dir / "empty.bin"), 0u);

    EXPECT_FALSE(Files::ReadText(dir / "missing.txt"));
    EXPECT_FALSE(Files::FileLength(dir / "missing.txt"));
    EXPECT_FALSE(Files::LastWriteTimeUtc(dir / "missing.txt"));

    // Last-write time is a UTC date near the machine's now.
    Clock::SetSource(nullptr);
    const auto written = Files::LastWriteTimeUtc(file);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->kind(), DateTimeKind::Utc);
    // Two minutes of slack allows for coarse file times and a slow machine.
    EXPECT_LT(std::abs((Clock::utcNow() - *written).totalSeconds()), 120.0);

    EXPECT_TRUE(Files::CreateDirectories(dir / "x/y/z"));
    EXPECT_FALSE(Files::CreateDirectories(file / "sub")); // a file is in the way
    EXPECT_TRUE(Files::DeleteTree(dir / "a"));
    EXPECT_FALSE(Files::Exists(file));
    // Deleting a file that does not exist counts as success, so callers need not check for it
    // first.
    EXPECT_TRUE(Files::DeleteFile(dir / "never-there"));
}

TEST(Files, CopyMoveReplaceAndListings) {
    testsupport::TempDir dir;
    Files::WriteText(dir / "src.txt", "new");
    Files::WriteText(dir / "dst/dst.txt", "old");

    // Without the overwrite flag an existing target makes the copy fail, and its text stays as it
    // was.
    EXPECT_FALSE(Files::CopyFile(dir / "src.txt", dir / "dst/dst.txt", false));
    EXPECT_EQ(Read(dir / "dst/dst.txt"), "old");
    EXPECT_TRUE(Files::CopyFile(dir / "src.txt", dir / "dst/dst.txt", true));
    EXPECT_EQ(Read(dir / "dst/dst.txt"), "new");
    EXPECT_FALSE(Files::CopyFile(dir / "nope.txt", dir / "x.txt", true));

    // The save-file swap: main becomes backup, the temporary copy becomes main.
    Files::WriteText(dir / "main.json", "v1");
    Files::WriteText(dir / "backup.json", "v0");
    Files::WriteText(dir / "temp.json", "v2");
    ASSERT_TRUE(Files::ReplaceWithBackup(dir / "temp.json", dir / "main.json", dir / "backup.json"));
    EXPECT_EQ(Read(dir / "main.json"), "v2");
    EXPECT_EQ(Read(dir / "backup.json"), "v1");
    EXPECT_FALSE(Files::Exists(dir / "temp.json"));
    // The temporary file was used up by the first swap. With nothing to put in its place, the main
    // file must not be moved away, which the next check confirms.
    EXPECT_FALSE(Files::ReplaceWithBackup(dir / "temp.json", dir / "main.json", dir / "backup.json"));
    EXPECT_EQ(Read(dir / "main.json"), "v2");

    // The folder "moved" does not exist yet, so the move has to create it.
    ASSERT_TRUE(Files::Move(dir / "src.txt", dir / "moved/renamed.txt"));
    EXPECT_FALSE(Files::Exists(dir / "src.txt"));
    EXPECT_EQ(Read(dir / "moved/renamed.txt"), "new");

    Files::WriteText(dir / "tree/a.txt", "1");
    Files::WriteText(dir / "tree/sub/b.txt", "2");
    Files::WriteText(dir / "tree/sub/deeper/c.txt", "3");
    // Without the recursive flag, files in subfolders are left out.
    EXPECT_EQ(Names(Files::ListFiles(dir / "tree"), dir / "tree"), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(Names(Files::ListFiles(dir / "tree", true), dir / "tree"),
              (std::vector<std::string>{"a.txt", "sub/b.txt", "sub/deeper/c.txt"}));
    EXPECT_EQ(Names(Files::ListDirectories(dir / "tree", true), dir / "tree"),
              (std::vector<std::string>{"sub", "sub/deeper"}));
    // A missing folder gives an empty list, the same as a folder without files.
    EXPECT_TRUE(Files::ListFiles(dir / "no-such-folder", true).empty());

    // Moving a folder's contents merges into an existing target and replaces same-named files.
    Files::WriteText(dir / "target/sub/b.txt", "old");
    Files::WriteText(dir / "target/keep.txt", "k");
    ASSERT_TRUE(Files::MoveDirectoryContents(dir / "tree", dir / "target"));
    EXPECT_EQ(Names(Files::ListFiles(dir / "target", true), dir / "target"),
              (std::vector<std::string>{"a.txt", "keep.txt", "sub/b.txt", "sub/deeper/c.txt"}));
    // Both folders had this file. The text from the source wins, while keep.txt, which the source
    // lacks, stays.
    EXPECT_EQ(Read(dir / "target/sub/b.txt"), "2");
    EXPECT_TRUE(Files::ListFiles(dir / "tree", true).empty());
}

TEST(Files, AtomicWriteKeepsTheOldFileWhenAStepFails) {
    testsupport::TempDir dir;
    const auto file = dir / "saved_data.json";
    ASSERT_TRUE(Files::AtomicWriteText(file, "old contents"));
    // The first call creates the file and this one replaces it, so both cases of a successful
    // write are covered.
    ASSERT_TRUE(Files::AtomicWriteText(file, "good contents"));
    EXPECT_EQ(Read(file), "good contents");

    {
        // The write of the temporary copy runs out of room half-way.
        FileSizeLimit limit(1000);
        // 5000 bytes against a limit of 1000, so the write breaks off after it has begun.
        EXPECT_FALSE(Files::AtomicWriteText(file, std::string(5000, 'x')));
    }
    // Read after the limit is lifted. The target is replaced by a rename once the copy is
    // complete, so a copy that breaks off does not touch it.
    EXPECT_EQ(Read(file), "good contents");

    // The final rename cannot replace a folder: the old folder stays too.
    Files::CreateDirectories(dir / "blocked/child");
    EXPECT_FALSE(Files::AtomicWriteText(dir / "blocked", "text"));
    EXPECT_TRUE(Files::IsDirectory(dir / "blocked/child"));

    // No temporary copies are left behind by the failures.
    EXPECT_EQ(Names(Files::ListFiles(dir.Path()), dir.Path()), std::vector<std::string>{"saved_data.json"});
}

// The backup form of a copy: the target holds the source's text, keeps it when the source is replaced by
// a rename afterwards, and a failure leaves the old target and no temporary file.
TEST(Files, LinkOrCopyReplacesTheTargetInOneStep) {
    testsupport::TempDir dir;
    Files::WriteText(dir / "main.json", "v1");
    Files::WriteText(dir / "backup.json", "v0");
    ASSERT_TRUE(Files::LinkOrCopyFile(dir / "main.json", dir / "backup.json"));
    EXPECT_EQ(Read(dir / "backup.json"), "v1");
    // This replaces main.json by a rename and does not write into the old file. A backup that is a
    // hard link shares the old file's contents, so writing in place would have changed the backup
    // too.
    ASSERT_TRUE(Files::AtomicWriteText(dir / "main.json", "v2", /*syncFolder=*/false));
    EXPECT_EQ(Read(dir / "main.json"), "v2");
    EXPECT_EQ(Read(dir / "backup.json"), "v1");
    // The folder "sub" is created on the way, as with the other writes.
    ASSERT_TRUE(Files::LinkOrCopyFile(dir / "main.json", dir / "sub/backup.json"));
    EXPECT_EQ(Read(dir / "sub/backup.json"), "v2");

    EXPECT_FALSE(Files::LinkOrCopyFile(dir / "missing.json", dir / "backup.json"));
    Files::CreateDirectories(dir / "blocked/child");
    // A folder that is not empty cannot be replaced by a rename, so the call has to fail and leave
    // it alone.
    EXPECT_FALSE(Files::LinkOrCopyFile(dir / "main.json", dir / "blocked"));
    EXPECT_TRUE(Files::IsDirectory(dir / "blocked/child"));
    EXPECT_EQ(Read(dir / "backup.json"), "v1");
    // The listing is not recursive, so sub/backup.json is not expected here, while a leftover
    // temporary file beside the targets would show up.
    EXPECT_EQ(Names(Files::ListFiles(dir.Path()), dir.Path()), (std::vector<std::string>{"backup.json", "main.json"}));
}

TEST(Files, StreamSeeksAppendsAndReportsLength) {
    testsupport::TempDir dir;
    Files::Stream s;
    // ReadWrite creates the file and its parent folder if they are missing.
    ASSERT_TRUE(s.Open(dir / "part/download.bin", Files::Stream::Mode::ReadWrite));
    EXPECT_EQ(s.length(), 0);
    ASSERT_TRUE(s.Write(AsBytes("hello world")));
    ASSERT_TRUE(s.Flush());
    EXPECT_EQ(s.length(), 11);
    // Skips the six characters of "hello ", and also moves back from the end, where the write left
    // the position.
    ASSERT_TRUE(s.Seek(6));
    std::uint8_t buf[16] = {};
    // Asks for 16 bytes and gets the 5 that remain: a short read at the end is not an error.
    EXPECT_EQ(s.Read(buf, sizeof buf), 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 5), "world");
    s.Close();

    // Reopening keeps the partial data, so a resume appends after it.
    ASSERT_TRUE(s.Open(dir / "part/download.bin", Files::Stream::Mode::ReadWrite));
    // Puts the position behind the 11 bytes already there, so the next write extends the file and
    // does not overwrite it.
    ASSERT_TRUE(s.SeekToEnd());
    EXPECT_EQ(s.position(), 11);
    ASSERT_TRUE(s.Write(AsBytes("!")));
    s.Close();
    EXPECT_EQ(Read(dir / "part/download.bin"), "hello world!");
    // Read mode does not create a missing file.
    EXPECT_FALSE(s.Open(dir / "nope.bin", Files::Stream::Mode::Read));
}

TEST(PathContainment, RejectsNamesThatLeaveTheRoot) {
    const fs::path root = "/data/cache";
    // Parts named . or .. are refused wherever they stand, even in "a/..", which would not leave
    // the root. Doubled or trailing slashes, backslashes and drive letters are refused as well, on
    // Linux too.
    for (const char* bad : {"", "/etc/passwd", "..", "../x", "a/../../x", "a/..", "a//b", "a/", "./a", "a/./b",
                            "a\\b", "..\\x", "C:/x", "c:x"}) {
        EXPECT_FALSE(ContainedPath(root, bad)) << bad;
    }
    // The length is given because a plain literal would end at the zero byte and be read as "a", a
    // name that is allowed.
    EXPECT_FALSE(ContainedPath(root, std::string_view("a\0b", 3)));

    EXPECT_EQ(ContainedPath(root, "a.png")->generic_string(), "/data/cache/a.png");
    EXPECT_EQ(ContainedPath(root, "ui/icons/x.png")->generic_string(), "/data/cache/ui/icons/x.png");
    EXPECT_EQ(ContainedPath("/data/cache/", "x")->generic_string(), "/data/cache/x");
    // Dots are refused only as a whole part of the path. Within a longer name such as "..a" they
    // are ordinary characters, and the root itself may be relative.
    EXPECT_EQ(ContainedPath("rel/root", "..a/b..")->generic_string(), "rel/root/..a/b..");
    EXPECT_TRUE(IsSafeRelativeName("AssetBundle/main"));
    EXPECT_FALSE(IsSafeRelativeName("AssetBundle/../main"));
}

TEST(Folders, DefaultsAndOverrides) {
    testsupport::TempDir dir;
    // Overrides are shared by the whole process, so this clears any that are still set from
    // before.
    Folders::ResetToDefaults();
    EXPECT_EQ(Folders::streamingAssets(), Folders::data() / "streaming");
    EXPECT_EQ(Folders::resources(), Folders::data() / "resources");
    EXPECT_FALSE(Folders::executableDirectory().empty());

    Folders::SetPersistent(dir / "persist");
    Folders::SetTemporaryCache(dir / "cache");
    Folders::SetData(dir / "data");
    EXPECT_EQ(Folders::persistent(), dir / "persist");
    EXPECT_TRUE(Files::IsDirectory(dir / "persist")); // made on first use
    EXPECT_EQ(Folders::temporaryCache(), dir / "cache");
    // Follows the data folder until it gets an override of its own. The resources folder below has
    // none and keeps following.
    EXPECT_EQ(Folders::streamingAssets(), dir / "data/streaming");
    Folders::SetStreamingAssets(dir / "sa");
    EXPECT_EQ(Folders::streamingAssets(), dir / "sa");
    EXPECT_EQ(Folders::resources(), dir / "data/resources");
    // The overrides go first, because they would win over the variables set next.
    Folders::ResetToDefaults();
    // The defaults follow the XDG variables.
    setenv("XDG_DATA_HOME", (dir / "xdg-data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir / "xdg-cache").c_str(), 1);
    // The variables changed while the process was running, so the defaults must not be fixed once
    // at startup.
    EXPECT_EQ(Folders::persistent(), dir / "xdg-data/petgame");
    EXPECT_EQ(Folders::temporaryCache(), dir / "xdg-cache/petgame");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
}
