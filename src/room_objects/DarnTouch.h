#pragma once
// A finger the room follows from the frame it came down until it lifts. The router owns its refresh
// (once a frame, with the device's record of the same finger); every receiver that took the touch keeps
// the same shared record and reads it on later frames. Main thread.
#include <memory>

#include "engine/core/Math.h"
#include "engine/input/InputTypes.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class Camera;
}

enum class TouchGesture {
    None = 0,
    Swipe = 1,
};

class DarnTouch {
public:
    // From the device's record: its room position is taken at once and becomes the start.
    DarnTouch(const engine::Touch& touch, engine::Camera* camSpace);
    // From a bare screen point (the dress stations make their own touches so): phase Began.
    DarnTouch(engine::Vector2 pos, engine::Camera* camSpace);

    // The room position, screen position and gesture from the present `touch` and camera. Without the
    // camera nothing changes.
    void updatePos();

    // A tap is a touch that ends with this still None.
    bool IsTap() const { return gesture == TouchGesture::None; }
    bool IsEnded() const { return touch.phase == engine::TouchPhase::Ended; }

    engine::Touch touch;
    engine::ComponentHandle<engine::Camera> camSpace;
    engine::Vector3 pos;
    engine::Vector3 screenPos;
    // All zero until the construction's refresh has set it.
    engine::Vector3 startPos;
    bool active = true;
    TouchGesture gesture = TouchGesture::None;
    float swipeDistanceThreshold = 0.2f;
    float swipeDistance = 0;
    engine::Vector2 swipeDirection;
    engine::Vector3 prevPos;
    engine::Vector3 currentPos;
};

using DarnTouchRef = std::shared_ptr<DarnTouch>;
