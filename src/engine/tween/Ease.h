#pragma once
#include <functional>

namespace engine {

// Easing curves for tweens. The numbering is the one stored in object templates (a serialised ease
// value), so keep the order: Unset means "the library default" (OutQuad for tweens).
enum class Ease {
    Unset = 0,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// A custom ease: progress in [0, 1] to eased progress (0 and 1 should map to themselves).
using EaseFunction = std::function<float(float)>;

// Default overshoot of the Back eases. For Elastic the same parameter is the amplitude (below 1 means
// 1, and this default value means 1 too).
inline constexpr float kDefaultOvershoot = 1.70158f;

// Eased progress of `t` (clamped to [0, 1]); 0 and 1 map exactly to 0 and 1. `period` 0 takes the
// usual elastic period (0.3, or 0.45 for InOutElastic). Unset evaluates as kDefaultEase. Pure; any thread.
float EvaluateEase(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot, float period = 0.0f);

// The ease for a serialised number; out-of-range numbers answer Unset.
Ease EaseFromInt(int value);

} // namespace engine
