#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Shader.h"

namespace engine {

class Texture;

// A shader plus named values: floats, colours, vectors and textures, keywords and a render queue.
// Values read back as set; unset ones answer the shader's defaults. Materials are shared with
// std::shared_ptr; a renderer that wants its own instance copies one. Main thread only.
class Material {
public:
    // Caller owns the answer. A null shader falls back to "Sprites/Default".
    static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader);
    // Null (logged) when the shader name is unknown.
    static std::shared_ptr<Material> Create(const std::string& shaderName);
    // A copy with the same shader, values, keywords, queue and name.
    static std::shared_ptr<Material> Copy(const Material& other);

    explicit Material(std::shared_ptr<Shader> shader);
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    const std::shared_ptr<Shader>& shader() const { return m_shader; }
    // Values stay; a null shader is ignored.
    void SetShader(std::shared_ptr<Shader> shader);
    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // -1 means the shader's queue.
    int renderQueue() const;
    void SetRenderQueue(int queue) { m_renderQueue = queue; }

    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInt(const std::string& name, int value) { SetFloat(name, float(value)); }
    int GetInt(const std::string& name) const { return int(GetFloat(name)); }
    void SetColor(const std::string& name, Color value);
    Color GetColor(const std::string& name) const;
    void SetVector(const std::string& name, Vector4 value);
    Vector4 GetVector(const std::string& name) const;
    void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);
    // The texture set, else null (the shader's default white or black is used when drawing).
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    // Declared by the shader or set on this material.
    bool HasProperty(const std::string& name) const;

    // "_MainTex" and "_Color" shortcuts.
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetColor(Color value) { SetColor("_Color", value); }
    Color GetColor() const { return GetColor("_Color"); }

    void EnableKeyword(const std::string& keyword);
    void DisableKeyword(const std::string& keyword);
    bool IsKeywordEnabled(const std::string& keyword) const;
    const std::vector<std::string>& shaderKeywords() const { return m_keywords; }

    // Takes every value and keyword of another material (its shader stays).
    void CopyPropertiesFromMaterial(const Material& other);

    // The blend state this material draws with: "_BlendSrc"/"_BlendDst", else "_SrcBlend"/"_DstBlend",
    // else the shader's.
    BlendState effectiveBlend() const;
    CullMode effectiveCull() const;

    struct Value {
        ShaderPropertyType type = ShaderPropertyType::Float;
        Vector4 v;
        std::shared_ptr<Texture> texture;
    };
    // Engine-internal: the value for a uniform, or null (then shader default, then global).
    const Value* FindValue(const std::string& name) const;
    // True when the other material would draw exactly as this one: the same shader, keywords and
    // values (textures by identity), whatever their names and queues.
    bool DrawsLike(const Material& other) const;
    // Engine-internal: the shader's program for these keywords in the live context, kept until the
    // keywords, the shader or the context change; null when it cannot be made.
    const Shader::Program* program() const;

private:
    std::shared_ptr<Shader> m_shader;
    std::string m_name;
    int m_renderQueue = -1;
    // Every change of a value or the shader forgets the blend and cull worked out from them, which
    // every draw asks for.
    void Changed() { m_drawStateKnown = false; }
    BlendState WorkOutBlend() const;
    CullMode WorkOutCull() const;

    std::map<std::string, Value> m_values;
    std::vector<std::string> m_keywords;
    mutable bool m_drawStateKnown = false;
    mutable BlendState m_blend;
    mutable CullMode m_cull = CullMode::Off;
    mutable const Shader::Program* m_program = nullptr;
    mutable std::uint32_t m_programGeneration = 0;
};

} // namespace engine
