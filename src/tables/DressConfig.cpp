/*
 * Copies each entry of kDressRows into a row of the "english" group, in source order;
 * mutexCategory isn't assigned and keeps the value it has in a new row.
 */
#include "tables/DressConfig.h"

#include "tables/rows/TableRows.h"

void DressConfig::Build(RecordTableBuilder<DressConfig>& table) {
    table.BeginGroup("english", table_rows::kDressRows.size());
    for (const table_rows::DressRow& source : table_rows::kDressRows) {
        DressConfig& row = table.AddRow();
        row.key = source.key;
        row.remark = source.remark;
        row.skinPrefix = source.skinPrefix;
        row.slotNames = source.slotNames;
        row.particleName = source.particleName;
    }
}
