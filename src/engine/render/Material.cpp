/*
 * Stores shader inputs by name and works out from them the state a draw needs. Setters overwrite
 * entries in m_values, and getters fall back to the shader's defaults. Two results are cached
 * lazily in mutable fields: blend and cull, dropped by Changed(), and the program, dropped when
 * keywords or shader change. A new mutator has to drop whichever cache it affects, or draws keep
 * using stale state.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace engine {

std::shared_ptr<Material> Material::Create(std::shared_ptr<Shader> shader) {
    return std::make_shared<Material>(std::move(shader));
}

std::shared_ptr<Material> Material::Create(const std::string& shaderName) {
    auto shader = Shader::Find(shaderName);
    // Stops here on an unknown name, because the constructor would replace a null shader with
    // "Sprites/Default" and hide the failure.
    if (!shader) return nullptr;
    return Create(std::move(shader));
}

std::shared_ptr<Material> Material::Copy(const Material& other) { return std::make_shared<Material>(other); }

Material::Material(std::shared_ptr<Shader> shader) : m_shader(std::move(shader)) {
    // This lookup can come back null too, which is why the other methods test m_shader before
    // using it.
    if (!m_shader) m_shader = Shader::Find("Sprites/Default");
    m_name = m_shader ? m_shader->name() : "";
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    if (shader) m_shader = std::move(shader);
    Changed();
    m_program = nullptr;
}

int Material::renderQueue() const { return m_renderQueue >= 0 ? m_renderQueue : (m_shader ? m_shader->renderQueue() : 3000); }

void Material::SetFloat(const std::string& name, float value) {
    m_values[name] = {ShaderPropertyType::Float, {value, 0, 0, 0}, nullptr};
    Changed();
}

float Material::GetFloat(const std::string& name) const {
    if (auto* v = FindValue(name)) return v->v.x;
    if (m_shader)
        if (auto* p = m_shader->FindProperty(name)) return p->value.x;
    return 0.0f;
}

void Material::SetColor(const std::string& name, Color c) {
    m_values[name] = {ShaderPropertyType::Color, {c.r, c.g, c.b, c.a}, nullptr};
    Changed();
}

Color Material::GetColor(const std::string& name) const {
    Vector4 v = GetVector(name);
    // GetVector answers zeros for an unknown name, so this check is what turns such a name into
    // black.
    if (!FindValue(name) && !(m_shader && m_shader->FindProperty(name))) return Color::black();
    return {v.x, v.y, v.z, v.w};
}

void Material::SetVector(const std::string& name, Vector4 value) {
    m_values[name] = {ShaderPropertyType::Vector, value, nullptr};
    Changed();
}

Vector4 Material::GetVector(const std::string& name) const {
    if (auto* v = FindValue(name)) return v->v;
    if (m_shader)
        if (auto* p = m_shader->FindProperty(name)) return p->value;
    return {};
}

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    // A null texture still makes an entry: HasProperty then says true, while GetTexture gives null
    // and drawing uses the default.
    m_values[name] = {ShaderPropertyType::Texture, {}, std::move(texture)};
    Changed();
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    auto* v = FindValue(name);
    return v ? v->texture : nullptr;
}

bool Material::HasProperty(const std::string& name) const {
    return FindValue(name) || (m_shader && m_shader->FindProperty(name));
}

void Material::EnableKeyword(const std::string& keyword) {
    // Keeps the list free of duplicates and spares the cached program when nothing changes.
    if (IsKeywordEnabled(keyword)) return;
    m_keywords.push_back(keyword);
    m_program = nullptr;
}
void Material::DisableKeyword(const std::string& keyword) {
    m_keywords.erase(std::remove(m_keywords.begin(), m_keywords.end(), keyword), m_keywords.end());
    m_program = nullptr;
}
bool Material::IsKeywordEnabled(const std::string& keyword) const {
    return std::find(m_keywords.begin(), m_keywords.end(), keyword) != m_keywords.end();
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    // Merges rather than replaces: values set only on this material survive, whereas the keyword
    // list is taken over whole.
    for (const auto& [name, value] : other.m_values) m_values[name] = value;
    m_keywords = other.m_keywords;
    Changed();
    m_program = nullptr;
}

const Material::Value* Material::FindValue(const std::string& name) const {
    auto it = m_values.find(name);
    return it == m_values.end() ? nullptr : &it->second;
}

bool Material::DrawsLike(const Material& other) const {
    if (this == &other) return true;
    // Equal sizes let the loop step both maps together without running past the end of b. Keywords
    // compare in the order they were enabled, so A,B and B,A count as different.
    if (m_shader != other.m_shader || m_keywords != other.m_keywords || m_values.size() != other.m_values.size())
        return false;
    for (auto a = m_values.begin(), b = other.m_values.begin(); a != m_values.end(); ++a, ++b)
        if (a->first != b->first || a->second.type != b->second.type || !(a->second.v == b->second.v) ||
            a->second.texture != b->second.texture)
            return false;
    return true;
}

const Shader::Program* Material::program() const {
    if (!m_shader) return nullptr;
    // A generation mismatch means the pointer came from an earlier context. A null result is not
    // remembered, so the next call asks the shader again.
    if (m_program == nullptr || m_programGeneration != detail::CurrentGeneration()) {
        m_program = m_shader->ProgramFor(m_keywords);
        m_programGeneration = detail::CurrentGeneration();
    }
    return m_program;
}

BlendState Material::effectiveBlend() const {
    // Blend and cull are worked out together under one flag, so effectiveCull calls this first and
    // then reads m_cull.
    if (!m_drawStateKnown) {
        m_blend = WorkOutBlend();
        m_cull = WorkOutCull();
        m_drawStateKnown = true;
    }
    return m_blend;
}

CullMode Material::effectiveCull() const {
    effectiveBlend();
    return m_cull;
}

BlendState Material::WorkOutBlend() const {
    auto factor = [](float code) {
        int c = int(code);
        return c >= 0 && c <= 10 ? BlendFactor(c) : BlendFactor::One;
    };
    for (auto [src, dst] : {std::pair{"_BlendSrc", "_BlendDst"}, std::pair{"_SrcBlend", "_DstBlend"}}) {
        // A pair counts when both names are present; half a pair falls through to the next one.
        if (HasProperty(src) && HasProperty(dst)) {
            BlendFactor s = factor(GetFloat(src)), d = factor(GetFloat(dst));
            if (s == BlendFactor::One && d == BlendFactor::Zero) return BlendState::Opaque();
            BlendState b = BlendState::Both(s, d);
            // With SrcAlpha, alpha would be multiplied by itself: a source alpha of 0.5 would add
            // 0.25 to the target's alpha. Factor One adds the full 0.5.
            if (m_shader && m_shader->desc().composeAlpha && s == BlendFactor::SrcAlpha) b.srcAlpha = BlendFactor::One;
            return b;
        }
    }
    return m_shader ? m_shader->desc().blend : BlendState{};
}

CullMode Material::WorkOutCull() const {
    for (const char* name : {"_CullMode", "_Cull"})
        if (HasProperty(name)) {
            int c = int(GetFloat(name));
            return c >= 0 && c <= 2 ? CullMode(c) : CullMode::Off;
        }
    return m_shader ? m_shader->desc().cull : CullMode::Off;
}

} // namespace engine
