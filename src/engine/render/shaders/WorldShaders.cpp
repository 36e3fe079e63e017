#include "engine/render/Shader.h"

// Shaders of scenery: a pool's rippling water, the jumper's sky gradient and obstacles that sway in
// the wind. "_Time" is the engine's (t / 20, t, 2t, 3t) in seconds, set once per rendered frame.
namespace engine::shaders {

namespace {
ShaderProperty Tex(const char* name) { return {name, ShaderPropertyType::Texture, {}, "white"}; }
ShaderProperty Num(const char* name, float v) { return {name, ShaderPropertyType::Float, {v, 0, 0, 0}}; }
ShaderProperty Col(const char* name, Color c) { return {name, ShaderPropertyType::Color, {c.r, c.g, c.b, c.a}}; }
} // namespace

void RegisterWorldShaders() {
    // Water: the picture shifted by a standing wave ("_WaveIntensity" times "_Distortion" hundredths
    // of the picture, moving with "_TimeX"; the pool feeds 32 and 0.3) and, while "_Drop" is on, by rings spreading from ("_CenterX", "_CenterY").
    // The centre is in the quad's doubled local space with y down: (-1, -1) top left, (1, 1)
    // bottom right. "_DropDistanceScale" sets how tightly the rings pack, "_NumberOfWaves" how
    // many show before they fade out, and "_DropWaveIntensity" how far they push.
    ShaderDesc water;
    water.name = "QVShader/WaterRipple";
    water.fragmentSource = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Drop;
uniform float _WaveIntensity;
uniform float _Distortion;
uniform float _TimeX;
uniform float _CenterX;
uniform float _CenterY;
uniform float _DropWaveIntensity;
uniform float _DropDistanceScale;
uniform float _NumberOfWaves;
out vec4 fragColor;
void main() {
    vec2 uv = v_uv;
    float sway = _WaveIntensity * _Distortion * 0.01;
    uv.x += sin(v_uv.y * 12.0 + _TimeX * 2.0) * sway;
    uv.y += cos(v_uv.x * 10.0 + _TimeX * 1.7) * sway;
    if (_Drop > 0.0) {
        vec2 p = vec2(v_uv.x * 2.0 - 1.0, 1.0 - v_uv.y * 2.0);
        vec2 away = p - vec2(_CenterX, _CenterY);
        float d = length(away) * _DropDistanceScale;
        float rings = max(_NumberOfWaves, 0.0) * 6.2831853;
        float fade = 1.0 - smoothstep(0.0, rings, d);
        float push = sin(d - _TimeX * 6.0) * fade * _DropWaveIntensity * _Drop * 0.02;
        if (d > 1e-4) {
            vec2 dir = normalize(away);
            uv += vec2(dir.x, -dir.y) * push;
        }
    }
    fragColor = texture(_MainTex, uv) * v_color * _Color;
}
)";
    water.properties = {Tex("_MainTex"),
                        Col("_Color", Color::white()),
                        Num("_Drop", 0),
                        Num("_WaveIntensity", 32),
                        Num("_Distortion", 0.3f),
                        Num("_TimeX", 0),
                        Num("_CenterX", 0),
                        Num("_CenterY", 0),
                        Num("_DropWaveIntensity", 1),
                        Num("_DropDistanceScale", 10),
                        Num("_NumberOfWaves", 3)};
    Shader::Register(water);

    // Sky: "_BottomColor" at the bottom edge to "_TopColor" at the top, times the picture.
    ShaderDesc sky;
    sky.name = "QVShader/SkyGradient";
    sky.fragmentSource = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _TopColor;
uniform vec4 _BottomColor;
out vec4 fragColor;
void main() {
    fragColor = mix(_BottomColor, _TopColor, clamp(v_uv.y, 0.0, 1.0)) * texture(_MainTex, v_uv) * v_color;
}
)";
    sky.properties = {Tex("_MainTex"), Col("_TopColor", Color(0.35f, 0.65f, 1, 1)),
                      Col("_BottomColor", Color(0.85f, 0.95f, 1, 1))};
    Shader::Register(sky);

    // Wind: vertices sway sideways, the more the higher they sit in the picture (texture v), so
    // the foot stays put. "_windSpeed" sets how fast (radians per second over ten), "_Curves" how
    // many bends run along the body, "_Amplitude" how far the top moves in local units.
    ShaderDesc wind;
    wind.name = "QVShader/WindSway";
    wind.vertexSource = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_MVP;
uniform vec4 _Time;
uniform float _windSpeed;
uniform float _Curves;
uniform float _Amplitude;
out vec2 v_uv;
out vec4 v_color;
void main() {
    float phase = _Time.y * _windSpeed * 0.1 + a_uv.y * _Curves;
    vec3 p = a_position;
    p.x += sin(phase) * _Amplitude * a_uv.y * a_uv.y;
    gl_Position = u_MVP * vec4(p, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";
    wind.fragmentSource = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * v_color * _Color; }
)";
    wind.properties = {Tex("_MainTex"), Col("_Color", Color::white()), Num("_windSpeed", 15), Num("_Curves", 2.5f),
                       Num("_Amplitude", 0.1f)};
    Shader::Register(wind);
}

} // namespace engine::shaders
