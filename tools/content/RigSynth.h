#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace content {

// A placeholder skeleton character made from a short description ("<Name>.rig.json"):
//   {"bones": [{"name": "root"}, {"name": "head", "parent": "root", "y": 40}],
//    "slots": [{"name": "head", "bone": "head", "x": 0, "y": 20, "rotation": 0,
//               "width": 60, "height": 50, "shapes": [{"type": "circle", "r": 24, "color": "#f4b860"}]}],
//    "animations": [{"name": "idle", "bones": [{"bone": "head",
//                    "rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 8}, {"time": 1, "angle": 0}]}]}]}
// Bones and animations are written as the skeleton JSON has them. Each slot is one picture of
// `width` x `height` drawn from its shapes (as in an image description, from its top-left corner),
// worn as a region attachment of the slot's name centred at x, y in its bone's space.
// The pictures are packed in a row on one page; the three outputs are named after `name`:
// "<name>.json" (skeleton), "<name>.atlas.json" and "<name>.png" (the page), so the skeleton loads
// by path with its atlas beside it.
struct RigFiles {
    std::string skeletonJson;
    std::string atlasJson;
    std::vector<std::uint8_t> pagePng;
};

// Throws std::runtime_error naming the problem when the description is unusable.
RigFiles SynthesizeRig(const nlohmann::json& description, const std::string& name);

} // namespace content
