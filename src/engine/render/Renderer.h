#pragma once
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderCamera.h"

namespace engine {

struct RenderStats {
    int cameras = 0;
    int items = 0;
    int drawCalls = 0;
    int triangles = 0;
};

// Draws a frame's list through cameras: cameras by depth (stable), and in each camera the items its
// culling mask lets through by (sorting layer, sorting order, render queue, distance far to near,
// submission). Neighbours that share texture and clip and whose materials draw alike (the same
// material, or copies with the same shader, keywords and values) go in one draw call. The active
// target is the screen afterwards. Main thread; not inside GL Begin/End.
class Renderer {
public:
    static RenderStats Render(const std::vector<RenderCamera>& cameras, const DrawList& list);
    static RenderStats RenderWithCamera(const RenderCamera& camera, const DrawList& list);
};

} // namespace engine
