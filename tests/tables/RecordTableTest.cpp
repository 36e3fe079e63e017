// The shared lookup machinery, on a small table of its own with the groups "english", "chinese" and "b".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TableTestSupport.h"
#include "tables/RecordTable.h"

namespace {

// The groups overlap on purpose. "Common:010" is in "english" and "chinese", "Main:001" is in
// "english" and "b", and "only_zh" is in "chinese" alone. That lets the tests tell a row of the
// language group, a fall-back to "english" and a plain miss apart.
class SampleRow : public RecordTable<SampleRow> {
public:
    std::string key;
    std::string text;

private:
    // Build is private, and the base class needs this access to call it.
    friend class RecordTable<SampleRow>;
    static void Build(RecordTableBuilder<SampleRow>& table) {
        table.BeginGroup("english");
        // The order is part of the tests, which compare whole key lists and use index 4 for
        // "Main:001". "Common" and "CommonX:001" are there for prefix matching, "7" for a number
        // as key and "Puppy" for an enumeration.
        for (const char* key : {"Common:010", "Common:011", "Common", "CommonX:001", "Main:001", "7", "Puppy"}) {
            SampleRow& row = table.AddRow();
            row.key = key;
            // The text starts with a mark for its group, so a result shows which group answered
            // even when the key exists in several.
            row.text = std::string("en ") + key;
        }
        table.BeginGroup("chinese");
        for (const char* key : {"Common:010", "only_zh"}) {
            SampleRow& row = table.AddRow();
            row.key = key;
            row.text = std::string("zh ") + key;
        }
        table.BeginGroup("b");
        SampleRow& row = table.AddRow();
        row.key = "Main:001";
        row.text = "b Main:001";
    }
};

// A data fault: the same key twice in one group.
class DuplicateRow : public RecordTable<DuplicateRow> {
public:
    std::string key;
    int n = 0;

private:
    friend class RecordTable<DuplicateRow>;
    static void Build(RecordTableBuilder<DuplicateRow>& table) {
        table.BeginGroup("english");
        for (int n : {1, 2}) {
            DuplicateRow& row = table.AddRow();
            row.key = "same";
            // The keys are equal, so n is what tells the first row from the second.
            row.n = n;
        }
    }
};

// Looked up by one test only, so that test sees the table before its first lookup.
class LazyRow : public RecordTable<LazyRow> {
public:
    std::string key;

private:
    friend class RecordTable<LazyRow>;
    static void Build(RecordTableBuilder<LazyRow>& table) {
        table.BeginGroup("english");
        table.AddRow().key = "only";
    }
};

enum class Pet {
    Puppy
};
// The argument is ignored because there is one enumerator. Its name has to match the key "Puppy"
// in SampleRow.
[[maybe_unused]] std::string ToString(Pet) { return "Puppy"; }

// Turns a miss into the text "none", which no sample row uses. Expected misses can then stand in
// the same table as expected rows, and a null row is not dereferenced.
std::string TextOf(const SampleRow* row) { return row != nullptr ? row->text : "none"; }

// Serves the row pointers that Lis returns, while tabletest::KeysOf is used for whole groups. The
// pointers are dereferenced unchecked, so the list must not contain null.
std::vector<std::string> KeysOf(const std::vector<const SampleRow*>& rows) {
    std::vector<std::string> keys;
    for (const SampleRow* row : rows) keys.push_back(row->key);
    return keys;
}

TEST(RecordTable, BuildsOnFirstLookup) {
    EXPECT_FALSE(LazyRow::msIsInit());
    // Reading msIsInit and msData leaves the table unbuilt; the Tem call below is what builds it.
    // Another test that looked up LazyRow earlier would make these first two checks fail.
    EXPECT_EQ(LazyRow::msData().size(), 0u);
    ASSERT_NE(LazyRow::Tem("only"), nullptr);
    EXPECT_TRUE(LazyRow::msIsInit());
    EXPECT_EQ(LazyRow::msData().size(), 1u);
}

TEST(RecordTable, KeepsGroupAndRowOrder) {
    // Dic comes first because msData does not build. Without it the loop would find no groups if
    // this test ran alone.
    const auto& english = SampleRow::Dic();
    std::vector<std::string> groups;
    for (const auto& entry : SampleRow::msData()) groups.push_back(entry.first);
    EXPECT_EQ(groups, (std::vector<std::string>{"english", "chinese", "b"}));
    EXPECT_EQ(tabletest::KeysOf(english),
              (std::vector<std::string>{"Common:010", "Common:011", "Common", "CommonX:001", "Main:001", "7", "Puppy"}));
    // Later lookups hand out the same rows.
    EXPECT_EQ(&SampleRow::Dic(), &english);
    // "Main:001" is the fifth key, hence index 4. The equal address shows that Tem points into the
    // group that Dic returns.
    EXPECT_EQ(SampleRow::Tem("Main:001"), &english[4]);
}

TEST(RecordTable, TemJoinsKeyValuesWithColons) {
    struct Case {
        const char* what;
        const SampleRow* row;
        const char* text;
    };
    const std::string common = "Common";
    // The lookups run while this array is being filled, and the loop below only compares the
    // results. A number is joined as plain digits, so a key padded with zeros, such as
    // "Common:010", has to be asked for with the text "010".
    const Case cases[] = {
        {"one text", SampleRow::Tem("Common:010"), "en Common:010"},
        {"two texts", SampleRow::Tem("Common", "010"), "en Common:010"},
        {"std::string and text", SampleRow::Tem(common, "011"), "en Common:011"},
        {"a whole number", SampleRow::Tem(7), "en 7"},
        {"text and number", SampleRow::Tem("Common", 10), "none"}, // "Common:10"
        {"an enumeration by name", SampleRow::Tem(Pet::Puppy), "en Puppy"},
        {"missing key", SampleRow::Tem("Common:012"), "none"},
        {"other letter case", SampleRow::Tem("common:010"), "none"},
        {"empty key", SampleRow::Tem(""), "none"},
        {"no key at all", SampleRow::Tem(), "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextOf(c.row), c.text) << c.what;
}

TEST(RecordTable, LanguageGroupWithEnglishFallBack) {
    {
        // The braces end each language before the next one is set, so no block depends on the one
        // before it.
        tabletest::ScopedLanguage chinese(SystemLanguage::Chinese);
        EXPECT_EQ(tabletest::KeysOf(SampleRow::Dic()), (std::vector<std::string>{"Common:010", "only_zh"}));
        EXPECT_EQ(TextOf(SampleRow::Tem("Common:010")), "zh Common:010");
        EXPECT_EQ(TextOf(SampleRow::Tem("only_zh")), "zh only_zh");
        // A language group that exists but lacks the key falls back to "english" for that key.
        EXPECT_EQ(TextOf(SampleRow::Tem("Main:001")), "en Main:001");
        // Lis takes one group, without a fall-back per row.
        EXPECT_EQ(KeysOf(SampleRow::Lis()), (std::vector<std::string>{"Common:010", "only_zh"}));
    }
    {
        tabletest::ScopedLanguage english(SystemLanguage::English);
        EXPECT_EQ(SampleRow::Dic().size(), 7u);
        // The fall-back goes one way: "english" does not look into "chinese" for a key it lacks.
        EXPECT_EQ(TextOf(SampleRow::Tem("only_zh")), "none");
    }
    {
        // No group "chinesesimplified": the whole lookup reads "english".
        tabletest::ScopedLanguage simplified(SystemLanguage::ChineseSimplified);
        EXPECT_EQ(SampleRow::Dic().size(), 7u);
        EXPECT_EQ(TextOf(SampleRow::Tem("Common:010")), "en Common:010");
    }
    {
        // A value outside the enumeration reads like Unknown, which names no group either.
        tabletest::ScopedLanguage odd(static_cast<SystemLanguage>(99));
        EXPECT_EQ(TextOf(SampleRow::Tem("Common:010")), "en Common:010");
    }
}

TEST(RecordTable, LanguageChangeTakesEffectWithoutRebuild) {
    const SampleRow* english = SampleRow::Tem("Common:010");
    {
        tabletest::ScopedLanguage chinese(SystemLanguage::Chinese);
        EXPECT_EQ(TextOf(SampleRow::Tem("Common:010")), "zh Common:010");
    }
    // Getting the same address after a switch to Chinese and back shows that the rows stayed in
    // place. A rebuild could also leave the pointer taken at the start dangling.
    EXPECT_EQ(SampleRow::Tem("Common:010"), english);
}

TEST(RecordTable, LisMatchesWholeKeyValuesFollowedByColon) {
    EXPECT_EQ(KeysOf(SampleRow::Lis()),
              (std::vector<std::string>{"Common:010", "Common:011", "Common", "CommonX:001", "Main:001", "7", "Puppy"}));
    // A key matches when it equals the given values or continues with a colon after them. "Common"
    // and "Common:010" qualify, while "CommonX:001" has an "X" where the colon would have to be.
    EXPECT_EQ(KeysOf(SampleRow::Lis("Common")), (std::vector<std::string>{"Common:010", "Common:011", "Common"}));
    EXPECT_EQ(KeysOf(SampleRow::Lis("Common", "010")), (std::vector<std::string>{"Common:010"}));
    EXPECT_EQ(KeysOf(SampleRow::Lis("Comm")), std::vector<std::string>{});
    EXPECT_EQ(KeysOf(SampleRow::Lis(7)), (std::vector<std::string>{"7"}));
    // The three values join to "Main:001:x", which is longer than the existing "Main:001". A key
    // that covers just the first values is not a match.
    EXPECT_EQ(KeysOf(SampleRow::Lis("Main", "001", "x")), std::vector<std::string>{});
}

TEST(RecordTable, MissingSettingsReadEnglishAndLogOnce) {
    tabletest::LogCapture log;
    // A loader that returns null makes the settings unavailable. It is shared by the whole
    // program, so the lines up to its replacement use EXPECT, which lets the test go on and reach
    // that call after a failure.
    SettingReader::SetResourceLoader([](std::string_view) { return std::unique_ptr<SettingAsset>(); });
    EXPECT_EQ(SampleRow::Dic().size(), 7u);
    EXPECT_EQ(TextOf(SampleRow::Tem("Common:010")), "en Common:010");
    EXPECT_EQ(SampleRow::Lis().size(), 7u);
    SettingReader::SetResourceLoader({});
    // Dic, Tem and Lis each ran without settings, yet the message is expected once and not once
    // per lookup.
    EXPECT_EQ(log.Count("the settings asset cannot be obtained"), 1);
    // Once the settings come back, the language counts again.
    tabletest::ScopedLanguage chinese(SystemLanguage::Chinese);
    EXPECT_EQ(TextOf(SampleRow::Tem("Common:010")), "zh Common:010");
}

TEST(RecordTable, DuplicateKeyIsLoggedAndTheFirstRowKeepsIt) {
    // The capture has to exist before the Tem call, whose lookup needs the table built; a message
    // written earlier would be missed.
    tabletest::LogCapture log;
    const DuplicateRow* row = DuplicateRow::Tem("same");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->n, 1);
    // The second row stays in the group and is still counted. The duplicate affects lookup by key,
    // where the first row wins.
    EXPECT_EQ(DuplicateRow::Dic().size(), 2u);
    EXPECT_EQ(log.Count("key \"same\" appears twice in group \"english\""), 1);
}

TEST(RecordTable, DetachedBuildLeavesTheTableAlone) {
    const auto groups = DuplicateRow::BuildDetached();
    EXPECT_EQ(groups.size(), 1u);
    const auto fresh = SampleRow::BuildDetached();
    ASSERT_NE(fresh.Find("b"), nullptr);
    // The two groups must be separate objects, so holding or dropping the detached copy does not
    // touch the rows that lookups return. The sizes below show that the content was built in full
    // all the same.
    EXPECT_NE(fresh.Find("english"), SampleRow::msData().Find("english"));
    EXPECT_EQ(fresh.Find("english")->size(), SampleRow::Dic().size());
}

} // namespace
