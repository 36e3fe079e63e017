#pragma once
// The colouring page's pen tables, built in code on first use: the ten pen types (one per category of
// the pen bar) and the 113 pens (colours, stamp images, source pictures, size range, spacing and rate).
// One group, "english". The lock columns of both tables are data nobody reads here: the item bar's
// locks come from the item catalogue.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "painting/engine/PenRows.h"
#include "tables/RecordTable.h"

class PenTypeTemplate : public RecordTable<PenTypeTemplate> {
public:
    std::string key;
    int sort = 0;
    int isDefault = 0;
    std::string Name;
    int RollType = 0;
    std::string remark;
    std::string Icon;
    std::string PaintSoundKey;
    std::string IconParticle;
    // The effect that goes with painting in this type.
    std::string PaintParticle;
    // 0: the effect follows the finger and goes when the stroke ends; 1: it sits at the board, restarts at
    // every move and stays after the stroke.
    int ParticleType = 0;
    int lockType = 0;
    int lockNum = 0;
    int lockType_cn = 0;
    int lockNum_cn = 0;

private:
    friend class RecordTable<PenTypeTemplate>;
    static void Build(RecordTableBuilder<PenTypeTemplate>& table);
};

// The pen's fields are those of its data row (PenRows.h), in that order, then the "_cn" lock pair.
class PenTemplate : public RecordTable<PenTemplate>, public pen_rows::PenRow {
public:
    int lockType_cn = 0;
    int lockNum_cn = 0;

    // The pen's image paths: penTexturesDic followed by each name.
    std::vector<std::string> PenTexturePaths() const;

private:
    friend class RecordTable<PenTemplate>;
    static void Build(RecordTableBuilder<PenTemplate>& table);
};

// The colours of a penColors text, each channel n / 256 (so 255 reads 0.99609375: the pens were tuned
// with that). A colour with fewer than four numbers, or a number that does not read, is skipped.
std::vector<engine::Color> ParsePenColors(const std::string& penColors);
