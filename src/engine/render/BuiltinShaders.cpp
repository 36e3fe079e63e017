#include "engine/render/Shader.h"

// The shaders the engine ships. A subsystem with its own shaders registers them itself through
// Shader::Register; one built in here takes a file under shaders/ and one line below.
namespace engine::shaders {
void RegisterSpriteShaders();
void RegisterBlitShaders();
void RegisterPaintShaders();
void RegisterRigShaders();
void RegisterParticleShaders();
void RegisterEffectShaders();
void RegisterWorldShaders();
} // namespace engine::shaders

namespace engine::detail {
void RegisterBuiltinShaders() {
    shaders::RegisterSpriteShaders();
    shaders::RegisterBlitShaders();
    shaders::RegisterPaintShaders();
    shaders::RegisterRigShaders();
    shaders::RegisterParticleShaders();
    shaders::RegisterEffectShaders();
    shaders::RegisterWorldShaders();
}
} // namespace engine::detail
