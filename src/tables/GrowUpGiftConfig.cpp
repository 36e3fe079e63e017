/*
 * Copies kGrowUpGiftRows into the "english" group. The icon name is the key itself, so renaming a
 * key also changes the icon asked for, and the scale is 0.8 for each row.
 */
#include "tables/GrowUpGiftConfig.h"

#include "tables/rows/TableRows.h"

void GrowUpGiftConfig::Build(RecordTableBuilder<GrowUpGiftConfig>& table) {
    table.BeginGroup("english", table_rows::kGrowUpGiftRows.size());
    for (const table_rows::GrowUpGiftRow& source : table_rows::kGrowUpGiftRows) {
        GrowUpGiftConfig& row = table.AddRow();
        row.key = source.key;
        row.itemRefPosition = source.itemRefPosition;
        row.iconAtalas = source.iconAtalas;
        row.iconName = source.key;
        row.scale = 0.8f;
        row.describe = source.describe;
    }
}
