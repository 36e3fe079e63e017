#pragma once
// The riders' 2D floor: a pet that comes down on it while riding a toy (the slide lets it go in 2D)
// leaves the toy from where it landed, a little to the right, standing on the floor at its depth. Any
// other contact is ignored. Its object lies on "Ignore Raycast", so it never takes a tap. Main thread:
// the physics contact events.
#include "engine/physics2d/Collision2D.h"
#include "engine/scene/Component.h"

class Ground2D : public engine::Component, public engine::ICollisionReceiver2D {
public:
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
