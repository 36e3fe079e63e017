#pragma once
// The frame of every toy and dress station a character uses. So far its kind, which a character's
// cooldown compares, and the tap that the touch router hands it; the jumps in and out and the play come
// with the toys.
#include "engine/scene/Component.h"
#include "room_objects/DarnTouch.h"
#include "room_objects/ToyType.h"

namespace engine {
class FieldTable;
}

class ToyBase : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    ToyType toy_type = ToyType::Plane;

    // A new touch on the toy, from the touch router.
    virtual void OnTouch(const DarnTouchRef& touch) { (void)touch; }
};
