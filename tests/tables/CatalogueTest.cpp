// The item catalogue: its two groups, the category index, the lock kinds and the A/B wrapper.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "TableTestSupport.h"
#include "tables/ScrollCategoryConfig.h"
#include "tables/ScrollItemsConfig.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

// Reads a row group by name, whatever the current language. Dic() is called for its effect, before
// msData() is searched. A missing name fails the test but still yields a valid reference to a
// static empty group, so callers can loop over the result without a null check.
const ScrollItemsConfig::Group& Group(const char* name) {
    ScrollItemsConfig::Dic();
    const auto* group = ScrollItemsConfig::msData().Find(name);
    EXPECT_NE(group, nullptr) << name;
    static const ScrollItemsConfig::Group empty;
    return group != nullptr ? *group : empty;
}

// Cuts at the first underscore, so "hatDIY_9" gives "hatDIY" and is never mistaken for "hat". A
// key without an underscore comes back whole, since substr accepts npos as its length.
std::string PrefixOf(const std::string& key) { return key.substr(0, key.find('_')); }

class ScrollItemsConfigWrapTest : public ::testing::Test {
protected:
    // CurGroup is static and outlives a test. Clearing it here also covers a test that stops at a
    // failed ASSERT, which would otherwise leave "b" or "c" selected for the next one.
    void TearDown() override { ScrollItemsConfigWrap::CurGroup.clear(); }
};

// One run of neighbouring rows that share a key prefix. firstPosition + count must equal the
// firstPosition of the next entry: watercolor has 1 + 15 = 16, where crayon begins.
struct CategoryCase {
    const char* prefix;
    int firstPosition; // counted from 1 over the group's rows
    int count;
    const char* zh;
    const char* iconPath;
    bool isAtlas;
    int changedInB; // rows of kind 1 in "english" that cost hearts in "b"
    // The price bounds cover the changedInB rows alone, not other rows of kind 3. They stay 0 and
    // unchecked when changedInB is 0, as for hatDIY.
    int lowestPrice;
    int highestPrice;
};

// The order is part of the expectation, because the tests walk the rows and this array side by
// side. The counts add up to 637 rows (the last run is 629 to 637) and the changedInB values to
// 186, so a row added to the catalogue moves every later firstPosition and the totals in the
// tests.
const CategoryCase kCategories[] = {
    {"watercolor", 1, 15, "水彩笔", "UI/Atlas/drawbrush", true, 5, 20, 60},
    {"crayon", 16, 15, "蜡笔", "UI/Atlas/drawbrush", true, 4, 20, 60},
    {"glitter", 31, 10, "闪粉笔", "UI/Atlas/drawbrush", true, 3, 20, 60},
    {"color", 41, 10, "喷枪", "UI/Atlas/drawbrush", true, 3, 20, 40},
    {"pantter", 51, 10, "花纹笔", "UI/Atlas/drawbrush", true, 3, 20, 100},
    {"paint", 61, 15, "油漆桶", "UI/Atlas/drawbrush", true, 5, 20, 60},
    {"meitu", 76, 21, "图案刷", "UI/Atlas/drawbrush", true, 6, 20, 120},
    {"sparkly", 97, 15, "粒子笔刷", "UI/Atlas/drawbrush", true, 5, 20, 120},
    {"bottoms", 112, 30, "下装", "UI/Atlas/p001_dressicon", true, 9, 20, 120},
    {"cloth", 142, 31, "上衣", "UI/Atlas/p001_dressicon", true, 9, 30, 100},
    {"dress", 173, 31, "连衣裙", "UI/Atlas/p001_dressicon", true, 8, 50, 120},
    {"hat", 204, 21, "帽子", "UI/Atlas/p001_dressicon", true, 5, 30, 90},
    {"neck", 225, 21, "项链", "UI/Atlas/p001_dressicon", true, 6, 20, 70},
    {"shoes", 246, 25, "鞋子", "UI/Atlas/p001_dressicon", true, 8, 40, 90},
    {"hair", 271, 44, "头发", "UI/Atlas/p001_dressicon", true, 13, 50, 120},
    {"face", 315, 16, "脸", "UI/Atlas/p001_dressicon", true, 4, 50, 90},
    {"pcloth", 331, 32, "宠物上衣", "UI/Atlas/p001_petdressicon", true, 9, 20, 80},
    {"peyes", 363, 29, "宠物眼睛", "UI/Atlas/p001_petdressicon", true, 9, 40, 120},
    {"phair", 392, 31, "宠物头发", "UI/Atlas/p001_petdressicon", true, 9, 40, 120},
    {"phat", 423, 36, "宠物帽子", "UI/Atlas/p001_petdressicon", true, 12, 30, 70},
    {"poutfit", 459, 33, "宠物服装", "UI/Atlas/p001_petdressicon", true, 10, 20, 90},
    {"pshoes", 492, 27, "宠物鞋子", "UI/Atlas/p001_petdressicon", true, 9, 40, 90},
    {"ptail", 519, 32, "宠物尾巴", "UI/Atlas/p001_petdressicon", true, 9, 40, 110},
    {"part", 551, 18, "饰品", "UI/Atlas/p003_diyicon", true, 5, 20, 80},
    {"deco", 569, 50, "小饰品", "UI/Atlas/p003_diyicon", true, 15, 20, 80},
    {"linepic", 619, 10, "线稿", "UI/p005_draw/DownloadPic", false, 3, 50, 70},
    {"hatDIY", 629, 9, "自制帽子", "UI/P003_diyhat", false, 0, 0, 0},
};

// Walks each group once from front to back and derives every expected key from the prefix and a
// number that restarts at 1 for each category.
TEST(ScrollItemsConfig, CategoriesInBuildOrderInBothGroups) {
    for (const char* groupName : {"b", "english"}) {
        const auto& group = Group(groupName);
        // Must stop the test on a mismatch: the loops below index up to row 636 without another
        // bounds check.
        ASSERT_EQ(group.size(), 637u);
        // Counted from 0 and carried across categories, while firstPosition counts from 1. After
        // the 15 watercolor rows it is 15, and 15 + 1 matches crayon's 16.
        std::size_t position = 0;
        for (const CategoryCase& c : kCategories) {
            EXPECT_EQ(position + 1, static_cast<std::size_t>(c.firstPosition)) << c.prefix;
            for (int n = 1; n <= c.count; ++n, ++position) {
                const ScrollItemsConfig& row = group[position];
                const std::string where = std::string(groupName) + " " + row.key;
                EXPECT_EQ(row.key, std::string(c.prefix) + "_" + std::to_string(n)) << where;
                EXPECT_EQ(row.ItemNameInDialog_En, c.prefix) << where;
                EXPECT_EQ(row.ItemNameInDialog_Zh, c.zh) << where;
                EXPECT_EQ(row.iconPath, c.iconPath) << where;
                EXPECT_EQ(row.isAtlas, c.isAtlas) << where;
            }
        }
        EXPECT_EQ(position, 637u);
        EXPECT_EQ(group[0].key, "watercolor_1");
        EXPECT_EQ(group[636].key, "hatDIY_9");
    }
}

// Pins the columns that are constant or can be derived from other columns in both groups, with the
// few exceptions spelled out by key.
TEST(ScrollItemsConfig, ValuesEveryRowShares) {
    for (const char* groupName : {"b", "english"}) {
        for (const ScrollItemsConfig& row : Group(groupName)) {
            const std::string prefix = PrefixOf(row.key);
            EXPECT_FALSE(row.isPutGuest) << row.key;
            EXPECT_EQ(row.dragoutType, 0) << row.key;
            EXPECT_EQ(row.modelName, "") << row.key;
            // An exact float comparison: the table must hold the same float as the literal 0.8f,
            // not merely a value close to it.
            EXPECT_EQ(row.IconScale, 0.8f) << row.key;
            EXPECT_EQ(row.IconPosition, "{-30, 30}") << row.key;
            EXPECT_EQ(row.IconChanged, "") << row.key;
            EXPECT_EQ(row.IsUsedNow, "") << row.key;
            EXPECT_EQ(row.IconDrag, row.IconName) << row.key;
            // For these two categories the content name is built from the icon's last three
            // characters: "icon_part012" gives "pr_part012". Elsewhere the icon name serves as the
            // content name unchanged.
            if (prefix == "part" || prefix == "deco") {
                EXPECT_EQ(row.contentFile, "pr_" + prefix + row.IconName.substr(row.IconName.size() - 3)) << row.key;
            } else {
                EXPECT_EQ(row.contentFile, row.IconName) << row.key;
            }
            // substr(5) skips "phat_", so "phat_33" gives 33 and counts as a picture while
            // "phat_32" does not. The prefix test has to come first: for "hat_1" the rest would be
            // empty and stoi would throw.
            const bool hatPicture = prefix == "phat" && std::stoi(row.key.substr(5)) > 32;
            EXPECT_EQ(row.IsDiyIcon, hatPicture) << row.key;
            const int effects = row.key == "meitu_3" ? 2 : (row.key == "meitu_7" || row.key == "shoes_18") ? 1
                                                                                                           : 0;
            EXPECT_EQ(row.EffectCount, effects) << row.key;
        }
    }
}

// Tallies the rows by getType. Both expected maps add up to 637, and group "b" moves 186 rows from
// kind 1 to kind 3: 426 - 240 = 186 and 189 - 3 = 186. Comparing whole maps also rejects a kind
// that is not listed, such as 2.
TEST(ScrollItemsConfig, KindsPerGroup) {
    const std::map<int, int> english = {{0, 189}, {1, 426}, {3, 3}, {4, 4}, {5, 6}, {6, 5}, {7, 4}};
    const std::map<int, int> b = {{0, 189}, {1, 240}, {3, 189}, {4, 4}, {5, 6}, {6, 5}, {7, 4}};
    std::map<int, int> counted[2];
    for (const ScrollItemsConfig& row : Group("english")) ++counted[0][row.getType];
    for (const ScrollItemsConfig& row : Group("b")) ++counted[1][row.getType];
    EXPECT_EQ(counted[0], english);
    EXPECT_EQ(counted[1], b);
}

// Pairs the two groups by position, so the key check has to hold before the other columns are
// compared. getTypeValue is left out of the column comparison because it may differ even where the
// kind does not, as for shoes_8 in SpotRows.
TEST(ScrollItemsConfig, GroupBDiffersOnlyInLockKindAndValue) {
    const auto& english = Group("english");
    const auto& b = Group("b");
    ASSERT_EQ(english.size(), b.size());
    std::map<std::string, std::vector<int>> prices; // per category, the rows that cost hearts only in "b"
    std::map<int, int> histogram;
    for (std::size_t i = 0; i < english.size(); ++i) {
        const ScrollItemsConfig& e = english[i];
        const ScrollItemsConfig& g = b[i];
        ASSERT_EQ(e.key, g.key);
        // std::tie compares the columns by reference as one tuple. A new column that both groups
        // share has to be added to both lists, or a difference in it goes unnoticed.
        EXPECT_EQ(std::tie(e.ItemNameInDialog_En, e.ItemNameInDialog_Zh, e.isAtlas, e.iconPath, e.IsDiyIcon,
                           e.IconName, e.IconDrag, e.contentFile, e.Point, e.itemOrder, e.EffectCount),
                  std::tie(g.ItemNameInDialog_En, g.ItemNameInDialog_Zh, g.isAtlas, g.iconPath, g.IsDiyIcon,
                           g.IconName, g.IconDrag, g.contentFile, g.Point, g.itemOrder, g.EffectCount))
            << e.key;
        // Rows of kind 1 are exempt because they are the ones that may turn into kind 3 in "b";
        // how many do so is checked per category further down.
        if (e.getType != 1) {
            EXPECT_EQ(e.getType, g.getType) << e.key; // kinds 0, 3 to 7 stay
        }
        if (g.getType == 3) {
            const int price = std::stoi(g.getTypeValue);
            // Converting back to text proves that the value is a plain number. stoi alone would
            // accept "020" or "20x", but both come back as "20" and differ from the original.
            EXPECT_EQ(std::to_string(price), g.getTypeValue) << e.key;
            EXPECT_EQ(price % 10, 0) << e.key;
            // The histogram counts all 189 rows of kind 3 in "b", including the three that are
            // already kind 3 in "english". The per-category prices take just the 186 that were
            // kind 1 there.
            ++histogram[price];
            if (e.getType == 1) prices[PrefixOf(e.key)].push_back(price);
        }
    }
    int changed = 0;
    for (const CategoryCase& c : kCategories) {
        // operator[] adds an empty list for a category without changed rows, so hatDIY compares as
        // 0 instead of needing a lookup of its own.
        const std::vector<int>& p = prices[c.prefix];
        changed += static_cast<int>(p.size());
        EXPECT_EQ(static_cast<int>(p.size()), c.changedInB) << c.prefix;
        // min_element and max_element return the end iterator for an empty list, which must not be
        // dereferenced.
        if (!p.empty()) {
            EXPECT_EQ(*std::min_element(p.begin(), p.end()), c.lowestPrice) << c.prefix;
            EXPECT_EQ(*std::max_element(p.begin(), p.end()), c.highestPrice) << c.prefix;
        }
    }
    EXPECT_EQ(changed, 186);
    const std::map<int, int> expected = {{20, 14}, {30, 5}, {40, 18}, {50, 28}, {60, 25}, {70, 24}, {80, 29}, {90, 24}, {100, 7}, {110, 6}, {120, 9}};
    EXPECT_EQ(histogram, expected);
}

// A row has an itemOrder exactly when it is kind 1 in "english", belongs to a person or pet dress
// category and is not bottoms_23. Person and pet rows are ranked separately, with a "p" in front
// of the pet ranks.
TEST(ScrollItemsConfig, ItemOrderRanksTheOpenDressRows) {
    std::set<std::string> person, pet;
    const std::set<std::string> personCategories = {"bottoms", "cloth", "dress", "hat", "neck", "shoes", "hair", "face"};
    const std::set<std::string> petCategories = {"pcloth", "peyes", "phair", "phat", "poutfit", "pshoes", "ptail"};
    for (const ScrollItemsConfig& row : Group("english")) {
        const std::string prefix = PrefixOf(row.key);
        // Judged by the "english" kind, so a row that costs hearts in "b" still counts as open
        // here and keeps its rank; the two groups share their itemOrder values.
        const bool ranked = row.getType == 1 && row.key != "bottoms_23" &&
            (personCategories.count(prefix) != 0 || petCategories.count(prefix) != 0);
        EXPECT_EQ(!row.itemOrder.empty(), ranked) << row.key;
        if (!ranked) continue;
        (personCategories.count(prefix) != 0 ? person : pet).insert(row.itemOrder);
    }
    // Ranks are compared as text in sets, so neither the row order nor the textual sorting ("10"
    // before "2") matters. The expected values run from "1" to "140" and from "p1" to "p150",
    // without gaps.
    std::set<std::string> personRanks, petRanks;
    for (int i = 1; i <= 140; ++i) personRanks.insert(std::to_string(i));
    for (int i = 1; i <= 150; ++i) petRanks.insert(std::string("p").append(std::to_string(i)));
    EXPECT_EQ(person, personRanks);
    EXPECT_EQ(pet, petRanks);
}

// Ties the item rows to the category table, which states its own count, so adding a row to one
// table means updating the other.
TEST(ScrollItemsConfig, CountsMatchTheItemBarCategories) {
    for (const CategoryCase& c : kCategories) {
        const ScrollCategoryConfig* category = ScrollCategoryConfig::Tem(c.prefix);
        ASSERT_NE(category, nullptr) << c.prefix;
        // Takes the number in front of a '+'. Given "32+4" it would read 32; without a '+', find
        // gives npos and the whole text is converted.
        const int n = std::stoi(category->itemsCount.substr(0, category->itemsCount.find('+')));
        // "phat" counts 32 drawn hats; its rows 33 to 36 are the saved hat pictures after them.
        EXPECT_EQ(n, std::string(c.prefix) == "phat" ? 32 : c.count) << c.prefix;
        // The number after the last row must find nothing. This uses the full row count, so for
        // "phat" it asks for phat_37 although the category counts 32.
        EXPECT_EQ(ScrollItemsConfig::Tem(std::string(c.prefix) + "_" + std::to_string(c.count + 1)), nullptr);
    }
}

// The number in a row's key is not its art number: hair_3 shows icon_hair034. What holds is that
// the art numbers of a category fill one range without gaps or repeats.
TEST(ScrollItemsConfig, DressRowsEndInTheirArtNumber) {
    struct Case {
        const char* prefix;
        int lowest;
        int highest;
    };
    // Each range is as long as the category's count in kCategories. For example, bottoms runs from
    // 32 to 61, which is 30 rows, and hair from 2 to 45, which is 44.
    const Case cases[] = {{"bottoms", 32, 61}, {"cloth", 1, 31}, {"dress", 62, 92}, {"hat", 1, 21}, {"face", 1, 16}, {"neck", 1, 21}, {"shoes", 1, 25}, {"hair", 2, 45}, {"pcloth", 1, 32}, {"peyes", 1, 29}, {"phair", 1, 31}, {"phat", 1, 36}, {"poutfit", 1, 33}, {"pshoes", 1, 27}, {"ptail", 1, 32}, {"part", 1, 18}, {"deco", 1, 50}};
    for (const Case& c : cases) {
        std::vector<int> arts;
        for (const ScrollItemsConfig* row : ScrollItemsConfig::Lis()) {
            if (PrefixOf(row->key) != c.prefix) continue;
            const std::string stem = std::string("icon_") + c.prefix;
            // The name is the stem plus exactly three digits: "icon_hair" has 9 characters and
            // "icon_hair045" has 12. Stopping here keeps the substr and stoi calls below from
            // running on a name that is too short.
            ASSERT_EQ(row->IconName.size(), stem.size() + 3) << row->key;
            EXPECT_EQ(row->IconName.substr(0, stem.size()), stem) << row->key;
            // stoi reads base 10 by default, so "045" is 45 and the leading zero does not make it
            // octal.
            arts.push_back(std::stoi(row->IconName.substr(stem.size())));
        }
        // Rows follow the key order, not the art order, so the numbers are sorted first. Comparing
        // with the full ascending list then exposes a missing number as well as a repeated one.
        std::sort(arts.begin(), arts.end());
        std::vector<int> expected;
        for (int art = c.lowest; art <= c.highest; ++art) expected.push_back(art);
        EXPECT_EQ(arts, expected) << c.prefix;
    }
}

// One expected row in a named group. Many keys are listed for both groups, which shows what "b"
// changes: hatDIY_2 costs 20 in "english" and 50 in "b".
struct SpotRow {
    const char* group;
    const char* key;
    const char* IconName;
    const char* contentFile;
    int getType;
    const char* getTypeValue;
};

// Literal samples, to catch a mistake that the derived rules in the other tests would share. They
// also hold irregular values: shoes_8 is kind 0 in both groups yet has the value "40" in "b", and
// the name before '#' need not be the row's key, as phair_1 has "phair_04#zerogift".
TEST(ScrollItemsConfig, SpotRows) {
    const SpotRow rows[] = {
        {"english", "watercolor_1", "colorIcon02", "colorIcon02", 0, ""},
        {"b", "watercolor_2", "colorIcon09", "colorIcon09", 3, "20"},
        {"english", "watercolor_2", "colorIcon09", "colorIcon09", 1, ""},
        {"english", "color_1", "colorIcon03", "colorIcon03", 0, ""},
        {"b", "meitu_9", "meituIcon17", "meituIcon17", 3, "120"},
        {"b", "sparkly_13", "sparklyIcon38", "sparklyIcon38", 3, "120"},
        {"english", "crayon_1", "crayonIcon02", "crayonIcon02", 0, ""},
        {"english", "bottoms_1", "icon_bottoms032", "icon_bottoms032", 0, ""},
        {"english", "bottoms_23", "icon_bottoms054", "icon_bottoms054", 1, ""},
        {"b", "bottoms_23", "icon_bottoms054", "icon_bottoms054", 3, "80"},
        {"b", "bottoms_10", "icon_bottoms041", "icon_bottoms041", 0, ""},
        {"english", "dress_3", "icon_dress085", "icon_dress085", 4, "dress_3#dailygift"},
        {"b", "hat_3", "icon_hat010", "icon_hat010", 4, "hat_3#dailygift"},
        {"english", "face_7", "icon_face007", "icon_face007", 1, ""},
        {"english", "neck_1", "icon_neck012", "icon_neck012", 6, ""},
        {"b", "neck_4", "icon_neck002", "icon_neck002", 3, "20"},
        {"english", "shoes_8", "icon_shoes008", "icon_shoes008", 0, ""},
        {"b", "shoes_8", "icon_shoes008", "icon_shoes008", 0, "40"},
        {"b", "hair_3", "icon_hair034", "icon_hair034", 4, "hair_3#dailygift"},
        {"english", "hair_44", "icon_hair045", "icon_hair045", 1, ""},
        {"b", "pcloth_2", "icon_pcloth032", "icon_pcloth032", 7, "pcloth_2#zerogift"},
        {"english", "phair_1", "icon_phair004", "icon_phair004", 7, "phair_04#zerogift"},
        {"english", "phair_4", "icon_phair003", "icon_phair003", 0, ""},
        {"b", "peyes_9", "icon_peyes009", "icon_peyes009", 3, "120"},
        {"b", "peyes_5", "icon_peyes005", "icon_peyes005", 1, ""},
        {"english", "phat_1", "icon_phat027", "icon_phat027", 7, "phat_1#zerogift"},
        {"b", "phat_33", "icon_phat033", "icon_phat033", 3, "60"},
        {"english", "phat_33", "icon_phat033", "icon_phat033", 1, ""},
        {"b", "phat_34", "icon_phat034", "icon_phat034", 0, ""},
        {"english", "poutfit_9", "icon_poutfit001", "icon_poutfit001", 1, ""},
        {"b", "ptail_14", "icon_ptail013", "icon_ptail013", 3, "110"},
        {"english", "ptail_1", "icon_ptail032", "icon_ptail032", 7, "ptail_32#zerogift"},
        {"b", "pshoes_27", "icon_pshoes027", "icon_pshoes027", 3, "90"},
        {"english", "part_1", "icon_part012", "pr_part012", 0, ""},
        {"b", "part_1", "icon_part012", "pr_part012", 0, ""},
        {"english", "part_18", "icon_part001", "pr_part001", 1, ""},
        {"english", "deco_2", "icon_deco033", "pr_deco033", 1, ""},
        {"b", "deco_2", "icon_deco033", "pr_deco033", 3, "20"},
        {"english", "linepic_1", "linepic003", "linepic003", 0, ""},
        {"english", "linepic_8", "linepic301", "linepic301", 1, ""},
        {"english", "hatDIY_2", "pr_hat002", "pr_hat002", 3, "20"},
        {"b", "hatDIY_2", "pr_hat002", "pr_hat002", 3, "50"},
        {"english", "hatDIY_9", "pr_hat009", "pr_hat009", 3, "60"},
        {"b", "hatDIY_9", "pr_hat009", "pr_hat009", 3, "80"},
    };
    for (const SpotRow& spot : rows) {
        // Searches the named group directly, so the result depends neither on the language nor on
        // CurGroup.
        const ScrollItemsConfig* row = Group(spot.group).Find(spot.key);
        ASSERT_NE(row, nullptr) << spot.group << " " << spot.key;
        EXPECT_EQ(row->IconName, spot.IconName) << spot.group << " " << spot.key;
        EXPECT_EQ(row->contentFile, spot.contentFile) << spot.group << " " << spot.key;
        EXPECT_EQ(row->getType, spot.getType) << spot.group << " " << spot.key;
        EXPECT_EQ(row->getTypeValue, spot.getTypeValue) << spot.group << " " << spot.key;
    }
    EXPECT_EQ(ScrollItemsConfig::Tem("linepic_1")->iconPath, "UI/p005_draw/DownloadPic");
    EXPECT_FALSE(ScrollItemsConfig::Tem("linepic_1")->isAtlas);
    EXPECT_EQ(ScrollItemsConfig::Tem("hatDIY_1")->iconPath, "UI/P003_diyhat");
    EXPECT_EQ(ScrollItemsConfig::Tem("deco_1")->ItemNameInDialog_Zh, "小饰品");
    EXPECT_EQ(ScrollItemsConfig::Tem("color_1")->ItemNameInDialog_Zh, "喷枪");
}

// A lookup neither ignores case nor normalises numbers. The misses cover the number 0, the first
// number past a category's end, a capital letter ("Hat_1"), a padded number ("hair_012"), another
// separator ("hair:12"), bare category names and the empty key.
TEST(ScrollItemsConfig, KeysAreComparedExactly) {
    const char* missing[] = {"watercolor_0", "watercolor_16", "phat_37", "phat_0", "part_0", "part_19",
                             "deco_51", "linepic_11", "hatDIY_10", "Hat_1", "hair_012", "hair:12",
                             "eraser", "magic", "hat", "", "pcloth_33", "ptail_33"};
    for (const char* key : missing) {
        EXPECT_EQ(ScrollItemsConfig::Tem(key), nullptr) << key;
        EXPECT_EQ(Group("b").Find(key), nullptr) << key;
    }
    // A category name does not work as a filter: Lis("hat") is empty although hat_1 to hat_21
    // exist. Without an argument Lis gives every row.
    EXPECT_TRUE(ScrollItemsConfig::Lis("hat").empty());
    EXPECT_EQ(ScrollItemsConfig::Lis().size(), 637u);
}

// Comparing addresses shows that Chinese gets the very same "english" group, not an equal copy or
// a group of its own.
TEST(ScrollItemsConfig, EveryLanguageReadsEnglish) {
    tabletest::ScopedLanguage chinese(SystemLanguage::Chinese);
    EXPECT_EQ(&ScrollItemsConfig::Dic(), &Group("english"));
    EXPECT_EQ(ScrollItemsConfig::Tem("hatDIY_2")->getTypeValue, "20");
}

// An empty CurGroup means the "english" rows. Every change of CurGroup shows in the next call,
// with no reload in between, and clearing it brings the first prices back: hatDIY_9 goes from 80
// to 60.
TEST_F(ScrollItemsConfigWrapTest, CurGroupSwitchesBetweenEnglishAndB) {
    EXPECT_EQ(&ScrollItemsConfigWrap::Dic(), &Group("english"));
    EXPECT_EQ(ScrollItemsConfigWrap::Tem("hatDIY_2")->getTypeValue, "20");
    EXPECT_EQ(ScrollItemsConfigWrap::Tem("deco_2")->getType, 1);

    ScrollItemsConfigWrap::CurGroup = std::string("b");
    EXPECT_EQ(&ScrollItemsConfigWrap::Dic(), &Group("b"));
    EXPECT_EQ(ScrollItemsConfigWrap::Tem("hatDIY_2")->getTypeValue, "50");
    EXPECT_EQ(ScrollItemsConfigWrap::Tem("deco_2")->getType, 3);
    EXPECT_EQ(ScrollItemsConfigWrap::Tem("deco_2")->getTypeValue, "20");
    EXPECT_EQ(ScrollItemsConfigWrap::Tem("deco_51"), nullptr);
    // Without a key the answer is null, not a first or default row.
    EXPECT_EQ(ScrollItemsConfigWrap::Tem(), nullptr);
    {
        // The A/B group ignores the language.
        tabletest::ScopedLanguage chinese(SystemLanguage::Chinese);
        EXPECT_EQ(ScrollItemsConfigWrap::Tem("hatDIY_9")->getTypeValue, "80");
    }

    ScrollItemsConfigWrap::CurGroup.clear();
    EXPECT_EQ(ScrollItemsConfigWrap::Tem("hatDIY_9")->getTypeValue, "60");
}

// An unknown group does not fall back to "english": even watercolor_1, which both real groups
// have, is not found.
TEST_F(ScrollItemsConfigWrapTest, UnknownGroupAnswersEmptyAndLogs) {
    // Has to exist before the first lookup, so that the message is logged while the capture is
    // listening.
    tabletest::LogCapture log;
    ScrollItemsConfigWrap::CurGroup = std::string("c");
    EXPECT_TRUE(ScrollItemsConfigWrap::Dic().empty());
    EXPECT_EQ(ScrollItemsConfigWrap::Tem("watercolor_1"), nullptr);
    // Exactly one message, although both Dic() and Tem() were called with the unknown group.
    EXPECT_EQ(log.Count("ScrollItemsConfigWrap.Dic: no row group named \"c\""), 1);
}

} // namespace
