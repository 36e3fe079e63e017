#pragma once
#include "engine/core/Math.h"

namespace engine {

// The one vertex layout every draw uses: position, texture coordinate, colour.
struct Vertex {
    Vector3 position;
    Vector2 uv;
    Color32 color{255, 255, 255, 255};
};

} // namespace engine
