#pragma once
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

// Reads skeleton data in our own JSON format (below). Loading fails soft: a document that is not
// JSON, not an object or has a field of the wrong kind is logged and answers none; an element that
// names something missing (a bone, slot, parent mesh, event, region) is logged and skipped or, for a
// missing region, kept without a picture. The caller owns the result and shares it by reference.
class SkeletonJson {
public:
    static constexpr float kDefaultScale = 0.01f; // 100 authored pixels per world unit

    // Attachments draw from the first region of their path in `atlases`, in order.
    static std::shared_ptr<SkeletonData> Load(std::string_view text, const std::vector<std::shared_ptr<Atlas>>& atlases,
                                              float scale = kDefaultScale, std::string_view sourceName = "skeleton");
    static std::shared_ptr<SkeletonData> LoadFile(const std::filesystem::path& path,
                                                  const std::vector<std::shared_ptr<Atlas>>& atlases,
                                                  float scale = kDefaultScale);
};

/* Skeleton JSON, our own format. Lengths and positions are authored pixels, multiplied by the load
   scale; angles are degrees anticlockwise; colours are "rrggbbaa" hex. Lists keep their order, which
   is meaningful: bones parents first, slots in setup draw order, skin entries in slot-list order.
   {
     "skeleton": { "name": "egg" },
     "bones": [ { "name": "root" },
                { "name": "body", "parent": "root", "length": 80, "x": 0, "y": 10, "rotation": 90,
                  "scaleX": 1, "scaleY": 1, "shearX": 0, "shearY": 0 } ],
     "slots": [ { "name": "shell", "bone": "body", "color": "ffffffff", "attachment": "shell" } ],
     "events": [ { "name": "crack", "int": 0, "float": 0, "string": "" } ],
     "skins": [
       { "name": "default", "attachments": [
           { "slot": "shell", "name": "shell", "type": "region", "path": "shell",
             "x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1, "width": 120, "height": 90,
             "color": "ffffffff" },
           { "slot": "shell", "name": "shell_mesh", "type": "mesh", "path": "shell",
             "uvs": [0,0, 0,1, 1,1, 1,0], "triangles": [0,1,2, 2,3,0], "hull": 8, "edges": [],
             "width": 120, "height": 90, "vertices": [-60,-45, -60,45, 60,45, 60,-45] },
           { "slot": "shell", "name": "shell_b", "type": "linkedmesh", "parent": "shell_mesh",
             "skin": "default", "path": "shell_b" },
           { "slot": "shell", "name": "shell_box_1", "type": "boundingbox", "vertexCount": 3,
             "vertices": [0,0, 10,0, 0,10] } ] } ],
     "animations": [
       { "name": "idle", "duration": 1.0,
         "bones": [ { "bone": "body",
                      "rotate":    [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 10, "curve": "stepped" } ],
                      "translate": [ { "time": 0, "x": 0, "y": 0 } ],
                      "scale":     [ { "time": 0, "x": 1, "y": 1 } ],
                      "shear":     [ { "time": 0, "x": 0, "y": 0 } ] } ],
         "slots": [ { "slot": "shell",
                      "attachment": [ { "time": 0.5, "name": "shell_b" }, { "time": 0.9, "name": null } ],
                      "color": [ { "time": 0, "color": "ffffffff" } ] } ],
         "drawOrder": [ { "time": 0.2, "order": ["shell"] }, { "time": 0.8 } ],
         "events": [ { "time": 0.5, "name": "crack", "int": 1 } ] } ] }
   Defaults: scale 1, everything else 0, "" or none; an attachment's "type" is "region" and its
   "path" its name; a region without "width"/"height" takes its atlas region's untrimmed size; the
   skin named "default" is the default skin; an animation's duration is its last key when not given.
   Mesh and bounding-box "vertices" are either x, y per vertex in the slot's bone space, or weighted:
   per vertex a bone count n, then n times (bone index, x, y, weight). Timeline values are relative
   to the setup pose (rotate and shear add, translate adds, scale multiplies); "curve" is "linear"
   (default) or "stepped"; a draw-order key without "order" restores the setup order; an attachment
   key with an empty or null name hides the slot. */

} // namespace engine
