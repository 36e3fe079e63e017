/*
 * Fans one start-up call out to the registration function of each engine module, so the modules
 * stay unaware of each other. Nothing is returned or checked here; a new module becomes nameable
 * by this route once its own call joins the list.
 */
#include "engine/EngineTypes.h"

#include "engine/animator/AnimatorTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/physics2d/PhysicsTypes2D.h"
#include "engine/physics3d/PhysicsTypes3D.h"
#include "engine/render/RenderTypes.h"
#include "engine/skeleton/SkeletonTypes.h"
#include "engine/skeletonrender/SkeletonRenderTypes.h"
#include "engine/ui/UITypes.h"
#include "engine/video/VideoTypes.h"

namespace engine {

void RegisterEngineTypes() {
    RegisterRenderTypes();
    RegisterAudioTypes();
    RegisterGraphicsTypes();
    RegisterParticleTypes();
    RegisterAnimatorTypes();
    RegisterPhysics2DTypes();
    RegisterPhysics3DTypes();
    RegisterSkeletonTypes();
    RegisterSkeletonRenderTypes();
    RegisterUITypes();
    RegisterVideoTypes();
}

} // namespace engine
