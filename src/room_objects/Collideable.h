#pragma once
// The drop-target marker on a toy's or bed's 2D collider: what a character dropped there goes into.
// The touch router treats a collider that carries one in its own way (the touch goes to the first
// target under the finger, and the room pans unless that is a character).
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class FieldTable;
}
class ToyBase;
class BedBehaviour;

class Collideable : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    engine::ComponentHandle<ToyBase> toy;
    engine::ComponentHandle<BedBehaviour> bed;
};
