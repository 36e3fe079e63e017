#pragma once
// The frame of every toy and dress station a character uses. So far its kind, which a character's
// cooldown and the release rules compare, and the three entries the room calls: the tap the touch router
// hands it, a pet dropped on it and a collision begun on it (relayed by its collision detector). The
// jumps in and out and the play come with the toys; until then a toy takes no pet.
#include "engine/physics3d/Collision.h"
#include "engine/scene/Component.h"
#include "room_objects/DarnTouch.h"
#include "room_objects/ToyType.h"

namespace engine {
class FieldTable;
}
class AnimalBehaviour;

class ToyBase : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    ToyType toy_type = ToyType::Plane;

    // A new touch on the toy, from the touch router.
    virtual void OnTouch(const DarnTouchRef& touch) { (void)touch; }
    // A pet that should get in: dropped by the player (selfEquipped false) or come by itself.
    virtual void EquipToy(AnimalBehaviour* animal, bool selfEquipped) {
        (void)animal;
        (void)selfEquipped;
    }
    // A 3D collision began on the toy or on its collision relay.
    virtual void CollisionEnter(const engine::Collision& collision) { (void)collision; }
};
