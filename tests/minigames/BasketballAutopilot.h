#pragma once
// Aims the basketball cannon as a careful player would: it predicts, for a shot fired a moment from
// now, the flight as the physics steps it and the basket's own movement, and answers whether the pet
// would drop through the hoop. Only the steep shots count: a flat one that lines up clips the near
// rim on its way in. Header only; the game's types come from the test's own links.
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics3d/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "minigames/P004Basketball.h"

namespace basketballtest {

inline bool Aiming(const P004Basketball* g) {
    const Cannon* c = g ? g->cannon.Get() : nullptr;
    return c != nullptr && c->_cannonState == Cannon::CannonState::Running;
}

// How far from the hoop's middle the pet would cross the rim's height on its way down, for a shot
// fired `lead` seconds from now; large when the flight never comes down through that height.
inline float PredictedMiss(const P004Basketball* g, float lead) {
    const Cannon* c = g->cannon.Get();
    const Basketry* b = g->basketry.Get();
    const float angle = c->AngleAt(c->_rotateTimeCount + lead) * 3.14159265f / 180.0f;
    // The pet's collider sits half a unit above its feet.
    engine::Vector3 p = c->equippedTransform->transform()->position() + engine::Vector3{0, 0.5f, 0};
    engine::Vector3 v = engine::Vector3{std::cos(angle), std::sin(angle), 0} * c->shootForce;
    const float dt = engine::Time::fixedDeltaTime();
    const engine::Vector3 gravity = engine::Physics::gravity();
    const engine::Vector3 hoop = b->basketryYMoveGo->transform()->position();
    using Move = Basketry::HoopMoveType;
    const Move type = b->_startMove ? b->_hoopMoveType : Move::None;
    const bool vertical = type == Move::VerticalSlow || type == Move::VerticalFast;
    const float speed = type == Move::None                             ? 0.0f
        : (type == Move::VerticalSlow || type == Move::HorizontalSlow) ? Basketry::kSlowSpeed
                                                                       : Basketry::kFastSpeed;
    const float lo = vertical ? b->basketryBottomY : b->basketryXMoveMin;
    const float hi = vertical ? b->basketryTopY : b->basketryXMoveMax;
    float local = vertical ? b->basketryYMoveGo->transform()->localPosition().y : b->basketryXMoveGo->transform()->localPosition().x;
    const float offset = (vertical ? hoop.y : hoop.x) - local;
    bool up = b->_positiveDir;
    auto moveBasket = [&](float seconds) {
        local += (up ? speed : -speed) * seconds;
        if (local >= hi) {
            local = hi;
            up = false;
        } else if (local <= lo) {
            local = lo;
            up = true;
        }
    };
    for (float t = 0; t < lead; t += dt) moveBasket(dt);
    for (int i = 0; i < 400; ++i) {
        const float before = p.y;
        v = v + gravity * dt;
        p = p + v * dt;
        moveBasket(dt);
        const float rimY = (vertical ? local + offset : hoop.y) + 0.05f;
        if (v.y < 0 && before >= rimY && p.y < rimY) return std::fabs(p.x - (vertical ? hoop.x : local + offset));
    }
    return 100.0f;
}

// Whether a tap whose shot fires `lead` seconds from now scores.
inline bool ShotWouldScore(const P004Basketball* g, float lead) {
    return Aiming(g) && g->cannon->AngleAt(g->cannon->_rotateTimeCount) > 50 && PredictedMiss(g, lead) < 0.2f;
}

} // namespace basketballtest
