#pragma once
// Puts its object's x at the left or right edge of the main camera's view once, before its first
// frame (half the visible width from the camera's x); y and z stay. Main thread.
#include "engine/scene/Component.h"
#include "world/WorldTypes.h"

namespace engine {
class FieldTable;
}

class PositionAtCameraEdge : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    Direction side = Direction::Left;

protected:
    // In Start: the scene's cameras are all enabled by then.
    void Start() override;
};
