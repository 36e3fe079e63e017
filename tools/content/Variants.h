#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace content {

// A second form of an object template made by a stated rule instead of by hand. The one rule so far,
// "portrait", makes the portrait form of a landscape design of W x H (default 1280 x 720):
//   - every RectTransform keeps its anchors and pivot; its horizontal offset and width
//     (anchoredPosition.x, sizeDelta.x) scale by H / W, so what sat side by side narrows to fit the
//     portrait width; vertical offsets and heights stay as they are;
//   - every CanvasScaler's referenceResolution swaps its sides (W x H becomes H x W) and it matches
//     the width (matchWidthOrHeight 0);
//   - the root takes the name given (the source's name + "_portrait" by default).
// `spec` is {"rule": "portrait", "landscape": [W, H], "name": "..."}.
// "recolour" keeps everything but colours: every text equal to a key of "colors" ("#rrggbb[aa]") becomes
// its value, and every text equal to a key of "links" too (a template's link to the recoloured rig);
// the root takes "name". A rig description takes the same rule (its entry's "variant"), so a second
// character is the first one in other colours. Throws on an unknown rule.
void Recolour(nlohmann::json& doc, const nlohmann::json& spec);
std::string MakeVariant(const std::string& templateJson, const nlohmann::json& spec, const std::string& sourceName);

} // namespace content
