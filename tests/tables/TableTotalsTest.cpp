// Every table's groups and row counts as built.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tables/CommonTemplate.h"
#include "tables/DressConfig.h"
#include "tables/GrowUpGiftConfig.h"
#include "tables/JumpGiftConfig.h"
#include "tables/ModelConfig.h"
#include "tables/PetConfig.h"
#include "tables/ScrollCategoryConfig.h"
#include "tables/ScrollItemsConfig.h"
#include "tables/SoundTemplate.h"

namespace {

using Groups = std::vector<std::pair<std::string, std::size_t>>;

// Dic is called before msData is read, and the groups are then copied in the order msData iterates
// them. The result is compared as a vector, so order counts: "b" has to come before "english" for
// ScrollItemsConfig to match.
template <typename Table>
Groups GroupsOf() {
    Table::Dic();
    Groups groups;
    for (const auto& [name, group] : Table::msData()) groups.emplace_back(name, group.size());
    return groups;
}

TEST(TableTotals, GroupsAndRowCounts) {
    struct Case {
        const char* table;
        Groups actual;
        Groups expected;
    };
    // These totals are exact, so a row or group added to or taken from a table needs its number
    // changed here. An extra group fails even when the listed ones match, because the vectors then
    // differ in length.
    const Case cases[] = {
        {"ScrollItemsConfig", GroupsOf<ScrollItemsConfig>(), {{"b", 637}, {"english", 637}}},
        {"ScrollCategoryConfig", GroupsOf<ScrollCategoryConfig>(), {{"english", 29}}},
        {"PetConfig", GroupsOf<PetConfig>(), {{"b", 24}, {"english", 24}}},
        {"ModelConfig", GroupsOf<ModelConfig>(), {{"english", 24}}},
        {"DressConfig", GroupsOf<DressConfig>(), {{"english", 14}}},
        {"GrowUpGiftConfig", GroupsOf<GrowUpGiftConfig>(), {{"english", 16}}},
        {"JumpGiftConfig", GroupsOf<JumpGiftConfig>(), {{"english", 13}}},
        {"CommonTemplate", GroupsOf<CommonTemplate>(), {{"chinese", 1}, {"english", 23}}},
        {"SoundTemplate", GroupsOf<SoundTemplate>(), {{"english", 85}}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.table;
}

// Every key of every group is distinct (a repeated key would hide a row).
template <typename Table>
void ExpectUniqueKeys(const char* name) {
    Table::Dic();
    for (const auto& [group, rows] : Table::msData()) {
        std::size_t found = 0;
        // Find returns one address for a key, so of two rows sharing a key at most one can match
        // its own address. Three rows with one repeated key give found = 2 against a size of 3.
        for (const auto& row : rows) found += rows.Find(row.key) == &row ? 1 : 0;
        EXPECT_EQ(found, rows.size()) << name << " group " << group;
    }
}

// The same nine tables as in the totals test. Neither list is derived from the other, so a new
// table has to be added to both.
TEST(TableTotals, KeysAreUniqueInEveryGroup) {
    ExpectUniqueKeys<ScrollItemsConfig>("ScrollItemsConfig");
    ExpectUniqueKeys<ScrollCategoryConfig>("ScrollCategoryConfig");
    ExpectUniqueKeys<PetConfig>("PetConfig");
    ExpectUniqueKeys<ModelConfig>("ModelConfig");
    ExpectUniqueKeys<DressConfig>("DressConfig");
    ExpectUniqueKeys<GrowUpGiftConfig>("GrowUpGiftConfig");
    ExpectUniqueKeys<JumpGiftConfig>("JumpGiftConfig");
    ExpectUniqueKeys<CommonTemplate>("CommonTemplate");
    ExpectUniqueKeys<SoundTemplate>("SoundTemplate");
}

} // namespace
