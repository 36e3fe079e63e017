#pragma once
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenTarget.h"

#include <cstdint>

namespace engine {

class Component;
class GameObject;
class Transform;
class TweenManager;

// Tween targets for scene things: the key to kill by and the liveness test of the handle.
// Object keys and component keys never collide.
std::uint64_t TweenKeyOf(const GameObject& object);
std::uint64_t TweenKeyOf(const Component& component);
TweenTarget TweenTargetOf(const GameObject& object);
TweenTarget TweenTargetOf(const Component& component);

// How a rotation tween travels: the shortest way to the end rotation, or through the Euler angles
// as given, so 720° turns twice (and, relative, adds to the current angles).
enum class RotateMode {
    Fast,
    FastBeyond360
};

// Transform properties as tweens. Each tween's target is the transform (kill with
// KillTarget(TweenKeyOf(transform))); once the object is destroyed the tween ends silently.
// The manager owns the tween. Safe inside updates and callbacks.
Tween TweenPosition(TweenManager& tweens, Transform& t, Vector3 end, double duration);
Tween TweenLocalPosition(TweenManager& tweens, Transform& t, Vector3 end, double duration);
Tween TweenLocalPositionX(TweenManager& tweens, Transform& t, float x, double duration);
Tween TweenLocalPositionY(TweenManager& tweens, Transform& t, float y, double duration);
Tween TweenLocalScale(TweenManager& tweens, Transform& t, Vector3 end, double duration);
Tween TweenLocalScale(TweenManager& tweens, Transform& t, float uniform, double duration);
Tween TweenRotation(TweenManager& tweens, Transform& t, Vector3 endEuler, double duration,
                    RotateMode mode = RotateMode::Fast);
Tween TweenLocalRotation(TweenManager& tweens, Transform& t, Vector3 endEuler, double duration,
                         RotateMode mode = RotateMode::Fast);

// Punches and shakes of the local position, Euler angles and scale; each ends exactly where it began.
Tween PunchLocalPosition(TweenManager& tweens, Transform& t, Vector3 punch, double duration, int vibrato = 10,
                         float elasticity = 1.0f);
Tween PunchRotation(TweenManager& tweens, Transform& t, Vector3 punch, double duration, int vibrato = 10,
                    float elasticity = 1.0f);
Tween PunchScale(TweenManager& tweens, Transform& t, Vector3 punch, double duration, int vibrato = 10,
                 float elasticity = 1.0f);
Tween ShakeLocalPosition(TweenManager& tweens, Transform& t, Vector3 strength, double duration, int vibrato = 10,
                         float randomness = 90.0f, bool fadeOut = true);
Tween ShakeRotation(TweenManager& tweens, Transform& t, Vector3 strength, double duration, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween ShakeScale(TweenManager& tweens, Transform& t, Vector3 strength, double duration, int vibrato = 10,
                 float randomness = 90.0f, bool fadeOut = true);

} // namespace engine
