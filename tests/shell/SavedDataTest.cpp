/*
 * Drives the static save store through its public calls and then checks the real files it leaves
 * in the fixture's directory. A test changes values, calls Save, and reads the main, temporary and
 * backup files back with the engine's JSON reader, the stricter look of JsonCheck, or a relaunch
 * that loads them again. The store is static, so a test that needs a second fresh start must reset
 * it and delete the main file before Init. Damaged files, injected step failures and a controlled
 * clock cover the paths an ordinary run does not reach. The last two tests leave saving to the
 * Darnquill component, through frames and application events.
 */
#include <gtest/gtest.h>

#include "JsonCheck.h"
#include "ShellFixture.h"
#include "engine/json/Json.h"
#include "engine/platform/Files.h"
#include "engine/scene/GameObject.h"
#include "shell/Darnquill.h"
#include "shell/SavedData.h"

namespace {

using shelltest::JsonCheck;

class SavedDataTest : public shelltest::ShellFixture {
protected:
    std::filesystem::path MainFile() const { return dir / SavedData::SAVED_DATA_FILE; }
    std::filesystem::path TempFile() const { return dir / SavedData::SAVED_DATA_FILE_TEMP; }
    std::filesystem::path BackupFile() const { return dir / SavedData::SAVED_DATA_FILE_BACKUP; }
    // A file that cannot be read gives a marker that is not JSON, so a comparison fails visibly
    // and FilePairs returns an empty list.
    std::string Read(const std::filesystem::path& p) const { return engine::Files::ReadText(p).value_or("<missing>"); }
    // The pairs of a file as the engine's reader sees them.
    std::vector<std::pair<std::string, std::string>> FilePairs(const std::filesystem::path& p) const {
        // Keeps file order and repeated keys, which lets the tests check positions as well as
        // values. Text that does not parse gives an empty list, the same as a file with no pairs.
        std::vector<std::pair<std::string, std::string>> out;
        auto doc = engine::ParseJson(Read(p));
        if (!doc) return out;
        for (const auto& pair : (*doc)["pairs"]) out.emplace_back(pair["k"].get<std::string>(), pair["v"].get<std::string>());
        return out;
    }
    // Returns the first match. The marker for a missing key keeps it distinct from a key stored
    // with an empty value.
    std::string FileValue(const std::filesystem::path& p, const std::string& key) const {
        for (auto& [k, v] : FilePairs(p))
            if (k == key) return v;
        return "<absent>";
    }
    static std::string Pairs(const std::vector<std::pair<std::string, std::string>>& pairs) {
        std::string out;
        for (const auto& [k, v] : pairs) out += k + "=" + v + ";";
        return out;
    }
    // The pairs go in as raw JSON, so a caller can write repeated keys or a key that is not a
    // string. A failed ASSERT here leaves this helper but not the test that called it.
    void WritePairsFile(const std::filesystem::path& p, const std::string& pairsJson) {
        ASSERT_TRUE(engine::Files::WriteText(p, "{\"pairs\":[" + pairsJson + "]}"));
    }
};

TEST_F(SavedDataTest, FirstLaunchWritesTheFourReservedKeysAtOnce) {
    // The clock is set before Init because the new player id and the launch timestamp are both
    // taken from it. The 457 milliseconds return as the first three characters of the id, and
    // 10:20:30.457 on that day is 1709288430.457 seconds since the Unix epoch.
    wallClock().SetUtcNow(*engine::DateTime::FromParts(2024, 3, 1, 10, 20, 30, 457, engine::DateTimeKind::Utc));
    SavedData::Init();
    ASSERT_TRUE(engine::Files::IsFile(MainFile()));
    auto pairs = FilePairs(MainFile());
    ASSERT_EQ(pairs.size(), 4u) << Pairs(pairs);
    EXPECT_EQ(pairs[0].first, "player_id");
    EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"session_num", "1"}));
    EXPECT_EQ(pairs[2], (std::pair<std::string, std::string>{"total_play_time", "0"}));
    EXPECT_EQ(pairs[3].first, "first_launch_timestamp");
    const std::string id = pairs[0].second;
    ASSERT_EQ(id.size(), 16u);
    EXPECT_EQ(id.substr(0, 3), "457");
    for (char c : id) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'Z')) << id;
    EXPECT_DOUBLE_EQ(std::stod(pairs[3].second), 1709288430.457);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "SavedData doesn't exist, creating new."), 1);
    // The first save copies: the temporary file stays beside the main one.
    EXPECT_TRUE(engine::Files::IsFile(TempFile()));
    EXPECT_FALSE(engine::Files::IsFile(BackupFile()));

    // The test calls no Save of its own here: the launch itself counts the session and writes it,
    // while the id and the first timestamp carry over.
    Relaunch();
    EXPECT_EQ(SavedData::session_num(), 2);
    EXPECT_EQ(FileValue(MainFile(), "session_num"), "2");
    EXPECT_EQ(FileValue(MainFile(), "player_id"), id);
    EXPECT_EQ(FileValue(MainFile(), "first_launch_timestamp"), pairs[3].second);
    // The second save replaced the main file: the first is now the backup, the temporary file is gone.
    EXPECT_EQ(FileValue(BackupFile(), "session_num"), "1");
    EXPECT_FALSE(engine::Files::IsFile(TempFile()));
}

TEST_F(SavedDataTest, PaddingCountsUtf16UnitsAndStopsAtTheLimit) {
    struct Case {
        const char* name;
        std::string value;
        bool padded;
    };
    // The fillers are long enough that a wrong unit count shows. With everything else in the file
    // ASCII, the padded é file is one byte longer than kPaddedLength and the emoji file two bytes
    // longer, though both have the same UTF-16 length.
    const Case cases[] = {
        {"ascii", std::string(60000, 'a'), true},
        {"two-byte letters", std::string("\xC3\xA9") + std::string(30000, 'b'), true}, // é: 2 bytes, 1 unit
        {"emoji", "\xF0\x9F\x98\x80" + std::string(30000, 'c'), true}, // 4 bytes, 2 units
        {"at the limit", std::string(100000, 'd'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting the main file alone is enough for a clean start, since a launch without it
        // ignores the other two files.
        SavedData::ResetForTests();
        engine::Files::DeleteFile(MainFile());
        SavedData::Init();
        SavedData::SetString("big", c.value);
        SavedData::Save();
        const std::string text = Read(MainFile());
        // Padding holds no braces, so the last one in the text closes the document.
        const std::size_t close = text.rfind('}');
        if (c.padded) {
            EXPECT_EQ(SavedData::Utf16Length(text), SavedData::kPaddedLength);
            EXPECT_EQ(text[close + 1], '\n');
            EXPECT_EQ(text.find_first_not_of(' ', close + 2), std::string::npos);
            // The left side is the number of bytes after the line feed, which are spaces. The
            // right side is what remains of kPaddedLength after the document's UTF-16 units and
            // one unit for the line feed.
            EXPECT_EQ(text.size() - close - 2, SavedData::kPaddedLength - SavedData::Utf16Length(text.substr(0, close + 1)) - 1);
        } else {
            EXPECT_EQ(close, text.size() - 1); // not even the line feed
        }
        EXPECT_TRUE(JsonCheck::Valid(text));
        EXPECT_EQ(FileValue(MainFile(), "big"), c.value);
    }
}

TEST_F(SavedDataTest, LayoutIsExactForAPlainStore) {
    SavedData::Init();
    SavedData::SetInt("coins", -7);
    SavedData::SetDouble("meter", 0.25);
    SavedData::Save();
    const std::string text = Read(MainFile());
    const std::string head = "{\n\t\"pairs\":[\n\t\t{\n\t\t\t\"k\":\"player_id\",\n\t\t\t\"v\":\"";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The fragment begins at the end of the pair before "coins", so it also proves that new keys
    // go behind the reserved ones in the order they were set. Numbers are stored as quoted text,
    // and the final space is the first of the padding.
    EXPECT_NE(text.find("\n\t\t},\n\t\t{\n\t\t\t\"k\":\"coins\",\n\t\t\t\"v\":\"-7\"\n\t\t},\n\t\t{\n\t\t\t\"k\":\"meter\",\n\t\t\t\"v\":\"0.25\"\n\t\t}\n\t]\n}\n "),
              std::string::npos);
    EXPECT_EQ(SavedData::GetInt("coins", 0), -7);
    EXPECT_DOUBLE_EQ(SavedData::GetDouble("meter", 0), 0.25);
}

TEST_F(SavedDataTest, PlayTimeRoundsHalvesToEven) {
    SavedData::Init();
    // Rounding halves upwards would turn 2.5 into 3; to the even neighbour it gives 2, while 3.5
    // gives 4 under both rules. 3.49 checks that anything below a half still goes down.
    const std::pair<double, const char*> cases[] = {{2.5, "2"}, {3.5, "4"}, {3.49, "3"}};
    for (auto [seconds, text] : cases) {
        SavedData::ResetForTests();
        // With no main file, Init begins a new store whose play time is 0, so the saved total
        // comes from this case's single Update.
        engine::Files::DeleteFile(MainFile());
        SavedData::Init();
        SavedData::Update(seconds);
        SavedData::Save();
        EXPECT_EQ(FileValue(MainFile(), "total_play_time"), text) << seconds;
    }
}

TEST_F(SavedDataTest, JsonValuesKeepTheirTextAcrossSavesAndAReload) {
    const std::string json = R"({"pets":[{"id":"pet001","x":1.5}],"name":"Bo"})";
    SavedData::Init();
    SavedData::SetJSON("room", json);
    EXPECT_EQ(SavedData::GetJSON("room", std::nullopt), json);
    SavedData::Save();
    // Changing a different key leaves "room" unchanged for the second save, which then writes a
    // pair it has written before. Escaping the kept text again would show up here.
    SavedData::SetInt("other", 1);
    SavedData::Save();
    const std::string text = Read(MainFile());
    // Escaped once in the file, never twice.
    EXPECT_NE(text.find(R"({\"pets\":[{\"id\":\"pet001\",\"x\":1.5}],\"name\":\"Bo\"})"), std::string::npos);
    // Three backslashes and a quote are what an already escaped quote becomes when it is escaped
    // once more.
    EXPECT_EQ(text.find(R"(\\\")"), std::string::npos);
    Relaunch();
    EXPECT_EQ(SavedData::GetJSON("room", std::nullopt), json);
    // This save starts from text that was loaded rather than set, the other way a second escaping
    // could slip in.
    SavedData::Save();
    Relaunch();
    EXPECT_EQ(SavedData::GetJSON("room", std::nullopt), json);
    EXPECT_EQ(SavedData::GetJSON("absent", std::nullopt), std::nullopt);
}

TEST_F(SavedDataTest, QuotesBackslashesAndControlCharactersRoundTrip) {
    const std::string key = "k\"ey\\with\ttab";
    const std::string value = "va\"lue\\ and\nline\x01";
    // Not valid JSON by itself: \x is no JSON escape, and the tab inside the string is a raw one.
    // The store must still hand it back byte for byte and keep the surrounding file valid, so the
    // value has to be treated as plain text.
    const std::string jsonValue = "{\"path\":\"C:\\\\dir\\x\",\"t\":\"a\tb\"}";
    SavedData::Init();
    SavedData::SetString(key, value);
    SavedData::SetJSON("obj", jsonValue);
    SavedData::Save();
    EXPECT_FALSE(SavedData::HasModifications());
    // A second save moves the file with the awkward pairs to the backup, so the loop below checks
    // both a first and a repeated writing of them.
    SavedData::SetInt("n", 1);
    SavedData::Save();
    for (const auto& file : {MainFile(), BackupFile()}) EXPECT_TRUE(JsonCheck::Valid(Read(file))) << file;
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
    Relaunch();
    EXPECT_EQ(SavedData::GetString(key, "<absent>"), value);
    EXPECT_EQ(SavedData::GetJSON("obj", std::nullopt), jsonValue);
    SavedData::Save();
    EXPECT_TRUE(JsonCheck::Valid(Read(MainFile())));
    Relaunch();
    EXPECT_EQ(SavedData::GetJSON("obj", std::nullopt), jsonValue);
}

// A save keeps each unchanged pair's text from the save before: the files must stay exactly what a
// full composition gives, and the backup the previous main file, while pairs change, come and go.
TEST_F(SavedDataTest, EverySaveWritesTheWholeStoreAndTheBackupKeepsThePreviousOne) {
    SavedData::Init();
    for (int i = 0; i < 50; ++i) SavedData::SetString("pet" + std::to_string(i), std::to_string(i));
    SavedData::Save();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const std::string before = Read(MainFile());
        // Rounds 1 to 3 change pet7, pet14 and pet21, which lie among the 50 existing pairs, while
        // the next line appends a new one.
        SavedData::SetString("pet" + std::to_string(round * 7), "changed " + std::to_string(round));
        SavedData::SetString("new" + std::to_string(round), "\xc3\xa9t\xc3\xa9"); // non-ASCII: padding counts it
        SavedData::SetJSON("room", "{\"round\":" + std::to_string(round) + "}");
        SavedData::Save();
        EXPECT_EQ(Read(BackupFile()), before);
        const std::string after = Read(MainFile());
        // ComposeText builds the text from the store as it stands, so equality shows that text
        // kept from earlier saves has not gone stale.
        EXPECT_EQ(after, SavedData::ComposeText());
        EXPECT_TRUE(JsonCheck::Valid(after));
        EXPECT_EQ(FileValue(MainFile(), "pet" + std::to_string(round * 7)), "changed " + std::to_string(round));
        EXPECT_EQ(SavedData::Utf16Length(after), SavedData::kPaddedLength);
    }
    // The old main file lives on as the backup only: a later save leaves it as it was.
    const std::string backup = Read(BackupFile());
    // Save writes even when nothing has changed. The previous main file becomes the backup and the
    // new one has the same text, so the two are equal.
    SavedData::Save();
    EXPECT_EQ(Read(BackupFile()), Read(MainFile()));
    EXPECT_NE(Read(BackupFile()), backup);
}

// A value the JSON reader refuses (bytes that are not UTF-8) keeps the file from being promoted, with the
// reader's reason; the temporary file stays. Once the value is mended the next save goes through.
TEST_F(SavedDataTest, APairTheReaderRefusesIsNotPromoted) {
    failOnErrorLogs = false;
    SavedData::Init();
    SavedData::SetString("name", "Bo");
    SavedData::Save();
    const std::string before = Read(MainFile());
    // The byte FF cannot occur in UTF-8, so the reader must refuse the file that contains it.
    SavedData::SetString("name", "B\xff");
    SavedData::SetString("other", "fine");
    SavedData::Save();
    EXPECT_EQ(Read(MainFile()), before);
    EXPECT_TRUE(engine::Files::IsFile(TempFile()));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "SavedData::IsJsonFileValid: "), 1);
    // A refused save clears the flag too. It tells whether anything changed since the last
    // attempt, not whether the main file is up to date.
    EXPECT_FALSE(SavedData::HasModifications());
    SavedData::Save(); // still refused
    EXPECT_EQ(Read(MainFile()), before);
    SavedData::SetString("name", "Bea");
    SavedData::Save();
    EXPECT_EQ(FileValue(MainFile(), "name"), "Bea");
    // "other" was set just before a refused save and never again, so it must have stayed in memory
    // until this one succeeded.
    EXPECT_EQ(FileValue(MainFile(), "other"), "fine");
    // One error for each of the two refused saves, and none from the save that went through.
    EXPECT_EQ(CountLogs(engine::LogType::Error, "SavedData::IsJsonFileValid: "), 2);
}

TEST_F(SavedDataTest, ACorruptMainFileFallsBackToTheTemporaryThenTheBackup) {
    failOnErrorLogs = false;
    SavedData::Init();
    SavedData::SetString("pet", "from-temp");
    SavedData::Save();
    // The save above replaced the main file and used up the temporary one, so a good temporary
    // file has to be put back by hand.
    ASSERT_TRUE(engine::Files::CopyFile(MainFile(), TempFile(), true));
    ASSERT_TRUE(engine::Files::WriteText(MainFile(), "{\"pairs\":[{\"k\":"));
    Relaunch();
    EXPECT_EQ(SavedData::GetString("pet", "<absent>"), "from-temp");
    // The temporary file held session 1 and this launch adds one, so the whole store came from it,
    // not just the pet.
    EXPECT_EQ(SavedData::session_num(), 2);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "SavedData::GetSavedData: Failed To read " + MainFile().string()), 1);

    // Parsing but without a pairs list counts as unreadable too; the backup is next.
    ASSERT_TRUE(engine::Files::WriteText(MainFile(), "{\"other\":1}"));
    ASSERT_TRUE(engine::Files::WriteText(TempFile(), "[]"));
    WritePairsFile(BackupFile(), R"({"k":"pet","v":"from-backup"})");
    Relaunch();
    EXPECT_EQ(SavedData::GetString("pet", "<absent>"), "from-backup");
    EXPECT_EQ(SavedData::session_num(), 1); // the backup held no session

    // All three unreadable: an empty store, and the next save writes a sound file.
    ASSERT_TRUE(engine::Files::WriteText(MainFile(), "x"));
    ASSERT_TRUE(engine::Files::WriteText(TempFile(), "x"));
    ASSERT_TRUE(engine::Files::WriteText(BackupFile(), "x"));
    Relaunch();
    EXPECT_FALSE(SavedData::HasKey("pet"));
    EXPECT_TRUE(JsonCheck::Valid(Read(MainFile())));
}

TEST_F(SavedDataTest, RepeatedKeysKeepTheFirstPlaceAndTheLastValue) {
    // The second "a" overwrites the value in the first one's place, giving a=3, b=2. The entry
    // with the number 7 as its key must not make the file count as unreadable.
    WritePairsFile(MainFile(), R"({"k":"a","v":"1"},{"k":"b","v":"2"},{"k":"a","v":"3"},{"k":7,"v":"x"})");
    SavedData::Init();
    // A lower bound, because Init may add reserved keys behind the loaded pairs; it also guards
    // the indexing below.
    ASSERT_GE(SavedData::Pairs().size(), 2u);
    EXPECT_EQ(SavedData::Pairs()[0], (std::pair<std::string, std::string>{"a", "3"}));
    EXPECT_EQ(SavedData::Pairs()[1], (std::pair<std::string, std::string>{"b", "2"}));
}

TEST_F(SavedDataTest, AMissingMainFileStartsNewEvenWithABackup) {
    // The backup carries reserved keys as well, so reading it by mistake would show as session 10
    // or the old id. Unlike a corrupt main file, a missing one means a first launch and leads to
    // no fallback.
    WritePairsFile(BackupFile(), R"({"k":"pet","v":"old"},{"k":"session_num","v":"9"},{"k":"player_id","v":"OLDID"})");
    WritePairsFile(TempFile(), R"({"k":"pet","v":"older"})");
    SavedData::Init();
    EXPECT_FALSE(SavedData::HasKey("pet"));
    EXPECT_EQ(SavedData::session_num(), 1);
    EXPECT_NE(SavedData::player_id().value_or(""), "OLDID");
    // Nothing to replace: the temporary file is copied and the backup stays as it was.
    EXPECT_EQ(FileValue(BackupFile(), "pet"), "old");
    EXPECT_EQ(Read(TempFile()), Read(MainFile()));
}

TEST_F(SavedDataTest, EveryAccessorInitialisesTheStoreFirst) {
    EXPECT_FALSE(SavedData::IsInitialized());
    EXPECT_EQ(SavedData::GetInt("x", 5), 5);
    EXPECT_TRUE(SavedData::IsInitialized());
    EXPECT_TRUE(engine::Files::IsFile(MainFile()));
    // Resetting forgets the store in memory but leaves its files. The setter below must therefore
    // load them, which makes this the second session.
    SavedData::ResetForTests();
    SavedData::SetString("y", "1");
    EXPECT_TRUE(SavedData::IsInitialized());
    EXPECT_EQ(SavedData::session_num(), 2);
}

TEST_F(SavedDataTest, EveryFailedStepLeavesTheMainFileAsItWas) {
    failOnErrorLogs = false;
    using Step = SavedData::SaveStep;
    // Within this test Step names a stage of saving and hides the fixture's Step() that runs a
    // frame. FirstCopy is not in the list because it needs a store with no main file; it is tried
    // at the end.
    const Step steps[] = {Step::WriteTemp, Step::ReadBack, Step::CopyBackup, Step::Promote};
    SavedData::Init();
    SavedData::SetString("v", "0");
    SavedData::Save();
    int round = 0;
    for (Step step : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        const std::string before = Read(MainFile());
        SavedData::SetString("v", std::to_string(++round));
        // Cleared for each stage so that the error counted below belongs to this one.
        ClearLogs();
        SavedData::s_failStepForTest = step;
        SavedData::Save();
        // The setting stays until it is changed, so it is put back before anything else can save.
        SavedData::s_failStepForTest = Step::None;
        EXPECT_EQ(Read(MainFile()), before);
        EXPECT_GE(CountLogs(engine::LogType::Error, "SavedData::"), 1);
        EXPECT_FALSE(SavedData::HasModifications());
        EXPECT_EQ(SavedData::GetString("v", ""), std::to_string(round)); // memory keeps the new value
    }
    // A later save that works carries everything.
    SavedData::Save();
    EXPECT_EQ(FileValue(MainFile(), "v"), std::to_string(round));

    // The very first save: a failed copy leaves no main file, and the next launch starts new.
    SavedData::ResetForTests();
    // With the main file gone, the next save takes the copying path. The failure must be set
    // before Init, which makes that save itself.
    for (auto f : {MainFile(), TempFile(), BackupFile()}) engine::Files::DeleteFile(f);
    SavedData::s_failStepForTest = Step::FirstCopy;
    SavedData::Init();
    SavedData::s_failStepForTest = Step::None;
    EXPECT_FALSE(engine::Files::IsFile(MainFile()));
    EXPECT_GE(CountLogs(engine::LogType::Error, "SavedData::Save: cannot copy"), 1);
}

TEST_F(SavedDataTest, ADriverSavesOnceASecondAfterTheFirstOfManyChanges) {
    auto* object = engine::GameObject::Create("_QVLibraryRuna_");
    auto* driver = object->AddComponent<Darnquill>();
    EXPECT_EQ(Darnquill::instance(), driver);
    EXPECT_TRUE(SavedData::IsInitialized());
    // A second component does not take over the instance from the first.
    auto* second = engine::GameObject::Create("other")->AddComponent<Darnquill>();
    EXPECT_EQ(Darnquill::instance(), driver);
    (void)second;
    Step();
    const std::string initial = Read(MainFile());
    int saves = 0;
    bool wasModified = false;
    double firstChange = -1, savedAt = -1;
    for (int frame = 0; frame < 150; ++frame) {
        if (frame < 30 && frame % 3 == 0) { // ten changes within half a second
            if (firstChange < 0) firstChange = clock().nowMicros() / 1e6;
            SavedData::SetInt("count", frame);
        }
        // The flag is read on both sides of the frame: set before and clear after means that the
        // driver saved during it. The 150 frames run well past the first second, so an unwanted
        // second save would be counted too.
        wasModified = SavedData::HasModifications();
        Step();
        if (wasModified && !SavedData::HasModifications()) {
            ++saves;
            savedAt = clock().nowMicros() / 1e6;
        }
    }
    EXPECT_EQ(saves, 1);
    // The wait runs from the first change and later ones do not restart it. Counted from the last
    // change, at frame 27, the save would come about 0.45 s later. The tolerance is one and a half
    // frames at 60 per second.
    EXPECT_NEAR(savedAt - firstChange, 1.0, 1.5 / 60);
    EXPECT_EQ(FileValue(MainFile(), "count"), "27");
}

TEST_F(SavedDataTest, PauseAndFocusLossSaveOnlyWithChanges) {
    engine::GameObject::Create("_QVLibraryRuna_")->AddComponent<Darnquill>();
    Step();
    // Removed so that its return would betray a save.
    engine::Files::DeleteFile(BackupFile());
    engine().SendApplicationPause(true);
    engine().SendApplicationFocus(false);
    EXPECT_FALSE(engine::Files::IsFile(BackupFile())); // no save: a save would copy the main file there

    SavedData::SetString("egg", "warm");
    engine().SendApplicationPause(true);
    EXPECT_EQ(FileValue(MainFile(), "egg"), "warm");
    // A new value before each event means that the check after it can pass only through the save
    // that this event caused.
    SavedData::SetString("egg", "hot");
    engine().SendApplicationFocus(false);
    EXPECT_EQ(FileValue(MainFile(), "egg"), "hot");
    SavedData::SetString("egg", "cold");
    engine().SendApplicationQuit();
    EXPECT_EQ(FileValue(MainFile(), "egg"), "cold");
}

} // namespace
