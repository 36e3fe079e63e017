/*
 * Builds the groups "b" and "english" from the same kPetRows, so both hold the same keys in the
 * same order.
 */
#include "tables/PetConfig.h"

#include "tables/rows/TableRows.h"

void PetConfig::Build(RecordTableBuilder<PetConfig>& table) {
    for (const bool groupB : {true, false}) {
        table.BeginGroup(groupB ? "b" : "english", table_rows::kPetRows.size());
        for (const table_rows::PetRow& source : table_rows::kPetRows) {
            PetConfig& row = table.AddRow();
            row.key = source.key;
            row.type = source.type;
            // The one field that depends on the group; each source row carries both values.
            row.value = groupB ? source.valueB : source.valueEnglish;
            row.game = source.game;
            row.npc_type = source.npc_type;
        }
    }
}
