// Rows of the game data tables. Readers walk the rows in this order; keep it.
#include "tables/rows/TableRows.h"

namespace table_rows {
namespace {
// Seven person categories come first, then seven pet categories. Slot names are joined with "#"
// and need whole, case-sensitive comparison: "fah" and "fahk" are separate slots of "hair", and
// "pcloth" has "armL" where "poutfit" has "arml". A slot name can recur in several rows ("body" is
// in "cloth", "pcloth" and "poutfit"), so it does not identify a category alone. Only "face" has a
// skinPrefix, and only "face" has no slots.
constexpr DressRow kRows[] = {
    // key, remark, skinPrefix, slotNames, particleName (mutexCategory is empty in every row)
    {"face", "脸", "pirra", "", "person_face"},
    {"bottoms", "下装", "", "leg#legl#legr#skirt#skirtb#skirtbc#skirtbch#skirtbh#skirtk#skirtkh", "person_clothx"},
    {"cloth", "上衣", "", "armlb#armlbh#armlp#armlq#armls#armlsh#armlx#armrb#armrbh#armrp#armrq#armrs#armrsh#armrx#body#bodyh#bodyk#bodyx#bodyz", "person_cloths"},
    {"hair", "头发", "", "fading#fael#faer#faerp#fah#fahding#fahk#fahl#fahmwl#fahmwr#fahr#fal#falhq#far#farhq", "person_hair"},
    {"hat", "帽子", "", "hat#hath#hatx#hatz", "person_face"},
    {"neck", "项链", "", "neck", "person_neck"},
    {"shoes", "鞋", "", "shoesl#shoeslh#shoeslq#shoesr#shoesrh#shoesrq", "person_shoes"},
    {"pcloth", "鱼形宠物上衣", "", "armL#armR#body", "pet_cloths"},
    {"peyes", "宠物眼珠", "", "pupill_L#pupill_R", "pet_eye"},
    {"phair", "宠物头发", "", "bian#ding#fah#faq#ji#jiq#jis_L#jis_R#jix_L#jix_R#maoq#maweil#maweiq#maweir#maweiz_R#maweiz_L", "pet_hair"},
    {"phat", "宠物帽子", "", "hat#hath#hatq#hatqb", "pet_hair"},
    {"poutfit", "人形宠物套装", "", "arml#armr#body#neck#neckz#skirts#skirtx", "pet_clothe"},
    {"pshoes", "人形宠物鞋", "", "shoes_a#shoes_b#shoes_c#shoes_d", "pet_shoes"},
    {"ptail", "鱼形宠物鱼尾", "", "wei#weibai#weibaia#weibaib#weibaic#weibaishi#weibaishix#weik#wsaa#wsab#yao#yaoshi#yaoshihL#yaoshihR#yaoshiL", "pet_clothx"},
};
} // namespace

// The span takes its length from the array, so a row added above is included without a count to
// update.
const std::span<const DressRow> kDressRows(kRows);

} // namespace table_rows
