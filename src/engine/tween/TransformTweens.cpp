/*
 * Offers transform properties as tweens on a TweenManager. Each function binds the transform,
 * gives the manager a getter and a setter that capture the raw pointer, and attaches the target
 * through SetTarget. The target carries the key to kill by and the liveness test that guards the
 * pointer, so a function added here must attach it as well. Moves and scales tween towards an end
 * value, while punches and shakes take an offset around the starting value.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

constexpr std::uint64_t kObjectKeyBit = 1ull << 63;

// The tween checks the target before every read and write, so the raw pointer is never used once
// the transform's handle has gone stale.
struct Bound {
    Transform* t;
    TweenTarget target;
};
// The key comes from the transform and not from its game object, so killing by the object's key
// does not reach these tweens.
Bound Bind(Transform& t) { return {&t, TweenTargetOf(t)}; }

} // namespace

// Object keys have the top bit set and component keys have it cleared, so they differ even for
// equal ids. Two ids of one kind that differ in that bit alone would share a key.
std::uint64_t TweenKeyOf(const GameObject& object) { return object.id().Pack() | kObjectKeyBit; }
std::uint64_t TweenKeyOf(const Component& component) { return component.id().Pack() & ~kObjectKeyBit; }

TweenTarget TweenTargetOf(const GameObject& object) {
    // The handle is captured by value, so the test can still run once the object itself is gone.
    return {TweenKeyOf(object), [h = object.handle()] { return h.Get() != nullptr; }};
}
TweenTarget TweenTargetOf(const Component& component) {
    // The id is resolved anew on each test, so no component pointer is kept here.
    return {TweenKeyOf(component), [id = component.id()] { return ResolveComponent(id) != nullptr; }};
}

Tween TweenPosition(TweenManager& tweens, Transform& t, Vector3 end, double duration) {
    auto b = Bind(t);
    // The lambdas copy the pointer out of b, because b is a local and ends with this call while
    // the tween lives on.
    return tweens.To([p = b.t] { return p->position(); }, [p = b.t](Vector3 v) { p->SetPosition(v); }, end, duration)
        .SetTarget(b.target);
}

// Writes all three axes on each step, so it competes with an X or Y tween running on the same
// transform.
Tween TweenLocalPosition(TweenManager& tweens, Transform& t, Vector3 end, double duration) {
    auto b = Bind(t);
    return tweens
        .To([p = b.t] { return p->localPosition(); }, [p = b.t](Vector3 v) { p->SetLocalPosition(v); }, end, duration)
        .SetTarget(b.target);
}

Tween TweenLocalPositionX(TweenManager& tweens, Transform& t, float x, double duration) {
    auto b = Bind(t);
    return tweens
        .To([p = b.t] { return p->localPosition().x; },
            [p = b.t](float v) {
                // Reading the position again at each write and replacing only x lets an X and a Y
                // tween run together, and keeps changes that other code makes to the other axes.
                Vector3 lp = p->localPosition();
                lp.x = v;
                p->SetLocalPosition(lp);
            },
            x, duration)
        .SetTarget(b.target);
}

Tween TweenLocalPositionY(TweenManager& tweens, Transform& t, float y, double duration) {
    auto b = Bind(t);
    return tweens
        .To([p = b.t] { return p->localPosition().y; },
            [p = b.t](float v) {
                // As for x, the other two axes come from the transform at the time of the write,
                // not from the start of the tween.
                Vector3 lp = p->localPosition();
                lp.y = v;
                p->SetLocalPosition(lp);
            },
            y, duration)
        .SetTarget(b.target);
}

Tween TweenLocalScale(TweenManager& tweens, Transform& t, Vector3 end, double duration) {
    auto b = Bind(t);
    return tweens
        .To([p = b.t] { return p->localScale(); }, [p = b.t](Vector3 v) { p->SetLocalScale(v); }, end, duration)
        .SetTarget(b.target);
}

Tween TweenLocalScale(TweenManager& tweens, Transform& t, float uniform, double duration) {
    // Each axis travels from its own current value: from (1, 2, 1) to 2, x and z grow while y
    // stays.
    return TweenLocalScale(tweens, t, Vector3{uniform, uniform, uniform}, duration);
}

Tween TweenRotation(TweenManager& tweens, Transform& t, Vector3 endEuler, double duration, RotateMode mode) {
    auto b = Bind(t);
    // Euler angles are tweened as a plain vector, so going from 0 to 720 on one axis passes
    // through 360. As rotations 0 and 720 are the same, and the quaternion path below would not
    // turn at all.
    if (mode == RotateMode::FastBeyond360) {
        return tweens
            .To([p = b.t] { return p->eulerAngles(); }, [p = b.t](Vector3 e) { p->SetEulerAngles(e); }, endEuler,
                duration)
            .SetTarget(b.target);
    }
    // The end angles become a single quaternion up front, which drops whole turns: 450 degrees
    // ends like 90.
    return tweens
        .To([p = b.t] { return p->rotation(); }, [p = b.t](Quaternion q) { p->SetRotation(q); },
            Quaternion::Euler(endEuler), duration)
        .SetTarget(b.target);
}

Tween TweenLocalRotation(TweenManager& tweens, Transform& t, Vector3 endEuler, double duration, RotateMode mode) {
    auto b = Bind(t);
    // The same choice as in TweenRotation, but read and written relative to the parent, so a
    // turning parent still carries the object along.
    if (mode == RotateMode::FastBeyond360) {
        return tweens
            .To([p = b.t] { return p->localEulerAngles(); }, [p = b.t](Vector3 e) { p->SetLocalEulerAngles(e); },
                endEuler, duration)
            .SetTarget(b.target);
    }
    return tweens
        .To([p = b.t] { return p->localRotation(); }, [p = b.t](Quaternion q) { p->SetLocalRotation(q); },
            Quaternion::Euler(endEuler), duration)
        .SetTarget(b.target);
}

Tween PunchLocalPosition(TweenManager& tweens, Transform& t, Vector3 punch, double duration, int vibrato,
                         float elasticity) {
    auto b = Bind(t);
    // The punch is an offset and not a destination: from y = 1, a punch of 2 on y swings towards 3
    // and comes back to 1.
    return tweens
        .Punch([p = b.t] { return p->localPosition(); }, [p = b.t](Vector3 v) { p->SetLocalPosition(v); }, punch,
               duration, vibrato, elasticity)
        .SetTarget(b.target);
}

Tween PunchRotation(TweenManager& tweens, Transform& t, Vector3 punch, double duration, int vibrato, float elasticity) {
    auto b = Bind(t);
    // Works on Euler angles and not on a quaternion, so the punch is in degrees and is added axis
    // by axis.
    return tweens
        .Punch([p = b.t] { return p->localEulerAngles(); }, [p = b.t](Vector3 e) { p->SetLocalEulerAngles(e); },
               punch, duration, vibrato, elasticity)
        .SetTarget(b.target);
}

Tween PunchScale(TweenManager& tweens, Transform& t, Vector3 punch, double duration, int vibrato, float elasticity) {
    auto b = Bind(t);
    // The punch is added to the scale, not multiplied with it: scale 2 with punch 0.5 swings
    // towards 2.5.
    return tweens
        .Punch([p = b.t] { return p->localScale(); }, [p = b.t](Vector3 v) { p->SetLocalScale(v); }, punch, duration,
               vibrato, elasticity)
        .SetTarget(b.target);
}

Tween ShakeLocalPosition(TweenManager& tweens, Transform& t, Vector3 strength, double duration, int vibrato,
                         float randomness, bool fadeOut) {
    auto b = Bind(t);
    // Strength acts per axis, so a zero component keeps that axis still; (1, 1, 0) shakes in the
    // xy plane only.
    return tweens
        .Shake([p = b.t] { return p->localPosition(); }, [p = b.t](Vector3 v) { p->SetLocalPosition(v); }, strength,
               duration, vibrato, randomness, fadeOut)
        .SetTarget(b.target);
}

Tween ShakeRotation(TweenManager& tweens, Transform& t, Vector3 strength, double duration, int vibrato,
                    float randomness, bool fadeOut) {
    auto b = Bind(t);
    // Strength is in degrees here, the largest deviation of each Euler angle from its starting
    // value.
    return tweens
        .Shake([p = b.t] { return p->localEulerAngles(); }, [p = b.t](Vector3 e) { p->SetLocalEulerAngles(e); },
               strength, duration, vibrato, randomness, fadeOut)
        .SetTarget(b.target);
}

Tween ShakeScale(TweenManager& tweens, Transform& t, Vector3 strength, double duration, int vibrato, float randomness,
                 bool fadeOut) {
    auto b = Bind(t);
    // The offset goes both ways, so a strength above the current scale can turn an axis negative:
    // scale 1 with strength 1.5 may reach -0.5.
    return tweens
        .Shake([p = b.t] { return p->localScale(); }, [p = b.t](Vector3 v) { p->SetLocalScale(v); }, strength,
               duration, vibrato, randomness, fadeOut)
        .SetTarget(b.target);
}

} // namespace engine
