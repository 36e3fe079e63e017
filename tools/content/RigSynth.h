#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Patterns.h"

namespace content {

// A placeholder skeleton character made from a short description ("<Name>.rig.json"), written in the
// skeleton JSON and atlas JSON the runtime reads (engine/skeleton/SkeletonJson.h, Atlas.h):
//   {"bones": [{"name": "root"}, {"name": "head", "parent": "root", "y": 40}],
//    "slots": [{"name": "head", "bone": "head", "x": 0, "y": 20, "rotation": 0,
//               "width": 60, "height": 50, "shapes": [{"type": "circle", "r": 24, "color": "#f4b860"}]},
//              {"name": "hat", "bone": "head", "attachment": "cap"}],
//    "events": [{"name": "step"}],
//    "skins": [{"names": "face{00..16}", "attachments": [...]},
//              {"fromTable": {"table": "Pet", "where": {"type": "1"}, "name": "{key}"}, "attachments": [...]}],
//    "animations": [{"name": "idle", "bones": [...], "events": [...], "drawOrder": [...]}],
//    "pageSize": 1024, "rotateTall": true}
// Bones, events and animations are written as the skeleton JSON has them; an animation with "names"
// (a list, or a text with a number range) is one animation per name over a shared body, its texts
// patterns over {anim} and {n}, and with "motions" (a list of "bones" lists) name n moves as motion
// n mod the count: {"names": ["aniIdle", "aniWave"], "duration": 1.5, "motions": [[...], [...]]}. A slot with "shapes" or a
// size wears, in the default skin, a region of the slot's name: a `width` x `height` picture drawn
// from its shapes (as in an image description, from its top-left corner) centred at x, y in its
// bone's space; "attachment" names another setup attachment (or "" for none).
// A skin is named by "name", by "names" (a list, or a text with a number range) or by "fromTable"
// (one skin per row, the name a pattern over the row). Its attachments:
//   {"slot": "head", "name": "hat", "type": "region" | "mesh" | "boundingbox", "path": "hat_red",
//    "x", "y", "rotation", "width", "height", "shapes": [...] or "style": {ArtStyle fields},
//    mesh: "grid": [columns, rows] (a grid over the picture) or "uvs"/"vertices"/"triangles"/"hull",
//          "weights": ["body", "head"] (the grid bends between two bones, bottom to top),
//    boundingbox: "vertices": [x, y, ...] (default: the width x height box at x, y)}
// Attachment names are free of slot names; a slot may hold several. Texts in a skin's attachments
// are patterns (Patterns.h) over {skin}, {n} (the skin's position from 0) and the table row's fields,
// which is how skins vary by rule: "color": "{skin|hue}", "text": "{n}". The picture of an attachment
// is its "path", by default "<skin>/<name>" ("<name>" in the default skin); several attachments may
// share one path (the picture is drawn once).
// The pictures are packed on pages of at most `pageSize` (tall ones turned when `rotateTall`); the
// outputs are "<name>.json" (skeleton), "<name>.atlas.json" and the pages "<name>.png", "<name>_2.png",
// ..., so the skeleton loads by path with its atlas beside it.
struct RigFiles {
    std::string skeletonJson;
    std::string atlasJson;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pages; // file name, PNG
};

// The rows of a table for "fromTable" skins (table, group); throws when there is none.
using RowSource = std::function<std::vector<Row>(const std::string& table, const std::string& group)>;

// Throws std::runtime_error naming the problem when the description is unusable.
RigFiles SynthesizeRig(const nlohmann::json& description, const std::string& name, const RowSource& rows = {});

// Whether a row passes a "where" filter: every named field equals the given text (or one of a list).
bool RowMatches(const Row& row, const nlohmann::json& where);

} // namespace content
