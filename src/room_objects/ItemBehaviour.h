#pragma once
// What the player carries from its place on the room's UI layer into the room: the food box and the milk
// bottle. The item holds the carrying finger, follows it (the room camera pans near the screen's left and
// right edges), collects the 2D colliders under it each frame and afterwards slides back to its place.
// The room's touch router hands it the touch through its Touchable of type Item. Main thread.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/tween/Tween.h"
#include "room_objects/DarnTouch.h"

namespace engine {
class Camera;
class Collider2D;
class FieldTable;
class GameObject;
class Image;
} // namespace engine

class ItemBehaviour : public engine::Component {
public:
    using Vector3 = engine::Vector3;

    // The carry state (the name is shared with the daily bonus's gift states, hence inside the class).
    enum class ItemState : int {
        None = 0, // resting at its place
        Returning = 1, // sliding back
        Dragging = 2, // following the finger
        Hidden = 3,
    };

    static const engine::FieldTable& Fields();

    // Length of the slide back to the item's place.
    static constexpr float kReturnSeconds = 0.25f;
    // Side of the square under the item in which the room's colliders count as under it.
    static constexpr float kDropBoxSize = 1.0f;

    ItemState state = ItemState::None;
    engine::ComponentHandle<engine::Image> img;
    // The finger carrying the item; none unless Dragging.
    DarnTouchRef touch;
    Vector3 initialPos;

    // Records the current local position as the item's place.
    virtual void Init();
    // Not resting: slides back to its place.
    virtual void CancelInteraction();
    // The pick-up.
    virtual void OnTouch(const DarnTouchRef& finger);
    // The end of the slide back.
    virtual void ClearState();
    // Drops the finger and slides to `position` (local) in kReturnSeconds, eased out with an overshoot.
    virtual void ReturnToOriginalPos(Vector3 position);

    bool isReturning() const { return m_return.isActive(); }

protected:
    // The carry step of a Dragging item: the item under the finger (kept where it was against the room
    // when the camera pans), the edge pan, then the colliders overlapping the drop box centred on the
    // item's room point, in the order the physics query returns them.
    std::vector<engine::Collider2D*> Carry(Vector3 touchOffset, Vector3 initCameraPosition);
    // The UI layer's camera, through which the finger's screen point is read, and the room camera.
    static engine::Camera* MainCamera();
    static engine::Camera* RoomCamera();
    // The finger's world point through the main camera (depth 0).
    Vector3 FingerPoint() const;
    // The item goes under another UI parent keeping its world position.
    void MoveUnder(engine::GameObject* parent);
    // A slide back still running is stopped without its end (the item is picked up again).
    void StopReturn();

    engine::Tween m_return;
};
