/*
 * Turns the static sound rows into the table's one group, "english", which also answers lookups
 * made in other languages.
 */
#include "tables/SoundTemplate.h"

#include "tables/rows/TableRows.h"

void SoundTemplate::Build(RecordTableBuilder<SoundTemplate>& table) {
    table.BeginGroup("english", table_rows::kSoundRows.size());
    for (const table_rows::SoundRow& source : table_rows::kSoundRows) {
        SoundTemplate& row = table.AddRow();
        row.key = source.key;
        row.Category = source.Category;
        row.Name = source.Name;
        row.PlayMode = source.PlayMode;
        // Duration and Delay are 0 for every sound; remark and MutexAndStopSoundID are not
        // assigned and stay empty.
        row.Duration = 0;
        row.Delay = 0;
        row.IsLoop = source.IsLoop;
        row.MutexSoundID = source.MutexSoundID;
        row.Volume = source.Volume;
    }
}
