#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildJob.h"
#include "ImageSynth.h"
#include "Patterns.h"

namespace content {

// The colouring page's pen images ("make": "penimage", over the rows of the "Pen" table):
//   {"name": "pen images", "table": "Pen", "make": "penimage",
//    "into": {"package": "pet", "bundle": "pet/pens_ab", "root": "Assets/Game/Pet/"}}
// For every row, every picture it names:
// - its stamp images (penTexturesDic + each name of penTexturesName): the typed brushes white with alpha,
//   so the pen colour tints them ("brush01.png" soft disc, "brush02.png" crayon grain, "brush03.png"
//   star, "brush04.png" speckle, "brush06.png" hard disc, "brush07.png" watercolour); the picture pens'
//   frames ("meituPicNN_kk.png") small coloured motifs, each frame of a pen a different one;
// - its source picture (sourceTexPath, unless empty or "self"): an opaque pattern of its own, as a
//   picture, or as raw PNG bytes at sourceTexPath + ".bytes" for the pattern pens (types "7" and "8")
//   that read it through the image cache.
// Several rows naming one picture make it once.
std::vector<BuildJob> PenImageJobs(const nlohmann::json& rule, const std::vector<Row>& rows, const std::string& stamp,
                                   const Destination& to, const std::string& root);

// One pen picture by its file name ("brush03.png", "meituPic41_02.png", "colorPic02.png",
// "pantter001.png", "glitterPic01.png"); throws for a name no pen picture has.
Image PenPicture(const std::string& fileName);

} // namespace content
