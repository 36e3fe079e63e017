/*
 * Maps linear progress to eased progress with closed formulas. EvaluateEase settles both ends and
 * NaN before it picks a curve, so the formulas need not hit 0 and 1 exactly themselves. The in-out
 * curves are two half-height pieces that meet at 0.5, and the elastic and bounce ones build those
 * pieces from the helpers above the switch. EaseFromInt turns a stored number into an ease that
 * the switch handles.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;

// Four parabolas of equal steepness, each shifted to its own centre and raised so that neighbours
// meet at 1. At t = 1/d the first gives n/d² = 1, and the second gives 0.25 + 0.75 = 1 before it
// dips to 0.75 at 1.5/d.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Penner's elastic: amplitude a (at least 1), period p; `t` in (0, 1).
float InElastic(float t, float a, float p) {
    // An amplitude between 0 and 1 would put 1/a outside the domain of asin and give NaN.
    if (a < 1.0f) a = 1.0f;
    // The phase shift makes the sine equal -1/a at u = 0, so the curve ends on 1 for any
    // amplitude. With a = 1 it is a quarter period.
    float s = p / (2.0f * kPi) * std::asin(1.0f / a);
    float u = t - 1.0f;
    return -(a * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * kPi) / p));
}
float OutElastic(float t, float a, float p) {
    if (a < 1.0f) a = 1.0f;
    float s = p / (2.0f * kPi) * std::asin(1.0f / a);
    // Here the same shift makes the curve start on 0: at t = 0 the sine term is -1, which cancels
    // the added 1.
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) + 1.0f;
}

} // namespace

float EvaluateEase(Ease ease, float t, float k, float period) {
    if (!(t > 0.0f)) return 0.0f; // NaN lands here too
    // The exits at both ends matter: at t = 0 InExpo would give 2^-10, about 0.001, instead of 0.
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    // Unset shares this label instead of reading kDefaultEase, so the two must change together.
    case Ease::Unset:
    case Ease::OutQuad: return -t * (t - 2.0f);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
        float u = t - 1.0f;
        return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4.0f * t * t * t;
        // u runs from -1 to 0 over the second half: t = 0.75 gives u = -0.5 and 0.5 * -0.125 + 1 =
        // 0.9375.
        float u = 2.0f * t - 2.0f;
        return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: {
        float u = t - 1.0f;
        return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
        if (t < 0.5f) return 8.0f * t * t * t * t;
        float u = t - 1.0f;
        return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: {
        float u = t - 1.0f;
        return u * u * u * u * u + 1.0f;
    }
    case Ease::InOutQuint: {
        if (t < 0.5f) return 16.0f * t * t * t * t * t;
        float u = 2.0f * t - 2.0f;
        return 0.5f * u * u * u * u * u + 1.0f;
    }
    case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: {
        float u = t - 1.0f;
        return std::sqrt(1.0f - u * u);
    }
    case Ease::InOutCirc: {
        if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
        float u = 2.0f * t - 2.0f;
        return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
    }
    // The shared parameter left at its default means the plain amplitude 1 for elastic curves.
    case Ease::InElastic: return InElastic(t, k == kDefaultOvershoot ? 1.0f : k, period > 0 ? period : 0.3f);
    case Ease::OutElastic: return OutElastic(t, k == kDefaultOvershoot ? 1.0f : k, period > 0 ? period : 0.3f);
    case Ease::InOutElastic: {
        float a = k == kDefaultOvershoot ? 1.0f : k;
        float p = period > 0 ? period : 0.45f;
        return t < 0.5f ? 0.5f * InElastic(2.0f * t, a, p) : 0.5f * OutElastic(2.0f * t - 1.0f, a, p) + 0.5f;
    }
    // Negative while t < k / (k + 1), about 0.63 for the default k; this is the pull back below
    // the start.
    case Ease::InBack: return t * t * ((k + 1.0f) * t - k);
    case Ease::OutBack: {
        float u = t - 1.0f;
        return u * u * ((k + 1.0f) * u + k) + 1.0f;
    }
    case Ease::InOutBack: {
        // Both pieces use the enlarged s, yet they meet at 0.5 for any k, because s cancels out at
        // u = 1 and u = -1.
        float s = k * 1.525f;
        if (t < 0.5f) {
            float u = 2.0f * t;
            return 0.5f * (u * u * ((s + 1.0f) * u - s));
        }
        float u = 2.0f * t - 2.0f;
        return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    // An in curve is the out curve turned by half a turn, 1 - f(1 - t).
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // Reached only by a number cast to Ease that names no enumerator; it then acts as Linear.
    return t;
}

Ease EaseFromInt(int value) {
    // The bounds are the first and last enumerators, so an ease added after InOutBounce is refused
    // until this line names it.
    if (value < int(Ease::Unset) || value > int(Ease::InOutBounce)) return Ease::Unset;
    return Ease(value);
}

} // namespace engine
