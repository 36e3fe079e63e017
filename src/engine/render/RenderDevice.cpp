#include "engine/render/RenderDevice.h"

#include <epoxy/gl.h>

#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace engine::detail {

namespace {
GLenum ToGl(BlendFactor f) {
    switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::DstColor: return GL_DST_COLOR;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstAlpha: return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

bool EndsWith(const std::string& s, const char* suffix) {
    std::size_t n = std::char_traits<char>::length(suffix);
    return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}

const Texture* ResolveTexture(const std::string& name, const Material& material, const Texture* mainTexture) {
    if (name == "_MainTex" && mainTexture) return mainTexture;
    if (auto t = material.GetTexture(name)) return t.get();
    const ShaderProperty* p = material.shader() ? material.shader()->FindProperty(name) : nullptr;
    if (p && p->defaultTexture == "black") return Texture2D::blackTexture().get();
    return Texture2D::whiteTexture().get();
}
} // namespace

void ActiveTargetSize(int& width, int& height) {
    RenderDevice* d = Device();
    if (!d) {
        width = height = 0;
        return;
    }
    if (d->activeTarget) {
        width = d->activeTarget->width();
        height = d->activeTarget->height();
    } else {
        width = d->screenWidth;
        height = d->screenHeight;
    }
}

void BindActiveTarget(int* width, int* height) {
    RenderDevice* d = Device();
    if (!d) return;
    unsigned fbo = d->activeTarget ? d->activeTarget->nativeFramebuffer() : d->screenFbo;
    int w = 0, h = 0;
    ActiveTargetSize(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w, h);
    if (width) *width = w;
    if (height) *height = h;
}

void SetScissor(bool enabled, int x, int y, int width, int height) {
    if (!enabled) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, std::max(0, width), std::max(0, height));
}

void DrawGeometry(const Vertex* vertices, std::size_t vertexCount, const std::uint32_t* indices, std::size_t indexCount,
                  Primitive primitive, const Material& material, const Texture* mainTexture, const Matrix4x4& mvp) {
    RenderDevice* d = Device();
    if (!d || !material.shader() || vertexCount == 0) return;
    const Shader::Program* prog = material.shader()->ProgramFor(material.shaderKeywords());
    if (!prog) return;

    // Resolve (and upload) every texture first: uploads bind unit 0 themselves.
    struct Bound {
        int location;
        unsigned id;
    };
    Bound bound[16];
    int units = 0;
    for (const auto& u : prog->uniforms) {
        if (u.type != GL_SAMPLER_2D || units >= 16) continue;
        const Texture* t = ResolveTexture(u.name, material, mainTexture);
        bound[units++] = {u.location, t ? t->nativeTexture() : 0};
    }

    glUseProgram(prog->id);
    for (int i = 0; i < units; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, bound[i].id);
        glUniform1i(bound[i].location, i);
    }
    glActiveTexture(GL_TEXTURE0);

    for (const auto& u : prog->uniforms) {
        if (u.type == GL_SAMPLER_2D) continue;
        if (u.name == "u_MVP") {
            glUniformMatrix4fv(u.location, 1, GL_FALSE, mvp.data());
            continue;
        }
        Vector4 v{};
        if (EndsWith(u.name, "_TexelSize")) {
            const Texture* t = ResolveTexture(u.name.substr(0, u.name.size() - 10), material, mainTexture);
            if (t) v = {1.0f / t->width(), 1.0f / t->height(), float(t->width()), float(t->height())};
        } else if (const Material::Value* mv = material.FindValue(u.name)) {
            v = mv->v;
        } else if (const ShaderProperty* p = material.shader()->FindProperty(u.name)) {
            v = p->value;
        } else if (const Vector4* g = FindGlobalShaderValue(u.name)) {
            v = *g;
        }
        switch (u.type) {
        case GL_FLOAT: glUniform1f(u.location, v.x); break;
        case GL_FLOAT_VEC2: glUniform2f(u.location, v.x, v.y); break;
        case GL_FLOAT_VEC3: glUniform3f(u.location, v.x, v.y, v.z); break;
        case GL_FLOAT_VEC4: glUniform4f(u.location, v.x, v.y, v.z, v.w); break;
        case GL_INT:
        case GL_BOOL: glUniform1i(u.location, int(v.x)); break;
        default: break;
        }
    }

    BlendState blend = material.effectiveBlend();
    if (blend.enabled) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(ToGl(blend.srcColor), ToGl(blend.dstColor), ToGl(blend.srcAlpha), ToGl(blend.dstAlpha));
    } else {
        glDisable(GL_BLEND);
    }
    switch (material.effectiveCull()) {
    case CullMode::Off: glDisable(GL_CULL_FACE); break;
    case CullMode::Front:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    case CullMode::Back:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    }
    glDisable(GL_DEPTH_TEST);

    glBindVertexArray(d->vao);
    glBindBuffer(GL_ARRAY_BUFFER, d->vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount * sizeof(Vertex)), vertices, GL_STREAM_DRAW);
    GLenum mode = primitive == Primitive::Triangles ? GL_TRIANGLES
        : primitive == Primitive::TriangleStrip     ? GL_TRIANGLE_STRIP
                                                    : GL_LINES;
    if (indices && indexCount) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount * sizeof(std::uint32_t)), indices, GL_STREAM_DRAW);
        glDrawElements(mode, GLsizei(indexCount), GL_UNSIGNED_INT, nullptr);
    } else {
        glDrawArrays(mode, 0, GLsizei(vertexCount));
    }
}

} // namespace engine::detail
