// Rows of the game data tables. Readers walk the rows in this order; keep it.
#include "tables/rows/TableRows.h"

namespace table_rows {
namespace {

// The two getType and getTypeValue pairs sit side by side, "english" first, and the initialisers
// are positional, so swapping the pairs still compiles. watercolor_2 reads as type 1 with no value
// for "english" and type 3 with "20" for "b". In this file a value is filled in exactly where the
// type is 3, and type 0 rows are type 0 in both groups. Keys count up from 1 without gaps, while
// the icon numbers skip.
constexpr ScrollItemRow kWatercolor[] = {
    // key, IconName, contentFile, getType, getTypeValue ("english"), getType, getTypeValue ("b"), itemOrder,
    // EffectCount, IsDiyIcon
    {"watercolor_1", "colorIcon02", "colorIcon02", 0, "", 0, "", "", 0, false},
    {"watercolor_2", "colorIcon09", "colorIcon09", 1, "", 3, "20", "", 0, false},
    {"watercolor_3", "colorIcon13", "colorIcon13", 0, "", 0, "", "", 0, false},
    {"watercolor_4", "colorIcon15", "colorIcon15", 1, "", 3, "40", "", 0, false},
    {"watercolor_5", "colorIcon19", "colorIcon19", 1, "", 1, "", "", 0, false},
    {"watercolor_6", "colorIcon23", "colorIcon23", 1, "", 1, "", "", 0, false},
    {"watercolor_7", "colorIcon26", "colorIcon26", 0, "", 0, "", "", 0, false},
    {"watercolor_8", "colorIcon27", "colorIcon27", 1, "", 1, "", "", 0, false},
    {"watercolor_9", "colorIcon30", "colorIcon30", 1, "", 3, "60", "", 0, false},
    {"watercolor_10", "colorIcon31", "colorIcon31", 1, "", 1, "", "", 0, false},
    {"watercolor_11", "colorIcon34", "colorIcon34", 0, "", 0, "", "", 0, false},
    {"watercolor_12", "colorIcon37", "colorIcon37", 1, "", 3, "50", "", 0, false},
    {"watercolor_13", "colorIcon45", "colorIcon45", 0, "", 0, "", "", 0, false},
    {"watercolor_14", "colorIcon50", "colorIcon50", 1, "", 3, "40", "", 0, false},
    {"watercolor_15", "colorIcon54", "colorIcon54", 1, "", 1, "", "", 0, false},
};

// The type 0 rows here are 1, 3, 8 and 12, not the 1, 3, 7, 11 and 13 of kWatercolor, so the types
// can't be worked out from an item's number and have to be written per row. For "b", items 2, 4, 9
// and 14 are type 3 with 20, 30, 40 and 60.
constexpr ScrollItemRow kCrayon[] = {
    // key, IconName, contentFile, getType, getTypeValue ("english"), getType, getTypeValue ("b"), itemOrder,
    // EffectCount, IsDiyIcon
    {"crayon_1", "crayonIcon02", "crayonIcon02", 0, "", 0, "", "", 0, false},
    {"crayon_2", "crayonIcon07", "crayonIcon07", 1, "", 3, "20", "", 0, false},
    {"crayon_3", "crayonIcon08", "crayonIcon08", 0, "", 0, "", "", 0, false},
    {"crayon_4", "crayonIcon10", "crayonIcon10", 1, "", 3, "30", "", 0, false},
    {"crayon_5", "crayonIcon12", "crayonIcon12", 1, "", 1, "", "", 0, false},
    {"crayon_6", "crayonIcon13", "crayonIcon13", 1, "", 1, "", "", 0, false},
    {"crayon_7", "crayonIcon16", "crayonIcon16", 1, "", 1, "", "", 0, false},
    {"crayon_8", "crayonIcon25", "crayonIcon25", 0, "", 0, "", "", 0, false},
    {"crayon_9", "crayonIcon26", "crayonIcon26", 1, "", 3, "40", "", 0, false},
    {"crayon_10", "crayonIcon28", "crayonIcon28", 1, "", 1, "", "", 0, false},
    {"crayon_11", "crayonIcon30", "crayonIcon30", 1, "", 1, "", "", 0, false},
    {"crayon_12", "crayonIcon40", "crayonIcon40", 0, "", 0, "", "", 0, false},
    {"crayon_13", "crayonIcon48", "crayonIcon48", 1, "", 1, "", "", 0, false},
    {"crayon_14", "crayonIcon50", "crayonIcon50", 1, "", 3, "60", "", 0, false},
    {"crayon_15", "crayonIcon54", "crayonIcon54", 1, "", 1, "", "", 0, false},
};

// Type 0 falls on items 1, 3 and 7 of the ten. In "b" the type 3 values don't rise with the item
// number: glitter_4 has 60 and the later glitter_9 has 50.
constexpr ScrollItemRow kGlitter[] = {
    // key, IconName, contentFile, getType, getTypeValue ("english"), getType, getTypeValue ("b"), itemOrder,
    // EffectCount, IsDiyIcon
    {"glitter_1", "glitterIcon01", "glitterIcon01", 0, "", 0, "", "", 0, false},
    {"glitter_2", "glitterIcon02", "glitterIcon02", 1, "", 3, "20", "", 0, false},
    {"glitter_3", "glitterIcon03", "glitterIcon03", 0, "", 0, "", "", 0, false},
    {"glitter_4", "glitterIcon04", "glitterIcon04", 1, "", 3, "60", "", 0, false},
    {"glitter_5", "glitterIcon05", "glitterIcon05", 1, "", 1, "", "", 0, false},
    {"glitter_6", "glitterIcon09", "glitterIcon09", 1, "", 1, "", "", 0, false},
    {"glitter_7", "glitterIcon10", "glitterIcon10", 0, "", 0, "", "", 0, false},
    {"glitter_8", "glitterIcon13", "glitterIcon13", 1, "", 1, "", "", 0, false},
    {"glitter_9", "glitterIcon16", "glitterIcon16", 1, "", 3, "50", "", 0, false},
    {"glitter_10", "glitterIcon18", "glitterIcon18", 1, "", 1, "", "", 0, false},
};

// These rows take their images from the same colorIcon series as kWatercolor, but no number is
// used in both: color_1 is colorIcon03 and watercolor_1 is colorIcon02. The key prefix, not the
// icon name, tells the two categories apart.
constexpr ScrollItemRow kColor[] = {
    // key, IconName, contentFile, getType, getTypeValue ("english"), getType, getTypeValue ("b"), itemOrder,
    // EffectCount, IsDiyIcon
    {"color_1", "colorIcon03", "colorIcon03", 0, "", 0, "", "", 0, false},
    {"color_2", "colorIcon06", "colorIcon06", 1, "", 3, "20", "", 0, false},
    {"color_3", "colorIcon07", "colorIcon07", 0, "", 0, "", "", 0, false},
    {"color_4", "colorIcon12", "colorIcon12", 1, "", 3, "40", "", 0, false},
    {"color_5", "colorIcon14", "colorIcon14", 1, "", 1, "", "", 0, false},
    {"color_6", "colorIcon16", "colorIcon16", 1, "", 1, "", "", 0, false},
    {"color_7", "colorIcon20", "colorIcon20", 0, "", 0, "", "", 0, false},
    {"color_8", "colorIcon28", "colorIcon28", 1, "", 1, "", "", 0, false},
    {"color_9", "colorIcon33", "colorIcon33", 1, "", 3, "30", "", 0, false},
    {"color_10", "colorIcon46", "colorIcon46", 1, "", 1, "", "", 0, false},
};

// The types fall on the same items as in kGlitter and kColor; just the "b" values differ, with 20,
// 50 and 100 for items 2, 4 and 9. The spelling of pantter is shared by the keys and the category
// prefix, here and in the category table, so it has to change in all of them or none.
constexpr ScrollItemRow kPantter[] = {
    // key, IconName, contentFile, getType, getTypeValue ("english"), getType, getTypeValue ("b"), itemOrder,
    // EffectCount, IsDiyIcon
    {"pantter_1", "pantterIcon01", "pantterIcon01", 0, "", 0, "", "", 0, false},
    {"pantter_2", "pantterIcon03", "pantterIcon03", 1, "", 3, "20", "", 0, false},
    {"pantter_3", "pantterIcon05", "pantterIcon05", 0, "", 0, "", "", 0, false},
    {"pantter_4", "pantterIcon07", "pantterIcon07", 1, "", 3, "50", "", 0, false},
    {"pantter_5", "pantterIcon08", "pantterIcon08", 1, "", 1, "", "", 0, false},
    {"pantter_6", "pantterIcon12", "pantterIcon12", 1, "", 1, "", "", 0, false},
    {"pantter_7", "pantterIcon14", "pantterIcon14", 0, "", 0, "", "", 0, false},
    {"pantter_8", "pantterIcon17", "pantterIcon17", 1, "", 1, "", "", 0, false},
    {"pantter_9", "pantterIcon18", "pantterIcon18", 1, "", 3, "100", "", 0, false},
    {"pantter_10", "pantterIcon26", "pantterIcon26", 1, "", 1, "", "", 0, false},
};

// Image names here have no Icon part: paint_1 uses paint09, so a key such as paint_9 and an image
// such as paint09 look alike but belong to different items. paint_9 itself uses paint31.
constexpr ScrollItemRow kPaint[] = {
    // key, IconName, contentFile, getType, getTypeValue ("english"), getType, getTypeValue ("b"), itemOrder,
    // EffectCount, IsDiyIcon
    {"paint_1", "paint09", "paint09", 0, "", 0, "", "", 0, false},
    {"paint_2", "paint13", "paint13", 1, "", 3, "20", "", 0, false},
    {"paint_3", "paint15", "paint15", 0, "", 0, "", "", 0, false},
    {"paint_4", "paint19", "paint19", 1, "", 3, "50", "", 0, false},
    {"paint_5", "paint23", "paint23", 1, "", 1, "", "", 0, false},
    {"paint_6", "paint26", "paint26", 1, "", 1, "", "", 0, false},
    {"paint_7", "paint27", "paint27", 0, "", 0, "", "", 0, false},
    {"paint_8", "paint30", "paint30", 1, "", 1, "", "", 0, false},
    {"paint_9", "paint31", "paint31", 1, "", 3, "60", "", 0, false},
    {"paint_10", "paint34", "paint34", 1, "", 1, "", "", 0, false},
    {"paint_11", "paint37", "paint37", 0, "", 0, "", "", 0, false},
    {"paint_12", "paint45", "paint45", 1, "", 3, "50", "", 0, false},
    {"paint_13", "paint46", "paint46", 0, "", 0, "", "", 0, false},
    {"paint_14", "paint50", "paint50", 1, "", 3, "40", "", 0, false},
    {"paint_15", "paint54", "paint54", 1, "", 1, "", "", 0, false},
};

// The longest list in this file and the one place in it where EffectCount isn't 0: meitu_3 has 2
// and meitu_7 has 1. EffectCount is the integer right after the itemOrder text, so check it when a
// row is copied from here to start a new item.
constexpr ScrollItemRow kMeitu[] = {
    // key, IconName, contentFile, getType, getTypeValue ("english"), getType, getTypeValue ("b"), itemOrder,
    // EffectCount, IsDiyIcon
    {"meitu_1", "meituIcon01", "meituIcon01", 0, "", 0, "", "", 0, false},
    {"meitu_2", "meituIcon02", "meituIcon02", 1, "", 3, "20", "", 0, false},
    {"meitu_3", "meituIcon05", "meituIcon05", 0, "", 0, "", "", 2, false},
    {"meitu_4", "meituIcon06", "meituIcon06", 1, "", 3, "70", "", 0, false},
    {"meitu_5", "meituIcon07", "meituIcon07", 1, "", 1, "", "", 0, false},
    {"meitu_6", "meituIcon09", "meituIcon09", 1, "", 1, "", "", 0, false},
    {"meitu_7", "meituIcon10", "meituIcon10", 1, "", 1, "", "", 1, false},
    {"meitu_8", "meituIcon13", "meituIcon13", 0, "", 0, "", "", 0, false},
    {"meitu_9", "meituIcon17", "meituIcon17", 1, "", 3, "120", "", 0, false},
    {"meitu_10", "meituIcon18", "meituIcon18", 1, "", 1, "", "", 0, false},
    {"meitu_11", "meituIcon20", "meituIcon20", 1, "", 1, "", "", 0, false},
    {"meitu_12", "meituIcon24", "meituIcon24", 0, "", 0, "", "", 0, false},
    {"meitu_13", "meituIcon29", "meituIcon29", 1, "", 1, "", "", 0, false},
    {"meitu_14", "meituIcon39", "meituIcon39", 1, "", 3, "100", "", 0, false},
    {"meitu_15", "meituIcon41", "meituIcon41", 1, "", 1, "", "", 0, false},
    {"meitu_16", "meituIcon46", "meituIcon46", 0, "", 0, "", "", 0, false},
    {"meitu_17", "meituIcon50", "meituIcon50", 1, "", 3, "80", "", 0, false},
    {"meitu_18", "meituIcon51", "meituIcon51", 0, "", 0, "", "", 0, false},
    {"meitu_19", "meituIcon54", "meituIcon54", 1, "", 3, "90", "", 0, false},
    {"meitu_20", "meituIcon56", "meituIcon56", 1, "", 1, "", "", 0, false},
    {"meitu_21", "meituIcon59", "meituIcon59", 1, "", 1, "", "", 0, false},
};

// Items 4 and 8 are both type 3 with 80 in "b", and the list ends on a type 3 row, sparkly_15 with
// 40, where the other lists in this file end on type 1. The last value is therefore not the
// highest: that is 120, on sparkly_13.
constexpr ScrollItemRow kSparkly[] = {
    // key, IconName, contentFile, getType, getTypeValue ("english"), getType, getTypeValue ("b"), itemOrder,
    // EffectCount, IsDiyIcon
    {"sparkly_1", "sparklyIcon02", "sparklyIcon02", 0, "", 0, "", "", 0, false},
    {"sparkly_2", "sparklyIcon04", "sparklyIcon04", 1, "", 3, "20", "", 0, false},
    {"sparkly_3", "sparklyIcon08", "sparklyIcon08", 0, "", 0, "", "", 0, false},
    {"sparkly_4", "sparklyIcon15", "sparklyIcon15", 1, "", 3, "80", "", 0, false},
    {"sparkly_5", "sparklyIcon20", "sparklyIcon20", 1, "", 1, "", "", 0, false},
    {"sparkly_6", "sparklyIcon22", "sparklyIcon22", 1, "", 1, "", "", 0, false},
    {"sparkly_7", "sparklyIcon24", "sparklyIcon24", 0, "", 0, "", "", 0, false},
    {"sparkly_8", "sparklyIcon25", "sparklyIcon25", 1, "", 3, "80", "", 0, false},
    {"sparkly_9", "sparklyIcon31", "sparklyIcon31", 1, "", 1, "", "", 0, false},
    {"sparkly_10", "sparklyIcon33", "sparklyIcon33", 1, "", 1, "", "", 0, false},
    {"sparkly_11", "sparklyIcon35", "sparklyIcon35", 0, "", 0, "", "", 0, false},
    {"sparkly_12", "sparklyIcon37", "sparklyIcon37", 1, "", 1, "", "", 0, false},
    {"sparkly_13", "sparklyIcon38", "sparklyIcon38", 1, "", 3, "120", "", 0, false},
    {"sparkly_14", "sparklyIcon44", "sparklyIcon44", 1, "", 1, "", "", 0, false},
    {"sparkly_15", "sparklyIcon45", "sparklyIcon45", 1, "", 3, "40", "", 0, false},
};

} // namespace

// The prefix plus an underscore and the item number gives the row keys, as in watercolor_1, so
// prefix and rows must change together. The path and atlas flag are given once here for the whole
// list.
const ScrollItemsCategory kScrollItemsWatercolor = {"watercolor", "水彩笔", "UI/Atlas/drawbrush", true, kWatercolor};
// The array converts to a span that carries its length, 15 for kCrayon, so no count is written
// here.
const ScrollItemsCategory kScrollItemsCrayon = {"crayon", "蜡笔", "UI/Atlas/drawbrush", true, kCrayon};
// The prefix is also the key of this category's row in the scroll category table, which states 10
// items for it.
const ScrollItemsCategory kScrollItemsGlitter = {"glitter", "闪粉笔", "UI/Atlas/drawbrush", true, kGlitter};
// The Chinese name here is separate from the remark in the category table, which reads 喷枪笔, so
// changing one leaves the other as it was.
const ScrollItemsCategory kScrollItemsColor = {"color", "喷枪", "UI/Atlas/drawbrush", true, kColor};
const ScrollItemsCategory kScrollItemsPantter = {"pantter", "花纹笔", "UI/Atlas/drawbrush", true, kPantter};
const ScrollItemsCategory kScrollItemsPaint = {"paint", "油漆桶", "UI/Atlas/drawbrush", true, kPaint};
// The category table states 21 items, the length of kMeitu; a row added here calls for an edit
// there.
const ScrollItemsCategory kScrollItemsMeitu = {"meitu", "图案刷", "UI/Atlas/drawbrush", true, kMeitu};
// Last of the drawing tools in kScrollItemsBuildOrder, which holds pointers to these objects, so
// they need the external linkage that the header's extern gives.
const ScrollItemsCategory kScrollItemsSparkly = {"sparkly", "粒子笔刷", "UI/Atlas/drawbrush", true, kSparkly};

} // namespace table_rows
