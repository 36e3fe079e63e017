#pragma once

namespace engine {

// Makes particle effects known to object templates: "ParticleSystem" and
// "ParticleSystemRenderer". Call once at start-up, before the first effect template loads. Main thread.
void RegisterParticleTypes();

} // namespace engine
