#pragma once
#include "engine/core/Math.h"

namespace engine {

class Material;

// Immediate-mode drawing into the active target: matrices, then vertices between Begin and End.
// Each End draws at once with the material of the last SetPass. Main thread only.
class GL {
public:
    enum Mode {
        TRIANGLES,
        TRIANGLE_STRIP,
        QUADS,
        LINES
    };

    static void PushMatrix(); // saves projection and model-view
    static void PopMatrix();
    static void LoadIdentity(); // model-view only
    static void MultMatrix(const Matrix4x4& m);
    static void LoadProjectionMatrix(const Matrix4x4& m);
    // Pixels of the active target, origin bottom-left, y up.
    static void LoadPixelMatrix();
    static void LoadPixelMatrix(float left, float right, float bottom, float top);
    // Pixels of the active target, origin top-left, y growing downwards (board and painter spaces).
    static void LoadPixelMatrixYDown();
    // 0..1 in both directions, origin bottom-left.
    static void LoadOrtho();
    static Matrix4x4 projection();
    static Matrix4x4 modelView();

    // The material later Begin/End blocks draw with (kept by reference until the next SetPass:
    // it must outlive the drawing).
    static void SetPass(const Material& material);
    static void Begin(Mode mode);
    static void TexCoord2(float u, float v);
    static void Color(engine::Color color);
    static void Vertex3(float x, float y, float z);
    static void Vertex(Vector3 v) { Vertex3(v.x, v.y, v.z); }
    static void End();

    // Clears the active target.
    static void Clear(bool clearDepth, bool clearColor, engine::Color color);
};

} // namespace engine
