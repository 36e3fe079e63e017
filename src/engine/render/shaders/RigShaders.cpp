#include "engine/render/Shader.h"

// Shaders of the skeletal runtime: its unlit sprite shader and the atlas-page copy shader.
namespace engine::shaders {

void RegisterRigShaders() {
    // Skeleton meshes arrive with premultiplied vertex colours over premultiplied atlas pages, so the
    // default blend is One / OneMinusSrcAlpha ("_SrcBlend" 1, "_DstBlend" 10). With straight-alpha
    // pages a material turns "_ALPHAPREMULTIPLY_ON" off and "_ALPHABLEND_ON" on.
    ShaderDesc skeleton;
    skeleton.name = "Rig/Skeleton";
    skeleton.aliases = {"Rig/Skeleton Unlit"};
    skeleton.keywords = {"_ALPHAPREMULTIPLY_ON", "_ALPHABLEND_ON"};
    skeleton.fragmentSource = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    vec4 tex = texture(_MainTex, v_uv);
#if defined(_ALPHABLEND_ON) && !defined(_ALPHAPREMULTIPLY_ON)
    tex.rgb *= tex.a;
#endif
    vec4 tint = vec4(_Color.rgb * _Color.a, _Color.a);
    fragColor = tex * v_color * tint;
}
)";
    skeleton.properties = {{"_MainTex", ShaderPropertyType::Texture, {}, "white"},
                           {"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}},
                           {"_SrcBlend", ShaderPropertyType::Float, {1, 0, 0, 0}},
                           {"_DstBlend", ShaderPropertyType::Float, {10, 0, 0, 0}},
                           {"_StencilComp", ShaderPropertyType::Float, {8, 0, 0, 0}},
                           {"_ApplyPMA", ShaderPropertyType::Float, {0, 0, 0, 0}}};
    skeleton.blend = BlendState::Both(BlendFactor::One, BlendFactor::OneMinusSrcAlpha);
    Shader::Register(skeleton);

    // Copies a picture into an atlas region of a page target; "_ApplyPMA" premultiplies on the way.
    ShaderDesc cloth;
    cloth.name = "Rig/RigClothRender";
    cloth.aliases = {"Shader/RigClothRender.shader"};
    cloth.fragmentSource = R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform float _ApplyPMA;
out vec4 fragColor;
void main() {
    vec4 tex = texture(_MainTex, v_uv);
    if (_ApplyPMA > 0.5) tex.rgb *= tex.a;
    fragColor = tex;
}
)";
    cloth.properties = {{"_MainTex", ShaderPropertyType::Texture, {}, "black"},
                        {"_ApplyPMA", ShaderPropertyType::Float, {0, 0, 0, 0}}};
    cloth.blend = BlendState::Opaque();
    Shader::Register(cloth);
}

} // namespace engine::shaders
