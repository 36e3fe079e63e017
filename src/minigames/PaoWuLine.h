#pragma once
// The throw that carries a removed hat ornament off the screen: a straight line at a fixed pace per
// physics step (whatever the real step length), spinning, destroyed once its lifetime has run.
// Main thread only.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class FieldTable;
}

class PaoWuLine : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    engine::Vector3 m_startSpeed;
    float m_sumdelta = 0;
    float kGravity = 490;
    float m_duration = 0;
    float moveScale = 1;

    // Starts the spin and sets the speed: a near-zero speed becomes a random throw, a speed along one
    // axis is held between 400 and 800 times speedRate, any other is scaled into that band.
    void setPoint(float duration, engine::Vector3 startSpeed, float speedRate);
    // The speed setPoint settles on (random numbers only for a near-zero speed).
    static engine::Vector3 SettleSpeed(engine::Vector3 v, float speedRate);

protected:
    void FixedUpdate() override;
};
