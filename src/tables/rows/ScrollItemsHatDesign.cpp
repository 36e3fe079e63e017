// Rows of the game data tables. Readers walk the rows in this order; keep it.
#include "tables/rows/TableRows.h"

namespace table_rows {
namespace {

// IconName and contentFile differ by prefix but share a number, which has to stay the same in both
// columns: part_1 pairs icon_part012 with pr_part012. That number isn't the item number, since the
// list reorders the images; 001 to 018 each appear once, with 001 on part_18. Anything that looks
// up an image has to go through the row and not build the name from the key.
constexpr ScrollItemRow kPart[] = {
    // key, IconName, contentFile, getType, getTypeValue ("english"), getType, getTypeValue ("b"), itemOrder,
    // EffectCount, IsDiyIcon
    {"part_1", "icon_part012", "pr_part012", 0, "", 0, "", "", 0, false},
    {"part_2", "icon_part002", "pr_part002", 1, "", 3, "20", "", 0, false},
    {"part_3", "icon_part003", "pr_part003", 0, "", 0, "", "", 0, false},
    {"part_4", "icon_part013", "pr_part013", 1, "", 3, "40", "", 0, false},
    {"part_5", "icon_part004", "pr_part004", 1, "", 1, "", "", 0, false},
    {"part_6", "icon_part014", "pr_part014", 1, "", 1, "", "", 0, false},
    {"part_7", "icon_part005", "pr_part005", 0, "", 0, "", "", 0, false},
    {"part_8", "icon_part015", "pr_part015", 1, "", 1, "", "", 0, false},
    {"part_9", "icon_part006", "pr_part006", 1, "", 3, "70", "", 0, false},
    {"part_10", "icon_part017", "pr_part017", 1, "", 1, "", "", 0, false},
    {"part_11", "icon_part007", "pr_part007", 0, "", 0, "", "", 0, false},
    {"part_12", "icon_part008", "pr_part008", 1, "", 3, "60", "", 0, false},
    {"part_13", "icon_part009", "pr_part009", 0, "", 0, "", "", 0, false},
    {"part_14", "icon_part018", "pr_part018", 1, "", 3, "80", "", 0, false},
    {"part_15", "icon_part010", "pr_part010", 1, "", 1, "", "", 0, false},
    {"part_16", "icon_part011", "pr_part011", 1, "", 1, "", "", 0, false},
    {"part_17", "icon_part016", "pr_part016", 0, "", 0, "", "", 0, false},
    {"part_18", "icon_part001", "pr_part001", 1, "", 1, "", "", 0, false},
};

// Item and image numbers agree except for three swapped pairs: 2 with 33, 4 with 25 and 8 with 12,
// so deco_2 uses icon_deco033 and deco_33 uses icon_deco002. The types repeat every ten items by
// the last digit: 1, 3 and 7 are type 0 in both groups; 2, 4 and 9 are type 1 for "english" and
// type 3 for "b"; the rest are type 1 in both. For example, deco_24 ends in 4 and is type 3 with
// 60 in "b".
constexpr ScrollItemRow kDeco[] = {
    // key, IconName, contentFile, getType, getTypeValue ("english"), getType, getTypeValue ("b"), itemOrder,
    // EffectCount, IsDiyIcon
    {"deco_1", "icon_deco001", "pr_deco001", 0, "", 0, "", "", 0, false},
    {"deco_2", "icon_deco033", "pr_deco033", 1, "", 3, "20", "", 0, false},
    {"deco_3", "icon_deco003", "pr_deco003", 0, "", 0, "", "", 0, false},
    {"deco_4", "icon_deco025", "pr_deco025", 1, "", 3, "60", "", 0, false},
    {"deco_5", "icon_deco005", "pr_deco005", 1, "", 1, "", "", 0, false},
    {"deco_6", "icon_deco006", "pr_deco006", 1, "", 1, "", "", 0, false},
    {"deco_7", "icon_deco007", "pr_deco007", 0, "", 0, "", "", 0, false},
    {"deco_8", "icon_deco012", "pr_deco012", 1, "", 1, "", "", 0, false},
    {"deco_9", "icon_deco009", "pr_deco009", 1, "", 3, "50", "", 0, false},
    {"deco_10", "icon_deco010", "pr_deco010", 1, "", 1, "", "", 0, false},
    {"deco_11", "icon_deco011", "pr_deco011", 0, "", 0, "", "", 0, false},
    {"deco_12", "icon_deco008", "pr_deco008", 1, "", 3, "50", "", 0, false},
    {"deco_13", "icon_deco013", "pr_deco013", 0, "", 0, "", "", 0, false},
    {"deco_14", "icon_deco014", "pr_deco014", 1, "", 3, "70", "", 0, false},
    {"deco_15", "icon_deco015", "pr_deco015", 1, "", 1, "", "", 0, false},
    {"deco_16", "icon_deco016", "pr_deco016", 1, "", 1, "", "", 0, false},
    {"deco_17", "icon_deco017", "pr_deco017", 0, "", 0, "", "", 0, false},
    {"deco_18", "icon_deco018", "pr_deco018", 1, "", 1, "", "", 0, false},
    {"deco_19", "icon_deco019", "pr_deco019", 1, "", 3, "70", "", 0, false},
    {"deco_20", "icon_deco020", "pr_deco020", 1, "", 1, "", "", 0, false},
    {"deco_21", "icon_deco021", "pr_deco021", 0, "", 0, "", "", 0, false},
    {"deco_22", "icon_deco022", "pr_deco022", 1, "", 3, "50", "", 0, false},
    {"deco_23", "icon_deco023", "pr_deco023", 0, "", 0, "", "", 0, false},
    {"deco_24", "icon_deco024", "pr_deco024", 1, "", 3, "60", "", 0, false},
    {"deco_25", "icon_deco004", "pr_deco004", 1, "", 1, "", "", 0, false},
    {"deco_26", "icon_deco026", "pr_deco026", 1, "", 1, "", "", 0, false},
    {"deco_27", "icon_deco027", "pr_deco027", 0, "", 0, "", "", 0, false},
    {"deco_28", "icon_deco028", "pr_deco028", 1, "", 1, "", "", 0, false},
    {"deco_29", "icon_deco029", "pr_deco029", 1, "", 3, "60", "", 0, false},
    {"deco_30", "icon_deco030", "pr_deco030", 1, "", 1, "", "", 0, false},
    {"deco_31", "icon_deco031", "pr_deco031", 0, "", 0, "", "", 0, false},
    {"deco_32", "icon_deco032", "pr_deco032", 1, "", 3, "70", "", 0, false},
    {"deco_33", "icon_deco002", "pr_deco002", 0, "", 0, "", "", 0, false},
    {"deco_34", "icon_deco034", "pr_deco034", 1, "", 3, "50", "", 0, false},
    {"deco_35", "icon_deco035", "pr_deco035", 1, "", 1, "", "", 0, false},
    {"deco_36", "icon_deco036", "pr_deco036", 1, "", 1, "", "", 0, false},
    {"deco_37", "icon_deco037", "pr_deco037", 0, "", 0, "", "", 0, false},
    {"deco_38", "icon_deco038", "pr_deco038", 1, "", 1, "", "", 0, false},
    {"deco_39", "icon_deco039", "pr_deco039", 1, "", 3, "80", "", 0, false},
    {"deco_40", "icon_deco040", "pr_deco040", 1, "", 1, "", "", 0, false},
    {"deco_41", "icon_deco041", "pr_deco041", 0, "", 0, "", "", 0, false},
    {"deco_42", "icon_deco042", "pr_deco042", 1, "", 3, "50", "", 0, false},
    {"deco_43", "icon_deco043", "pr_deco043", 0, "", 0, "", "", 0, false},
    {"deco_44", "icon_deco044", "pr_deco044", 1, "", 3, "40", "", 0, false},
    {"deco_45", "icon_deco045", "pr_deco045", 1, "", 1, "", "", 0, false},
    {"deco_46", "icon_deco046", "pr_deco046", 1, "", 1, "", "", 0, false},
    {"deco_47", "icon_deco047", "pr_deco047", 0, "", 0, "", "", 0, false},
    {"deco_48", "icon_deco048", "pr_deco048", 1, "", 1, "", "", 0, false},
    {"deco_49", "icon_deco049", "pr_deco049", 1, "", 3, "50", "", 0, false},
    {"deco_50", "icon_deco050", "pr_deco050", 1, "", 1, "", "", 0, false},
};

// The image and content names are the same text here, with no icon_ or pr_ prefix. Their numbers
// neither run on nor stay sorted: linepic_8 is linepic301 and linepic_9 is linepic206. In "b",
// items 2, 4 and 9 are type 3 with 50, 70 and 70.
constexpr ScrollItemRow kLinepic[] = {
    // key, IconName, contentFile, getType, getTypeValue ("english"), getType, getTypeValue ("b"), itemOrder,
    // EffectCount, IsDiyIcon
    {"linepic_1", "linepic003", "linepic003", 0, "", 0, "", "", 0, false},
    {"linepic_2", "linepic014", "linepic014", 1, "", 3, "50", "", 0, false},
    {"linepic_3", "linepic028", "linepic028", 0, "", 0, "", "", 0, false},
    {"linepic_4", "linepic202", "linepic202", 1, "", 3, "70", "", 0, false},
    {"linepic_5", "linepic203", "linepic203", 1, "", 1, "", "", 0, false},
    {"linepic_6", "linepic204", "linepic204", 1, "", 1, "", "", 0, false},
    {"linepic_7", "linepic205", "linepic205", 0, "", 0, "", "", 0, false},
    {"linepic_8", "linepic301", "linepic301", 1, "", 1, "", "", 0, false},
    {"linepic_9", "linepic206", "linepic206", 1, "", 3, "70", "", 0, false},
    {"linepic_10", "linepic306", "linepic306", 1, "", 1, "", "", 0, false},
};

// This is the one list in the file with type 3 in the "english" columns as well, on items 2, 4 and
// 9, and each group has its own value: hatDIY_2 has 20 for "english" and 50 for "b". Code that
// reads the "english" pair therefore can't assume an empty value. The pr_ name serves as both icon
// and content.
constexpr ScrollItemRow kHatDIY[] = {
    // key, IconName, contentFile, getType, getTypeValue ("english"), getType, getTypeValue ("b"), itemOrder,
    // EffectCount, IsDiyIcon
    {"hatDIY_1", "pr_hat001", "pr_hat001", 0, "", 0, "", "", 0, false},
    {"hatDIY_2", "pr_hat002", "pr_hat002", 3, "20", 3, "50", "", 0, false},
    {"hatDIY_3", "pr_hat003", "pr_hat003", 0, "", 0, "", "", 0, false},
    {"hatDIY_4", "pr_hat004", "pr_hat004", 3, "40", 3, "70", "", 0, false},
    {"hatDIY_5", "pr_hat005", "pr_hat005", 1, "", 1, "", "", 0, false},
    {"hatDIY_6", "pr_hat006", "pr_hat006", 0, "", 0, "", "", 0, false},
    {"hatDIY_7", "pr_hat007", "pr_hat007", 1, "", 1, "", "", 0, false},
    {"hatDIY_8", "pr_hat008", "pr_hat008", 1, "", 1, "", "", 0, false},
    {"hatDIY_9", "pr_hat009", "pr_hat009", 3, "60", 3, "80", "", 0, false},
};

} // namespace

// kPart has 18 rows and the category table gives this category "18+1", so the part after the plus
// isn't among the rows here.
const ScrollItemsCategory kScrollItemsPart = {"part", "饰品", "UI/Atlas/p003_diyicon", true, kPart};
// Shares its icon path with part, so the icon_part and icon_deco names have to stay distinct.
const ScrollItemsCategory kScrollItemsDeco = {"deco", "小饰品", "UI/Atlas/p003_diyicon", true, kDeco};
// isAtlas is false here and in the category table's linepic row, so a change to one calls for the
// other. That row leaves its itemsIconDirectory empty, while this object does give a path.
const ScrollItemsCategory kScrollItemsLinepic = {"linepic", "线稿", "UI/p005_draw/DownloadPic", false, kLinepic};
// Comes last in kScrollItemsBuildOrder, right after linepic, though the category table lists
// hatDIY before linepic.
const ScrollItemsCategory kScrollItemsHatDIY = {"hatDIY", "自制帽子", "UI/P003_diyhat", false, kHatDIY};

} // namespace table_rows
