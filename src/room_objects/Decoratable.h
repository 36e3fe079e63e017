#pragma once
// A decoration of the room: it stands on the floor at its depth (unless setPosition is off) and joins
// the room's list of decorations before its first frame. Its other fields are the scene's and not read.
// Main thread.
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/ToyType.h"

namespace engine {
class FieldTable;
}
class Touchable;

class Decoratable : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    ToyType toyType = ToyType::Plane;
    int bedType = 0;
    engine::ComponentHandle<Touchable> touchable;
    bool setPosition = true;

protected:
    void Start() override;
};
