#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/json/FieldReflection.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Gradient.h"

// The settings of a particle system, grouped the way effect templates write them:
//
//     {"main": {"duration": 1, "looping": false, "startLifetime": {"min": 0.5, "max": 1}, ...},
//      "emission": {"rateOverTime": 10, "bursts": [{"time": 0, "count": 20}]},
//      "shape": {"shapeType": 1, "angle": 25, "radius": 1},
//      "colorOverLifetime": {"enabled": true, "color": {gradient}},
//      "sizeOverLifetime": {"enabled": true, "size": {curve}},
//      "textureSheetAnimation": {"enabled": true, "numTilesX": 2, "numTilesY": 2}}
//
// Plain values; the system reads them every step, so changing one takes effect at once.
namespace engine {

// A constant (min == max) or a value picked evenly between two constants for each particle.
// Templates write a number or {"min": a, "max": b}.
struct ParticleRange {
    float min = 0;
    float max = 0;
    ParticleRange() = default;
    ParticleRange(float v) : min(v), max(v) {} // NOLINT: a number reads as a constant
    ParticleRange(float a, float b) : min(a), max(b) {}
};

enum class ParticleSimulationSpace {
    Local = 0,
    World = 1
};
// Hierarchy: the object's world scale sizes the shape, the speeds and the particles; Local: its
// own local scale alone; Shape: only the shape is scaled.
enum class ParticleScalingMode {
    Hierarchy = 0,
    Local = 1,
    Shape = 2
};
// What happens once a system has stopped and its last particle is gone.
enum class ParticleStopAction {
    None = 0,
    Disable = 1,
    Destroy = 2
};
// Cone and box emit along +Z; circle and sphere outwards; edge (along X) emits along +Y.
enum class ParticleShapeType {
    None = 0,
    Cone = 1,
    Sphere = 2,
    Circle = 3,
    Box = 4,
    Edge = 5
};

struct ParticleMainModule {
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    ParticleRange startDelay{0};
    ParticleRange startLifetime{5};
    ParticleRange startSpeed{5};
    ParticleRange startSize{1};
    ParticleRange startRotation{0}; // degrees about the view axis
    Color startColor = Color::white();
    float gravityModifier = 0; // times 9.81 units/s² down the world's y
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    ParticleScalingMode scalingMode = ParticleScalingMode::Hierarchy;
    ParticleStopAction stopAction = ParticleStopAction::None;
    // 0: a seed is drawn from the shared random at each Play; otherwise every play repeats exactly.
    int randomSeed = 0;
    static const FieldTable& Fields();
};

struct ParticleBurst {
    float time = 0; // seconds into the cycle
    int count = 30;
    int cycles = 1; // how often it repeats within one cycle of the system
    float repeatInterval = 0.01f;
    static const FieldTable& Fields();
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10; // particles per second
    std::vector<ParticleBurst> bursts;
    static const FieldTable& Fields();
};

struct ParticleShapeModule {
    bool enabled = true;
    ParticleShapeType shapeType = ParticleShapeType::Cone;
    float angle = 25; // cone's opening half-angle, degrees
    float radius = 1;
    float radiusThickness = 1; // 0 emits from the rim only, 1 from the whole area or volume
    float arc = 360; // degrees of the circle or cone base used
    Vector3 position; // offset of the shape from the object
    Vector3 scale{1, 1, 1}; // box size, and a stretch of every other shape
    static const FieldTable& Fields();
};

struct ParticleColorOverLifetimeModule {
    bool enabled = false;
    Gradient color;
    static const FieldTable& Fields();
};

struct ParticleSizeOverLifetimeModule {
    bool enabled = false;
    AnimationCurve size; // multiplier over the normalised age 0..1
    static const FieldTable& Fields();
};

// A sheet of numTilesX x numTilesY frames read left to right, top row first.
struct ParticleTextureSheetModule {
    bool enabled = false;
    int numTilesX = 1;
    int numTilesY = 1;
    int cycleCount = 1; // passes through the frames over one lifetime
    ParticleRange startFrame{0};
    AnimationCurve frameOverTime; // frame as a fraction 0..1 of the sheet; empty: evenly over life
    static const FieldTable& Fields();
};

template <>
struct FieldCodec<ParticleRange> {
    static void Write(const ParticleRange& v, Json& out);
    static bool Read(const Json& in, ParticleRange& v);
};

} // namespace engine
