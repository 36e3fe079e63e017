// Rows of the game data tables. Readers walk the rows in this order; keep it.
#include "tables/rows/TableRows.h"

namespace table_rows {
// The catalogue categories in build order (within each group, one category after the other).
const ScrollItemsCategory* const kScrollItemsBuildOrderArray[] = {
    &kScrollItemsWatercolor,
    &kScrollItemsCrayon,
    &kScrollItemsGlitter,
    &kScrollItemsColor,
    &kScrollItemsPantter,
    &kScrollItemsPaint,
    &kScrollItemsMeitu,
    &kScrollItemsSparkly,
    &kScrollItemsBottoms,
    &kScrollItemsCloth,
    &kScrollItemsDress,
    &kScrollItemsHat,
    &kScrollItemsNeck,
    &kScrollItemsShoes,
    &kScrollItemsHair,
    &kScrollItemsFace,
    &kScrollItemsPcloth,
    &kScrollItemsPeyes,
    &kScrollItemsPhair,
    &kScrollItemsPhat,
    &kScrollItemsPoutfit,
    &kScrollItemsPshoes,
    &kScrollItemsPtail,
    &kScrollItemsPart,
    &kScrollItemsDeco,
    &kScrollItemsLinepic,
    &kScrollItemsHatDIY,
};
const std::span<const ScrollItemsCategory* const> kScrollItemsBuildOrder(kScrollItemsBuildOrderArray);

} // namespace table_rows
