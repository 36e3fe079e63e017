/*
 * Immediate-mode drawing on top of one shared state that holds the matrices, the material, the
 * current uv and colour and the vertices collected so far. A caller sets matrices and material,
 * calls Begin, sends vertices, and End draws them to the active target. Matrices, material, uv and
 * colour carry over to later batches until changed. Nothing here locks, so calls must not overlap
 * between threads.
 */
#include "engine/render/GL.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderDevice.h"

namespace engine {

namespace {
struct ImmediateState {
    Matrix4x4 projection;
    Matrix4x4 modelView;
    std::vector<std::pair<Matrix4x4, Matrix4x4>> stack;
    // Not owned: the material must outlive the last End that draws with it.
    const Material* pass = nullptr;
    bool inBegin = false;
    GL::Mode mode = GL::TRIANGLES;
    Vector2 uv;
    Color32 color{255, 255, 255, 255};
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};
ImmediateState& S() {
    static ImmediateState s;
    return s;
}
} // namespace

void GL::PushMatrix() { S().stack.emplace_back(S().projection, S().modelView); }

void GL::PopMatrix() {
    auto& s = S();
    if (s.stack.empty()) {
        LogWarning("GL.PopMatrix: the matrix stack is empty");
        return;
    }
    s.projection = s.stack.back().first;
    s.modelView = s.stack.back().second;
    s.stack.pop_back();
}

void GL::LoadIdentity() { S().modelView = Matrix4x4::identity(); }
// Multiplies on the right, so the newest matrix acts on the vertices first.
void GL::MultMatrix(const Matrix4x4& m) { S().modelView = S().modelView * m; }
void GL::LoadProjectionMatrix(const Matrix4x4& m) { S().projection = m; }

void GL::LoadPixelMatrix() {
    // The size is read once, so call this again after switching to a target of another size.
    int w = 0, h = 0;
    detail::ActiveTargetSize(w, h);
    LoadPixelMatrix(0, float(w), 0, float(h));
}

void GL::LoadPixelMatrix(float left, float right, float bottom, float top) {
    S().projection = Matrix4x4::Ortho(left, right, bottom, top, -1, 100);
    S().modelView = Matrix4x4::identity();
}

void GL::LoadPixelMatrixYDown() {
    int w = 0, h = 0;
    detail::ActiveTargetSize(w, h);
    // Bottom and top trade places, which puts y = 0 at the top edge.
    LoadPixelMatrix(0, float(w), float(h), 0);
}

void GL::LoadOrtho() {
    S().projection = Matrix4x4::Ortho(0, 1, 0, 1, -1, 100);
    S().modelView = Matrix4x4::identity();
}

Matrix4x4 GL::projection() { return S().projection; }
Matrix4x4 GL::modelView() { return S().modelView; }

void GL::SetPass(const Material& material) { S().pass = &material; }

void GL::Begin(Mode mode) {
    auto& s = S();
    s.inBegin = true;
    s.mode = mode;
    // A batch that was begun but never ended is discarded here.
    s.vertices.clear();
    s.indices.clear();
}

void GL::TexCoord2(float u, float v) { S().uv = {u, v}; }
void GL::Color(engine::Color color) { S().color = Color32::From(color); }

void GL::Vertex3(float x, float y, float z) {
    auto& s = S();
    if (!s.inBegin) return;
    // Copies the current uv and colour, so set them before the vertex they belong to.
    s.vertices.push_back({{x, y, z}, s.uv, s.color});
}

void GL::End() {
    auto& s = S();
    if (!s.inBegin) return;
    s.inBegin = false;
    if (!s.pass) {
        LogWarning("GL.End: no material set with SetPass; nothing drawn");
        return;
    }
    if (!detail::Device() || s.vertices.empty()) return;
    detail::Primitive prim = detail::Primitive::Triangles;
    const std::uint32_t* idx = nullptr;
    std::size_t idxCount = 0;
    std::size_t count = s.vertices.size();
    // Incomplete shapes are cut off: seven vertices draw two triangles or one quad.
    switch (s.mode) {
    case TRIANGLES: count -= count % 3; break;
    case TRIANGLE_STRIP: prim = detail::Primitive::TriangleStrip; break;
    case LINES:
        prim = detail::Primitive::Lines;
        count -= count % 2;
        break;
    case QUADS:
        count -= count % 4;
        // The second quad, vertices 4 to 7, becomes 4, 5, 6 and 4, 6, 7.
        for (std::uint32_t q = 0; q + 3 < count; q += 4)
            for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) s.indices.push_back(q + k);
        idx = s.indices.data();
        idxCount = s.indices.size();
        break;
    }
    if (count == 0 || (s.mode == QUADS && idxCount == 0)) return;
    detail::BindActiveTarget();
    detail::SetScissor(false);
    // The matrices are applied only here, so changing them between Begin and End affects the whole
    // batch.
    detail::DrawGeometry(s.vertices.data(), count, idx, idxCount, prim, *s.pass, nullptr, s.projection * s.modelView);
}

void GL::Clear(bool clearDepth, bool clearColor, engine::Color color) { Graphics::Clear(clearDepth, clearColor, color); }

} // namespace engine
