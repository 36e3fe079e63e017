/*
 * Moves an object along a settled speed in fixed steps and removes it when its time is up.
 * setPoint stores the lifetime and speed and starts the spin; FixedUpdate then counts m_sumdelta
 * up to m_duration. Without setPoint the duration is 0, so the first step destroys the object.
 */
#include "minigames/PaoWuLine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"

namespace {
constexpr float kStill = 0.1f;
constexpr float kStepsPerSecond = 30;
} // namespace

const engine::FieldTable& PaoWuLine::Fields() {
    using T = PaoWuLine;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("m_startSpeed", &T::m_startSpeed)
                                            .Add("kGravity", &T::kGravity)
                                            .Add("m_duration", &T::m_duration)
                                            .Add("moveScale", &T::moveScale);
    return t;
}

engine::Vector3 PaoWuLine::SettleSpeed(engine::Vector3 v, float speedRate) {
    const float lo = 400 * speedRate;
    const float hi = 800 * speedRate;
    const bool stillX = std::fabs(v.x) < kStill;
    const bool stillY = std::fabs(v.y) < kStill;
    if (stillX && stillY) {
        auto& random = engine::Random::Shared();
        // Each component takes two draws, sign then size, and x goes before y; a changed order
        // changes seeded runs. At speedRate 1 the size runs from 300 to 700.
        const auto throwComponent = [&] {
            const float r1 = random.Value();
            const float r2 = random.Value();
            return r1 > 0.5f ? 300 + (hi - lo) * r2 : -300 - (hi - lo) * r2;
        };
        v.x = throwComponent();
        v.y = throwComponent();
    } else if (stillY) {
        v.x = std::min(hi, std::max(lo, v.x));
        v.y = 0;
    } else if (stillX) {
        v.y = std::min(hi, std::max(lo, v.y));
        v.x = 0;
    } else if (std::fabs(v.x) > hi || std::fabs(v.y) > hi) {
        // Dividing both by the larger ratio keeps the direction: at speedRate 1, (1600, 400) gives
        // over = 2 and becomes (800, 200).
        const float over = std::max(std::fabs(v.x) / hi, std::fabs(v.y) / hi);
        v.x /= over;
        v.y /= over;
    } else if (std::fabs(v.x) < lo && std::fabs(v.y) < lo) {
        // The smaller factor lifts just the larger component to lo: (100, 200) is doubled to (200,
        // 400).
        const float under = std::min(std::fabs(lo / v.x), std::fabs(lo / v.y));
        v.x *= under;
        v.y *= under;
    }
    return v;
}

void PaoWuLine::setPoint(float duration, engine::Vector3 startSpeed, float speedRate) {
    m_duration = duration;
    // 3600 degrees in 10 seconds is one turn a second.
    engine::TweenLocalRotation(engine::Tweens(), *transform(), {0, 0, 3600}, 10, engine::RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(engine::Ease::Linear);
    m_startSpeed = SettleSpeed(startSpeed, speedRate);
}

void PaoWuLine::FixedUpdate() {
    if (m_sumdelta >= m_duration) {
        engine::GameObject::Destroy(gameObject());
        return;
    }
    m_sumdelta += 1 / kStepsPerSecond;
    // s stays the same each step, so the gravity term is a constant sink and does not build up.
    const float s = moveScale / kStepsPerSecond;
    transform()->SetLocalPosition(transform()->localPosition() +
                                  engine::Vector3{m_startSpeed.x * s, m_startSpeed.y * s - 0.5f * kGravity * s * s, 0});
}
