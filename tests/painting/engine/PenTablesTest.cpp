/*
 * Pins the contents of the pen tables and the rules for reading them. The tests go from totals to
 * single rows: counts per type, the first pen of each of the types 1 to 8, chosen rows with their
 * values, key lookup, colour parsing and lock settings. The last one follows icon names from the
 * scroll tables back to pens, so a renamed pen key fails there too. The tests read the shared
 * static tables without changing them and need no particular order. Adding or removing a pen means
 * updating several of the expected counts together.
 */
#include "painting/engine/PenTables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tables/ScrollCategoryConfig.h"
#include "tables/ScrollItemsConfig.h"

namespace {

// The per-type counts must add up to the row total: 15 + 15 + 15 + 10 + 21 + 15 + 10 + 10 + 1 + 1
// = 113.
TEST(PenTablesTest, BuildsTenTypesAnd113PensInTheirGroups) {
    EXPECT_EQ(PenTypeTemplate::Dic().size(), 10u);
    EXPECT_EQ(PenTemplate::Dic().size(), 113u);
    EXPECT_TRUE(PenTemplate::msIsInit());
    ASSERT_EQ(PenTemplate::msData().size(), 1u);
    EXPECT_EQ(PenTemplate::msData().begin()->first, "english");

    std::map<std::string, int> perType;
    for (const PenTemplate& row : PenTemplate::Dic()) ++perType[row.penTypeId];
    const std::map<std::string, int> expected = {{"1", 15}, {"2", 15}, {"3", 15}, {"4", 10}, {"5", 21}, {"6", 15}, {"7", 10}, {"8", 10}, {"9", 1}, {"10", 1}};
    EXPECT_EQ(perType, expected);
    // The other direction of the link: a type without a single pen would fail here.
    for (const PenTypeTemplate& type : PenTypeTemplate::Dic()) EXPECT_EQ(perType.count(type.key), 1u) << type.key;
}

// Row order in the table matters here, because a pen moved ahead of its group's first row changes
// the result. Types 9 and 10 hold one pen each and are left out.
TEST(PenTablesTest, FirstPenOfEachTypeIsTheOneACategoryChoiceReads) {
    const std::map<std::string, std::string> first = {{"1", "colorIcon02"}, {"2", "crayonIcon02"}, {"3", "sparklyIcon02"}, {"4", "colorIcon03"}, {"5", "meituIcon01"}, {"6", "paint09"}, {"7", "pantterIcon01"}, {"8", "glitterIcon01"}};
    std::map<std::string, std::string> seen;
    // emplace does nothing when the type is already present, so the first row met for each type
    // wins.
    for (const PenTemplate& row : PenTemplate::Dic()) seen.emplace(row.penTypeId, row.key);
    for (const auto& [type, key] : first) EXPECT_EQ(seen[type], key) << type;
}

// Pairs of rows from one group show both the group value and a row that departs from it:
// crayonIcon02 has a rate of 20 and crayonIcon48 29.4, while meituIcon29 has a damp of 2.0 against
// 1.8 for meituIcon41.
TEST(PenTablesTest, RowsCarryTheirGroupValuesAndExceptions) {
    struct Case {
        const char* key;
        const char* images;
        const char* source;
        bool particles;
        float damp, rate, minScale, maxScale;
    };
    const Case cases[] = {
        {"colorIcon54", "UI/p005_draw/brush07.png", "", false, 0.21f, 29.4f, 0.001f, 1.82f},
        {"crayonIcon02", "UI/p005_draw/brush02.png", "", false, 0.405f, 20.0f, 0.001f, 1.82f},
        {"crayonIcon48", "UI/p005_draw/brush02.png", "", false, 0.405f, 29.4f, 0.001f, 1.82f},
        {"sparklyIcon02", "UI/p005_draw/brush03.png", "UI/p005_draw/pen_03/colorPic02.png", false, 0.2f, 29.4f, 0.01f, 2},
        {"colorIcon03", "UI/p005_draw/brush04.png", "", false, 0.5f, 50.0f, 0.1f, 5.5f},
        {"colorIcon07", "UI/p005_draw/brush04.png", "", false, 0.5f, 70.0f, 0.1f, 5.5f},
        {"meituIcon41", "UI/p005_draw/pen_05/meituPic41/meituPic41_01.png|UI/p005_draw/pen_05/meituPic41/meituPic41_02.png",
         "", false, 1.8f, 90.0f, 0.1f, 1.9f},
        {"meituIcon29", nullptr, "", false, 2.0f, 90.0f, 0.1f, 1.9f},
        {"meituIcon51", nullptr, "", false, 1.8f, 81.5f, 0.1f, 1.9f},
        {"paint54", "UI/p005_draw/brush01.png", "", false, 0.1f, 29.4f, 0.05f, 0.77f},
        {"pantterIcon01", "UI/p005_draw/brush06.png", "UI/p005_draw/pen_07/pantter001.png", false, 0.18f, 5.6f, 0.01f, 1.7f},
        {"pantterIcon26", "UI/p005_draw/brush06.png", "UI/p005_draw/pen_07/pantter026.png", false, 0.18f, 5.6f, 0.01f, 1.7f},
        {"glitterIcon01", "UI/p005_draw/brush06.png", "UI/p005_draw/pen_08/glitterPic01.png", true, 0.18f, 5.6f, 0.01f, 1.7f},
        {"eraser", "UI/p005_draw/brush06.png", "", false, 0.18f, 5.6f, 0.1f, 1.06f},
        {"pen_00", "UI/p005_draw/brush06.png", "self", false, 0.18f, 5.6f, 0.1f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const PenTemplate* row = PenTemplate::Tem(c.key);
        ASSERT_NE(row, nullptr);
        // A null image list means the paths are not compared for that row, which is different from
        // expecting an empty list.
        if (c.images != nullptr) {
            std::string joined;
            // Joins the paths with "|" so that their number and order are checked by one string
            // comparison.
            for (const std::string& path : row->PenTexturePaths()) joined += (joined.empty() ? "" : "|") + path;
            EXPECT_EQ(joined, c.images);
        }
        EXPECT_EQ(row->sourceTexPath, c.source);
        EXPECT_EQ(row->drawParticle, c.particles);
        EXPECT_FLOAT_EQ(row->drawLerpDamp, c.damp);
        EXPECT_FLOAT_EQ(row->changeRate, c.rate);
        EXPECT_FLOAT_EQ(row->brushMinScale, c.minScale);
        EXPECT_FLOAT_EQ(row->brushMaxScale, c.maxScale);
    }
    EXPECT_EQ(PenTemplate::Tem("meituIcon51")->PenTexturePaths().size(), 9u);
    EXPECT_EQ(PenTemplate::Tem("crayonIcon50")->penColors,
              "240,204,225,255|239,112,171,255|183,55,109,255|88,0,59,255|10,0,6,255");
}

// Tem gives null for an unknown key, also when the key comes in two parts. Lis does not match
// prefixes: "meituIcon1" finds nothing although "meituIcon10" exists.
TEST(PenTablesTest, TemJoinsPartsAndLisMatchesWholeKeysOnly) {
    EXPECT_EQ(PenTemplate::Tem("meituIcon01", "x"), nullptr);
    EXPECT_EQ(PenTemplate::Tem("nope"), nullptr);
    const auto whole = PenTemplate::Lis("meituIcon10");
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0]->key, "meituIcon10");
    EXPECT_TRUE(PenTemplate::Lis("meituIcon1").empty());
    EXPECT_EQ(PenTypeTemplate::Tem("6")->ParticleType, 1);
    EXPECT_EQ(PenTypeTemplate::Tem("3")->PaintParticle, "Particals/linshi/P005_draw/colorbulingpen.prefab");
    EXPECT_EQ(PenTypeTemplate::Tem("8")->IconParticle, "Particals/blingbrushshow.prefab");
    EXPECT_EQ(PenTypeTemplate::Tem("9")->PaintSoundKey, "P001:003");
}

// The divisor is 256, not 255, so a full channel stays just under one: 255 / 256 = 0.99609375, 20
// / 256 = 0.078125 and 128 / 256 = 0.5.
TEST(PenTablesTest, ColoursAreDividedBy256AndBadColoursSkipped) {
    const auto colors = ParsePenColors("255,255,255,20|0,128,64,255");
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_FLOAT_EQ(colors[0].r, 0.99609375f);
    EXPECT_FLOAT_EQ(colors[0].a, 0.078125f);
    EXPECT_FLOAT_EQ(colors[1].g, 0.5f);
    EXPECT_TRUE(ParsePenColors("").empty());
    // "1,2,3" lacks a channel and "x,1,1,1" has one that is no number; both are dropped without
    // ending the parse, which leaves only "4,5,6,7".
    EXPECT_EQ(ParsePenColors("1,2,3|4,5,6,7|x,1,1,1").size(), 1u);
}

// Counts rows by the pair of lock type and lock number; the groups cover the whole table, 35 + 44
// + 22 + 11 + 1 = 113. The _cn fields must mirror the plain ones in every row.
TEST(PenTablesTest, LockCountsAndTheCnPairs) {
    std::map<std::pair<int, int>, int> locks;
    for (const PenTemplate& row : PenTemplate::Dic()) {
        ++locks[{row.lockType, row.lockNum}];
        EXPECT_EQ(row.lockType_cn, row.lockType);
        EXPECT_EQ(row.lockNum_cn, row.lockNum);
    }
    const std::map<std::pair<int, int>, int> expected = {{{0, 0}, 35}, {{2, 0}, 44}, {{1, 40}, 22}, {{1, 30}, 11}, {{1, 20}, 1}};
    EXPECT_EQ(locks, expected);
    EXPECT_EQ(PenTemplate::Tem("glitterIcon13")->lockNum, 20);
}

TEST(PenTablesTest, EveryCataloguePenAndTheEraserAndMagicCategoriesNameAPen) {
    const char* prefixes[] = {"watercolor_", "crayon_", "sparkly_", "color_", "meitu_", "paint_", "pantter_", "glitter_"};
    int pens = 0;
    for (const ScrollItemsConfig& item : ScrollItemsConfig::Dic()) {
        for (const char* prefix : prefixes) {
            // rfind with position 0 tests only the start of the key. A search anywhere would count
            // "watercolor_" items a second time under "color_".
            if (item.key.rfind(prefix, 0) != 0) continue;
            ++pens;
            EXPECT_NE(PenTemplate::Tem(item.IconName), nullptr) << item.key << " " << item.IconName;
        }
    }
    // The same number as the pens of types 1 to 8 together: 15 + 15 + 15 + 10 + 21 + 15 + 10 + 10.
    EXPECT_EQ(pens, 111);
    for (const char* category : {"eraser", "magic"}) {
        const ScrollCategoryConfig* row = ScrollCategoryConfig::Tem(category);
        ASSERT_NE(row, nullptr) << category;
        EXPECT_NE(PenTemplate::Tem(row->IconName), nullptr) << category;
    }
}

} // namespace
