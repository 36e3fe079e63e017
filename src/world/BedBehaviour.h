#pragma once
// A bed of the room. Empty so far: a character's cooldown only asks whether an object carries one.
#include "engine/scene/Component.h"

class BedBehaviour : public engine::Component {};
