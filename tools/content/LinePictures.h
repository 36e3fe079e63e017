#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildJob.h"
#include "Patterns.h"

namespace content {

// The colouring page's line pictures ("make": "linepicture"): for every row, a paintable skeleton
// character drawn from a short part list, its page materials and its template.
//   {"name": "line pictures", "table": "ScrollItems", "where": {"key": [...]}, "make": "linepicture",
//    "parts": "rules/linepics/{IconName}.json", "rig": "Drawpic/Rig/{IconName}",
//    "template": "Prefab/Drawpic/{IconName}", "into": {"package": "pet", "bundle": "pet/drawpic_ab", "root": "Assets/Game/Pet/"}}
// A part list (below the assets folder) names the bones and the parts; each part is one shape:
//   {"pageSize": 512, "bones": [{"name": "body", "y": 20}, {"name": "head", "parent": "body", "y": 90}],
//    "parts": [{"part": "head", "level": 2, "shape": "ellipse", "bone": "head", "x": 0, "y": 0, "w": 90, "h": 80,
//               "mesh": true}]}
// A part's bone that "bones" does not list is made under the root at the part's place (x, y are then
// where the part sits in the picture). Shapes: "ellipse", "rect", "triangle" (pointing up), "triangleDown", "diamond". A part (its name has no
// "_") becomes the paintable region, slot and region attachment "<part>_draw_<level>" filled in a pale
// colour, the bounding box "<part>_box_<level>" on the same bone, and above every part a plain region
// "<part>Line" with the shape's outline. With "mesh" the part shows through the slot
// "<part>_draw_<level>_mesh" and a grid mesh named after the part (its own slot shows nothing). Tall
// pictures are stored turned; parts that do not fit "pageSize" go on a second page. The animations are
// "ani01_LinePicShow01", "aniIdle", "ani01_LinePic_Idle01" and "ani01_Level<n>" for every level; the
// template plays "aniIdle" by default and the level's animation for a level, on the layer "Drawing";
// each slot stands a little nearer the camera than the one before, so the ink lies over the painters.
// Each page "<rig><_n>.png" has the material "<rig><_n>.mat" on "QVShader/PaintedAtlas", with the
// particle picture "<rig>_spark.png".
std::vector<BuildJob> LinePictureJobs(const nlohmann::json& rule, const std::vector<Row>& rows,
                                      const std::filesystem::path& assets, const std::string& stamp,
                                      const Destination& to, const std::string& root);

// The rig description (RigSynth.h) and the template of one part list; throws naming the problem.
nlohmann::json LinePictureRig(const nlohmann::json& partList);
nlohmann::json LinePictureTemplate(const nlohmann::json& partList, const std::string& name, const std::string& skeletonPath);

} // namespace content
