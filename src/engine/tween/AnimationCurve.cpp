/*
 * Builds keyframe curves and samples them by cubic Hermite interpolation. The constructor and
 * AddKey keep m_keys in ascending time order, and Evaluate needs that order for its binary search.
 * A sample first folds a time outside the keys back into their range by the wrap mode of that
 * side, then blends the two keys around it.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {
    std::stable_sort(m_keys.begin(), m_keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Both inner tangents equal the slope, which reduces the cubic to a straight line; equal times
    // would divide by zero, so they take slope 0.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

void AnimationCurve::AddKey(Keyframe key) {
    // A new key goes after existing keys of the same time, the order the stable sort gives too.
    auto at = std::upper_bound(m_keys.begin(), m_keys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    m_keys.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) return 0.0f;
    if (m_keys.size() == 1) return m_keys.front().value;
    const float first = m_keys.front().time, last = m_keys.back().time;
    const float length = last - first;
    auto wrap = [&](WrapMode mode, float t) {
        if (length <= 0.0f || mode == WrapMode::Clamp) return std::clamp(t, first, last);
        // With keys from 0 to 2, PingPong folds time 3 to r = 3, past the length, and mirrors it
        // to 4 - 3 = 1.
        float r = std::fmod(t - first, mode == WrapMode::Loop ? length : 2.0f * length);
        // fmod keeps the sign of its first argument, so times before the first key come out
        // negative and need one more period.
        if (r < 0.0f) r += mode == WrapMode::Loop ? length : 2.0f * length;
        if (mode == WrapMode::PingPong && r > length) r = 2.0f * length - r;
        return first + r;
    };
    if (time < first) time = wrap(preWrapMode, time);
    else if (time > last) time = wrap(postWrapMode, time);

    auto hi = std::upper_bound(m_keys.begin(), m_keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    if (hi == m_keys.begin()) return m_keys.front().value;
    if (hi == m_keys.end()) return m_keys.back().value;
    const Keyframe& a = *(hi - 1);
    const Keyframe& b = *hi;
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per unit of time, while s runs from 0 to 1, hence the factor dt.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

} // namespace engine
