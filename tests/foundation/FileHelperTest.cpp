// Files, streaming-asset copies, folders and path texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Folders.h"
#include "foundation/FileHelper.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Collects the text of each log message while it is in scope. The listener captures this object's
// address, so it must stay in place until the destructor removes the listener. The list is
// declared before the id so that it exists by the time the listener is added.
struct LogLines {
    std::vector<std::string> lines;
    engine::Log::ListenerId id;
    LogLines() : id(engine::Log::AddListener([this](const engine::LogMessage& m) { lines.push_back(m.condition); })) {}
    ~LogLines() { engine::Log::RemoveListener(id); }
};

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // Binary mode keeps line ends and byte order marks exactly as the test wrote them.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Returns the raw bytes without decoding, so the code under test isn't checked with its own
// reader. A missing file reads as empty.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FileHelper, ReadsTextInItsEncodingAndLogsAMissingFile) {
    testsupport::TempDir dir;
    const std::string text = "h\xC3\xA9 \xE5\xAE\xA0\xF0\x9F\x90\xB6"; // "hé 宠🐶"
    for (TextEncoding e : {TextEncoding::UTF8, TextEncoding::Unicode, TextEncoding::BigEndianUnicode}) {
        const auto bytes = EncodeText(text, e);
        ASSERT_TRUE(FileHelper::WriteBytesToFile((dir / "t.txt").string(), bytes));
        EXPECT_EQ(FileHelper::ReadFileAllText((dir / "t.txt").string(), e), text);
    }
    // Four characters take one 16-bit unit and the last takes two: six units, 12 bytes, with no
    // byte order mark added.
    EXPECT_EQ(EncodeText(text, TextEncoding::Unicode).size(), 2u * 5 + 2); // the dog is a surrogate pair
    // ASCII puts one question mark in place of each character it can't hold, and the surrogate
    // pair also gives just one.
    EXPECT_EQ(DecodeText(EncodeText(text, TextEncoding::ASCII), TextEncoding::ASCII), "h? ??");
    Write(dir / "bom.txt", "\xEF\xBB\xBFok");
    // The three marker bytes at the start are dropped and don't appear in the text.
    EXPECT_EQ(FileHelper::ReadFileAllText((dir / "bom.txt").string()), "ok");

    LogLines log;
    const std::string missing = (dir / "none.txt").string();
    EXPECT_EQ(FileHelper::ReadFileAllText(missing), "");
    EXPECT_EQ(log.lines, std::vector<std::string>{"File not exist at: " + missing});
    // A URL reads through a request; a failed one answers empty without a message.
    EXPECT_EQ(FileHelper::ReadFileAllText("file://" + (dir / "bom.txt").string()), "ok");
    EXPECT_EQ(FileHelper::ReadFileAllText("file://" + missing), "");
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(FileHelper, StreamingAssetsCopiesGoThroughAFileUrl) {
    testsupport::TempDir dir;
    // The folder setting is shared by the whole process, so it is put back once the relative read
    // is done. The copies below use full paths and don't need it.
    engine::Folders::SetStreamingAssets(dir / "streaming");
    Write(dir / "streaming" / "AssetBundle" / "a.bin", "bundle");
    EXPECT_EQ(FileHelper::ReadStreamingAssetsFileAllText("AssetBundle/a.bin"), "bundle");
    engine::Folders::ResetToDefaults();

    const std::string src = (dir / "streaming" / "AssetBundle" / "a.bin").string();
    // The source may be a plain path or a file URL, and missing target folders are created.
    EXPECT_TRUE(FileHelper::SyncCopyStreamingAssetsToFile(src, (dir / "out" / "deep" / "a.bin").string()));
    EXPECT_EQ(Read(dir / "out" / "deep" / "a.bin"), "bundle");
    EXPECT_TRUE(FileHelper::SyncCopyStreamingAssetsToFile("file://" + src, (dir / "b.bin").string()));
    EXPECT_EQ(Read(dir / "b.bin"), "bundle");

    LogLines log;
    const std::string missing = (dir / "nothing.bin").string();
    EXPECT_FALSE(FileHelper::SyncCopyStreamingAssetsToFile(missing, (dir / "c.bin").string()));
    // A failed fetch must not leave an empty target behind that looks like a finished copy.
    EXPECT_FALSE(fs::exists(dir / "c.bin"));
    ASSERT_EQ(log.lines.size(), 1u);
    // The plain path was fetched as file:/// + path, four slashes in all.
    EXPECT_NE(log.lines[0].find(":file:///" + missing + " src:" + missing + " dest:" + (dir / "c.bin").string()),
              std::string::npos)
        << log.lines[0];
}

TEST(FileHelper, WritesCreateTheFolderAndHonourTheLength) {
    testsupport::TempDir dir;
    const std::vector<std::uint8_t> bytes{'a', 'b', 'c', 'd'};
    // The length is a limit on the bytes written: zero or less still creates an empty file, and 99
    // is cut to the four bytes there are.
    const struct {
        std::int64_t length;
        std::string expected;
    } cases[] = {{0, ""}, {-1, ""}, {2, "ab"}, {4, "abcd"}, {99, "abcd"}};
    for (const auto& c : cases) {
        // Each case gets its own folder, such as "x-1", so every write also has to create one.
        const fs::path path = dir / ("x" + std::to_string(c.length)) / "f.bin";
        ASSERT_TRUE(FileHelper::WriteBytesToFile(path.string(), bytes, c.length));
        EXPECT_TRUE(fs::is_regular_file(path));
        EXPECT_EQ(Read(path), c.expected) << c.length;
    }
    // The bundle writer leaves the folder to the caller.
    LogLines log;
    EXPECT_FALSE(FileHelper::CreateAssetbundleFile((dir / "no" / "f.bin").string(), bytes, 4));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(FileHelper::WriteTextToFile((dir / "t.txt").string(), "宠"));
    EXPECT_EQ(Read(dir / "t.txt"), "宠");
    FileHelper::ConfirmDirectory((dir / "c" / "d").string());
    EXPECT_TRUE(fs::is_directory(dir / "c" / "d"));
}

TEST(FileHelper, PathTexts) {
    // Returns what follows the root inside the path, without a leading slash. Backslashes become
    // slashes first, which lets a Windows path match; a path without the root comes back whole,
    // with only its slashes changed.
    const struct {
        const char* root;
        const char* path;
        const char* expected;
    } relative[] = {
        {"Assets/Resources", "C:\\p\\Assets\\Resources\\ui\\a.png", "ui/a.png"},
        {"Assets/Resources", "C:\\p\\Assets\\Resources", ""},
        {"Assets/Resources", "C:\\p\\Other\\a.png", "C:/p/Other/a.png"},
        {"Assets/Resources/", "Assets/Resources/x/Assets/Resources/y.prefab", "y.prefab"}, // the last one counts
    };
    for (const auto& c : relative) EXPECT_EQ(FileHelper::AbsoluteToRelativePath(c.root, c.path), c.expected) << c.path;
    // The cut is made at the dot even when it stands in a folder name, so "b/c" goes with it.
    EXPECT_EQ(FileHelper::GetPathWithoutExtension("ui/a.b/c"), "ui/a");
    EXPECT_EQ(FileHelper::GetPathWithoutExtension("ui/a.png"), "ui/a");
    EXPECT_EQ(FileHelper::GetPathWithoutExtension("ui/a"), "ui/a");
    // The last argument is the least number of digits: 7 is padded to 007, while 1234 is longer
    // and stays whole.
    EXPECT_EQ(FileHelper::CreateFileName("img", 7, ".png", 3), "img007.png");
    EXPECT_EQ(FileHelper::CreateFileName("img", 1234, ".png", 3), "img1234.png");
    const std::vector<std::string> ext{".meta", ".tmp"}, folders{"Editor"};
    // Only the end of the name counts, so ".meta" in the middle doesn't match, and a null list
    // ignores nothing.
    EXPECT_TRUE(FileHelper::IsIgnoreFile("a/b.meta", &ext));
    EXPECT_FALSE(FileHelper::IsIgnoreFile("a/b.meta.png", &ext));
    EXPECT_FALSE(FileHelper::IsIgnoreFile("a/b.meta", nullptr));
    // The last folder of the path is compared, with or without a closing separator; a parent
    // called "Editor" doesn't count.
    EXPECT_TRUE(FileHelper::IsIgnoreFolder("x/Editor", &folders));
    EXPECT_TRUE(FileHelper::IsIgnoreFolder("x/Editor/", &folders));
    EXPECT_FALSE(FileHelper::IsIgnoreFolder("Editor/x", &folders));
}

TEST(FileHelper, CopyDirectoryAllChildrenSkipsKeepsAndReportsFailure) {
    testsupport::TempDir dir;
    Write(dir / "src" / "a.txt", "a");
    Write(dir / "src" / "a.meta", "m");
    Write(dir / "src" / "keep.txt", "new");
    Write(dir / "src" / "sub" / "b.txt", "b");
    Write(dir / "src" / "Editor" / "e.txt", "e");
    Write(dir / "dst" / "keep.txt", "old");
    const std::vector<std::string> ext{".meta"}, folders{"Editor"};
    std::vector<std::string> notified;
    // Receives the target path of each file that was really copied, so the skipped "keep.txt" must
    // be absent from the list.
    auto notify = [&notified](const std::string& target) { notified.push_back(target); };

    const std::string dst = (dir / "dst").string(); // no trailing separator: one is added
    EXPECT_TRUE(FileHelper::CopyDirectoryAllChildren((dir / "src").string(), dst, &ext, &folders, false, notify));
    EXPECT_EQ(Read(dir / "dst" / "a.txt"), "a");
    EXPECT_EQ(Read(dir / "dst" / "keep.txt"), "old");
    EXPECT_EQ(Read(dir / "dst" / "sub" / "b.txt"), "b");
    EXPECT_FALSE(fs::exists(dir / "dst" / "a.meta"));
    EXPECT_FALSE(fs::exists(dir / "dst" / "Editor"));
    EXPECT_EQ(notified, (std::vector<std::string>{dst + "/a.txt", dst + "/sub/b.txt"}));

    // The same copy with overwriting on replaces the older file, and an empty function is accepted
    // when nobody needs to be told.
    EXPECT_TRUE(FileHelper::CopyDirectoryAllChildren((dir / "src").string(), dst, &ext, &folders, true, {}));
    EXPECT_EQ(Read(dir / "dst" / "keep.txt"), "new");

    // A file standing where a folder must go: that part fails, the rest is still copied, the answer is false.
    Write(dir / "dst2" / "sub", "in the way");
    LogLines log;
    EXPECT_FALSE(
        FileHelper::CopyDirectoryAllChildren((dir / "src").string(), (dir / "dst2").string(), &ext, &folders, false, {}));
    EXPECT_EQ(Read(dir / "dst2" / "a.txt"), "a");
    EXPECT_FALSE(log.lines.empty());
    // A missing source folder is a failure, not an empty copy.
    EXPECT_FALSE(FileHelper::CopyDirectoryAllChildren((dir / "missing").string(), dst, nullptr, nullptr, true, {}));
}

TEST(FileHelper, SizesCrcAndDeletes) {
    testsupport::TempDir dir;
    // The sizes sit around the 1024 limit: 2047 counts as 1, 1024 as 1 and 1023 as 0, which makes
    // 2. Rounding the 4094 byte total once would give 3.
    Write(dir / "s" / "a", std::string(2047, 'x'));
    Write(dir / "s" / "d" / "b", std::string(1024, 'y'));
    Write(dir / "s" / "c", std::string(1023, 'z'));
    EXPECT_EQ(FileHelper::GetAllFileSize((dir / "s").string()), 2); // each file rounded down on its own
    EXPECT_EQ(FileHelper::GetAllFileSize((dir / "none").string()), 0);
    EXPECT_EQ(FileHelper::GetFileSize((dir / "s" / "a").string()), 2047);
    EXPECT_EQ(FileHelper::GetFileSize((dir / "none").string()), 0);
    Write(dir / "crc", "123456789");
    // The published check value of the common CRC-32 for these nine digits; another polynomial or
    // bit order would give a different number.
    EXPECT_EQ(FileHelper::GetFileCrc((dir / "crc").string()), 0xCBF43926u);
    EXPECT_EQ(FileHelper::GetFileCrc((dir / "none").string()), 0u);

    // DeleteFiles joins the folder and the name with the separator itself.
    EXPECT_TRUE(FileHelper::DeleteFiles((dir / "s").string(), "c"));
    EXPECT_FALSE(fs::exists(dir / "s" / "c"));
    EXPECT_FALSE(FileHelper::DeleteFiles((dir / "s").string(), "c"));
    EXPECT_FALSE(FileHelper::DeleteFiles((dir / "none").string(), "a"));
    // DeleteFile joins the two texts as they are, so here the caller supplies the separator.
    FileHelper::DeleteFile((dir / "s").string() + "/", "a");
    EXPECT_FALSE(fs::exists(dir / "s" / "a"));

    Write(dir / "k" / ".hidden", "h");
    Write(dir / "k" / "plain", "p");
    Write(dir / "k" / "sub" / "x", "x");
    // The attribute names what is to be spared: the dot file counts as hidden and stays, while
    // plain files and whole subfolders go.
    FileHelper::DeleteAllChild((dir / "k").string(), FileAttributes::Hidden);
    EXPECT_TRUE(fs::exists(dir / "k" / ".hidden"));
    EXPECT_FALSE(fs::exists(dir / "k" / "plain"));
    EXPECT_FALSE(fs::exists(dir / "k" / "sub"));
}

TEST(FileHelper, FoldersAndPropertyLists) {
    testsupport::TempDir dir;
    engine::Folders::SetPersistent(dir / "p");
    engine::Folders::SetTemporaryCache(dir / "t");
    engine::Folders::SetStreamingAssets(dir / "s");
    // Asking for a writable folder also creates it. The result has no closing slash, unlike the
    // temporary folder path below.
    EXPECT_EQ(FileHelper::GetWritableFolderPath("213Drawing"), (dir / "p").generic_string() + "/213Drawing");
    EXPECT_TRUE(fs::is_directory(dir / "p" / "213Drawing"));
    EXPECT_EQ(FileHelper::GetTemporaryFolderPath(), (dir / "t").generic_string() + "/");
    Write(dir / "s" / "d.plist",
          R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>a</key><integer>3</integer></dict></plist>)");
    Write(dir / "s" / "a.plist",
          R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array><string>x</string></array></plist>)");
    const auto dict = FileHelper::ReadStreamingAssetsPlist("d.plist");
    ASSERT_TRUE(dict);
    EXPECT_EQ(dict->Find("a")->integer, 3);
    // Each reader accepts one kind of root, so an array file gives nothing to the dictionary
    // reader. A missing file is likewise an empty result.
    EXPECT_FALSE(FileHelper::ReadStreamingAssetsPlist("a.plist"));
    ASSERT_TRUE(FileHelper::ReadStreamingAssetsPlistArray("a.plist"));
    EXPECT_FALSE(FileHelper::ReadStreamingAssetsPlistArray("missing.plist"));
    // The folder settings outlast this test, and its temporary directory doesn't.
    engine::Folders::ResetToDefaults();
}

} // namespace
