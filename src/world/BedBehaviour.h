#pragma once
// A bed of the room. So far its seats' countdown widgets, one per seat: a seat is free while its widget
// is not showing, which the room's nearest-bed search counts; a character's cooldown asks whether an
// object carries one, and the touch router hands it the touches on it.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/DarnTouch.h"

namespace engine {
class FieldTable;
}
class Timer;

class BedBehaviour : public engine::Component {
public:
    static const engine::FieldTable& Fields();
    std::vector<engine::ComponentHandle<Timer>> timers;

    // A new touch on the bed, from the touch router.
    virtual void OnTouch(const DarnTouchRef& touch) { (void)touch; }
};
