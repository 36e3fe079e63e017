/*
 * Fills the two pen tables by copying the plain rows of pen_rows, and unpacks the joined texts a
 * pen carries. Each Build opens its group with the row count, then adds the rows in source order.
 * Image names and colours stay as text in the table and are split anew at each call.
 */
#include "painting/engine/PenTables.h"

#include <charconv>
#include <string_view>

#include "painting/engine/PenRows.h"

void PenTypeTemplate::Build(RecordTableBuilder<PenTypeTemplate>& table) {
    table.BeginGroup("english", pen_rows::PenTypeRows().size());
    for (const pen_rows::PenTypeRow& source : pen_rows::PenTypeRows()) {
        PenTypeTemplate& row = table.AddRow();
        row.key = source.key;
        row.sort = source.sort;
        row.isDefault = source.isDefault;
        row.Name = source.Name;
        row.RollType = source.RollType;
        row.remark = source.remark;
        row.Icon = source.Icon;
        row.PaintSoundKey = source.PaintSoundKey;
        row.IconParticle = source.IconParticle;
        row.PaintParticle = source.PaintParticle;
        row.ParticleType = source.ParticleType;
        row.lockType = row.lockType_cn = source.lockType;
        row.lockNum = row.lockNum_cn = source.lockNum;
    }
}

void PenTemplate::Build(RecordTableBuilder<PenTemplate>& table) {
    table.BeginGroup("english", pen_rows::PenRows().size());
    for (const pen_rows::PenRow& source : pen_rows::PenRows()) {
        PenTemplate& row = table.AddRow();
        // Assigns all the fields of the shared base at once, so a field added to PenRow arrives
        // here unaided, while one added to PenTypeRow needs its own line in the other Build.
        static_cast<pen_rows::PenRow&>(row) = source;
        row.lockType_cn = source.lockType;
        row.lockNum_cn = source.lockNum;
    }
}

// No separator is put between folder and name, so penTexturesDic must bring its own slash: "pens/"
// with "a.png||b.png" gives pens/a.png and pens/b.png, the empty name being dropped.
std::vector<std::string> PenTemplate::PenTexturePaths() const {
    std::vector<std::string> paths;
    std::string_view names = penTexturesName;
    while (!names.empty()) {
        const std::size_t bar = names.find('|');
        const std::string_view name = names.substr(0, bar);
        if (!name.empty()) paths.push_back(penTexturesDic + std::string(name));
        if (bar == std::string_view::npos) break;
        names.remove_prefix(bar + 1);
    }
    return paths;
}

std::vector<engine::Color> ParsePenColors(const std::string& penColors) {
    std::vector<engine::Color> colors;
    std::string_view rest = penColors;
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        std::string_view one = rest.substr(0, bar);
        float channel[4] = {};
        int read = 0;
        while (read < 4 && !one.empty()) {
            const std::size_t comma = one.find(',');
            const std::string_view part = one.substr(0, comma);
            int n = 0;
            const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), n);
            // The number must use up the whole part: "12x", " 12" or an empty part ends the colour
            // here with read below 4.
            if (error != std::errc() || end != part.data() + part.size()) break;
            channel[read++] = float(n) / 256.0f;
            if (comma == std::string_view::npos) break;
            one.remove_prefix(comma + 1);
        }
        // "255,0,128,255|10,20" gives one colour, 0.99609375, 0, 0.5, 0.99609375; the second stops
        // at two numbers. A fifth number is left unread.
        if (read == 4) colors.push_back({channel[0], channel[1], channel[2], channel[3]});
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    return colors;
}
