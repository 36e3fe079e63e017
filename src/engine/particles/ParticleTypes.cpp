/*
 * Registers the two particle components under the names templates use, which ties each name to its
 * C++ type.
 */
#include "engine/particles/ParticleTypes.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/templates/ComponentTypes.h"

namespace engine {

void RegisterParticleTypes() {
    ComponentTypes::Register<ParticleSystem>("ParticleSystem");
    ComponentTypes::Register<ParticleSystemRenderer>("ParticleSystemRenderer");
}

} // namespace engine
