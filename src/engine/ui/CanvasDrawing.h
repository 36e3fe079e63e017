#pragma once
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderCamera.h"

namespace engine {

class Canvas;
class RendererComponent;

// Adds a root canvas's graphics to a frame's list in hierarchy order (later siblings and children
// on top), each under its nearest canvas's sorting layer and order, clipped by the masks above it
// and faded by its canvas groups. `camera` is the camera the canvas is seen through (null for an
// overlay canvas, whose units are screen pixels). An overlay canvas also draws the renderers inside
// it (a character, a sprite, an effect) in their places among its graphics, sorted and clipped the
// same way, unless it hangs under an object of the world rather than of a UI; a camera canvas leaves
// them to the scene's cameras and their own sorting. Main thread.
void AddCanvasToDrawList(Canvas& root, DrawList& list, const RenderCamera* camera);

// Appends the enabled renderers on active objects inside a root canvas that draws them itself, as
// AddCanvasToDrawList does (so the scene's cameras must not). Not owned. Main thread.
void AddOverlayRenderers(const Canvas& root, std::vector<const RendererComponent*>& out);

// The camera an overlay canvas is drawn with: screen pixels, origin bottom-left, drawn last.
RenderCamera OverlayCamera(int screenWidth, int screenHeight);

} // namespace engine
