#pragma once
// A decoration the player slides about the floor: a touch on it (from the touch router) starts a drag
// that follows the finger sideways and in depth (the finger's height on the screen is the depth),
// inside the room's width and between depths 0.4 and 2.8, always standing on the floor. The drag ends
// on the frame the finger lifts, after that frame's move. Main thread.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/DarnTouch.h"

namespace engine {
class FieldTable;
}

class DecorateObject : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    static constexpr float kNearestDepth = 0.4f;
    static constexpr float kFarthestDepth = 2.8f;

    bool dragging = false;
    DarnTouchRef touch;
    engine::Vector3 startMousePos;
    engine::Vector3 startPos;
    // Not read; the scene's.
    engine::ObjectHandle originalTransform;

    void OnTouch(const DarnTouchRef& _touch);

protected:
    void Update() override;

private:
    // The finger's room point as (x, 0, y): its screen height becomes a depth.
    static engine::Vector3 FingerOnFloor(const DarnTouch& finger);
};
