/*
 * Ties the particle settings to their JSON form. Every Fields() pairs JSON keys with struct
 * members in a table that is built on the first call and shared by reference afterwards, while the
 * codec for ParticleRange decides how a range is spelled. The key strings are the template format:
 * a member can be renamed freely, but a changed key no longer matches existing templates.
 */
#include "engine/particles/ParticleModules.h"

#include "engine/templates/CurveFields.h"

namespace engine {

// Equal ends take the short form, so 5..5 is written as 5 and 0.5..1 as {"min": 0.5, "max": 1}.
// Read accepts both spellings.
void FieldCodec<ParticleRange>::Write(const ParticleRange& v, Json& out) {
    if (v.min == v.max) {
        FieldCodec<float>::Write(v.min, out);
        return;
    }
    out = Json::object();
    FieldCodec<float>::Write(v.min, out["min"]);
    FieldCodec<float>::Write(v.max, out["max"]);
}

// Assigns v only after everything has been read, so a false return leaves the caller's range as it
// was.
bool FieldCodec<ParticleRange>::Read(const Json& in, ParticleRange& v) {
    float a = 0, b = 0;
    if (in.is_number()) {
        if (!FieldCodec<float>::Read(in, a)) return false;
        v = ParticleRange(a);
        return true;
    }
    // Both ends are required: {"min": 1} is refused rather than read with a max of 0. The check
    // must also come before the lookups below, because in is const and cannot gain a missing key.
    if (!in.is_object() || !in.contains("min") || !in.contains("max")) return false;
    if (!FieldCodec<float>::Read(in["min"], a) || !FieldCodec<float>::Read(in["max"], b)) return false;
    v = ParticleRange(a, b);
    return true;
}

const FieldTable& ParticleMainModule::Fields() {
    using M = ParticleMainModule;
    static const FieldTable t = FieldTable::Of<M>()
                                    .Add("duration", &M::duration)
                                    .Add("looping", &M::looping)
                                    .Add("playOnAwake", &M::playOnAwake)
                                    .Add("startDelay", &M::startDelay)
                                    .Add("startLifetime", &M::startLifetime)
                                    .Add("startSpeed", &M::startSpeed)
                                    .Add("startSize", &M::startSize)
                                    .Add("startRotation", &M::startRotation)
                                    .Add("startColor", &M::startColor)
                                    .Add("gravityModifier", &M::gravityModifier)
                                    .Add("maxParticles", &M::maxParticles)
                                    .Add("simulationSpace", &M::simulationSpace)
                                    .Add("scalingMode", &M::scalingMode)
                                    .Add("stopAction", &M::stopAction)
                                    .Add("randomSeed", &M::randomSeed);
    return t;
}

const FieldTable& ParticleBurst::Fields() {
    static const FieldTable t = FieldTable::Of<ParticleBurst>()
                                    .Add("time", &ParticleBurst::time)
                                    .Add("count", &ParticleBurst::count)
                                    .Add("cycles", &ParticleBurst::cycles)
                                    .Add("repeatInterval", &ParticleBurst::repeatInterval);
    return t;
}

const FieldTable& ParticleEmissionModule::Fields() {
    using M = ParticleEmissionModule;
    static const FieldTable t = FieldTable::Of<M>()
                                    .Add("enabled", &M::enabled)
                                    .Add("rateOverTime", &M::rateOverTime)
                                    .Add("bursts", &M::bursts);
    return t;
}

// No limits are set here. ParticleSystem::Emit raises a negative radius to 0 and clamps
// radiusThickness to 0..1 when it uses them.
const FieldTable& ParticleShapeModule::Fields() {
    using M = ParticleShapeModule;
    static const FieldTable t = FieldTable::Of<M>()
                                    .Add("enabled", &M::enabled)
                                    .Add("shapeType", &M::shapeType)
                                    .Add("angle", &M::angle)
                                    .Add("radius", &M::radius)
                                    .Add("radiusThickness", &M::radiusThickness)
                                    .Add("arc", &M::arc)
                                    .Add("position", &M::position)
                                    .Add("scale", &M::scale);
    return t;
}

// The module is off by default, so a template that gives a color without enabled changes nothing.
const FieldTable& ParticleColorOverLifetimeModule::Fields() {
    using M = ParticleColorOverLifetimeModule;
    static const FieldTable t = FieldTable::Of<M>().Add("enabled", &M::enabled).Add("color", &M::color);
    return t;
}

// An enabled module with an empty curve leaves sizes alone, as BuildQuads skips the curve.
const FieldTable& ParticleSizeOverLifetimeModule::Fields() {
    using M = ParticleSizeOverLifetimeModule;
    static const FieldTable t = FieldTable::Of<M>().Add("enabled", &M::enabled).Add("size", &M::size);
    return t;
}

// Tile counts and cycleCount below 1 are stored as given; BuildQuads raises them to 1 before
// dividing by them.
const FieldTable& ParticleTextureSheetModule::Fields() {
    using M = ParticleTextureSheetModule;
    static const FieldTable t = FieldTable::Of<M>()
                                    .Add("enabled", &M::enabled)
                                    .Add("numTilesX", &M::numTilesX)
                                    .Add("numTilesY", &M::numTilesY)
                                    .Add("cycleCount", &M::cycleCount)
                                    .Add("startFrame", &M::startFrame)
                                    .Add("frameOverTime", &M::frameOverTime);
    return t;
}

} // namespace engine
