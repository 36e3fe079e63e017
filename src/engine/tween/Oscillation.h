#pragma once
#include "engine/core/Math.h"

#include <cstdint>
#include <random>
#include <vector>

namespace engine {

// The punch and shake model of the tween library: both are offsets added to a start value and
// both are exactly zero at progress 1, so the value always comes home.
//
// Punch: a damped swing along the punch vector,
//     offset(u) = punch * (1 - u) * swing(2π · vibrato · u),  swing(x) = sin x, or elasticity · sin x
//     on the back half of each swing (sin x < 0),
// so `vibrato` is the number of full swings, elasticity 0 never passes the start and 1 swings as far
// back as forward. The (1 - u) envelope damps it to zero at u = 1.
Vector3 PunchOffset(Vector3 punch, float u, int vibrato, float elasticity);

// Shake: a path through max(2, round(vibrato · duration)) waypoints, linearly interpolated by
// progress. Each waypoint points roughly away from the previous one: its angle turns 180° plus a
// random deviation of up to ±randomness degrees; the direction (cos a, sin a, cos(a - 45°)) is scaled
// per axis by `strength`, and with fadeOut the magnitude falls linearly to zero along the path. The
// last waypoint is the start itself. Random numbers come from the given seeded generator.
std::vector<Vector3> ShakeWaypoints(Vector3 strength, double duration, int vibrato, float randomness, bool fadeOut,
                                    std::mt19937& rng);
// The offset along a waypoint path at progress u in [0, 1] (the path starts at zero).
Vector3 ShakeOffset(const std::vector<Vector3>& waypoints, float u);

} // namespace engine
