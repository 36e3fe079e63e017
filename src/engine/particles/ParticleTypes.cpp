#include "engine/particles/ParticleTypes.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/templates/ComponentTypes.h"

namespace engine {

void RegisterParticleTypes() {
    ComponentTypes::Register<ParticleSystem>("ParticleSystem");
}

} // namespace engine
