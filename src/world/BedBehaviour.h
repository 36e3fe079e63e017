#pragma once
// A bed of the room. So far a character's cooldown asks whether an object carries one, and the touch
// router hands it the touches on it; the seats come with the beds.
#include "engine/scene/Component.h"
#include "room_objects/DarnTouch.h"

class BedBehaviour : public engine::Component {
public:
    // A new touch on the bed, from the touch router.
    virtual void OnTouch(const DarnTouchRef& touch) { (void)touch; }
};
