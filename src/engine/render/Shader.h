#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Blend factor codes as materials store them in "_BlendSrc"/"_BlendDst" and "_SrcBlend"/"_DstBlend".
enum class BlendFactor {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10
};
// Cull codes as "_CullMode" stores them.
enum class CullMode {
    Off = 0,
    Front = 1,
    Back = 2
};

struct BlendState {
    bool enabled = true;
    BlendFactor srcColor = BlendFactor::SrcAlpha, dstColor = BlendFactor::OneMinusSrcAlpha;
    BlendFactor srcAlpha = BlendFactor::One, dstAlpha = BlendFactor::OneMinusSrcAlpha;
    static BlendState Both(BlendFactor src, BlendFactor dst) { return {true, src, dst, src, dst}; }
    static BlendState Opaque() { return {false, BlendFactor::One, BlendFactor::Zero, BlendFactor::One, BlendFactor::Zero}; }
};

enum class ShaderPropertyType {
    Float,
    Color,
    Vector,
    Texture
};

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 value{0, 0, 0, 0}; // Float: x; Color: r, g, b, a
    std::string defaultTexture = "white"; // "white" or "black"
};

// What one shader is: GLSL 330 stages and the properties materials set. The vertex stage gets
// `a_position` (vec3), `a_uv` (vec2), `a_color` (vec4) and `u_MVP`; an empty vertexSource uses the
// common one, which passes `v_uv` and `v_color` on. Material properties reach uniforms of the same
// name; a sampler's "<name>_TexelSize" uniform gets (1/w, 1/h, w, h); globals fill the rest.
// Keywords listed here become "#define KEYWORD" lines when a material turns them on.
struct ShaderDesc {
    std::string name;
    std::vector<std::string> aliases; // other names Find answers to (such as a relative asset path)
    std::string vertexSource; // body after "#version 330 core"; empty: the common stage
    std::string fragmentSource; // body after "#version 330 core" and the keyword defines
    std::vector<ShaderProperty> properties;
    std::vector<std::string> keywords;
    BlendState blend; // unless the material's blend floats say otherwise
    // For pens that paint into render textures: when the blend floats ask for SrcAlpha on colour,
    // alpha takes One instead, so a soft stamp over an opaque picture leaves it opaque (the
    // target's alpha composes the way its colour does).
    bool composeAlpha = false;
    CullMode cull = CullMode::Off;
    int renderQueue = 3000;
};

// A registered shader. Programs compile in the live context at first use, one per keyword set.
class Shader {
public:
    // Adds or replaces a shader by name; safe at any time on the main thread.
    static void Register(ShaderDesc desc);
    // The shader with this name or alias, or null with a warning. Shared; main thread.
    static std::shared_ptr<Shader> Find(const std::string& name);
    static bool Exists(const std::string& name);

    // Shader-wide values every program sees when a material does not set the uniform (e.g. "_Time").
    static void SetGlobalFloat(const std::string& name, float value);
    static void SetGlobalVector(const std::string& name, Vector4 value);

    const std::string& name() const { return m_desc.name; }
    int renderQueue() const { return m_desc.renderQueue; }
    const ShaderDesc& desc() const { return m_desc; }
    const ShaderProperty* FindProperty(const std::string& name) const;
    bool IsKeywordKnown(const std::string& keyword) const;

    explicit Shader(ShaderDesc desc) : m_desc(std::move(desc)) {}
    ~Shader();

    // Where a uniform's value comes from, worked out once when its program links.
    enum class UniformSource {
        Sampler, // a texture unit (the sampler's place among the program's samplers)
        Mvp, // "u_MVP"
        TexelSize, // "<sampler>_TexelSize"
        Value // the material's value, else the shader's default, else a global
    };
    struct Uniform {
        std::string name;
        unsigned type = 0;
        int location = -1;
        UniformSource source = UniformSource::Value;
        std::string texture; // TexelSize: the sampler it measures
        const ShaderProperty* property = nullptr; // Value: the shader's default, when declared
        int unit = 0; // Sampler
        // The value GL holds (a uniform is its program's own state), so a draw sends only changes.
        mutable Vector4 last{};
        mutable bool known = false;
    };
    struct Program {
        unsigned id = 0;
        std::uint32_t generation = 0;
        bool failed = false;
        std::vector<Uniform> uniforms;
        mutable Matrix4x4 lastMvp;
        mutable bool mvpKnown = false;
    };
    // Engine-internal: the program for these enabled keywords (others are ignored); null if it failed.
    const Program* ProgramFor(const std::vector<std::string>& enabledKeywords) const;

private:
    ShaderDesc m_desc;
    mutable std::map<std::string, Program> m_programs;
};

namespace detail {
// Engine-internal: global shader values.
const Vector4* FindGlobalShaderValue(const std::string& name);
void RegisterBuiltinShaders();
} // namespace detail

} // namespace engine
