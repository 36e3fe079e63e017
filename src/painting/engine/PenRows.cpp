/*
 * Expands compact tables of pens into the full rows that the rest of the program reads. What a
 * whole group shares is written once, each pen adds its key, lock letter and any exceptions, and
 * AddGroup joins the two and builds the file paths from the number in the key. Both public tables
 * are built on their first call and then kept, so the references returned stay valid until the
 * program ends. Rows follow the order of the AddGroup calls and, within a group, the order of its
 * array.
 */
#include "painting/engine/PenRows.h"

#include <charconv>
#include <string_view>

namespace pen_rows {
namespace {

// These are macros because only string literals join with the file name beside them at compile
// time.
#define PEN_ICON "Contents/General/p001_Doodling/PenIcon/"
#define PEN_FX "Particals/linshi/P005_draw/"
// Values fill the row by position, so a change to the order of PenTypeRow's fields must be
// repeated here. The icon's number does not follow from the id: type 3 uses pen_09.png, so it
// cannot be computed.
constexpr PenTypeRow kPenTypes[] = {
    {"1", 5, 0, "pen_01", 1, "水彩笔", PEN_ICON "pen_01.png", "", "", PEN_FX "colorbrush.prefab", 0, 0, 0},
    {"2", 3, 0, "pen_02", 1, "蜡笔", PEN_ICON "pen_02.png", "", "", PEN_FX "colorpen.prefab", 0, 0, 0},
    {"3", 4, 0, "pen_03", 1, "闪粉笔", PEN_ICON "pen_09.png", "", "", PEN_FX "colorbulingpen.prefab", 0, 0, 0},
    {"4", 9, 0, "pen_04", 1, "喷枪笔", PEN_ICON "pen_04.png", "", "", PEN_FX "colorSpraypen.prefab", 0, 2, 0},
    {"5", 8, 0, "pen_05", 1, "花纹笔", PEN_ICON "pen_05.png", "", "", PEN_FX "colormeitu.prefab", 0, 0, 0},
    {"6", 6, 0, "pen_06", 1, "油漆桶", PEN_ICON "pen_07.png", "", "", PEN_FX "colorpaintpot.prefab", 1, 0, 0},
    {"7", 10, 0, "pen_07", 1, "图案刷", PEN_ICON "pen_08.png", "", "", PEN_FX "colorpattern.prefab", 0, 2, 0},
    {"8", 2, 1, "pen_07", 1, "粒子笔刷", PEN_ICON "pen_03.png", "", "Particals/blingbrushshow.prefab",
     PEN_FX "colorbulingpen02.prefab", 0, 0, 0},
    {"9", 1, 0, "eraser", 0, "橡皮檫", PEN_ICON "eraser.png", "P001:003", "", PEN_FX "coloreraser.prefab", 0, 0, 0},
    {"10", 7, 0, "magic", 1, "魔法笔刷", PEN_ICON "pen_00.png", "", "", PEN_FX "colorpen.prefab", 0, 2, 0},
};
#undef PEN_ICON
#undef PEN_FX

// What the pens of one type share. Each pen's colours (or, for the picture pens, its image count) and
// its lock class come with the pen.
struct PenGroup {
    // Matches an id in kPenTypes. AddGroup also compares it with "4" and "5", which have rules of
    // their own, so renumbering a type means changing those tests too.
    const char* type;
    const char* colors; // shared colour, or null when every pen has its own
    const char* imageName; // "" for the picture pens, whose images follow from the key
    // The word "pantter" is a further special value, for which AddGroup writes out the whole path.
    const char* sourceKind; // "", "self", or the source path before the key's number
    bool particles;
    // damp and rate are defaults that a single pen may replace; the three scales hold for the
    // whole group.
    float scale, minScale, maxScale, damp, rate;
};

struct Pen {
    // The digits at its end go into file names for some groups, so a leading zero matters.
    const char* key;
    const char* colors; // own colours, or the picture pens' image count as text
    char lock; // A 0,0; B 2,0; C 1,40; D 1,30; E 1,20
    float damp = 0; // 0: the group's
    float rate = 0; // 0: the group's
};

struct Lock {
    int type, num;
};
// A letter outside B to E, A included, gives 0,0, so a mistyped letter raises no error.
Lock LockOf(char c) {
    switch (c) {
    case 'B': return {2, 0};
    case 'C': return {1, 40};
    case 'D': return {1, 30};
    case 'E': return {1, 20};
    default: return {0, 0};
    }
}

// The fourth number is 180 throughout this group. The key's number reaches no path here, since the
// group has no source.
constexpr Pen kWatercolour[] = {
    {"colorIcon02", "255,253,185,180", 'A'},
    {"colorIcon09", "229,0,31,180", 'B'},
    {"colorIcon13", "252,238,225,180", 'A'},
    {"colorIcon15", "253,188,186,180", 'C'},
    {"colorIcon19", "241,126,167,180", 'B'},
    {"colorIcon23", "165,46,140,180", 'B'},
    {"colorIcon26", "186,159,202,180", 'A'},
    {"colorIcon27", "255,144,183,180", 'B'},
    {"colorIcon30", "88,188,238,180", 'C'},
    {"colorIcon31", "191,189,192,180", 'B'},
    {"colorIcon34", "212,197,140,180", 'A'},
    {"colorIcon37", "249,159,255,180", 'C'},
    {"colorIcon45", "255,102,214,180", 'A'},
    {"colorIcon50", "181,122,56,180", 'D'},
    {"colorIcon54", "0,0,0,180", 'B'},
};
// A bar separates the colours of one pen. The three pens with four or more colours replace the
// group's rate of 20 with 29.4; the 0 before it keeps the group's damp.
constexpr Pen kCrayon[] = {
    {"crayonIcon02", "255,253,185,255|255,197,80,255", 'A'},
    {"crayonIcon07", "252,188,219,255|252,67,153,255", 'C'},
    {"crayonIcon08", "247,249,144,255|254,136,192,255", 'A'},
    {"crayonIcon10", "236,36,124,255|254,237,93,255", 'D'},
    {"crayonIcon12", "255,148,88,255|244,238,11,255|243,90,229,255", 'B'},
    {"crayonIcon13", "252,238,225,255|255,101,170,255", 'B'},
    {"crayonIcon16", "238,211,254,255|47,209,254,255", 'B'},
    {"crayonIcon25", "238,248,2,255|45,240,36,255|0,189,255,255|253,92,248,255", 'A', 0, 29.4f},
    {"crayonIcon26", "230,186,255,255|255,124,250,255", 'C'},
    {"crayonIcon28", "224,250,157,255|64,249,247,255", 'B'},
    {"crayonIcon30", "179,255,255,255|88,188,238,255", 'B'},
    {"crayonIcon40", "250,240,108,255|18,171,96,255", 'A'},
    {"crayonIcon48", "242,186,203,255|245,243,202,255|181,229,233,255|245,216,224,255|214,238,241,255|244,239,228,255",
     'B', 0, 29.4f},
    {"crayonIcon50", "240,204,225,255|239,112,171,255|183,55,109,255|88,0,59,255|10,0,6,255", 'C', 0, 29.4f},
    {"crayonIcon54", "68,0,98,255|0,0,0,255", 'A'},
};
// Colours stay empty because the group supplies white. The number selects the source picture:
// sparklyIcon02 leads to UI/p005_draw/pen_03/colorPic02.png.
constexpr Pen kSparkly[] = {
    {"sparklyIcon02", "", 'A'},
    {"sparklyIcon04", "", 'C'},
    {"sparklyIcon08", "", 'A'},
    {"sparklyIcon15", "", 'D'},
    {"sparklyIcon20", "", 'B'},
    {"sparklyIcon22", "", 'B'},
    {"sparklyIcon24", "", 'A'},
    {"sparklyIcon25", "", 'B'},
    {"sparklyIcon31", "", 'C'},
    {"sparklyIcon33", "", 'B'},
    {"sparklyIcon35", "", 'A'},
    {"sparklyIcon37", "", 'C'},
    {"sparklyIcon38", "", 'A'},
    {"sparklyIcon44", "", 'B'},
    {"sparklyIcon45", "", 'B'},
};
// Rates are not set here: AddGroup derives them from whether a pen has one colour or several.
constexpr Pen kSpray[] = {
    {"colorIcon03", "255,233,0,20", 'A'},
    {"colorIcon06", "235,84,31,20", 'B'},
    {"colorIcon07", "252,186,218,20|252,67,153,20", 'C'},
    {"colorIcon12", "255,146,86,20|243,238,8,20|244,90,225,20|240,133,230,20", 'B'},
    {"colorIcon14", "247,208,209,20", 'A'},
    {"colorIcon16", "238,211,254,20|47,209,254,20", 'D'},
    {"colorIcon20", "244,164,103,20", 'B'},
    {"colorIcon28", "255,137,188,20|254,198,152,20|233,248,143,20|189,251,180,20|152,245,234,20|170,170,255,20", 'C'},
    {"colorIcon33", "1,104,183,20", 'D'},
    {"colorIcon46", "98,75,57,20", 'B'},
};
// The second value must equal the number of images in the pen's folder, as the names are generated
// from it: "5" for meituIcon01 gives meituPic01_01.png to meituPic01_05.png. That pen also uses
// damp 2 in place of 1.8.
constexpr Pen kMeitu[] = {
    {"meituIcon01", "5", 'A', 2},
    {"meituIcon02", "4", 'B'},
    {"meituIcon05", "5", 'A'},
    {"meituIcon06", "4", 'C'},
    {"meituIcon07", "4", 'B'},
    {"meituIcon09", "4", 'D'},
    {"meituIcon10", "5", 'A'},
    {"meituIcon13", "6", 'B'},
    {"meituIcon17", "7", 'C'},
    {"meituIcon18", "5", 'B'},
    {"meituIcon20", "4", 'A'},
    {"meituIcon24", "4", 'D'},
    {"meituIcon29", "4", 'B', 2},
    {"meituIcon39", "4", 'C'},
    {"meituIcon41", "2", 'A'},
    {"meituIcon46", "6", 'B'},
    {"meituIcon50", "7", 'D'},
    {"meituIcon51", "9", 'B', 0, 81.5f},
    {"meituIcon54", "4", 'C'},
    {"meituIcon56", "4", 'A'},
    {"meituIcon59", "4", 'B'},
};
// Same text form as the watercolours, but with 255 as the fourth number.
constexpr Pen kPaint[] = {
    {"paint09", "229,0,31,255", 'A'},
    {"paint13", "252,238,225,255", 'B'},
    {"paint15", "253,188,186,255", 'A'},
    {"paint19", "241,126,167,255", 'C'},
    {"paint23", "165,46,140,255", 'B'},
    {"paint26", "186,159,202,255", 'A'},
    {"paint27", "255,144,183,255", 'B'},
    {"paint30", "88,188,238,255", 'C'},
    {"paint31", "191,189,192,255", 'B'},
    {"paint34", "212,197,140,255", 'A'},
    {"paint37", "249,159,255,255", 'D'},
    {"paint45", "255,102,214,255", 'B'},
    {"paint46", "98,75,57,255", 'C'},
    {"paint50", "181,122,56,255", 'A'},
    {"paint54", "0,0,0,255", 'B'},
};
// The path puts one more zero before the number, so pantterIcon01 leads to pantter001.png.
constexpr Pen kPantter[] = {
    {"pantterIcon01", "", 'A'},
    {"pantterIcon03", "", 'B'},
    {"pantterIcon05", "", 'C'},
    {"pantterIcon07", "", 'B'},
    {"pantterIcon08", "", 'A'},
    {"pantterIcon12", "", 'B'},
    {"pantterIcon14", "", 'D'},
    {"pantterIcon17", "", 'C'},
    {"pantterIcon18", "", 'B'},
    {"pantterIcon26", "", 'B'},
};
// The one group that turns drawParticle on, and the only user of lock letter E.
constexpr Pen kGlitter[] = {
    {"glitterIcon01", "", 'A'},
    {"glitterIcon02", "", 'B'},
    {"glitterIcon03", "", 'A'},
    {"glitterIcon04", "", 'C'},
    {"glitterIcon05", "", 'B'},
    {"glitterIcon09", "", 'D'},
    {"glitterIcon10", "", 'A'},
    {"glitterIcon13", "", 'E'},
    {"glitterIcon16", "", 'C'},
    {"glitterIcon18", "", 'B'},
};
// This key has no digits, which is fine because no path of its group uses the number.
constexpr Pen kEraser[] = {{"eraser", "", 'A'}};
constexpr Pen kMagic[] = {{"pen_00", "", 'A'}};

constexpr const char* kWhite = "255,255,255,255";

// The number at the end of a key ("sparklyIcon02" gives "02").
std::string_view KeyNumber(std::string_view key) {
    // Walks back over the digits; a key without any gives an empty view. The result points into
    // the key's own text, so it must not outlive it.
    std::size_t i = key.size();
    while (i > 0 && key[i - 1] >= '0' && key[i - 1] <= '9') --i;
    return key.substr(i);
}

// Pads to match the image names: 3 becomes "03", while 12 stays as it is.
std::string TwoDigits(int n) {
    std::string text = std::to_string(n);
    return text.size() < 2 ? "0" + text : text;
}

// The array's length is deduced, so a pen added to a table is picked up without changing a count.
template <std::size_t N>
void AddGroup(std::vector<PenRow>& rows, const PenGroup& group, const Pen (&pens)[N]) {
    for (const Pen& pen : pens) {
        // The reference holds only until the next row is added, which may move the whole vector;
        // it is not used past this turn of the loop.
        PenRow& row = rows.emplace_back();
        row.key = pen.key;
        row.penTypeId = group.type;
        row.penColors = group.colors != nullptr ? group.colors : pen.colors;
        const std::string number(KeyNumber(pen.key));
        if (std::string_view(group.type) == "5") {
            // Picture pens: their own folder of numbered images.
            row.penTexturesDic = "UI/p005_draw/pen_05/meituPic" + number + "/";
            // Starts at 0 because from_chars leaves the value alone when it finds no number, which
            // then gives an empty list of names.
            int count = 0;
            std::from_chars(pen.colors, pen.colors + std::char_traits<char>::length(pen.colors), count);
            for (int i = 1; i <= count; ++i) {
                if (i > 1) row.penTexturesName += "|";
                row.penTexturesName += "meituPic" + number + "_" + TwoDigits(i) + ".png";
            }
        } else {
            row.penTexturesDic = "UI/p005_draw/";
            row.penTexturesName = group.imageName;
        }
        // An empty kind matches none of the branches and leaves sourceTexPath as the row was
        // created.
        const std::string_view source = group.sourceKind;
        if (source == "self") {
            row.sourceTexPath = "self";
        } else if (source == "pantter") {
            row.sourceTexPath = "UI/p005_draw/pen_07/pantter0" + number + ".png";
        } else if (!source.empty()) {
            row.sourceTexPath = std::string(source) + number + ".png";
        }
        row.drawParticle = group.particles;
        row.brushScale = group.scale;
        row.brushMinScale = group.minScale;
        row.brushMaxScale = group.maxScale;
        // As 0 means "take the group's", a pen cannot ask for a damp or rate of exactly 0.
        row.drawLerpDamp = pen.damp != 0 ? pen.damp : group.damp;
        row.changeRate = pen.rate != 0 ? pen.rate : group.rate;
        // Must follow the line above, whose rate it replaces: colorIcon03 with one colour gets 50,
        // colorIcon07 with two gets 70. The 0 in the spray group's rate is therefore never seen.
        if (std::string_view(group.type) == "4") {
            row.changeRate = row.penColors.find('|') == std::string::npos ? 50.0f : 70.0f;
        }
        const Lock lock = LockOf(pen.lock);
        row.lockType = lock.type;
        row.lockNum = lock.num;
    }
}

} // namespace

const std::vector<PenTypeRow>& PenTypeRows() {
    static const std::vector<PenTypeRow> rows(std::begin(kPenTypes), std::end(kPenTypes));
    return rows;
}

const std::vector<PenRow>& PenRows() {
    static const std::vector<PenRow> rows = [] {
        std::vector<PenRow> table;
        // The sum of the ten arrays below. It only saves regrowth, so a table that outgrows it
        // still works.
        table.reserve(113);
        // After the type come the shared colours, image, source kind, particle switch, scale,
        // smallest and largest scale, damp and rate. Null colours make each pen use its own.
        AddGroup(table, {"1", nullptr, "brush07.png", "", false, 0.41f, 0.001f, 1.82f, 0.21f, 29.4f}, kWatercolour);
        AddGroup(table, {"2", nullptr, "brush02.png", "", false, 0.41f, 0.001f, 1.82f, 0.405f, 20.0f}, kCrayon);
        AddGroup(table, {"3", kWhite, "brush03.png", "UI/p005_draw/pen_03/colorPic", false, 0.41f, 0.01f, 2.0f, 0.2f, 29.4f},
                 kSparkly);
        AddGroup(table, {"4", nullptr, "brush04.png", "", false, 2.8f, 0.1f, 5.5f, 0.5f, 0}, kSpray);
        // The shared colour cannot be null here: the pens' own text is an image count and would
        // end up in penColors.
        AddGroup(table, {"5", kWhite, "", "", false, 1.0f, 0.1f, 1.9f, 1.8f, 90.0f}, kMeitu);
        AddGroup(table, {"6", nullptr, "brush01.png", "", false, 0.41f, 0.05f, 0.77f, 0.1f, 29.4f}, kPaint);
        AddGroup(table, {"7", kWhite, "brush06.png", "pantter", false, 0.5f, 0.01f, 1.7f, 0.18f, 5.6f}, kPantter);
        AddGroup(table, {"8", kWhite, "brush06.png", "UI/p005_draw/pen_08/glitterPic", true, 0.5f, 0.01f, 1.7f, 0.18f, 5.6f},
                 kGlitter);
        AddGroup(table, {"9", kWhite, "brush06.png", "", false, 0.58f, 0.1f, 1.06f, 0.18f, 5.6f}, kEraser);
        AddGroup(table, {"10", kWhite, "brush06.png", "self", false, 0.5f, 0.1f, 1.0f, 0.18f, 5.6f}, kMagic);
        return table;
    }();
    return rows;
}

} // namespace pen_rows
