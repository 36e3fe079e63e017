/*
 * Copies kJumpGiftRows into the "english" group; the number of rows also sets the limit at which
 * YQDataMangager::AddItemCount stops counting.
 */
#include "tables/JumpGiftConfig.h"

#include "tables/rows/TableRows.h"

void JumpGiftConfig::Build(RecordTableBuilder<JumpGiftConfig>& table) {
    table.BeginGroup("english", table_rows::kJumpGiftRows.size());
    for (const table_rows::JumpGiftRow& source : table_rows::kJumpGiftRows) {
        JumpGiftConfig& row = table.AddRow();
        row.key = source.key;
        row.type = source.type;
        row.itemRefPosition = source.itemRefPosition;
    }
}
