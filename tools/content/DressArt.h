#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildJob.h"
#include "GameTables.h"

namespace content {

// The dressable characters' clothes as one dynamic picture per slot and item, made from the tables
// instead of by hand. A rule {"make": "dress", "root": "UI/p001_dressup/Dress/",
//   "rigs": {"person": "packages/pet/rig/Person.rig.json", ...},          (descriptions, below assets/)
//   "owners": {"bottoms": ["person"], "peyes": ["pet", "mermaid"], ...},  (the rigs wearing a category)
//   "dresses": {"dress": ["bottoms", "cloth"]}, "dressFrom": {"cloth": 62}, (one-piece dresses)
//   "defaults": {"models": ["a", "b", "c"], "categories": ["hair", "cloth", "bottoms"]},
//   "pupils": {"category": "peyes", "slot": "pupill", "table": "Pet"},
//   "sides": {"category": "phat", "slots": ["hatx_H", "hatx_Q"]}, "into": {...}}
// makes, for every category of the Dress table a rig wears and every art number its catalogue rows use
// (the last three digits of IconName; drawn hats too, whose slots the model empties):
//   root + [category + "/" when the category has several slots] + B + "/cloth" + NNN + "_" + B,
// B being the slot up to its first "_" (twins share their base's folder); the empty art "cloth000_" + B
// of every folder; the side art "<category>/<side>/cloth" + NNN + "_" + side; the person defaults
// "cloth_<model>_" + B; the pet pupils "<category>/<slot>/cloth_<pet>_<slot>". Each picture has the
// size of the slot's placeholder in its rig, untrimmed, as "<path>.png.asset" + "<path>.png.bytes".
struct DressPicture {
    std::string path; // without ".png.asset"
    int width = 0, height = 0;
    std::string color; // "" for the empty art (fully transparent)
    std::string label;
};

// The non-empty parts of a text cut at `sep` ("a#b" -> a, b).
std::vector<std::string> SplitNames(const std::string& text, char sep);

// Throws naming the problem (a rig or a slot missing, a number that does not read).
std::vector<DressPicture> DressPictures(const nlohmann::json& rule, const GameTables& tables, const std::filesystem::path& assets);
// One job per picture, into `to` with `packageRoot` before each path.
std::vector<BuildJob> DressArtJobs(const nlohmann::json& rule, const GameTables& tables, const std::filesystem::path& assets,
                                   const std::string& stamp, const Destination& to, const std::string& packageRoot);

} // namespace content
