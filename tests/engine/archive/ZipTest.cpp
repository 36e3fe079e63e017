/*
 * Checks zip writing, reading and unpacking, with most of the weight on archives that must be
 * refused. Ordinary archives come from the engine's own writer, while hostile ones are built
 * directly with libzip and, in one case, patched byte by byte afterwards. Each unpack is judged by
 * its return value and by what is left on disk, because a refused archive must leave the
 * destination as it was. Everything happens in temporary folders that belong to the test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <sstream>
#include <tuple>

#include "engine/archive/ZipReader.h"
#include "engine/archive/ZipUnpack.h"
#include "engine/archive/ZipWriter.h"
#include "engine/core/Log.h"
#include "engine/crypto/Crc32.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// comparison.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates the parent folders first, so tests can name nested files directly. The temporary stream
// closes at the end of the statement.
void WriteAll(const fs::path& p, const std::string& data) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
}

// Counts folders as well as files, so an empty folder left behind is noticed too.
std::size_t CountFiles(const fs::path& root) {
    std::size_t n = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        ++n;
    }
    return n;
}

struct ZipFixture : ::testing::Test {
    void SetUp() override { engine::Log::SetStderrEnabled(false); }
    void TearDown() override { engine::Log::Reset(); }
    testsupport::TempDir dir;
};

// An archive whose entries the writer is told to store as they are: names and attributes a hostile
// server could send.
struct RawEntry {
    std::string name;
    std::string data;
    // When set, the data is the path the link points to.
    bool symlink = false;
};
void MakeRawZip(const fs::path& path, const std::vector<RawEntry>& entries) {
    int err = 0;
    // Truncating allows the same path to be built again with other entries, as the last test does.
    zip_t* z = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& e : entries) {
        // libzip does not copy this buffer and reads it only in zip_close, so the entries must
        // stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
        // The raw flag keeps the name's bytes as given, without a check or conversion of their
        // encoding.
        const zip_int64_t index = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << e.name;
        if (e.symlink) {
            // For Unix entries the file mode sits in the upper 16 bits of the external attributes,
            // which is where a reader finds the link type.
            zip_file_set_external_attributes(z, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
        }
    }
    ASSERT_EQ(zip_close(z), 0);
}

TEST_F(ZipFixture, FolderRoundTripKeepsNamesOrderCrcAndDataReadInSmallChunks) {
    const fs::path src = dir / "src";
    // Repeating a 14-character text over 50000 bytes gives data that deflates well and is long
    // enough to be read in pieces.
    std::string big(50000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>("pets and eggs "[i % 14]);
    }
    WriteAll(src / "a" / "b.txt", "hello pet");
    WriteAll(src / "z.bin", big);
    fs::create_directories(src / "c"); // empty folder: no entry
    const std::time_t when = 1700000000;
    ASSERT_TRUE(engine::ZipFolder(src, dir / "out.zip", when));

    engine::ZipReader reader;
    ASSERT_TRUE(reader.Open(dir / "out.zip"));
    const auto& entries = reader.entries();
    ASSERT_EQ(entries.size(), 2u);
    // Entry names are relative to the packed folder and use forward slashes.
    EXPECT_EQ(entries[0].name, "a/b.txt");
    EXPECT_EQ(entries[1].name, "z.bin");
    EXPECT_EQ(entries[1].size, big.size());
    EXPECT_LT(entries[1].compressedSize, big.size() / 10); // deflated
    EXPECT_EQ(entries[1].crc, engine::Crc32(engine::AsBytes(big)));
    EXPECT_LE(std::llabs(static_cast<long long>(entries[1].modified - when)), 2 * 86400); // DOS dates are local

    std::string joined;
    std::size_t pieces = 0;
    // The callback gets the entry piece by piece, none above the chunk size, and returns true to
    // go on. Joining the pieces in order must give the original bytes.
    ASSERT_TRUE(reader.ReadEntry(1, [&](engine::ByteView piece) {
        EXPECT_LE(piece.size(), engine::ZipReader::kChunkSize);
        joined.append(reinterpret_cast<const char*>(piece.data()), piece.size());
        ++pieces;
        return true;
    }));
    EXPECT_EQ(joined, big);
    EXPECT_GE(pieces, big.size() / engine::ZipReader::kChunkSize);
    // A cap of 100 against 50000 bytes gives no result, not a shortened one.
    EXPECT_EQ(reader.ReadEntry(1, 100), std::nullopt);

    ASSERT_TRUE(engine::UnpackZip(dir / "out.zip", dir / "dest", 1 << 20));
    EXPECT_EQ(ReadAll(dir / "dest" / "a" / "b.txt"), "hello pet");
    EXPECT_EQ(ReadAll(dir / "dest" / "z.bin"), big);
}

TEST_F(ZipFixture, WriterEntriesAndDirectoryEntriesUnpack) {
    engine::ZipWriter writer;
    ASSERT_TRUE(writer.Create(dir / "w.zip"));
    // The trailing slash is what makes this a directory entry.
    ASSERT_TRUE(writer.AddFile("x/", {}, 0));
    ASSERT_TRUE(writer.AddFile("x/y.txt", engine::AsBytes("yy"), 0));
    // The archive's central directory is written at the end, so the writer must be closed before a
    // reader opens the file.
    ASSERT_TRUE(writer.Close());
    engine::ZipReader reader;
    ASSERT_TRUE(reader.Open(dir / "w.zip"));
    ASSERT_EQ(reader.entries().size(), 2u);
    EXPECT_EQ(reader.entries()[0].kind, engine::ZipEntryInfo::Kind::Directory);
    ASSERT_TRUE(engine::UnpackZip(dir / "w.zip", dir / "d", 100));
    EXPECT_TRUE(fs::is_directory(dir / "d" / "x"));
    EXPECT_EQ(ReadAll(dir / "d" / "x" / "y.txt"), "yy");

    // The same archive read from memory, as a downloaded package is.
    std::ifstream in(dir / "w.zip", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    engine::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::ZipReader fromMemory;
    ASSERT_TRUE(fromMemory.OpenFromMemory(std::move(bytes)));
    ASSERT_EQ(fromMemory.entries().size(), 2u);
    EXPECT_EQ(fromMemory.entries()[1].name, "x/y.txt");
    auto yy = fromMemory.ReadEntry(1, 100);
    ASSERT_TRUE(yy);
    EXPECT_EQ(std::string(yy->begin(), yy->end()), "yy");
    // A failed open must also drop the entries of the archive that was open before, or the reader
    // would list files it can no longer read.
    EXPECT_FALSE(fromMemory.OpenFromMemory(engine::Bytes{'P', 'K', 3, 4, 0, 0}));
    EXPECT_TRUE(fromMemory.entries().empty());

    EXPECT_FALSE(reader.Open(dir / "missing.zip"));
    // The text starts with a local header's signature but has no central directory, so the
    // signature alone must not be enough.
    WriteAll(dir / "junk.zip", "PK\x03\x04 not really");
    EXPECT_FALSE(engine::UnpackZip(dir / "junk.zip", dir / "j", 100));
}

TEST_F(ZipFixture, HostileArchivesWriteNothingAnywhere) {
    // Several cases put a harmless ok.txt first, so refusing only the bad entry would still leave
    // a file behind. The last one crosses its cap of 4096 with a single entry of 5000 bytes.
    const struct {
        const char* label;
        std::vector<RawEntry> entries;
        std::uint64_t cap;
    } cases[] = {
        {"dot-dot", {{"ok.txt", "fine"}, {"../x.txt", "out"}}, 1000},
        {"deep dot-dot", {{"a/../../x.txt", "out"}}, 1000},
        {"backslash dot-dot", {{"a\\..\\..\\x.txt", "out"}}, 1000},
        {"absolute", {{"/tmp/petgame-zip-abs.txt", "out"}}, 1000},
        {"drive", {{"C:/x.txt", "out"}}, 1000},
        {"symlink", {{"ok.txt", "fine"}, {"link", "/etc/passwd", true}}, 1000},
        {"over the cap", {{"ok.txt", "fine"}, {"big.bin", std::string(5000, 'x')}}, 4096},
    };
    for (const auto& c : cases) {
        testsupport::TempDir root;
        MakeRawZip(root / "h.zip", c.entries);
        // The target lies two levels below the root, so "../x.txt" would land in root/dest, where
        // the checks can see it. Not even the dest folder may exist afterwards.
        EXPECT_FALSE(engine::UnpackZip(root / "h.zip", root / "dest" / "inner", c.cap)) << c.label;
        EXPECT_FALSE(fs::exists(root / "dest")) << c.label;
        EXPECT_FALSE(fs::exists(root / "x.txt")) << c.label;
        EXPECT_EQ(CountFiles(root.Path()), 1u) << c.label; // only the archive
    }
    EXPECT_FALSE(fs::exists("/tmp/petgame-zip-abs.txt"));
}

TEST(ZipSafeEntryPath, ComponentRules) {
    // A null expectation means the name is refused. Only whole components count: "..a" is an
    // ordinary name, while "a/.." is refused although it would stay inside. "./" is refused
    // because nothing remains once the dot is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"a/b.txt", "a/b.txt"},
        {"./a/./b", "a/b"},
        {"a//b", "a/b"},
        {"a\\b", "a/b"},
        {"..a/b..", "..a/b.."},
        {"", nullptr},
        {"..", nullptr},
        {"a/..", nullptr},
        {"/a", nullptr},
        {"\\a", nullptr},
        {"C:a", nullptr},
        {"./", nullptr},
    };
    for (const auto& [name, expected] : cases) {
        const auto got = engine::SafeEntryPath(name);
        if (expected) {
            ASSERT_TRUE(got) << name;
            EXPECT_EQ(got->generic_string(), expected) << name;
        } else {
            EXPECT_FALSE(got) << name;
        }
    }
}

} // namespace

namespace {
// Rewrites the uncompressed size an archive declares for `name`, in its local header and in the
// central directory, leaving the data as it is: a zip bomb's lie.
void DeclareSize(const fs::path& zip, const std::string& name, std::uint32_t size) {
    std::string bytes = ReadAll(zip);
    // Zip fields are little-endian, so the lowest byte is written first.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = char((v >> (8 * i)) & 0xff);
    };
    // The bytes are made unsigned before widening; a value of 0x80 or more would otherwise turn
    // negative and spoil the sum.
    auto get16 = [&](std::size_t at) { return std::size_t(std::uint8_t(bytes[at])) | std::size_t(std::uint8_t(bytes[at + 1])) << 8; };
    // Each row holds a header's signature and the offsets of its name, uncompressed size and name
    // length: 30, 22 and 26 in the local header, 46, 24 and 28 in the central one. Both copies are
    // changed so that they agree with each other.
    for (const auto& [signature, nameAt, sizeAt, nameLengthAt] :
         {std::tuple<std::string, std::size_t, std::size_t, std::size_t>{std::string("PK\x03\x04", 4), 30, 22, 26},
          {std::string("PK\x01\x02", 4), 46, 24, 28}}) {
        for (auto at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4)) {
            // The length is compared as well, so an entry whose name merely begins with the wanted
            // one is left alone.
            if (bytes.compare(at + nameAt, name.size(), name) == 0 && get16(at + nameLengthAt) == name.size())
                put32(at + sizeAt, size);
        }
    }
    WriteAll(zip, bytes);
}
} // namespace

// Declared sizes are claims: the bytes really produced count, and a failure takes back everything.
TEST_F(ZipFixture, EntriesThatProduceMoreThanTheyDeclareStopAndTheUnpackIsUndone) {
    const auto zip = dir / "bomb.zip";
    // Four MiB of zeros deflate to very little, and the patch then makes the entry claim 10 bytes.
    // Two good entries come first so that there is something to undo, including nested folders.
    MakeRawZip(zip, {{"a.txt", "fine"}, {"sub/deeper/b.txt", "also fine"}, {"sub/big.bin", std::string(4 << 20, '\0')}});
    DeclareSize(zip, "sub/big.bin", 10);
    // A file that was there before the unpack must survive the undo, so the undo cannot simply
    // delete the destination.
    WriteAll(dir / "dest" / "keep.txt", "was here before");

    // The cap of 1 GiB is far above the real size, so only the mismatch with the declared size can
    // stop this one.
    EXPECT_FALSE(engine::UnpackZip(zip, dir / "dest", 1 << 30));
    EXPECT_EQ(ReadAll(dir / "dest" / "keep.txt"), "was here before");
    EXPECT_EQ(CountFiles(dir / "dest"), 1u); // a.txt, the folders and the partial big.bin went again

    // An honest archive over the cap is undone the same way.
    MakeRawZip(zip, {{"a.txt", "fine"}, {"b.bin", std::string(5000, 'x')}, {"c.bin", std::string(5000, 'y')}});
    // The entries add up to 4 + 5000 + 5000 = 10004 bytes. The first two fit under 8000 and the
    // third does not; a cap of 20000 then lets the same archive through into the same folder.
    EXPECT_FALSE(engine::UnpackZip(zip, dir / "dest", 8000));
    EXPECT_EQ(CountFiles(dir / "dest"), 1u);
    EXPECT_TRUE(engine::UnpackZip(zip, dir / "dest", 20000));
    EXPECT_EQ(ReadAll(dir / "dest" / "c.bin"), std::string(5000, 'y'));
}
