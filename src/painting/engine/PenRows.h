#pragma once
// The pen tables' rows as plain data, apart from the table classes: the game builds its two tables from
// them, and the content tool's rules read the same rows to make every pen image they name, so the
// pictures and the pens never disagree. Standard library only (the tool links no game code).
#include <string>
#include <vector>

namespace pen_rows {

struct PenTypeRow {
    const char* key;
    int sort, isDefault;
    const char* Name;
    int RollType;
    const char* remark;
    const char* Icon;
    const char* PaintSoundKey;
    const char* IconParticle;
    const char* PaintParticle;
    int ParticleType, lockType, lockNum;
};

// One pen as the table holds it (the "_cn" lock pair equals the plain one in every row).
struct PenRow {
    std::string key;
    std::string penTypeId;
    // Colours "r,g,b,a" (0..255 each) joined by "|".
    std::string penColors;
    std::string penTexturesDic;
    // Image file names joined by "|", each under penTexturesDic.
    std::string penTexturesName;
    // A resource path, "self" (each canvas paints from its own region picture) or empty.
    std::string sourceTexPath;
    bool drawParticle = false;
    float brushScale = 0;
    float brushMinScale = 0;
    float brushMaxScale = 0;
    float drawLerpDamp = 0;
    float changeRate = 0;
    int lockType = 0;
    int lockNum = 0;
};

// The ten pen types and the 113 pens, in the tables' insertion order. Built once; safe to share.
const std::vector<PenTypeRow>& PenTypeRows();
const std::vector<PenRow>& PenRows();

} // namespace pen_rows
