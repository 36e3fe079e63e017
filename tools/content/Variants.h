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
// `spec` is {"rule": "portrait", "landscape": [W, H], "name": "..."}. Throws on an unknown rule.
std::string MakeVariant(const std::string& templateJson, const nlohmann::json& spec, const std::string& sourceName);

} // namespace content
