#pragma once
// Puts its object at the left or right edge of the reference canvas once, before its first frame: the
// canvas's width in canvas units over 200 is half the room's view in world units. UP and BOTTOM leave
// the object where it is. Main thread.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class FieldTable;
}

class WorldBorder : public engine::Component {
public:
    enum class Position {
        UP = 0,
        RIGHT = 1,
        BOTTOM = 2,
        LEFT = 3,
    };
    static const engine::FieldTable& Fields();

    Position position = Position::UP;
    // Only x is used: how far beyond the edge.
    engine::Vector2 offset;
    float _screenWidth = 0;

    void AdjustPosition();

protected:
    void Awake() override;
};
