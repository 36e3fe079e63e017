/*
 * Computes the offsets that punches and shakes add to a start value. A punch is a plain formula of
 * progress. A shake has two steps: ShakeWaypoints draws a random path once, and ShakeOffset then
 * reads it at any progress without further random numbers.
 */
#include "engine/tween/Oscillation.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vector3 PunchOffset(Vector3 punch, float u, int vibrato, float elasticity) {
    if (!(u > 0.0f) || u >= 1.0f) return {};
    float swings = float(std::max(1, vibrato));
    float s = std::sin(2.0f * Mathf::PI * swings * u);
    // With vibrato 1 and elasticity 0.5, u = 0.25 gives 0.75 of the punch and u = 0.75 gives 0.25
    // * -1 * 0.5 = -0.125 of it.
    if (s < 0.0f) s *= elasticity;
    return punch * ((1.0f - u) * s);
}

std::vector<Vector3> ShakeWaypoints(Vector3 strength, double duration, int vibrato, float randomness, bool fadeOut,
                                    std::mt19937& rng) {
    // At least two points keep the division by count - 1 below from being by zero.
    const int count = std::max(2, int(std::lround(double(std::max(0, vibrato)) * std::max(0.0, duration))));
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    std::uniform_real_distribution<float> first(0.0f, 360.0f);
    std::uniform_real_distribution<float> deviation(-randomness, randomness);
    std::vector<Vector3> points;
    points.reserve(std::size_t(count));
    float angle = first(rng);
    for (int k = 0; k < count - 1; ++k) {
        // With randomness 0 nothing is drawn here, so the generator advances for the first angle
        // only.
        if (k > 0) angle += 180.0f + (randomness > 0.0f ? deviation(rng) : 0.0f);
        float a = angle * Mathf::Deg2Rad;
        float fade = fadeOut ? float(count - 1 - k) / float(count - 1) : 1.0f;
        Vector3 dir{std::cos(a), std::sin(a), std::cos(a - 0.25f * Mathf::PI)};
        points.push_back(Vector3::Scale(dir, strength) * fade);
    }
    points.push_back(Vector3::zero());
    return points;
}

Vector3 ShakeOffset(const std::vector<Vector3>& waypoints, float u) {
    if (waypoints.empty() || !(u > 0.0f) || u >= 1.0f) return {};
    // Segment 0 runs from the start (zero) to waypoint 0.
    const float scaled = u * float(waypoints.size());
    // For u just below 1 the product can round up to the size itself; the cap keeps the index
    // valid, and f is then 1.
    const std::size_t seg = std::min(waypoints.size() - 1, std::size_t(scaled));
    const float f = scaled - float(seg);
    Vector3 from = seg == 0 ? Vector3::zero() : waypoints[seg - 1];
    return Vector3::LerpUnclamped(from, waypoints[seg], f);
}

} // namespace engine
