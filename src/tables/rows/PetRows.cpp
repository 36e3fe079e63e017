// Rows of the game data tables. Readers walk the rows in this order; keep it.
#include "tables/rows/TableRows.h"

namespace table_rows {
namespace {
// Types 1 and 5 leave both values empty, type 2 holds a number as text for each group, type 4 a
// name, and type 3 two keys of this table joined by '#'. Those keys can name later rows or other
// type 3 rows: pet005 names pet016, which in turn names pet001 and pet002, so a renamed key must
// be changed in the value columns too.
constexpr PetRow kRows[] = {
    // key, type, value in "english", value in "b", game, npc_type
    {"tovra001", 1, "", "", "Atovra_a", "false"},
    {"tovra002", 2, "50", "100", "Atovra_b", "false"},
    {"tovra003", 5, "", "", "Atovra_c", "false"},
    {"pet001", 1, "", "", "p002_jump", ""},
    {"pet003", 3, "pet009#pet014", "pet009#pet014", "", ""},
    {"pet002", 2, "10", "10", "p005_choosepic", "false"},
    {"pet004", 3, "pet011#pet006", "pet011#pet006", "", ""},
    {"pet005", 3, "pet002#pet016", "pet002#pet016", "", "false"},
    {"pet006", 2, "60", "240", "p003_hatdiy", ""},
    {"pet007", 2, "150", "700", "", ""},
    {"pet008", 2, "350", "1100", "", "false"},
    {"pet009", 3, "pet007#pet015", "pet007#pet015", "", ""},
    {"pet010", 4, "zerogift", "zerogift", "", "false"},
    {"pet011", 2, "40", "120", "p004_basketball", ""},
    {"pet012", 3, "pet020#pet002", "pet020#pet002", "", "false"},
    {"pet013", 3, "pet011#pet019", "pet011#pet019", "", ""},
    {"pet014", 2, "450", "1500", "", ""},
    {"pet015", 2, "100", "460", "", "false"},
    {"pet016", 3, "pet001#pet002", "pet001#pet002", "p004_basketball", ""},
    {"pet017", 3, "pet001#pet015", "pet001#pet015", "", "false"},
    {"pet018", 3, "pet011#pet007", "pet011#pet007", "", ""},
    {"pet019", 2, "600", "1800", "", "false"},
    {"pet020", 2, "250", "940", "", ""},
    {"pet021", 3, "pet008#pet016", "pet008#pet016", "", ""},
};
} // namespace

// The extern declaration in the header gives this view external linkage, while kRows stays private
// here.
const std::span<const PetRow> kPetRows(kRows);

} // namespace table_rows
