#pragma once

namespace engine {

// Makes particle effects known to object templates: "ParticleSystem" (and "ParticleSystemRenderer"
// once drawing is built). Call once at start-up, before the first effect template loads. Main thread.
void RegisterParticleTypes();

} // namespace engine
