#pragma once
// The seesaw takes two pets, one on each end. The seesaw itself is no toy of the frame: it owns two
// seats, and each seat (`ToySeesawBase`) is a toy that takes one pet, lets it jump in and out and counts
// its stay. While both seats are taken the beam travels from one end to the other (15 degrees either
// side of level, 2 degrees a second of physics time); at each end the pet on the rising side is tossed
// up for a second along an arc and lands again, and the beam turns back. A tap while both ride gives
// the next toss a spin; a tap while a seat is free lets that seat's feedback follow the finger.
//
// The seat to be tossed is seat 1 while `side` is above 0, else seat 0. A single pet on the seat whose
// `side` is the seesaw's own never counts its stay (it stays until swiped off), so the other seat's
// pet, which does count, is the one that leaves after `timeInToy`. Main thread; the beam moves in the
// physics step.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/DarnTouch.h"
#include "room_objects/ToyBase.h"

namespace engine {
class Collider2D;
class FieldTable;
class Transform;
} // namespace engine
class ToySeesawBase;

class ToySeesaw : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    // A pet sits this high over its seat while it rides.
    static constexpr float kSeatLift = 0.6f;

    int side = 1;
    float rotationLimit = 15;
    float speedMultiplier = 2;
    engine::ComponentHandle<engine::Transform> pivotTransform;
    float jumpVelocity = 5;
    float gravity = -9.81f;
    float rot = 0;
    int jumps = 0;
    float midairY = 0;
    float jumpHeight = 2;
    bool midair = false;
    float jumpTimer = 0;
    float noInteractionTimer = 0;
    std::vector<engine::ComponentHandle<ToySeesawBase>> seats;
    std::vector<float> trickRotations;
    float trickRotation = 0;
    float queuedTrickRotation = 0;
    float animalRotation = 0;

    // A tap on the seesaw (its own touch target, or either seat).
    void OnTouch(const DarnTouchRef& touch);
    // The index of the seat that is tossed next.
    int TossedSeat() const { return side > 0 ? 1 : 0; }

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    ToySeesawBase* Seat(int i) const;
};

class ToySeesawBase : public ToyBase {
public:
    static const engine::FieldTable& Fields();

    engine::ComponentHandle<ToySeesaw> seesaw;
    int side = 1;
    // The seat's drop target; off while the seat is taken.
    engine::ComponentHandle<engine::Collider2D> colidableColl;

    void EquipedUpdate() override;
    void OnTouch(const DarnTouchRef& touch) override;
    void EndEquip() override;
    void BeginRemove() override;

private:
    void SetColliderEnabled(bool on);
    // Lifts the pet's object by dy and puts its first child (the picture) at childY below it, so the
    // pet's body rides over the seat while its picture stays on it.
    void LiftPet(float dy, float childY);
};
