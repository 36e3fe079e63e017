#pragma once
// What the swing, the shake chair and the tumbler share: a seat on a 2D body that the pet sits on and
// swings with. The pet's arrival sets it swinging; a tap pushes it left, a swipe pushes it against the
// swipe, and a finger that is dragged and let go pushes it by the drag. Each toy has its own sound at
// the seat's "left" and "right" triggers, played when the seat passes upright. The seat's body sits on its
// pivot (its position held by the template); its weight hangs kArm below it. Main thread.
#include "engine/core/Math.h"
#include "room_objects/ToyBase.h"

namespace engine {
class Rigidbody2D;
}
class CollisionBase;

class ToyPendulum : public ToyBase {
public:
    static const engine::FieldTable& Fields();

    // Impulses push the seat this far below its pivot.
    static constexpr float kArm = 2.5f;
    static constexpr float kTapPush = 7.0f;
    static constexpr float kMinSwipe = 1.5f;
    // The side sound plays while the seat's rotation quaternion has a z within this.
    static constexpr float kUprightZ = 0.3f;

    DarnTouchRef touch;
    engine::ObjectHandle swingSeat;
    engine::ComponentHandle<engine::Rigidbody2D> rb;
    float force = 1;
    engine::Vector3 lastPos;
    engine::Vector3 currentPos;
    engine::ComponentHandle<CollisionBase> triggerEntryDetector;
    float lastRot = 0;
    bool forcePlay = false;
    engine::Vector2 lastDir;

    void EndEquip() override;
    void BeginRemove() override;
    void EquipedUpdate() override;
    void Update() override;
    void OnTouch(const DarnTouchRef& touch) override;
    using ToyBase::OnTouch;

    void UpdateSound();

protected:
    // The seat hangs kArm below its pivot: gravity on that point swings it back towards upright.
    void FixedUpdate() override;
    // The sounds at the "left" and "right" triggers; empty for none.
    virtual const char* LeftSound() const = 0;
    virtual const char* RightSound() const = 0;

private:
    void Push(engine::Vector2 impulse);
};
