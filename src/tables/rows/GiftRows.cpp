// Rows of the game data tables. Readers walk the rows in this order; keep it.
#include "tables/rows/TableRows.h"

namespace table_rows {
namespace {
// The position name is normally the key plus "_pos", but "SwimmingPool" uses "Swimpool_pos", so it
// has to be read from the row and not composed from the key. The atlas also varies by row: "Swing"
// is in prop01, "ToySlide" in prop02.
constexpr GrowUpGiftRow kGrowUpRows[] = {
    // key, itemRefPosition, iconAtalas, describe (iconName is the key, scale 0.8)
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

// The types are the keys of kGrowUpRows from its fourth row on, in the same order, with the same
// position names: "1" is "Pet_bed02" at index 3 there, and "13" is "SwimmingPool" at index 15. A
// key or position renamed in one array must be renamed in the other. Keys are text, so sorting
// them would put "10" before "2"; the array order gives the numeric order.
constexpr JumpGiftRow kJumpRows[] = {
    // key, type, itemRefPosition
    {"1", "Pet_bed02", "Pet_bed02_pos"},
    {"2", "Trampoline", "Trampoline_pos"},
    {"3", "Oceanball", "Oceanball_pos"},
    {"4", "ToyTreadmill", "ToyTreadmill_pos"},
    {"5", "Shake_chair", "Shake_chair_pos"},
    {"6", "ToySlide", "ToySlide_pos"},
    {"7", "Pet_bed01", "Pet_bed01_pos"},
    {"8", "ToySkate", "ToySkate_pos"},
    {"9", "Swing", "Swing_pos"},
    {"10", "Pet_bed03", "Pet_bed03_pos"},
    {"11", "Tumbler", "Tumbler_pos"},
    {"12", "Seesaw", "Seesaw_pos"},
    {"13", "SwimmingPool", "Swimpool_pos"},
};
} // namespace

// Both spans only point at the arrays above, which have static storage and so outlive every
// reader.
const std::span<const GrowUpGiftRow> kGrowUpGiftRows(kGrowUpRows);
const std::span<const JumpGiftRow> kJumpGiftRows(kJumpRows);

} // namespace table_rows
