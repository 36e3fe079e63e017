#pragma once
// The floor a frame's drawing is measured against: the same triangles of a filled draw list, through
// the same cameras in the renderer's order, with their textures and alpha blending, put on the screen
// with the least OpenGL work (one vertex upload, one index upload per camera, one draw call per run of
// items sharing a texture, one fixed shader) and none of the renderer's own (materials, batching
// copies, scissors, stencils). Needs a current graphics context; main thread. For benchmarks.
#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderCamera.h"

namespace testsupport {

class BareGlFloor {
public:
    BareGlFloor();
    ~BareGlFloor();
    BareGlFloor(const BareGlFloor&) = delete;
    BareGlFloor& operator=(const BareGlFloor&) = delete;

    // False when the shader did not build (no context).
    bool ready() const { return m_program != 0; }
    // Draws the list through the cameras that draw to the screen; answers the draw calls made.
    int Draw(const std::vector<engine::RenderCamera>& cameras, const engine::DrawList& list);

private:
    unsigned m_program = 0, m_vao = 0, m_vbo = 0, m_ibo = 0, m_white = 0;
    int m_mvp = -1;
    std::vector<std::uint32_t> m_order, m_indices;
    std::vector<float> m_distance;
};

} // namespace testsupport
