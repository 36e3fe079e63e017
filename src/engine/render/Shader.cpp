/*
 * Keeps the named shaders and the global values, and builds GL programs from a shader's sources
 * when a draw first needs them. ProgramFor is the centre: it picks the cached program for the
 * enabled keywords, or compiles both stages, links them and notes where each active uniform gets
 * its value. Programs are tied to a context generation, so a new context makes them compile again.
 * The registry brings in the built-in shaders the first time it is used.
 */
#include "engine/render/Shader.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

namespace engine {

namespace {
struct Registry {
    std::unordered_map<std::string, std::shared_ptr<Shader>> byName;
    std::unordered_map<std::string, Vector4> globals;
    bool builtinsDone = false;
};
Registry& Reg() {
    static Registry r;
    if (!r.builtinsDone) {
        // Raised before the call: Register comes back through here, and with the flag still down
        // the built-ins would start registering again without end.
        r.builtinsDone = true;
        detail::RegisterBuiltinShaders();
    }
    return r;
}

constexpr std::string_view kTexelSize = "_TexelSize";

const char* kCommonVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_MVP;
out vec2 v_uv;
out vec4 v_color;
void main() {
    gl_Position = u_MVP * vec4(a_position, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

unsigned Compile(GLenum stage, const std::string& source, const std::string& shaderName) {
    unsigned s = glCreateShader(stage);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        LogError("Shader '" + shaderName + "': " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                 " stage does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

void Shader::Register(ShaderDesc desc) {
    // Fetched first, so the built-ins are in place and a shader given one of their names replaces
    // it.
    auto& reg = Reg();
    auto shader = std::make_shared<Shader>(std::move(desc));
    reg.byName[shader->name()] = shader;
    for (const auto& alias : shader->desc().aliases) reg.byName[alias] = shader;
}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    auto& reg = Reg();
    auto it = reg.byName.find(name);
    if (it == reg.byName.end()) {
        LogWarning("Shader.Find: no shader named \"" + name + "\"");
        return nullptr;
    }
    return it->second;
}

bool Shader::Exists(const std::string& name) { return Reg().byName.count(name) != 0; }

void Shader::SetGlobalFloat(const std::string& name, float value) { Reg().globals[name] = {value, 0, 0, 0}; }
void Shader::SetGlobalVector(const std::string& name, Vector4 value) { Reg().globals[name] = value; }

const Vector4* detail::FindGlobalShaderValue(const std::string& name) {
    auto& g = Reg().globals;
    auto it = g.find(name);
    return it == g.end() ? nullptr : &it->second;
}

const ShaderProperty* Shader::FindProperty(const std::string& name) const {
    for (const auto& p : m_desc.properties)
        if (p.name == name) return &p;
    return nullptr;
}

bool Shader::IsKeywordKnown(const std::string& keyword) const {
    return std::find(m_desc.keywords.begin(), m_desc.keywords.end(), keyword) != m_desc.keywords.end();
}

// Only programs of the live context are deleted; in a new context the same numbers may name other
// programs.
Shader::~Shader() {
    for (auto& [key, p] : m_programs)
        if (p.id && detail::GpuAlive(p.generation)) glDeleteProgram(p.id);
}

const Shader::Program* Shader::ProgramFor(const std::vector<std::string>& enabledKeywords) const {
    if (!detail::Device()) return nullptr;
    // Unknown keywords drop out and order stops mattering: B, X, A with only A and B known gives
    // the key "A;B;", the same as A, B.
    std::vector<std::string> used;
    for (const auto& k : enabledKeywords)
        if (IsKeywordKnown(k)) used.push_back(k);
    std::sort(used.begin(), used.end());
    std::string key;
    for (const auto& k : used) key += k + ";";
    // Entries of a std::map do not move, so programs handed out earlier stay in place while others
    // are added.
    Program& p = m_programs[key];
    // A failure is remembered too, or a broken shader would compile and log again at every draw; a
    // new context generation gives it another try.
    if (p.generation == detail::CurrentGeneration() && (p.id || p.failed)) return p.failed ? nullptr : &p;
    p = Program{};
    p.generation = detail::CurrentGeneration();
    std::string defines;
    for (const auto& k : used) defines += "#define " + k + " 1\n";
    std::string header = "#version 330 core\n" + defines;
    unsigned vs = Compile(GL_VERTEX_SHADER, header + (m_desc.vertexSource.empty() ? kCommonVertex : m_desc.vertexSource), name());
    unsigned fs = Compile(GL_FRAGMENT_SHADER, header + m_desc.fragmentSource, name());
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        p.failed = true;
        return nullptr;
    }
    unsigned prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // Has to come before linking to take effect; vertex sources without layout qualifiers then get
    // the same slots as the common stage.
    glBindAttribLocation(prog, 0, "a_position");
    glBindAttribLocation(prog, 1, "a_uv");
    glBindAttribLocation(prog, 2, "a_color");
    glLinkProgram(prog);
    // GL keeps an attached stage until its program goes, so the names can be given up here whether
    // or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(prog, sizeof log, nullptr, log);
        LogError("Shader '" + name() + "' does not link: " + log);
        glDeleteProgram(prog);
        p.failed = true;
        return nullptr;
    }
    p.id = prog;
    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    int units = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, GLuint(i), sizeof name, nullptr, &size, &type, name);
        Uniform u;
        u.name = name;
        // GL reports an array as "name[0]"; properties are looked up by the bare name, while the
        // location is asked for with the full one.
        if (auto br = u.name.find('['); br != std::string::npos) u.name.resize(br);
        u.type = type;
        u.location = glGetUniformLocation(prog, name);
        if (type == GL_SAMPLER_2D) {
            u.source = UniformSource::Sampler;
            u.unit = units++;
        } else if (u.name == "u_MVP") {
            u.source = UniformSource::Mvp;
        } else if (u.name.size() > kTexelSize.size() && u.name.ends_with(kTexelSize)) {
            // "_MainTex_TexelSize" measures "_MainTex"; the length check keeps out a bare suffix,
            // which would name no sampler.
            u.source = UniformSource::TexelSize;
            u.texture = u.name.substr(0, u.name.size() - kTexelSize.size());
        } else {
            // Points into this shader's own description, which stays unchanged after construction;
            // null when the name is not declared there.
            u.property = FindProperty(u.name);
        }
        p.uniforms.push_back(std::move(u));
    }
    return &p;
}

} // namespace engine
