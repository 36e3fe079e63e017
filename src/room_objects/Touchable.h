#pragma once
// A touch target of the room: what kind of object it is and which behaviour hears its taps. So far the
// kind and the countdown widget's link (a widget adds its own target pointing back to it); the touch
// router and the other receivers come with the room's objects.
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/TouchableTypes.h"

namespace engine {
class FieldTable;
}
class Timer;

class Touchable : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    TouchableTypes type = TouchableTypes::Animal;
    // Set by the countdown widget that made this target.
    engine::ComponentHandle<Timer> timer;
};
