#pragma once
// The room camera's sideways mover: a finger pan that the touch router starts, the edge pan that a
// dragged character or a carried item applies near a screen edge, and direct moves. Every move stays
// inside the room's clamp and takes the room's sound carrier along. Main thread.
#include "engine/scene/Component.h"
#include "room_objects/DarnTouch.h"

namespace engine {
class FieldTable;
}

class CameraMovement : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    // Pixels from a screen edge where the edge pan starts, and its speed at the edge (units/s).
    static constexpr float kEdgePanBand = 128.0f;
    static constexpr float kEdgePanSpeed = 16.0f;

    DarnTouchRef touch;
    bool dragging = false;
    float last_x = 0;
    // Gates the finger pan only; the room clears it at its start and sets it when an adult pet arrives.
    bool isMoveCamera = true;

    void BeginDragging(DarnTouchRef t);
    // Moves the camera by dx along x within the room's clamp; answers the new x.
    float MovePosition(float dx);
    float GetMousePoint() const;
    // The pan of a dragged object whose finger is at screen x `screenX`, for one frame of `frameTime`;
    // nothing in the middle of the screen.
    void EdgePan(float screenX, float frameTime);
    // The router saw `t` end: when it is the finger being followed, that last movement is applied
    // before the pan stops, then the pan stops whatever finger it followed.
    void EndDragging(const DarnTouch& t);

protected:
    // After the router's refresh in Update, so the step reads this frame's finger.
    void LateUpdate() override;

private:
    void PanStep();
};
