#pragma once
// The balls that float on the pool and their shadows. A ball waits a moment of its own (so the balls
// do not bob in step), then bobs: every half second it gets a small push up, then one down. Its shadow
// is a child that stays where it was put relative to the ball and never turns with it. Main thread.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class FieldTable;
class Rigidbody;
class Transform;
} // namespace engine

class SwimmingBall : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    // Each half of a bob lasts this long; the push at its end is this much per unit of power.
    static constexpr float kHalfBob = 0.5f;
    static constexpr float kPush = 0.1f;

    engine::ComponentHandle<engine::Rigidbody> rb;
    bool simulateWave = true;
    float power = 1;
    float posZ = 0;
    float _timeUp = 0;
    float _timeDown = 0;
    bool isUp = true;
    float startTime = 0;
    float randomStart = 0;
    bool isStart = false;

    // Neither is called by the room; kept for the toys that may shake the water.
    void StartWave(float wavePower) { (void)wavePower; }
    void SimulateWave(engine::Vector3 shakeCenter) {
        (void)shakeCenter;
        simulateWave = true;
    }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

class SwimBallShadow : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    engine::ComponentHandle<engine::Transform> parent;
    engine::Vector3 offset;
    engine::Vector3 angle;

protected:
    void Awake() override;
    void Update() override;
};
