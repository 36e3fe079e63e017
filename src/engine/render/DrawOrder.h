#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderCamera.h"

namespace engine {

// The items of a list a camera draws, back to front: those its culling mask lets through, by
// sorting layer, sorting order, render queue, distance along the view (far first), submission.
// The renderer draws in exactly this order, so hit tests can walk it backwards (top-most first).
// Answers item indices into list.items(). Pure; safe anywhere.
std::vector<std::uint32_t> DrawOrder(const RenderCamera& camera, const DrawList& list);

// The same order written into `order` (cleared first). `distance` is scratch the caller keeps so a
// frame's cameras reuse one buffer instead of allocating each time. Pure; safe anywhere.
void DrawOrder(const RenderCamera& camera, const DrawList& list, std::vector<std::uint32_t>& order,
               std::vector<float>& distance);

} // namespace engine
