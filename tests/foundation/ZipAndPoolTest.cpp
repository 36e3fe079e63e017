// The zip helper's packing and its refusal of escaping entries; the pooled lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/archive/ZipReader.h"
#include "engine/archive/ZipWriter.h"
#include "foundation/BetterList.h"
#include "foundation/ZipHelper.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, because ofstream opens no file in a missing folder. The stream
// is a temporary, so the text is flushed and the file closed before the function returns.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
// A file that can't be opened reads as an empty string, so a missing file shows up as a failed
// comparison in the caller.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A zip holding exactly these entries, made without the helper.
void MakeZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    engine::ZipWriter zip;
    ASSERT_TRUE(zip.Create(path));
    // Going straight to the writer lets a test store names such as "../x.txt", which packing a
    // real folder would not yield.
    for (const auto& [name, data] : entries) ASSERT_TRUE(zip.AddFile(name, engine::AsBytes(data), 0));
    ASSERT_TRUE(zip.Close());
}

TEST(ZipHelper, PacksFilesByTheirPathInsideTheFolderAndUnpacksThem) {
    testsupport::TempDir dir;
    Write(dir / "src" / "a" / "b.txt", "bee");
    Write(dir / "src" / "top.txt", "top");
    fs::create_directories(dir / "src" / "c"); // empty: no entry
    ASSERT_TRUE(ZipHelper::CreateZip((dir / "src").string(), (dir / "out.zip").string()));
    // The folder path with its closing slash is the part that entry names leave out:
    // "<dir>/src/a/b.txt" becomes "a/b.txt".
    EXPECT_EQ(ZipHelper::rootPath, (dir / "src").string() + "/");

    engine::ZipReader reader;
    ASSERT_TRUE(reader.Open(dir / "out.zip"));
    std::vector<std::string> names;
    for (const auto& e : reader.entries()) names.push_back(e.name);
    // Comparing the whole list checks count and order too, so an entry for the empty folder "c"
    // would fail here.
    EXPECT_EQ(names, (std::vector<std::string>{"a/b.txt", "top.txt"}));
    reader.Close();

    ASSERT_TRUE(ZipHelper::UnzipFile((dir / "out.zip").string(), (dir / "dest").string() + "/"));
    EXPECT_EQ(Read(dir / "dest" / "a" / "b.txt"), "bee");
    EXPECT_EQ(Read(dir / "dest" / "top.txt"), "top");
    EXPECT_FALSE(fs::exists(dir / "dest" / "c"));
}

TEST(ZipHelper, RefusesAnArchiveWithAnEntryOutsideTheDestination) {
    testsupport::TempDir dir;
    // With d/dest as destination, the first two names both resolve to d/x.txt. The third is
    // absolute, and the last climbs only where a backslash separates folders, yet it must be
    // refused on every platform.
    const char* escaping[] = {"../x.txt", "a/../../x.txt", "/abs/x.txt", "..\\x.txt"};
    for (const char* name : escaping) {
        const fs::path zip = dir / "bad.zip";
        // The good entry comes first on purpose: a helper that checked each name just before
        // writing it would already have left ok.txt behind when it met the bad one.
        MakeZip(zip, {{"ok.txt", "fine"}, {name, "evil"}});
        const fs::path dest = dir / "d" / "dest";
        EXPECT_FALSE(ZipHelper::UnzipFile(zip.string(), dest.string() + "/")) << name;
        EXPECT_FALSE(fs::exists(dir / "d" / "x.txt")) << name;
        EXPECT_FALSE(fs::exists(dir / "x.txt")) << name;
        EXPECT_FALSE(fs::exists(dest / "ok.txt")) << "nothing is written from a refused archive: " << name;
    }
    EXPECT_FALSE(ZipHelper::UnzipFile((dir / "missing.zip").string(), (dir / "e").string() + "/"));
}

TEST(BetterList, GrowsThroughThePoolAndReusesArrays) {
    // The pool is static, shared by every BetterList<int> in the process, so arrays left by
    // earlier tests would upset the identity check below.
    BetterList<int>::ResetPool();
    {
        BetterList<int> list;
        list.Add(1);
        EXPECT_EQ(list.Capacity(), 32);
        for (int i = 2; i <= 32; ++i) list.Add(i);
        auto first = list.buffer;
        // The list is full with 1 to 32, so this item forces the move to 64 and gives the 32 array
        // back to the pool.
        list.Add(33);
        EXPECT_EQ(list.Capacity(), 64);
        EXPECT_EQ(list[32], 33);
        EXPECT_EQ(list[0], 1);
        // The old array waits in the pool for length 32.
        BetterList<int> other;
        // Takes the array that list outgrew. Its slot 1 held 2 at that time, which is why the
        // check for 0 there proves something.
        other.Add(7);
        EXPECT_EQ(other.buffer, first);
        EXPECT_EQ(other[0], 7);
        EXPECT_EQ(other[1], 0); // recycled arrays come back cleared
    }
    BetterList<int> list;
    list.Add(3);
    list.Add(1);
    list.Add(2);
    // The comparer returns a signed difference, not a bool: for 1 and 3 it gives -2, which puts 1
    // first.
    list.Sort([](int a, int b) { return a - b; });
    EXPECT_EQ((std::vector<int>(list.begin(), list.end())), (std::vector<int>{1, 2, 3}));
    auto array = list.ToArray();
    ASSERT_TRUE(array);
    EXPECT_EQ(array->size(), 3u);
    // ToArray shrinks the list's storage from 32 to exactly 3 and hands out that same array, so
    // the caller shares it with the list.
    EXPECT_EQ(array, list.buffer);
}

TEST(BetterList, EditsAtTheEdges) {
    BetterList<int>::ResetPool();
    BetterList<int> list;
    // Both calls run before the first Add, when the list has had no reason to take an array.
    EXPECT_FALSE(list.Pop());
    EXPECT_EQ(list.IndexOf(1), -1);
    const std::vector<int> items{10, 20, 30, 40};
    list.AddRange(&items, 3);
    list.Insert(1, 15);
    list.Insert(99, 50); // beyond the end: appended
    EXPECT_EQ((std::vector<int>(list.begin(), list.end())), (std::vector<int>{10, 15, 20, 30, 50}));
    // With five items the valid indexes are 0 to 4; removal just outside either end is ignored.
    list.RemoveAt(5);
    list.RemoveAt(-1);
    EXPECT_EQ(list.size, 5);
    EXPECT_TRUE(list.Remove(20));
    EXPECT_FALSE(list.Remove(20));
    EXPECT_EQ(*list.Pop(), 50);
    EXPECT_EQ(list.buffer->at(3), 0); // the freed slot is cleared
    // Inserts at index 1, reading items from index 2. Five are asked for but only 30 and 40 remain
    // there, so the count is cut to two.
    list.InsertRange(1, 2, &items, 5);
    EXPECT_EQ((std::vector<int>(list.begin(), list.end())), (std::vector<int>{10, 30, 40, 15, 30}));
    // Unlike Insert, which appended at 99, a range placed beyond the end throws.
    EXPECT_THROW(list.InsertRange(9, &items, 1), std::out_of_range);
    list.Clear();
    EXPECT_EQ(list.size, 0);
    EXPECT_EQ(list.Capacity(), 32);
    // Clear kept the 32 array for reuse; trimming an empty list gives up the array altogether.
    list.Trim();
    EXPECT_FALSE(list.buffer);

    // Sorting keeps equal elements in their order.
    BetterList<std::pair<int, char>> pairs;
    for (auto p : {std::pair{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}}) pairs.Add(p);
    // Only the numbers are compared, so the letters record input order: 0e, 1b, 1d, 2a, 2c.
    pairs.Sort([](const auto& l, const auto& r) { return l.first - r.first; });
    std::string order;
    for (const auto& p : pairs) order += p.second;
    EXPECT_EQ(order, "ebdac");
}

} // namespace

namespace {

// Runs pool tests inside an engine whose frames can be stepped, since the sweep of idle arrays
// advances by frames. The pool is emptied on both sides so no test sees another's arrays.
class BetterListPool : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        BetterList<int>::ResetPool();
    }
    void TearDown() override {
        BetterList<int>::ResetPool();
        EngineFixture::TearDown();
    }
    // The pool's waiting arrays for one length; -1 when the pool has no node for it.
    static int Waiting(int length) {
        // A result of 0 differs from -1: the length has a node, but no array waits in it.
        auto& map = BetterList<int>::BufferMap();
        for (int i = 0; i < map.Count(); ++i)
            if (map[i]->bufferLength == length) return static_cast<int>(map[i]->bufferPool.size());
        return -1;
    }
};

TEST_F(BetterListPool, ReleasedArraysQueueAndTheOldestIsTakenFirst) {
    // Held by unique_ptr so the test chooses which list is destroyed first; plain locals would go
    // in reverse order of declaration.
    auto a = std::make_unique<BetterList<int>>();
    auto b = std::make_unique<BetterList<int>>();
    a->Add(1);
    b->Add(2);
    const auto first = a->buffer;
    a.reset(); // a's array waits first, b's behind it
    b.reset();
    EXPECT_EQ(Waiting(32), 2);
    BetterList<int> next;
    next.Add(3);
    EXPECT_EQ(next.buffer, first);
}

TEST_F(BetterListPool, ArraysOfOddLengthsLeaveThePoolAfterLongDisuse) {
    {
        BetterList<int> list;
        for (int i = 0; i < 40; ++i) list.Add(i); // 32, then 64 (the 32 waits)
        list.Trim(); // exactly 40 (the 64 waits)
    } // the 40 waits too
    // The later counts mean nothing unless each length starts with one waiting array, hence
    // ASSERT.
    ASSERT_EQ(Waiting(32), 1);
    ASSERT_EQ(Waiting(40), 1);
    ASSERT_EQ(Waiting(64), 1);
    // The sweep looks at one length per frame. Only a list that takes and gives back a 32 runs here,
    // so the 32 stays in use while the others sit idle.
    auto touch = [] {
        BetterList<int> list;
        list.Add(0);
    };
    // Together with the six steps below this makes 11996 frames, four short of the limit.
    Step(11990);
    for (int i = 0; i < 6; ++i) {
        touch();
        Step();
    }
    EXPECT_EQ(Waiting(40), 1) << "not yet 12000 frames unused";
    // Brings the idle time to 12016 frames, past the limit; the six further steps give the sweep,
    // at one length per frame, two turns at each of the three lengths.
    Step(20);
    for (int i = 0; i < 6; ++i) {
        touch();
        Step();
    }
    EXPECT_EQ(Waiting(40), 0);
    EXPECT_EQ(Waiting(64), 1) << "power-of-two lengths are kept";
    EXPECT_EQ(Waiting(32), 1);
}

} // namespace
