#include "engine/render/Shader.h"

namespace engine::shaders {

namespace {
// Texture times vertex colour times "_Color": sprites, meshes, UI graphics and text quads.
const char* kTintedTexture = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, v_uv) * v_color * _Color;
}
)";
} // namespace

void RegisterSpriteShaders() {
    ShaderDesc sprite;
    sprite.name = "Sprites/Default";
    sprite.fragmentSource = kTintedTexture;
    sprite.properties = {{"_MainTex", ShaderPropertyType::Texture, {}, "white"},
                         {"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}}};
    Shader::Register(sprite);

    ShaderDesc ui = sprite;
    ui.name = "UI/Default";
    ui.aliases = {"UI/Default Font"};
    Shader::Register(ui);
}

} // namespace engine::shaders

namespace engine::shaders {
// The plain copy blits use when no material is given: no blending, alpha copied too.
void RegisterBlitShaders() {
    ShaderDesc copy;
    copy.name = "Hidden/BlitCopy";
    copy.fragmentSource = R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv); }
)";
    copy.properties = {{"_MainTex", ShaderPropertyType::Texture, {}, "white"}};
    copy.blend = BlendState::Opaque();
    Shader::Register(copy);
}
} // namespace engine::shaders
