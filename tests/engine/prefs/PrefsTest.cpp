/*
 * Checks the preference store through its public calls and through what it leaves on disk. One
 * parameterised suite asks the same of the SQLite-backed and the in-memory store; the SQLite tests
 * then damage, empty, block, lock or starve the file and look at the values answered, the messages
 * caught by LogCapture and the file names found by SetAside. The lock and full-disk tests fill the
 * store with a known set, cause the failure, then reopen the file and count what survived. Tests
 * that install a shared Prefs end by setting it to null, because that instance outlives a single
 * test.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <set>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsSaving.h"
#include "support/ChildProcess.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Hears messages only from construction on, so it has to be built before the Prefs call whose
// logging is tested.
struct LogCapture {
    std::vector<LogMessage> lines;
    Log::ListenerId id;
    // lines is declared before id and so exists before the listener can fire. The listener holds
    // this, so a copied or moved capture would leave it writing to the old object.
    LogCapture() : id(Log::AddListener([this](const LogMessage& m) { lines.push_back(m); })) {}
    ~LogCapture() { Log::RemoveListener(id); }
    bool Has(LogType type, std::string_view part) const {
        for (const auto& l : lines)
            if (l.type == type && l.condition.find(part) != std::string::npos) return true;
        return false;
    }
};

// Gives bare file names, so callers join them with the folder again. The mark is searched for
// anywhere in the name, which means the "-wal" and "-shm" companions of a set-aside store are
// listed too.
std::vector<std::string> SetAside(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& p : Files::ListFiles(dir))
        if (p.filename().string().find(".corrupt-") != std::string::npos) out.push_back(p.filename().string());
    return out;
}

// The same behaviour is asked of the file store and the in-memory one.
class PrefsBackends : public ::testing::TestWithParam<bool> {
protected:
    testsupport::TempDir dir;
    std::unique_ptr<Prefs> Open() {
        return GetParam() ? Prefs::OpenFile(dir / Prefs::kFileName) : Prefs::InMemory();
    }
};

} // namespace

TEST_P(PrefsBackends, TypedValuesDefaultsAndDeletes) {
    auto prefs = Open();
    EXPECT_EQ(prefs->GetInt("missing", 7), 7);
    EXPECT_EQ(prefs->GetString("missing", "d"), "d");
    EXPECT_FALSE(prefs->HasKey("missing"));

    prefs->SetInt("hearts", 120);
    prefs->SetFloat("volume", 0.35f);
    prefs->SetString("animalId 3 name", "小猫 Tom");
    // An empty string is an ordinary key, not a missing one.
    prefs->SetString("", "empty key");
    EXPECT_EQ(prefs->GetInt("hearts"), 120);
    EXPECT_FLOAT_EQ(prefs->GetFloat("volume"), 0.35f);
    EXPECT_EQ(prefs->GetString("animalId 3 name"), "小猫 Tom");
    EXPECT_EQ(prefs->GetString(""), "empty key");

    // Reading with the wrong kind answers the default, also for a text that looks like the kind.
    prefs->SetString("flag", "true");
    prefs->SetString("count", "12");
    EXPECT_EQ(prefs->GetInt("count", -1), -1);
    EXPECT_EQ(prefs->GetInt("volume", -1), -1);
    // The default -1 differs from the stored 120, so a silent int-to-float conversion would show
    // up here.
    EXPECT_FLOAT_EQ(prefs->GetFloat("hearts", -1), -1);
    EXPECT_EQ(prefs->GetString("hearts", "def"), "def");

    // A later set of another kind replaces the key.
    prefs->SetFloat("hearts", 2.0f);
    EXPECT_EQ(prefs->GetInt("hearts", -1), -1);
    EXPECT_FLOAT_EQ(prefs->GetFloat("hearts"), 2.0f);

    prefs->DeleteKey("hearts");
    // Deleting an absent key must pass quietly and leave the other keys alone.
    prefs->DeleteKey("never there");
    EXPECT_FALSE(prefs->HasKey("hearts"));
    EXPECT_TRUE(prefs->HasKey("volume"));
    prefs->DeleteAll();
    EXPECT_FALSE(prefs->HasKey("volume"));
    EXPECT_FALSE(prefs->HasKey("animalId 3 name"));
    prefs->Save();
}

// The lambda names the runs, so a failure reads ".../Sqlite" or ".../Memory" instead of an index.
INSTANTIATE_TEST_SUITE_P(FileAndMemory, PrefsBackends, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST(SqlitePrefs, EveryWriteSurvivesWithoutASaveAndAcrossReopen) {
    testsupport::TempDir dir;
    const auto file = dir / Prefs::kFileName;
    // 28,890 characters, far more than a 4096-byte page holds. The running number in each piece
    // makes a lost or swapped stretch change the comparison.
    const std::string longValue = [] {
        std::string s;
        for (int i = 0; i < 3000; ++i) s += "evt" + std::to_string(i) + "+++";
        return s;
    }();
    auto prefs = Prefs::OpenFile(file);
    prefs->SetInt("session", 3);
    prefs->SetString("queue", longValue);
    prefs->SetFloat("x", -1.25f);
    prefs->SetInt("gone", 1);
    prefs->DeleteKey("gone");

    // A second connection sees the writes at once: each was committed, no Save was needed.
    {
        auto other = Prefs::OpenFile(file);
        EXPECT_EQ(other->GetInt("session"), 3);
        EXPECT_EQ(other->GetString("queue"), longValue);
        EXPECT_FALSE(other->HasKey("gone"));
    }
    // Closes the first connection, so the values read next can only come from the file.
    prefs.reset();

    auto reopened = Prefs::OpenFile(file);
    EXPECT_EQ(reopened->GetInt("session"), 3);
    EXPECT_FLOAT_EQ(reopened->GetFloat("x"), -1.25f);
    EXPECT_EQ(reopened->GetString("queue").size(), longValue.size());
    // An ordinary close and reopen must not be taken for damage.
    EXPECT_TRUE(SetAside(dir.Path()).empty());
}

TEST(SqlitePrefs, CorruptOrEmptyStoreIsSetAsideAndReplaced) {
    testsupport::TempDir dir;
    const auto file = dir / Prefs::kFileName;
    {
        LogCapture log;
        // The text lacks SQLite's file header. Opening alone does not read the file, so SQLite
        // reports the problem only once a statement touches it.
        Files::WriteText(file, "this is not a database, just bytes that were left here by a crash");
        auto prefs = Prefs::OpenFile(file);
        EXPECT_FALSE(prefs->HasKey("anything"));
        prefs->SetInt("after", 5);
        EXPECT_TRUE(log.Has(LogType::Error, "unreadable"));
    }
    const auto aside = SetAside(dir.Path());
    // Fatal on failure because aside[0] is read next.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Files::ReadText(dir / aside[0]).value_or("").substr(0, 11), "this is not"); // kept for a look
    EXPECT_EQ(Prefs::OpenFile(file)->GetInt("after"), 5); // the replacement is a working store

    // A store whose first page is intact but whose pages after it are garbage.
    {
        auto prefs = Prefs::OpenFile(file);
        // 20 values of 2000 bytes make about 40,000 bytes, enough to push data well beyond the
        // first page.
        for (int i = 0; i < 20; ++i) prefs->SetString("k" + std::to_string(i), std::string(2000, 'v'));
        prefs->Save();
    }
    // A leftover log could supply good copies of the pages ruined below, hiding the damage.
    // Removing a file that is already gone is no error.
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(file.string() + suffix);
    {
        auto bytes = *Files::ReadBytes(file);
        ASSERT_GT(bytes.size(), 8192u);
        // Keeps the low byte of i * 31, so every offset that is a multiple of 4096 gets 0, which
        // is no valid b-tree page type in SQLite.
        for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 31);
        Files::WriteBytes(file, bytes);
    }
    {
        LogCapture log;
        auto prefs = Prefs::OpenFile(file);
        EXPECT_FALSE(prefs->HasKey("k0"));
        EXPECT_TRUE(log.Has(LogType::Error, "unreadable"));
    }

    // An empty file is an empty store, logged.
    testsupport::TempDir other;
    // SQLite itself takes a zero-length file for a new database and reports nothing, so the
    // warning has to come from the store's own check.
    Files::WriteBytes(other / Prefs::kFileName, {});
    LogCapture log;
    auto prefs = Prefs::OpenFile(other / Prefs::kFileName);
    prefs->SetString("a", "b");
    EXPECT_EQ(prefs->GetString("a"), "b");
    EXPECT_TRUE(log.Has(LogType::Warning, "empty"));
}

TEST(SqlitePrefs, UnopenableStoreFallsBackToMemory) {
    testsupport::TempDir dir;
    // The child makes the blocking folder non-empty, so a plain remove could not clear the path
    // either.
    Files::CreateDirectories(dir / "blocked" / Prefs::kFileName / "child"); // a folder where the file goes
    LogCapture log;
    auto prefs = Prefs::OpenFile(dir / "blocked" / Prefs::kFileName);
    prefs->SetInt("a", 1);
    EXPECT_EQ(prefs->GetInt("a"), 1);
    EXPECT_TRUE(log.Has(LogType::Error, "in memory"));
}

TEST(SharedPrefs, CanBeReplacedForTests) {
    Prefs::SetShared(Prefs::InMemory());
    Prefs::Shared().SetInt("x", 4);
    EXPECT_EQ(Prefs::Shared().GetInt("x"), 4);
    Prefs::SetShared(Prefs::InMemory());
    EXPECT_FALSE(Prefs::Shared().HasKey("x"));
    Prefs::SetShared(nullptr);
}

namespace {
// Counts saves and keeps values in memory.
class CountingBackend final : public PrefsBackend {
public:
    explicit CountingBackend(int& saves) : m_saves(saves) {}
    std::optional<PrefValue> Get(std::string_view key) override { return m_inner->Get(key); }
    void Set(std::string_view key, const PrefValue& value) override { m_inner->Set(key, value); }
    void Delete(std::string_view key) override { m_inner->Delete(key); }
    void DeleteAll() override { m_inner->DeleteAll(); }
    // Only counts; the values already sit in m_inner, so there is nothing to write.
    void Save() override { ++m_saves; }

private:
    // Refers to a local of the test, which must therefore outlive this backend.
    int& m_saves;
    std::unique_ptr<PrefsBackend> m_inner = MakeMemoryPrefsBackend();
};

class PrefsSavingTest : public testsupport::EngineFixture {};
} // namespace

TEST_F(PrefsSavingTest, SavedWhenPausedAndAtQuit) {
    int saves = 0;
    Prefs::SetShared(std::make_unique<Prefs>(std::make_unique<CountingBackend>(saves)));
    SavePrefsOnPauseAndQuit(engine());
    SavePrefsOnPauseAndQuit(engine()); // wired once only
    engine().SendApplicationPause(true);
    // A second hook from the repeated wiring call would make this 2.
    EXPECT_EQ(saves, 1);
    engine().SendApplicationPause(false); // coming back needs no save
    EXPECT_EQ(saves, 1);
    engine().SendApplicationQuit();
    EXPECT_EQ(saves, 2);
    // Lets go of the backend before the counter it refers to leaves the stack.
    Prefs::SetShared(nullptr);
}

namespace {

constexpr int kStoreSize = 500;

// The store closes on return, so callers can lock or compare the file without a connection of
// their own in the way. CountValues repeats the i * 3 rule, so the two change together.
void FillStore(const fs::path& file) {
    auto prefs = Prefs::OpenFile(file);
    for (int i = 0; i < kStoreSize; ++i) prefs->SetInt("value " + std::to_string(i), i * 3);
}

// How many of FillStore's values the store answers.
int CountValues(Prefs& prefs) {
    int found = 0;
    // The default -1 can never equal i * 3, so a missing key is not counted, not even "value 0",
    // whose stored value is 0.
    for (int i = 0; i < kStoreSize; ++i) found += prefs.GetInt("value " + std::to_string(i), -1) == i * 3;
    return found;
}

// Holds SQLite's exclusive lock on the store the way another program can, until released.
struct ForeignLock {
    sqlite3* db = nullptr;
    explicit ForeignLock(const fs::path& file) {
        sqlite3_open(file.c_str(), &db);
        // In WAL mode BEGIN EXCLUSIVE alone still lets others read; the exclusive locking mode
        // shuts them out, and the write makes SQLite really take the lock. The table must already
        // exist, so FillStore runs first. The upsert lets a second ForeignLock work on the same
        // file.
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                         "INSERT INTO prefs (key, value) VALUES ('foreign', 1) "
                         "ON CONFLICT(key) DO UPDATE SET value = 1; COMMIT; BEGIN EXCLUSIVE",
                     nullptr, nullptr, nullptr);
    }
    // COMMIT alone would keep the file lock in exclusive mode; closing the connection drops it.
    // Clearing db makes the destructor's second call a no-op.
    void Release() {
        if (!db) return;
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }
    ~ForeignLock() { Release(); }
};

} // namespace

TEST(SqlitePrefs, ALockHeldByAnotherProgramIsWaitedForAndNeverLosesTheStore) {
    testsupport::TempDir dir;
    const auto file = dir / Prefs::kFileName;
    FillStore(file);

    { // released while the store waits: opens normally
        ForeignLock lock(file);
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            lock.Release();
        });
        // The lock goes after 300 ms, well inside the 3 s this open may wait.
        Prefs prefs(MakeSqlitePrefsBackend(file, std::chrono::seconds(3)));
        // Must come before the scope ends: the thread uses lock by reference, and destroying a
        // joinable thread terminates the program.
        release.join();
        EXPECT_EQ(CountValues(prefs), kStoreSize);
        prefs.SetInt("written", 1);
    }
    { // held for good: the values are out of reach, but the file is kept and the run goes on in memory
        ForeignLock lock(file);
        LogCapture log;
        // Nobody releases this lock in time, so the whole wait is spent; 50 ms keeps the test
        // quick. prefs is destroyed before lock, so its changes cannot reach the file on closing.
        Prefs prefs(MakeSqlitePrefsBackend(file, std::chrono::milliseconds(50)));
        prefs.SetInt("in memory only", 2);
        EXPECT_EQ(prefs.GetInt("in memory only"), 2);
        EXPECT_TRUE(log.Has(LogType::Error, "locked"));
    }
    // A locked store must not be mistaken for a corrupt one.
    EXPECT_TRUE(SetAside(dir.Path()).empty());
    auto restarted = Prefs::OpenFile(file);
    EXPECT_EQ(CountValues(*restarted), kStoreSize);
    EXPECT_EQ(restarted->GetInt("written"), 1);
    EXPECT_FALSE(restarted->HasKey("in memory only"));
}

TEST(SqlitePrefs, FullDiskOrReadOnlyFolderReadsTheStoreAndKeepsChangesInMemory) {
    struct Case {
        const char* name;
        bool fillDuringRun; // the disk fills after the store opened
        bool readOnlyFolder;
    };
    for (const Case& c : {Case{"full at start", false, false}, Case{"fills during the run", true, false},
                          Case{"read-only folder", false, true}}) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const auto file = dir / Prefs::kFileName;
        FillStore(file);
        // Lets the unprivileged user of the last case enter the folder and read the file.
        fs::permissions(dir.Path(), fs::perms(0755));
        const auto before = Files::ReadBytes(file);

        // In a child process: the file-size limit stands in for a full disk, "nobody" for a user who
        // may read but not write the folder.
        const int result = testsupport::RunInChild([&] {
            // Only "fills during the run" opens the store before the limit applies; the other
            // cases open it below, once the trouble is in place.
            auto prefs = c.fillDuringRun ? Prefs::OpenFile(file) : nullptr;
            if (c.readOnlyFolder) {
                fs::permissions(dir.Path(), fs::perms(0555));
                // Comes after the permission change, which needs the folder's owner. Root would
                // ignore the read-only bits, hence the drop.
                if (!testsupport::DropToUnprivilegedUser()) return 10;
            } else {
                // SIGXFSZ kills the process by default; ignored, the write fails with an error the
                // store can handle.
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit none{0, RLIM_INFINITY};
                setrlimit(RLIMIT_FSIZE, &none);
            }
            LogCapture log;
            if (!prefs) prefs = Prefs::OpenFile(file);
            prefs->SetString("changed", std::string(20000, 'c'));
            prefs->SetInt("value 0", 99);
            if (prefs->GetString("changed").size() != 20000 || prefs->GetInt("value 0") != 99) return 11;
            // Puts back 0 * 3, so CountValues can again expect all 500.
            prefs->SetInt("value 0", 0);
            if (CountValues(*prefs) != kStoreSize) return 12;
            int lines = 0;
            for (const auto& l : log.lines) lines += l.type == LogType::Error;
            // Exactly one error: the fall back to memory is reported once, not again for each
            // write.
            return lines == 1 && log.Has(LogType::Error, "in memory") ? 0 : 13;
        });
        // The child changed the real folder, and that change outlives it.
        fs::permissions(dir.Path(), fs::perms(0755));
        // Child codes: 10 could not drop privileges, 11 a change was not read back, 12 stored
        // values were lost, 13 wrong error messages.
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(SetAside(dir.Path()).empty());
        EXPECT_EQ(Files::ReadBytes(file), before); // never replaced
        auto restarted = Prefs::OpenFile(file);
        EXPECT_EQ(CountValues(*restarted), kStoreSize);
        EXPECT_FALSE(restarted->HasKey("changed"));
    }
}

TEST(SqlitePrefs, SetAsideCopiesNeverCollideAndTakeTheirLogFiles) {
    testsupport::TempDir dir;
    const auto file = dir / Prefs::kFileName;
    std::set<std::string> wals;
    for (int i = 0; i < 3; ++i) { // three in well under a second
        Files::WriteText(file, "damaged store " + std::to_string(i));
        Files::WriteText(file.string() + "-wal", "newest commits " + std::to_string(i));
        Files::WriteText(file.string() + "-shm", "index");
        // The temporary store closes at the end of this statement, before the next round
        // overwrites the file.
        Prefs::OpenFile(file)->SetInt("fresh", i);
    }
    std::set<std::string> stores;
    // A copy overwritten by a later one would leave its text out of these sets, so comparing whole
    // sets catches a name collision.
    for (const auto& name : SetAside(dir.Path())) {
        const auto text = Files::ReadText(dir / name).value_or("");
        if (name.ends_with("-wal")) wals.insert(text);
        else if (!name.ends_with("-shm")) stores.insert(text);
    }
    EXPECT_EQ(stores, (std::set<std::string>{"damaged store 0", "damaged store 1", "damaged store 2"}));
    EXPECT_EQ(wals, (std::set<std::string>{"newest commits 0", "newest commits 1", "newest commits 2"}));
    EXPECT_EQ(Prefs::OpenFile(file)->GetInt("fresh"), 2);
}
