#include "engine/render/Shader.h"

// Shaders the capture and drawing-board code draws into render targets with.
namespace engine::shaders {

void RegisterPaintShaders() {
    // The main texture tinted by the material colour, alpha blended.
    ShaderDesc color;
    color.name = "QVShader/Color";
    color.fragmentSource = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * _Color * v_color; }
)";
    color.properties = {{"_MainTex", ShaderPropertyType::Texture, {}, "white"},
                        {"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}}};
    Shader::Register(color);

    // A brush stamp tinted by "_Color", blended by the factors in "_BlendSrc"/"_BlendDst".
    ShaderDesc stamp = color;
    stamp.name = "QVShader/Draw Texture";
    stamp.properties.push_back({"_BlendSrc", ShaderPropertyType::Float, {5, 0, 0, 0}});
    stamp.properties.push_back({"_BlendDst", ShaderPropertyType::Float, {10, 0, 0, 0}});
    Shader::Register(stamp);

    // Writes the material colour over the target, replacing what was there (alpha included).
    ShaderDesc cover;
    cover.name = "QVShader/CoverDest";
    cover.fragmentSource = R"(
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
)";
    cover.properties = {{"_MainTex", ShaderPropertyType::Texture, {}, "white"},
                        {"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}}};
    cover.blend = BlendState::Opaque();
    Shader::Register(cover);
}

} // namespace engine::shaders
