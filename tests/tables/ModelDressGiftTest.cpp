// The model animation, dress category and room gift tables.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TableTestSupport.h"
#include "tables/DressConfig.h"
#include "tables/GrowUpGiftConfig.h"
#include "tables/JumpGiftConfig.h"
#include "tables/ModelConfig.h"

namespace {

// Animation names joined by "#" and compared as whole text, so their order counts. kL5 is kL6
// without the closing "aniSquat".
const std::string kL6 = "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat";
const std::string kL5 = "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay";

TEST(ModelConfig, RowsWithTheirLists) {
    // These eight pets are expected to have kL5 as their normal and finish lists. Their click list
    // still ends in "aniSquat", like that of the other pets.
    const std::set<std::string> shortList = {"pet002", "pet005", "pet008", "pet010", "pet012",
                                             "pet015", "pet017", "pet019"};
    std::vector<std::string> keys;
    for (const ModelConfig* row : ModelConfig::Lis()) {
        keys.push_back(row->key);
        // The length of the key tells the two kinds apart: "a" has one character, "pet001" has
        // six. A person added under a longer key would be checked against the pet lists.
        const bool person = row->key.size() == 1;
        EXPECT_EQ(row->remark, "") << row->key;
        EXPECT_EQ(row->isAnimal, !person) << row->key;
        EXPECT_EQ(row->idleAnimation, "aniIdle") << row->key;
        EXPECT_EQ(row->defaultAnimation, "aniIdle") << row->key;
        // Compares two columns of the same row, so this check covers people and pets alike. The
        // text itself is pinned in the branches below.
        EXPECT_EQ(row->clickmakeupAnimationNames, row->clickAnimationNames) << row->key;
        if (person) {
            EXPECT_EQ(row->normalAnimationNames, "aniClick#aniShow001#aniShow002#aniShow003") << row->key;
            EXPECT_EQ(row->finshAnimationNames, "aniShow001#aniShow002#aniShow003") << row->key;
            EXPECT_EQ(row->clickAnimationNames, "aniClick#aniShow001#aniShow002#aniShow003") << row->key;
            EXPECT_EQ(row->EateffectAnimation, "aniClick#aniShow01") << row->key;
        } else {
            const std::string& list = shortList.count(row->key) != 0 ? kL5 : kL6;
            EXPECT_EQ(row->normalAnimationNames, list) << row->key;
            EXPECT_EQ(row->finshAnimationNames, list) << row->key;
            EXPECT_EQ(row->clickAnimationNames, "aniHappy#aniLay#aniSquat") << row->key;
            EXPECT_EQ(row->EateffectAnimation, "aniHappy#aniInLove") << row->key;
        }
    }
    std::vector<std::string> expected = {"a", "b", "c"};
    // The two prefixes keep the number at three digits: 9 gives "pet009" and 10 gives "pet010".
    // With "a", "b" and "c" in front this makes 24 keys, in the order in which Lis must return
    // them.
    for (int i = 1; i <= 21; ++i) expected.push_back((i < 10 ? "pet00" : "pet0") + std::to_string(i));
    EXPECT_EQ(keys, expected);
}

TEST(ModelConfig, ExactKeysInEveryLanguage) {
    tabletest::ScopedLanguage chinese(SystemLanguage::Chinese);
    // The row is dereferenced next, so a missing row has to end the test here.
    ASSERT_NE(ModelConfig::Tem("pet002"), nullptr);
    EXPECT_EQ(ModelConfig::Tem("pet002")->normalAnimationNames, kL5);
    // "A" and "Pet001" differ from real keys in letter case alone, and "pet022" is one past the
    // last pet. None of them may be matched loosely or answered by a neighbouring row.
    for (const char* key : {"A", "Pet001", "", "pet022"}) EXPECT_EQ(ModelConfig::Tem(key), nullptr) << key;
}

TEST(DressConfig, SpotRows) {
    // The expected columns of one row. mutexCategory has no field here because it is expected to
    // be empty in each sampled row.
    struct Case {
        const char* key;
        const char* remark;
        const char* skinPrefix;
        const char* slotNames;
        const char* particleName;
    };
    const Case cases[] = {
        {"face", "脸", "pirra", "", "person_face"},
        {"neck", "项链", "", "neck", "person_neck"},
        {"hat", "帽子", "", "hat#hath#hatx#hatz", "person_face"},
        {"shoes", "鞋", "", "shoesl#shoeslh#shoeslq#shoesr#shoesrh#shoesrq", "person_shoes"},
        {"pcloth", "鱼形宠物上衣", "", "armL#armR#body", "pet_cloths"},
        {"phair", "宠物头发", "",
         "bian#ding#fah#faq#ji#jiq#jis_L#jis_R#jix_L#jix_R#maoq#maweil#maweiq#maweir#maweiz_R#maweiz_L", "pet_hair"},
        {"phat", "宠物帽子", "", "hat#hath#hatq#hatqb", "pet_hair"},
        {"poutfit", "人形宠物套装", "", "arml#armr#body#neck#neckz#skirts#skirtx", "pet_clothe"},
    };
    // Eight of the 14 rows are checked column by column. The comparison of all keys after the loop
    // covers the presence and order of the others.
    for (const Case& c : cases) {
        const DressConfig* row = DressConfig::Tem(c.key);
        // Found by key and not by position, so the cases need not follow the build order.
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_EQ(row->remark, c.remark) << c.key;
        EXPECT_EQ(row->skinPrefix, c.skinPrefix) << c.key;
        EXPECT_EQ(row->mutexCategory, "") << c.key;
        EXPECT_EQ(row->slotNames, c.slotNames) << c.key;
        EXPECT_EQ(row->particleName, c.particleName) << c.key;
    }
    EXPECT_EQ(tabletest::KeysOf(DressConfig::Dic()),
              (std::vector<std::string>{"face", "bottoms", "cloth", "hair", "hat", "neck", "shoes", "pcloth", "peyes",
                                        "phair", "phat", "poutfit", "pshoes", "ptail"}));
}

TEST(DressConfig, ExactKeysAndPrefixes) {
    // "Face" tests letter case. "neck_3" begins with the real key "neck", but a longer key is not
    // cut back to find a row.
    for (const char* key : {"dress", "Face", "", "neck_3"}) EXPECT_EQ(DressConfig::Tem(key), nullptr) << key;
    EXPECT_EQ(DressConfig::Lis().size(), 14u);
    ASSERT_EQ(DressConfig::Lis("phair").size(), 1u);
    EXPECT_EQ(DressConfig::Lis("phair")[0]->key, "phair");
    // Seven keys start with the letter "p", yet none matches. Lis compares whole key parts, so a
    // key has to equal "p" or continue with a colon after it.
    EXPECT_TRUE(DressConfig::Lis("p").empty());
}

TEST(GrowUpGiftConfig, RowsAndAnchors) {
    struct Case {
        const char* key;
        const char* itemRefPosition;
        const char* iconAtalas;
        const char* describe;
    };
    // All 16 rows in build order, because the loop pairs case i with row i. itemRefPosition is
    // spelled out since it does not always follow from the key: "SwimmingPool" has "Swimpool_pos".
    const Case cases[] = {
        {"Tovra_dress", "Tovra_dress_pos", "UI/Atlas/prop01", "托芙拉换衣间"},
        {"Pet_dress", "Pet_dress_pos", "UI/Atlas/prop01", "宠物换衣间"},
        {"Compound", "Compound_pos", "UI/Atlas/prop01", "宠物合成机"},
        {"Pet_bed02", "Pet_bed02_pos", "UI/Atlas/prop01", "宠物窝2号"},
        {"Trampoline", "Trampoline_pos", "UI/Atlas/prop02", "蹦蹦床"},
        {"Oceanball", "Oceanball_pos", "UI/Atlas/prop01", "海洋球欢乐池"},
        {"ToyTreadmill", "ToyTreadmill_pos", "UI/Atlas/prop02", "跑步机"},
        {"Shake_chair", "Shake_chair_pos", "UI/Atlas/prop01", "摇摇椅"},
        {"ToySlide", "ToySlide_pos", "UI/Atlas/prop02", "滑滑梯"},
        {"Pet_bed01", "Pet_bed01_pos", "UI/Atlas/prop01", "宠物窝1号"},
        {"ToySkate", "ToySkate_pos", "UI/Atlas/prop02", "滑板车"},
        {"Swing", "Swing_pos", "UI/Atlas/prop01", "秋千"},
        {"Pet_bed03", "Pet_bed03_pos", "UI/Atlas/prop01", "宠物窝3号"},
        {"Tumbler", "Tumbler_pos", "UI/Atlas/prop02", "不倒翁"},
        {"Seesaw", "Seesaw_pos", "UI/Atlas/prop01", "跷跷板"},
        {"SwimmingPool", "Swimpool_pos", "UI/Atlas/prop02", "游泳池"},
    };
    const auto& group = GrowUpGiftConfig::Dic();
    // The loop indexes the group by the length of cases, so a difference in size has to stop the
    // test first.
    ASSERT_EQ(group.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const GrowUpGiftConfig& row = group[i];
        EXPECT_EQ(row.key, cases[i].key);
        EXPECT_EQ(row.itemRefPosition, cases[i].itemRefPosition) << row.key;
        EXPECT_EQ(row.iconAtalas, cases[i].iconAtalas) << row.key;
        // iconName repeats the key in each of these rows, so the cases need no column for it.
        EXPECT_EQ(row.iconName, row.key);
        // The f suffix matters. A double 0.8 is not equal to the float nearest to 0.8, and the
        // exact comparison would fail.
        EXPECT_EQ(row.scale, 0.8f) << row.key;
        EXPECT_EQ(row.describe, cases[i].describe) << row.key;
    }
}

// Ties the two tables together: reordering, inserting or removing a growth gift also shifts what
// the pieces must contain. The growth table needs at least 16 rows, as the highest index used is
// 15.
TEST(JumpGiftConfig, PiecesAreTheLastThirteenGrowthGifts) {
    const auto& growth = GrowUpGiftConfig::Dic();
    for (int n = 1; n <= 13; ++n) {
        const JumpGiftConfig* piece = JumpGiftConfig::Tem(std::to_string(n));
        ASSERT_NE(piece, nullptr) << n;
        // Pieces count from 1 and rows from 0, and the first three growth gifts have no piece.
        // Piece 1 therefore reads index 3, "Pet_bed02", and piece 13 reads index 15,
        // "SwimmingPool".
        EXPECT_EQ(piece->type, growth[static_cast<std::size_t>(n) + 2].key) << n;
        EXPECT_EQ(piece->itemRefPosition, growth[static_cast<std::size_t>(n) + 2].itemRefPosition) << n;
    }
    // A whole number works as a key too: 13 finds the row that the loop found with the text "13".
    EXPECT_EQ(JumpGiftConfig::Tem(13)->type, "SwimmingPool");
    // The keys just below and just above the range 1 to 13.
    EXPECT_EQ(JumpGiftConfig::Tem("0"), nullptr);
    EXPECT_EQ(JumpGiftConfig::Tem("14"), nullptr);
    EXPECT_EQ(JumpGiftConfig::Dic().size(), 13u);
}

} // namespace
