/*
 * Copies kModelRows into the "english" group. The idle and default animations are "aniIdle" for
 * each model, and the source's one click list fills both clickmakeupAnimationNames and
 * clickAnimationNames, so a change to it reaches both fields.
 */
#include "tables/ModelConfig.h"

#include "tables/rows/TableRows.h"

void ModelConfig::Build(RecordTableBuilder<ModelConfig>& table) {
    table.BeginGroup("english", table_rows::kModelRows.size());
    for (const table_rows::ModelRow& source : table_rows::kModelRows) {
        ModelConfig& row = table.AddRow();
        row.key = source.key;
        row.isAnimal = source.isAnimal;
        row.idleAnimation = "aniIdle";
        row.defaultAnimation = "aniIdle";
        row.normalAnimationNames = source.normalAnimationNames;
        row.clickmakeupAnimationNames = source.clickAnimationNames;
        row.finshAnimationNames = source.finshAnimationNames;
        row.clickAnimationNames = source.clickAnimationNames;
        row.EateffectAnimation = source.EateffectAnimation;
    }
}
