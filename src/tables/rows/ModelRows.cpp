// Rows of the game data tables. Readers walk the rows in this order; keep it.
#include "tables/rows/TableRows.h"

namespace table_rows {
namespace {
// Each list joins animation names with "#", so "aniHappy#aniInLove" is two names. Rows "a", "b"
// and "c" are the non-animals and have identical lists; their finish list is the normal list
// without "aniClick". In every pet row the normal and finish lists are equal, so a change to one
// needs the same change in the other to keep that. Pets come in two kinds: most have "aniSquat" in
// those two lists, while pet002, 005, 008, 010, 012, 015, 017 and 019 leave it out. The click and
// eat lists are the same for all pets.
constexpr ModelRow kRows[] = {
    // key, isAnimal, normalAnimationNames, finshAnimationNames, clickAnimationNames, EateffectAnimation
    {"a", false, "aniClick#aniShow001#aniShow002#aniShow003", "aniShow001#aniShow002#aniShow003", "aniClick#aniShow001#aniShow002#aniShow003", "aniClick#aniShow01"},
    {"b", false, "aniClick#aniShow001#aniShow002#aniShow003", "aniShow001#aniShow002#aniShow003", "aniClick#aniShow001#aniShow002#aniShow003", "aniClick#aniShow01"},
    {"c", false, "aniClick#aniShow001#aniShow002#aniShow003", "aniShow001#aniShow002#aniShow003", "aniClick#aniShow001#aniShow002#aniShow003", "aniClick#aniShow01"},
    {"pet001", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet002", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet003", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet004", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet005", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet006", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet007", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet008", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet009", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet010", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet011", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet012", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet013", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet014", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet015", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet016", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet017", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet018", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet019", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet020", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
    {"pet021", true, "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniLookAround#aniNeutral#aniNod#aniHappy#aniLay#aniSquat", "aniHappy#aniLay#aniSquat", "aniHappy#aniInLove"},
};
} // namespace

// Readers get a view of the rows, not a copy: the span holds a pointer and a length, here 24 for
// three non-animals and 21 pets. Both are known at compile time, so the span is ready before any
// static that needs run-time initialisation, and a table built that early would still see every
// row. A const at namespace scope is private to its source file unless an earlier declaration says
// extern, so the name and type here must match such a declaration for other files to link to it.
const std::span<const ModelRow> kModelRows(kRows);

} // namespace table_rows
