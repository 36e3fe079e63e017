#pragma once
#include "engine/render/DrawList.h"
#include "engine/render/RenderCamera.h"

namespace engine {

class Canvas;

// Adds a root canvas's graphics to a frame's list in hierarchy order (later siblings and children
// on top), each under its nearest canvas's sorting layer and order, clipped by the masks above it
// and faded by its canvas groups. `camera` is the camera the canvas is seen through (null for an
// overlay canvas, whose units are screen pixels). Main thread.
void AddCanvasToDrawList(Canvas& root, DrawList& list, const RenderCamera* camera);

// The camera an overlay canvas is drawn with: screen pixels, origin bottom-left, drawn last.
RenderCamera OverlayCamera(int screenWidth, int screenHeight);

} // namespace engine
