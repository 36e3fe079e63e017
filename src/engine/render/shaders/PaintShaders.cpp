#include "engine/render/Shader.h"

// Shaders the capture and drawing-board code draws into render targets with, and those of the
// colouring pages: pens that stamp into a paint texture, canvases that show it, and skeleton atlas
// pages showing painted particles.
namespace engine::shaders {

namespace {

ShaderProperty Tex(const char* name, const char* fallback = "white") {
    return {name, ShaderPropertyType::Texture, {}, fallback};
}
ShaderProperty Num(const char* name, float v) { return {name, ShaderPropertyType::Float, {v, 0, 0, 0}}; }
ShaderProperty Col(const char* name, Color c) { return {name, ShaderPropertyType::Color, {c.r, c.g, c.b, c.a}}; }
ShaderProperty Vec(const char* name, Vector4 v) { return {name, ShaderPropertyType::Vector, v}; }

// What every pen material carries: painters write all of these, whatever the pen does with them.
std::vector<ShaderProperty> PenProperties() {
    return {Tex("_MainTex"), Col("_Color", Color::white()), Num("_BlendSrc", 5), Num("_BlendDst", 10),
            Num("_FactorA", 1), Num("_Cutoff", 0.01f), Num("_Alpha", 1), Num("_CullMode", 0)};
}

// The stamp image (the texture of the draw) tinted by "_Color" and the draw colour, its alpha
// scaled by "_Alpha"; fragments under "_Cutoff" alpha are dropped so a brush's faint fringe does
// not smear; "_FactorA" scales the colour (erasing pens set 0 and blend Zero / OneMinusSrcAlpha,
// so only the stamp's coverage counts). Blending comes from "_BlendSrc"/"_BlendDst".
const char* kPenFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _FactorA;
uniform float _Cutoff;
uniform float _Alpha;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_uv) * v_color * _Color;
    c.a *= _Alpha;
    if (c.a < _Cutoff) discard;
    fragColor = vec4(c.rgb * _FactorA, c.a);
}
)";

// Where a stamp's fragment lands on the canvas. "_Rect" is the stamp rectangle in canvas pixels
// (origin top-left, y down) and "_Canvas".zw the canvas size, so the canvas texture coordinate
// (origin bottom-left) of stamp coordinate uv is found without the pen knowing the target.
const char* kCanvasPoint = R"(
uniform vec4 _Rect;
uniform vec4 _Canvas;
vec2 canvasPixel(vec2 uv) { return vec2(_Rect.x + uv.x * _Rect.z, _Rect.y + (1.0 - uv.y) * _Rect.w); }
vec2 canvasUV(vec2 uv) {
    vec2 p = canvasPixel(uv);
    vec2 size = max(_Canvas.zw, vec2(1.0));
    return vec2(p.x / size.x, 1.0 - p.y / size.y);
}
)";

// Particles shown where a particle mask is red: the particle image tiled by "_ParticleTexScale",
// drifting upward "_ParticleFrequency" tiles a second, brightened by "_ParticleLight" and twinkling
// at "_ParticleFrequency" (cycles per second) from "_ParticlePhase" (radians).
const char* kParticles = R"(
uniform sampler2D _ParticleMaskTex;
uniform sampler2D _ParticleTex;
uniform vec4 _ParticleTexScale;
uniform float _ParticlePhase;
uniform float _ParticleFrequency;
uniform float _ParticleLight;
uniform vec4 _Time;
vec3 particles(vec2 uv) {
    float marked = texture(_ParticleMaskTex, uv).r;
    if (marked < 0.5) return vec3(0.0);
    // Drifts upward by t x frequency (t the scaled time, so headless frames repeat exactly).
    vec2 at = fract(uv * _ParticleTexScale.xy - vec2(0.0, _Time.y * _ParticleFrequency));
    vec4 p = texture(_ParticleTex, at);
    float twinkle = 0.5 + 0.5 * sin(6.2831853 * _Time.y * _ParticleFrequency + _ParticlePhase);
    return p.rgb * p.a * _ParticleLight * twinkle;
}
)";

std::vector<ShaderProperty> ParticleProperties() {
    return {Tex("_ParticleMaskTex", "black"), Tex("_ParticleTex"), Vec("_ParticleTexScale", {1, 1, 0, 0}),
            Num("_ParticlePhase", 0), Num("_ParticleFrequency", 1), Num("_ParticleLight", 1)};
}

void Append(std::vector<ShaderProperty>& to, const std::vector<ShaderProperty>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

void RegisterColouringShaders() {
    // Solid-colour brushes (watercolour, crayon, spray, bucket) and the particle-mask pens.
    ShaderDesc line;
    line.name = "QVShader/DrawLine";
    line.fragmentSource = kPenFragment;
    line.properties = PenProperties();
    line.composeAlpha = true;
    Shader::Register(line);

    // Picture stamps keep their own colours (times "_Color", white for them).
    ShaderDesc image = line;
    image.name = "QVShader/DrawImageLine";
    Shader::Register(image);

    // The standalone painter's pen: the same contract.
    ShaderDesc painterPen = line;
    painterPen.name = "QVShader/Painter Pen";
    Shader::Register(painterPen);

    // Sparkly pens: the stamp's shape filled with "_BrushTex" tiled "_TileX" by "_TileY" times over
    // the canvas (so the pattern stays put while the pen moves), tinted by "_Color".
    ShaderDesc glitter;
    glitter.name = "QVShader/DrawGlitterLine";
    glitter.fragmentSource = std::string(R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform sampler2D _BrushTex;
uniform vec4 _Color;
uniform float _TileX;
uniform float _TileY;
uniform float _FactorA;
uniform float _Cutoff;
uniform float _Alpha;
out vec4 fragColor;
)") + kCanvasPoint +
        R"(
void main() {
    vec4 stamp = texture(_MainTex, v_uv) * v_color;
    // The pattern is pinned to the canvas ("_Canvas".xy is the canvas's place on the character), so
    // it stays put under a moving pen and lines up across painters stacked on one character.
    vec2 p = canvasPixel(v_uv);
    vec2 size = max(_Canvas.zw, vec2(1.0));
    vec2 q = vec2((p.x + _Canvas.x) / size.x * _TileX, (_Canvas.y - p.y) / size.y * _TileY);
    vec4 c = texture(_BrushTex, fract(q)) * _Color;
    c.a *= stamp.a * _Alpha;
    if (c.a < _Cutoff) discard;
    fragColor = vec4(c.rgb * _FactorA, c.a);
}
)";
    glitter.properties = PenProperties();
    glitter.composeAlpha = true;
    Append(glitter.properties, {Tex("_BrushTex"), Num("_TileX", 1), Num("_TileY", 1), Vec("_Rect", {0, 0, 1, 1}), Vec("_Canvas", {0, 0, 1, 1})});
    Shader::Register(glitter);

    // Reveal pens: where the stamp lands, the source picture shows through at its place on the
    // canvas; "_SourceTexSize" is the share of the picture the canvas spans (1 or less per axis).
    ShaderDesc scribble;
    scribble.name = "QVShader/Scribble";
    scribble.fragmentSource = std::string(R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform sampler2D _SourceTex;
uniform vec4 _SourceTexSize;
uniform vec4 _Color;
uniform float _FactorA;
uniform float _Cutoff;
uniform float _Alpha;
out vec4 fragColor;
)") + kCanvasPoint +
        R"(
void main() {
    vec4 stamp = texture(_MainTex, v_uv) * v_color;
    vec4 c = texture(_SourceTex, clamp(canvasUV(v_uv), 0.0, 1.0) * _SourceTexSize.xy) * _Color;
    c.a *= stamp.a * _Alpha;
    if (c.a < _Cutoff) discard;
    fragColor = vec4(c.rgb * _FactorA, c.a);
}
)";
    scribble.properties = PenProperties();
    scribble.composeAlpha = true;
    Append(scribble.properties, {Tex("_SourceTex"), Vec("_SourceTexSize", {1, 1, 0, 0}), Vec("_Rect", {0, 0, 1, 1}), Vec("_Canvas", {0, 0, 1, 1})});
    Shader::Register(scribble);

    // The colouring canvas: the paint texture tinted by "_Color", limited to the region mask
    // "_MaskTex" by its alpha (none set means everywhere), with particles where the particle mask is
    // red. Premultiplied out, for the One / OneMinusSrcAlpha the painter sets; "_Cutoff" drops
    // the region's soft rim.
    ShaderDesc canvas;
    canvas.name = "QVShader/CanvasParticle";
    canvas.fragmentSource = std::string(R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform sampler2D _MaskTex;
uniform vec4 _Color;
uniform float _Cutoff;
uniform float _Alpha;
out vec4 fragColor;
)") + kParticles +
        R"(
void main() {
    vec4 paint = texture(_MainTex, v_uv) * _Color * v_color;
    float a = paint.a * texture(_MaskTex, v_uv).a * _Alpha;
    if (a < _Cutoff) discard;
    vec3 rgb = min(paint.rgb + particles(v_uv), vec3(1.0));
    fragColor = vec4(rgb * a, a);
}
)";
    canvas.properties = {Tex("_MainTex"), Tex("_MaskTex"), Col("_Color", Color::white()), Num("_BlendSrc", 1),
                         Num("_BlendDst", 10), Num("_Cutoff", 0.02f), Num("_Alpha", 1), Num("_CullMode", 0)};
    Append(canvas.properties, ParticleProperties());
    canvas.blend = BlendState::Both(BlendFactor::One, BlendFactor::OneMinusSrcAlpha);
    Shader::Register(canvas);

    // Skeleton atlas pages of a painted character: the rig's premultiplied drawing, with the
    // particles of the page's particle mask on top.
    ShaderDesc atlas;
    atlas.name = "QVShader/PaintedAtlas";
    atlas.fragmentSource = std::string(R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
)") + kParticles +
        R"(
void main() {
    vec4 tint = vec4(_Color.rgb * _Color.a, _Color.a);
    vec4 c = texture(_MainTex, v_uv) * v_color * tint;
    c.rgb = min(c.rgb + particles(v_uv) * c.a, vec3(c.a));
    fragColor = c;
}
)";
    atlas.properties = {Tex("_MainTex"), Col("_Color", Color::white()), Num("_SrcBlend", 1), Num("_DstBlend", 10),
                        Num("_StencilComp", 8)};
    Append(atlas.properties, ParticleProperties());
    atlas.blend = BlendState::Both(BlendFactor::One, BlendFactor::OneMinusSrcAlpha);
    Shader::Register(atlas);

    // The standalone painter's canvas: its render texture, or with a source picture the picture
    // revealed where "_RenderTex" has been painted. With nothing set it is the plain main texture.
    ShaderDesc painterCanvas;
    painterCanvas.name = "QVShader/Painter Canvas";
    painterCanvas.fragmentSource = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform sampler2D _SourceTex;
uniform sampler2D _RenderTex;
uniform vec4 _Color;
uniform float _Cutoff;
uniform float _Alpha;
out vec4 fragColor;
void main() {
    vec4 source = texture(_SourceTex, v_uv);
    vec4 c = texture(_MainTex, v_uv) * vec4(source.rgb, source.a * texture(_RenderTex, v_uv).a) * v_color * _Color;
    c.a *= _Alpha;
    if (c.a < _Cutoff) discard;
    fragColor = c;
}
)";
    painterCanvas.properties = {Tex("_MainTex"), Tex("_SourceTex"), Tex("_RenderTex"), Col("_Color", Color::white()),
                                Num("_BlendSrc", 5), Num("_BlendDst", 10), Num("_Cutoff", 0), Num("_Alpha", 1),
                                Num("_CullMode", 0)};
    Shader::Register(painterCanvas);

    // The overlay pass of the painter's second texture: the same reveal, written over the target
    // as it is (the painter sets One / Zero).
    ShaderDesc painterCanvas2 = painterCanvas;
    painterCanvas2.name = "QVShader/Painter Canvas2";
    painterCanvas2.properties[4] = Num("_BlendSrc", 1);
    painterCanvas2.properties[5] = Num("_BlendDst", 0);
    painterCanvas2.blend = BlendState::Opaque();
    Shader::Register(painterCanvas2);
}

} // namespace

void RegisterPaintShaders() {
    RegisterColouringShaders();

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
