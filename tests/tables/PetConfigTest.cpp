// The pet table and its A/B wrapper.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TableTestSupport.h"
#include "tables/PetConfig.h"
#include "tables/PetConfigWrap.h"

namespace {

// Tests that set CurGroup use this fixture. TearDown runs even when a failed ASSERT leaves the
// test early, so the static group name cannot leak into the next test and change its prices.
class PetConfigWrapTest : public ::testing::Test {
protected:
    void TearDown() override { PetConfigWrap::CurGroup.clear(); }
};

// Gives direct access to a group by name, whatever the language or CurGroup. Dic is called for its
// side effect, since msData by itself does not build the table. The name has to be that of an
// existing group, because the result of Find is dereferenced unchecked.
const PetConfig::Group& Group(const char* name) {
    PetConfig::Dic();
    return *PetConfig::msData().Find(name);
}

TEST(PetConfig, RowsInBuildOrder) {
    struct Case {
        const char* key;
        int type;
        const char* valueEnglish;
        const char* valueB;
        const char* game;
        const char* npc_type;
    };
    // Every row: both groups yield them in this order, "pet003" before "pet002".
    const Case cases[] = {
        {"tovra001", 1, "", "", "Atovra_a", "false"},
        {"tovra002", 2, "50", "100", "Atovra_b", "false"},
        {"tovra003", 5, "", "", "Atovra_c", "false"},
        {"pet001", 1, "", "", "p002_jump", ""},
        {"pet003", 3, "pet009#pet014", "pet009#pet014", "", ""},
        {"pet002", 2, "10", "10", "p005_choosepic", "false"},
        {"pet004", 3, "pet011#pet006", "pet011#pet006", "", ""},
        {"pet005", 3, "pet002#pet016", "pet002#pet016", "", "false"},
        {"pet006", 2, "60", "240", "p003_hatdiy", ""},
        {"pet007", 2, "150", "700", "", ""},
        {"pet008", 2, "350", "1100", "", "false"},
        {"pet009", 3, "pet007#pet015", "pet007#pet015", "", ""},
        {"pet010", 4, "zerogift", "zerogift", "", "false"},
        {"pet011", 2, "40", "120", "p004_basketball", ""},
        {"pet012", 3, "pet020#pet002", "pet020#pet002", "", "false"},
        {"pet013", 3, "pet011#pet019", "pet011#pet019", "", ""},
        {"pet014", 2, "450", "1500", "", ""},
        {"pet015", 2, "100", "460", "", "false"},
        {"pet016", 3, "pet001#pet002", "pet001#pet002", "p004_basketball", ""},
        {"pet017", 3, "pet001#pet015", "pet001#pet015", "", "false"},
        {"pet018", 3, "pet011#pet007", "pet011#pet007", "", ""},
        {"pet019", 2, "600", "1800", "", "false"},
        {"pet020", 2, "250", "940", "", ""},
        {"pet021", 3, "pet008#pet016", "pet008#pet016", "", ""},
    };
    const auto& english = Group("english");
    const auto& b = Group("b");
    // Both sizes are settled before the loop reads the two groups with one index.
    ASSERT_EQ(english.size(), std::size(cases));
    ASSERT_EQ(b.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The groups may differ in value alone, so the other columns are checked against the same
        // case for both. Where value differs the row has type 2, such as "pet006" with 60 and 240.
        // "pet002" has type 2 as well but holds 10 in both groups.
        for (const PetConfig* row : {&english[i], &b[i]}) {
            EXPECT_EQ(row->key, c.key);
            EXPECT_EQ(row->type, c.type) << c.key;
            EXPECT_EQ(row->game, c.game) << c.key;
            EXPECT_EQ(row->npc_type, c.npc_type) << c.key;
        }
        EXPECT_EQ(english[i].value, c.valueEnglish) << c.key;
        EXPECT_EQ(b[i].value, c.valueB) << c.key;
    }
}

TEST(PetConfig, BredParentsArePetKeys) {
    for (const PetConfig& row : Group("english")) {
        if (row.type != 3) continue;
        // A row of type 3 holds two keys around a single "#". For "pet009#pet014" the mark is at
        // position 6, which gives "pet009" and "pet014".
        const auto hash = row.value.find('#');
        // Without a "#", hash would be npos and hash + 1 would wrap to 0, so both halves would be
        // the whole text. The test has to stop before it splits.
        ASSERT_NE(hash, std::string::npos) << row.key;
        EXPECT_EQ(row.value.find('#', hash + 1), std::string::npos) << row.key;
        for (const std::string& parent : {row.value.substr(0, hash), row.value.substr(hash + 1)}) {
            // With a start position of 0, rfind can match at the very beginning or not at all,
            // which makes this a prefix test.
            EXPECT_EQ(parent.rfind("pet", 0), 0u) << row.key;
            EXPECT_NE(PetConfig::Tem(parent), nullptr) << row.key << " parent " << parent;
        }
    }
}

TEST(PetConfig, EveryLanguageReadsEnglish) {
    tabletest::ScopedLanguage chinese(SystemLanguage::Chinese);
    EXPECT_EQ(PetConfig::Tem("pet006")->value, "60");
    // Comparing addresses shows that the "english" group itself is handed out, not another group
    // with equal contents.
    EXPECT_EQ(&PetConfig::Dic(), &Group("english"));
    EXPECT_EQ(PetConfig::Tem("pet022"), nullptr);
    EXPECT_EQ(PetConfig::Tem("pet000"), nullptr);
}

TEST_F(PetConfigWrapTest, CurGroupSwitchesPrices) {
    EXPECT_EQ(PetConfigWrap::Tem("pet006")->value, "60");
    EXPECT_EQ(&PetConfigWrap::Dic(), &Group("english"));
    PetConfigWrap::CurGroup = std::string("b");
    EXPECT_EQ(PetConfigWrap::Tem("pet006")->value, "240");
    // This value is the same in both groups, so switching the group must not disturb it.
    EXPECT_EQ(PetConfigWrap::Tem("pet003")->value, "pet009#pet014");
    EXPECT_EQ(&PetConfigWrap::Dic(), &Group("b"));
    EXPECT_EQ(PetConfigWrap::Tem("pet022"), nullptr);
    // An empty name means that no group is chosen, and lookups return to the language group.
    // Assigning it must work like clear.
    PetConfigWrap::CurGroup = std::string();
    EXPECT_EQ(PetConfigWrap::Tem("pet006")->value, "60");
}

TEST_F(PetConfigWrapTest, UnknownGroupAnswersEmptyAndLogs) {
    tabletest::LogCapture log;
    // The trailing space makes this a different name, as group names are matched exactly. An
    // unknown group yields an empty answer instead of falling back to "english", so a mistyped
    // name shows up as missing rows.
    PetConfigWrap::CurGroup = std::string("english ");
    EXPECT_TRUE(PetConfigWrap::Dic().empty());
    EXPECT_EQ(PetConfigWrap::Tem("pet001"), nullptr);
    // One message is expected for both lookups: the Tem call must not add a second line with this
    // text.
    EXPECT_EQ(log.Count("PetConfigWrap.Dic: no row group named \"english \""), 1);
}

} // namespace
