/*
 * Copies the static category rows, in source order, into the table's single "english" group when
 * the table is built; lookups in other languages fall back to that group.
 */
#include "tables/ScrollCategoryConfig.h"

#include "tables/rows/TableRows.h"

void ScrollCategoryConfig::Build(RecordTableBuilder<ScrollCategoryConfig>& table) {
    table.BeginGroup("english", table_rows::kScrollCategoryRows.size());
    for (const table_rows::ScrollCategoryRow& source : table_rows::kScrollCategoryRows) {
        ScrollCategoryConfig& row = table.AddRow();
        row.key = source.key;
        row.isAtlas = source.isAtlas;
        row.remark = source.remark;
        row.itemsCount = source.itemsCount;
        row.isCanDrag = source.isCanDrag;
        row.iconPath = source.iconPath;
        row.IconName = source.IconName;
        row.itemsIconDirectory = source.itemsIconDirectory;
        // These three values are fixed here for every category, while getTypeValue still comes
        // from each source row.
        row.IconScale = 1.0f;
        row.padding = 30.0f;
        row.getType = 0;
        row.getTypeValue = source.getTypeValue;
    }
}
