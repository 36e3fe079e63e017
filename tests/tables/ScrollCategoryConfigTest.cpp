// The item-bar category table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TableTestSupport.h"
#include "tables/ScrollCategoryConfig.h"

namespace {

TEST(ScrollCategoryConfig, RowsInBuildOrderWithSharedValues) {
    // The order matters twice: the list is compared as a whole after the loop, and the first ten
    // entries are the pen categories that the drag check treats differently.
    const std::vector<std::string> expected = {
        "eraser", "magic", "watercolor", "crayon", "glitter", "color", "pantter", "paint", "meitu", "sparkly",
        "face", "bottoms", "cloth", "dress", "hair", "hat", "neck", "shoes", "pcloth", "peyes",
        "phair", "phat", "poutfit", "pshoes", "ptail", "part", "deco", "hatDIY", "linepic"};
    std::vector<std::string> keys;
    for (const ScrollCategoryConfig* row : ScrollCategoryConfig::Lis()) {
        // The key is added before the checks, so keys.size() is the position of the current row
        // counted from 1. "sparkly" makes it 10 and "face" makes it 11, the first position at
        // which isCanDrag must be true. Moving this line below the checks would shift that border
        // by one row.
        keys.push_back(row->key);
        // The six flags are expected to be false in all rows, so they are joined into one check. A
        // failure names the row but not the flag.
        EXPECT_FALSE(row->IsDiyIcon || row->isPutGuest || row->multiSelect || row->clickCancelAble ||
                     row->iconDragRemove || row->IsRightIcon)
            << row->key;
        EXPECT_EQ(row->unicornKey, "") << row->key;
        EXPECT_EQ(row->IconChanged, "") << row->key;
        EXPECT_EQ(row->IconScale, 1.0f) << row->key;
        EXPECT_EQ(row->padding, 30.0f) << row->key;
        EXPECT_EQ(row->getType, 0) << row->key;
        // The two paths agree except for "linepic", which has an iconPath but leaves the directory
        // empty.
        EXPECT_EQ(row->itemsIconDirectory, row->key == "linepic" ? "" : row->iconPath) << row->key;
        // getTypeValue is text, and "0" is not the same as empty. Four categories must hold "0"
        // and the rest nothing.
        const bool zero = row->key == "face" || row->key == "hair" || row->key == "pcloth" || row->key == "phair";
        EXPECT_EQ(row->getTypeValue, zero ? "0" : "") << row->key;
        // Pen categories stay in the bar; everything else can be dragged out.
        EXPECT_EQ(row->isCanDrag, keys.size() > 10) << row->key;
    }
    EXPECT_EQ(keys, expected);
}

TEST(ScrollCategoryConfig, SpotRows) {
    struct Case {
        const char* key;
        const char* remark;
        // Kept as text because some counts are written as a sum, such as "16+3" for "face".
        const char* itemsCount;
        bool isAtlas;
        const char* iconPath;
        const char* IconName;
    };
    // Eleven of the 29 rows. "hatDIY" and "linepic" stand for the rows with isAtlas false. "magic"
    // with the icon "pen_00" shows that IconName cannot be derived from the key.
    const Case cases[] = {
        {"eraser", "橡皮擦", "1", true, "UI/Atlas/drawbrush", "eraser"},
        {"magic", "魔法笔刷", "1", true, "UI/Atlas/drawbrush", "pen_00"},
        {"color", "喷枪笔", "10", true, "UI/Atlas/drawbrush", "pen_04"},
        {"pantter", "花纹笔", "10", true, "UI/Atlas/drawbrush", "pen_08"},
        {"face", "脸", "16+3", true, "UI/Atlas/p001_dressicon", "face"},
        {"hat", "帽子", "21+1", true, "UI/Atlas/p001_dressicon", "hat"},
        {"phat", "宠物帽子", "32+4", true, "UI/Atlas/p001_petdressicon", "phat"},
        {"part", "饰品", "18+1", true, "UI/Atlas/p003_diyicon", "icon_part"},
        {"deco", "小装饰", "50+1", true, "UI/Atlas/p003_diyicon", "icon_deco"},
        {"hatDIY", "自制帽子", "9", false, "Ui/P003_diyhat", "icon_hatDIY"},
        {"linepic", "线稿", "10", false, "UI/P005_draw/DownloadPic", ""},
    };
    for (const Case& c : cases) {
        const ScrollCategoryConfig* row = ScrollCategoryConfig::Tem(c.key);
        // The row is dereferenced below, so a missing key ends the test here with its name in the
        // message.
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_EQ(row->remark, c.remark) << c.key;
        EXPECT_EQ(row->itemsCount, c.itemsCount) << c.key;
        EXPECT_EQ(row->isAtlas, c.isAtlas) << c.key;
        EXPECT_EQ(row->iconPath, c.iconPath) << c.key;
        EXPECT_EQ(row->IconName, c.IconName) << c.key;
    }
}

TEST(ScrollCategoryConfig, SameRowsForEveryLanguageAndExactKeys) {
    tabletest::ScopedLanguage chinese(SystemLanguage::Chinese);
    // The language is Chinese here, and the row still has to be found with its usual content.
    EXPECT_EQ(ScrollCategoryConfig::Tem("phat")->itemsCount, "32+4");
    // Letter case counts, and "hat_1" is not shortened to the existing "hat".
    EXPECT_EQ(ScrollCategoryConfig::Tem("Hat"), nullptr);
    EXPECT_EQ(ScrollCategoryConfig::Tem("hat_1"), nullptr);
    // Checked while the language is still Chinese, so all 29 rows must be there and not just the
    // one looked up above.
    EXPECT_EQ(ScrollCategoryConfig::Dic().size(), 29u);
}

} // namespace
