/*
 * Expands one set of category and item rows into two groups, "b" and "english", with the same keys
 * in the same order; they differ only in getType and getTypeValue. Build runs the shared helper
 * once per group, and lookups later choose a finished group by name.
 */
#include "tables/ScrollItemsConfig.h"

#include "tables/rows/TableRows.h"

namespace {

void BuildGroup(RecordTableBuilder<ScrollItemsConfig>& table, const char* groupName, bool groupB) {
    std::size_t count = 0;
    for (const table_rows::ScrollItemsCategory* category : table_rows::kScrollItemsBuildOrder) {
        count += category->rows.size();
    }
    // The count only reserves space, so a wrong one would cost reallocations but lose no rows.
    table.BeginGroup(groupName, count);
    for (const table_rows::ScrollItemsCategory* category : table_rows::kScrollItemsBuildOrder) {
        for (const table_rows::ScrollItemRow& source : category->rows) {
            ScrollItemsConfig& row = table.AddRow();
            row.key = source.key;
            row.ItemNameInDialog_En = category->prefix;
            row.ItemNameInDialog_Zh = category->ItemNameInDialog_Zh;
            row.isAtlas = category->isAtlas;
            row.isPutGuest = false;
            row.dragoutType = 0;
            row.IconScale = 0.8f;
            row.IconPosition = "{-30, 30}";
            row.iconPath = category->iconPath;
            row.IsDiyIcon = source.IsDiyIcon;
            row.IconName = source.IconName;
            row.IconDrag = source.IconName;
            row.contentFile = source.contentFile;
            // Kind and value must come from the same side, because the value is read according to
            // the kind (a heart price for kind 3).
            row.getType = groupB ? source.getTypeB : source.getType;
            row.getTypeValue = groupB ? source.getTypeValueB : source.getTypeValue;
            row.itemOrder = source.itemOrder;
            row.EffectCount = source.EffectCount;
        }
    }
    table.EndGroup();
}

} // namespace

void ScrollItemsConfig::Build(RecordTableBuilder<ScrollItemsConfig>& table) {
    BuildGroup(table, "b", true);
    BuildGroup(table, "english", false);
}
