#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderCamera.h"

namespace engine {

// The items of a list a camera draws, back to front: those its culling mask lets through, by
// sorting layer, sorting order, render queue, distance along the view (far first), submission.
// The same order the renderer draws in, so hit tests can walk it backwards (top-most first).
// Answers item indices into list.Items(). Pure; safe anywhere.
std::vector<std::uint32_t> DrawOrder(const RenderCamera& camera, const DrawList& list);

} // namespace engine
