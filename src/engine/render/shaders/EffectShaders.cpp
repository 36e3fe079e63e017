#include "engine/render/Shader.h"

// Effect shaders that components animate through one or two material values: a progress bar's fill,
// a rim glow fading in and out, dissolving, a tint gradient and an icon cross-fade. Each draws its
// picture times the vertex colour, alpha blended, so it can stand in for "Sprites/Default".
namespace engine::shaders {

namespace {

ShaderProperty Tex(const char* name, const char* fallback = "white") {
    return {name, ShaderPropertyType::Texture, {}, fallback};
}
ShaderProperty Num(const char* name, float v) { return {name, ShaderPropertyType::Float, {v, 0, 0, 0}}; }
ShaderProperty Col(const char* name, Color c) { return {name, ShaderPropertyType::Color, {c.r, c.g, c.b, c.a}}; }
ShaderProperty Vec(const char* name, Vector4 v) { return {name, ShaderPropertyType::Vector, v}; }

} // namespace

void RegisterEffectShaders() {
    // A bar that shows the part of its picture left of "_FillAmount" (0 empty, 1 full; values
    // outside that range simply show nothing or everything). "_UVRect" (x, y, width, height) is
    // the picture's rectangle in its texture, so an atlas sprite fills over its own width.
    ShaderDesc fill;
    fill.name = "QVShader/FillAmount";
    fill.fragmentSource = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _FillAmount;
uniform vec4 _UVRect;
out vec4 fragColor;
void main() {
    float along = (v_uv.x - _UVRect.x) / max(_UVRect.z, 1e-6);
    if (along > _FillAmount) discard;
    fragColor = texture(_MainTex, v_uv) * v_color * _Color;
}
)";
    fill.properties = {Tex("_MainTex"), Col("_Color", Color::white()), Num("_FillAmount", 1),
                       Vec("_UVRect", {0, 0, 1, 1})};
    Shader::Register(fill);

    // A glow of "_RimColor" along the outline of the picture (where its alpha falls off within
    // "_RimWidth" texels), scaled by "_AllPower": 0 or less shows the plain picture, 1 the full glow.
    ShaderDesc rim;
    rim.name = "QVShader/RimFade";
    rim.fragmentSource = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Color;
uniform vec4 _RimColor;
uniform float _RimWidth;
uniform float _AllPower;
out vec4 fragColor;
void main() {
    vec4 base = texture(_MainTex, v_uv) * v_color * _Color;
    vec2 step = _MainTex_TexelSize.xy * _RimWidth;
    float lowest = 1.0;
    for (int i = 0; i < 8; ++i) {
        float a = 0.785398 * float(i);
        lowest = min(lowest, texture(_MainTex, v_uv + step * vec2(cos(a), sin(a))).a);
    }
    float edge = clamp(base.a * (1.0 - lowest), 0.0, 1.0);
    float power = clamp(_AllPower, 0.0, 1.0) * _RimColor.a;
    fragColor = vec4(mix(base.rgb, _RimColor.rgb, edge * power), base.a);
}
)";
    rim.properties = {Tex("_MainTex"), Col("_Color", Color::white()), Col("_RimColor", Color(1, 1, 0.6f, 1)),
                      Num("_RimWidth", 3), Num("_AllPower", 0)};
    Shader::Register(rim);

    // Dissolving away in a fixed noise pattern. "_DissolvePower" at "_DissolveMax" or above shows
    // everything, at "_DissolveMin" or below nothing; between, the noisy cut runs across the
    // picture with an "_EdgeColor" seam "_EdgeWidth" wide. "_TintColor" mixes in by its alpha
    // (transparent black leaves the picture as it is).
    ShaderDesc dissolve;
    dissolve.name = "QVShader/Dissolve";
    dissolve.fragmentSource = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _TintColor;
uniform vec4 _EdgeColor;
uniform float _DissolvePower;
uniform float _DissolveMin;
uniform float _DissolveMax;
uniform float _EdgeWidth;
uniform float _NoiseScale;
out vec4 fragColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}
void main() {
    vec4 base = texture(_MainTex, v_uv) * v_color * _Color;
    base.rgb = mix(base.rgb, _TintColor.rgb, _TintColor.a);
    float kept = (_DissolvePower - _DissolveMin) / max(_DissolveMax - _DissolveMin, 1e-6);
    float n = 0.5 * noise(v_uv * _NoiseScale) + 0.5 * noise(v_uv * _NoiseScale * 2.0 + 17.0);
    if (kept <= 0.0 || (kept < 1.0 && n >= kept)) discard;
    float seam = kept < 1.0 ? 1.0 - smoothstep(0.0, max(_EdgeWidth, 1e-6), kept - n) : 0.0;
    fragColor = vec4(mix(base.rgb, _EdgeColor.rgb, seam * _EdgeColor.a), base.a);
}
)";
    dissolve.properties = {Tex("_MainTex"),
                           Col("_Color", Color::white()),
                           Num("_DissolvePower", 1),
                           Num("_DissolveMin", 0.2f),
                           Num("_DissolveMax", 0.65f),
                           Col("_EdgeColor", Color(1, 0.6f, 0.2f, 1)),
                           Num("_EdgeWidth", 0.05f),
                           Num("_NoiseScale", 8),
                           Col("_TintColor", Color(0, 0, 0, 0))};
    Shader::Register(dissolve);

    // The picture with "_TintColor" mixed in by the tint's alpha, for colour gradients over time.
    ShaderDesc tint;
    tint.name = "QVShader/GradientTint";
    tint.fragmentSource = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _TintColor;
out vec4 fragColor;
void main() {
    vec4 base = texture(_MainTex, v_uv) * v_color * _Color;
    fragColor = vec4(mix(base.rgb, _TintColor.rgb, _TintColor.a), base.a);
}
)";
    tint.properties = {Tex("_MainTex"), Col("_Color", Color::white()), Col("_TintColor", Color(0, 0, 0, 0))};
    Shader::Register(tint);

    // From "_MainTex" to "_ToTex" as "_Progress" (seconds since the change) runs up to "_Duration".
    ShaderDesc fade;
    fade.name = "QVShader/CrossFade";
    fade.fragmentSource = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform sampler2D _ToTex;
uniform vec4 _Color;
uniform float _Progress;
uniform float _Duration;
out vec4 fragColor;
void main() {
    float t = clamp(_Progress / max(_Duration, 1e-6), 0.0, 1.0);
    fragColor = mix(texture(_MainTex, v_uv), texture(_ToTex, v_uv), t) * v_color * _Color;
}
)";
    fade.properties = {Tex("_MainTex"), Tex("_ToTex"), Col("_Color", Color::white()), Num("_Progress", 0),
                       Num("_Duration", 1)};
    Shader::Register(fade);
}

} // namespace engine::shaders
