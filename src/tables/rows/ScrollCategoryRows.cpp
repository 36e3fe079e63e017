// Rows of the game data tables. Readers walk the rows in this order; keep it.
#include "tables/rows/TableRows.h"

namespace table_rows {
namespace {
// itemsCount is text, because some entries have the form "18+1". The number before the plus is the
// length of the item array where both are written out: part has 18 rows in kPart, deco 50 in
// kDeco, and meitu, with a plain "21", 21 in kMeitu. Adding or removing an item there means
// editing the text here as well, since it is not computed. The order here also differs from
// kScrollItemsBuildOrder, which has linepic before hatDIY and no eraser or magic, so the two
// tables must be matched by key and not by index.
constexpr ScrollCategoryRow kRows[] = {
    // key, remark, itemsCount, isCanDrag, isAtlas, iconPath, IconName, itemsIconDirectory, getTypeValue
    {"eraser", "橡皮擦", "1", false, true, "UI/Atlas/drawbrush", "eraser", "UI/Atlas/drawbrush", ""},
    {"magic", "魔法笔刷", "1", false, true, "UI/Atlas/drawbrush", "pen_00", "UI/Atlas/drawbrush", ""},
    {"watercolor", "水彩笔", "15", false, true, "UI/Atlas/drawbrush", "pen_01", "UI/Atlas/drawbrush", ""},
    {"crayon", "蜡笔", "15", false, true, "UI/Atlas/drawbrush", "pen_02", "UI/Atlas/drawbrush", ""},
    {"glitter", "闪粉笔", "10", false, true, "UI/Atlas/drawbrush", "pen_03", "UI/Atlas/drawbrush", ""},
    {"color", "喷枪笔", "10", false, true, "UI/Atlas/drawbrush", "pen_04", "UI/Atlas/drawbrush", ""},
    {"pantter", "花纹笔", "10", false, true, "UI/Atlas/drawbrush", "pen_08", "UI/Atlas/drawbrush", ""},
    {"paint", "油漆桶", "15", false, true, "UI/Atlas/drawbrush", "pen_07", "UI/Atlas/drawbrush", ""},
    {"meitu", "图案刷", "21", false, true, "UI/Atlas/drawbrush", "pen_05", "UI/Atlas/drawbrush", ""},
    {"sparkly", "粒子笔刷", "15", false, true, "UI/Atlas/drawbrush", "pen_09", "UI/Atlas/drawbrush", ""},
    {"face", "脸", "16+3", true, true, "UI/Atlas/p001_dressicon", "face", "UI/Atlas/p001_dressicon", "0"},
    {"bottoms", "下装", "30+3", true, true, "UI/Atlas/p001_dressicon", "bottoms", "UI/Atlas/p001_dressicon", ""},
    {"cloth", "上衣", "31+3", true, true, "UI/Atlas/p001_dressicon", "cloth", "UI/Atlas/p001_dressicon", ""},
    {"dress", "连衣裙", "31+3", true, true, "UI/Atlas/p001_dressicon", "dress", "UI/Atlas/p001_dressicon", ""},
    {"hair", "头发", "44+3", true, true, "UI/Atlas/p001_dressicon", "hair", "UI/Atlas/p001_dressicon", "0"},
    {"hat", "帽子", "21+1", true, true, "UI/Atlas/p001_dressicon", "hat", "UI/Atlas/p001_dressicon", ""},
    {"neck", "项链", "21+1", true, true, "UI/Atlas/p001_dressicon", "neck", "UI/Atlas/p001_dressicon", ""},
    {"shoes", "鞋子", "25+3", true, true, "UI/Atlas/p001_dressicon", "shoes", "UI/Atlas/p001_dressicon", ""},
    {"pcloth", "宠物上衣", "32+3", true, true, "UI/Atlas/p001_petdressicon", "pcloth", "UI/Atlas/p001_petdressicon", "0"},
    {"peyes", "宠物眼睛", "29+3", true, true, "UI/Atlas/p001_petdressicon", "peyes", "UI/Atlas/p001_petdressicon", ""},
    {"phair", "宠物头发", "31+3", true, true, "UI/Atlas/p001_petdressicon", "phair", "UI/Atlas/p001_petdressicon", "0"},
    {"phat", "宠物帽子", "32+4", true, true, "UI/Atlas/p001_petdressicon", "phat", "UI/Atlas/p001_petdressicon", ""},
    {"poutfit", "宠物服装", "33+3", true, true, "UI/Atlas/p001_petdressicon", "poutfit", "UI/Atlas/p001_petdressicon", ""},
    {"pshoes", "宠物鞋子", "27+3", true, true, "UI/Atlas/p001_petdressicon", "pshoes", "UI/Atlas/p001_petdressicon", ""},
    {"ptail", "宠物尾巴", "32+3", true, true, "UI/Atlas/p001_petdressicon", "ptail", "UI/Atlas/p001_petdressicon", ""},
    {"part", "饰品", "18+1", true, true, "UI/Atlas/p003_diyicon", "icon_part", "UI/Atlas/p003_diyicon", ""},
    {"deco", "小装饰", "50+1", true, true, "UI/Atlas/p003_diyicon", "icon_deco", "UI/Atlas/p003_diyicon", ""},
    {"hatDIY", "自制帽子", "9", true, false, "Ui/P003_diyhat", "icon_hatDIY", "Ui/P003_diyhat", ""},
    {"linepic", "线稿", "10", true, false, "UI/P005_draw/DownloadPic", "", "", ""},
};
} // namespace

// The span takes its length from kRows, so a new row needs no count here. It only points at the
// array, which has static storage and so outlives its readers. Both are constant-initialised, so
// the view is ready before any dynamic initialisation runs and other static objects can read it
// during start-up.
const std::span<const ScrollCategoryRow> kScrollCategoryRows(kRows);

} // namespace table_rows
