#pragma once
// The frame of every toy and dress station a character uses. So far only its kind, which a character's
// cooldown compares; the jumps in and out and the play come with the toys.
#include "engine/scene/Component.h"
#include "room_objects/ToyType.h"

namespace engine {
class FieldTable;
}

class ToyBase : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    ToyType toy_type = ToyType::Plane;
};
