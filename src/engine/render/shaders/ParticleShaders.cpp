/*
 * Registers two particle shaders that share one fragment program and one property list, and differ
 * in name and blend state.
 */
#include "engine/render/Shader.h"

// Shaders particle templates draw with: the picture times the vertex colour times "_TintColor".
namespace engine::shaders {

void RegisterParticleShaders() {
    ShaderDesc blended;
    blended.name = "Particles/Alpha Blended";
    // The factor 2 makes the default tint neutral: 2 x 0.5 = 1 in each channel, alpha included.
    blended.fragmentSource = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _TintColor;
out vec4 fragColor;
void main() { fragColor = 2.0 * v_color * _TintColor * texture(_MainTex, v_uv); }
)";
    blended.properties = {{"_MainTex", ShaderPropertyType::Texture, {}, "white"},
                          {"_TintColor", ShaderPropertyType::Color, {0.5f, 0.5f, 0.5f, 0.5f}}};
    Shader::Register(blended);

    // Adds the source colour, scaled by its alpha, onto the target.
    ShaderDesc additive = blended;
    additive.name = "Particles/Additive";
    additive.blend = BlendState::Both(BlendFactor::SrcAlpha, BlendFactor::One);
    Shader::Register(additive);
}

} // namespace engine::shaders
