#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildJob.h"
#include "GameTables.h"

namespace content {

// Rules make content from table rows instead of by hand ("assets/rules/*.json", {"rules": [...]}):
//   {"name": "item icons", "table": "ScrollItems", "group": "english", "where": {"isAtlas": "true"},
//    "make": "sprite", "atlas": "{iconPath}", "sprite": "{IconName}",
//    "into": {"package": "pet", "bundle": "pet/icons_ab", "root": "Assets/Game/Pet/"},
//    "size": [80, 80], "style": "icon", "color": "{key|hue}", "label": "{key|after_}", "shapeKey": "{key}"}
// ("labelScale": N lets a short label be drawn up to N times the font where it fits, 3 by default.)
// For every row of the table (that passes "where", each field equal to a text or one of a list):
//   "picture": a picture at "path" (+ ".png"; with "dynamic": true a one-sprite dynamic image
//              "<path>.png.asset" + "<path>.png.bytes", as the dress art is loaded)
//   "sprite":  a sprite named "sprite" in the atlas at "atlas" (SpriteAtlas.h), with "pivot" and
//              "border" when given; rows of one atlas make one job. "merge": [{...}, ...] adds sources
//              of sprites to the same atlases, each the rule with its own fields in place ("table",
//              "where" (none: every row), "sprite", "style", "label" ...), so one atlas holds rows of
//              several tables or looks
//   "dress":   the dressable characters' clothes (DressArt.h)
//   "sound":   one clip per name in "clips" (a pattern whose value is names joined by ":") at "path"
//              with {clip} for the name ("Audio/{clip}" + ".wav"); every clip of the rule has its own
//              pitch and length, BGM clips are longer tunes, clips of looping rows loop cleanly
//   "template": one object template per row at "path" (+ ".prefab") from the layout "source" (a path
//              below assets/rules/): the objects named in "drop" (a pattern whose value is names
//              joined by ":") are left out wherever they sit, the root takes the path's last part as
//              its name, and a "variant" (Variants.h, e.g. {"rule": "portrait"}) reshapes every form
// Before the filters, "join": {"table": "Dress", "on": "ItemNameInDialog_En", "key": "key"} adds to each
// row the fields of the other table's matching row as "Dress.<field>" (rows without a match drop out),
// and "each": {"field": "Dress.slotNames", "by": "#", "as": "slot"} makes one row per part with the
// fields {slot}, {slotIndex} and {slotCount}; "unless" leaves out the rows a filter matches.
// Texts are patterns over the row's fields (Patterns.h). "into" is "resources" (default) or a package
// bundle, package paths being "root" + the pattern. Rows whose output path or sprite name comes out
// empty are left out; several rows naming one output make it once (the first row's).
// Each output (a picture, a clip, a whole atlas) is one job whose fingerprint holds the rule, the
// rows it reads and `toolStamp`, so a changed row rebuilds only what it feeds.
// The rows a rule (or a content-check use) reads: its table's, joined, spread and filtered as above.
std::vector<Row> SelectRows(const nlohmann::json& rule, const GameTables& tables);
std::vector<Row> JoinAndSpread(const nlohmann::json& rule, std::vector<Row> rows, const GameTables& tables);

class RuleSet {
public:
    RuleSet(const GameTables& tables, std::string toolStamp) : m_tables(tables), m_stamp(std::move(toolStamp)) {}
    // The assets folder, for rules that read descriptions beside the tables ("dress" reads the rigs).
    void SetAssets(std::filesystem::path assets) { m_assets = std::move(assets); }
    // The jobs of one rule file; throws naming the rule on an unusable one.
    std::vector<BuildJob> Jobs(const nlohmann::json& file, const std::string& fileName) const;

private:
    std::vector<BuildJob> RuleJobs(const nlohmann::json& rule) const;
    const GameTables& m_tables;
    std::string m_stamp;
    std::filesystem::path m_assets;
};

} // namespace content
