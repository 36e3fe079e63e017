#pragma once
// The relay on a toy's or bed's 3D collider object: a collision that begins there goes to the toy's own
// handler (but for the bath and the toilet), or else to the bed, for a pet whose sleep meter is empty to
// the last bit, which the bed then takes by itself. Staying or triggers do nothing. Main thread.
#include "engine/physics3d/Collision.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class FieldTable;
}
class ToyBase;
class BedBehaviour;

class CollisionDetector : public engine::Component, public engine::ICollisionReceiver {
public:
    static const engine::FieldTable& Fields();

    engine::ComponentHandle<ToyBase> toy;
    engine::ComponentHandle<BedBehaviour> bed;

    void OnCollisionEnter(const engine::Collision& collision) override;
};
