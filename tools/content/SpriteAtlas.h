#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ImageSynth.h"

namespace content {

// A sprite atlas as the game's dynamic images read it (foundation/DynamicAssetData.h): one page
// picture and the description naming its sprites. Written from "<name>.sprites.json":
//   {"pageSize": 2048,
//    "sprites": [{"name": "a001a", "width": 96, "height": 96, "shapes": [...]},
//                {"name": "ok", "width": 120, "height": 48, "style": {"style": "button", "label": "OK"},
//                 "pivot": [0.5, 0], "border": [12, 12, 12, 12]}]}
// and by rules (Rules.h). Outputs beside each other: "<name>.png.asset" (the description: "name",
// "path" of the picture's byte asset, and per sprite "name", "rect" counted from the page's bottom-left
// corner, "pivot" (0..1, from the bottom-left), "border" (left, bottom, right, top in pixels)) and the
// page picture "<name>.png.bytes". A "button" sprite without a border gets its style's border.
struct SpriteSource {
    std::string name;
    Image image;
    float pivotX = 0.5f, pivotY = 0.5f;
    float border[4] = {0, 0, 0, 0};
};

struct SpriteAtlasFiles {
    std::string descriptionJson;
    std::vector<std::uint8_t> pagePng;
};

// `picturePath` is what the description's "path" holds (the asset path the game loads the page by).
// Throws when two sprites share a name or the sprites do not fit one page.
SpriteAtlasFiles BuildSpriteAtlas(const std::string& name, const std::string& picturePath, const std::vector<SpriteSource>& sprites,
                                  int pageSize = 2048);
// Reads one sprite of a ".sprites.json" list (or of a rule's make, already expanded).
SpriteSource ReadSprite(const nlohmann::json& sprite);
// Reads a whole ".sprites.json" description; `picturePath` as above.
SpriteAtlasFiles SynthesizeSpriteAtlas(const nlohmann::json& description, const std::string& name, const std::string& picturePath);

} // namespace content
