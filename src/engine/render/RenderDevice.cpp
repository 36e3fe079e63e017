/*
 * Turns a material, textures and vertex data into OpenGL calls. BindMaterial resolves textures,
 * selects the program, sends uniforms and sets blend, cull and depth state; UploadStream fills the
 * stream buffers, and a draw call follows. DrawGeometry does all of this for one shape, while a
 * run of draws can pass one DrawStateCache to successive BindMaterial calls and use
 * DrawStreamRange. The cache mirrors GL state, so state changed behind its back calls for a fresh
 * one.
 */
#include "engine/render/RenderDevice.h"

#include <epoxy/gl.h>

#include <cstring>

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

const Texture* ResolveTexture(const std::string& name, const Material& material, const Texture* mainTexture) {
    // The caller's texture wins over the material's here, so draws can share a material yet differ
    // in main texture.
    if (name == "_MainTex" && mainTexture) return mainTexture;
    // The raw pointer stays valid after t is gone because the material's own entry holds a
    // reference.
    if (auto t = material.GetTexture(name)) return t.get();
    const ShaderProperty* p = material.shader() ? material.shader()->FindProperty(name) : nullptr;
    // A default other than "black", or a name the shader does not declare, ends up white.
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
    // The viewport is not part of a framebuffer's state, so binding another target has to set it
    // again.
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
    // glScissor rejects negative sizes and would keep the former box; a size of 0 clips everything
    // instead.
    glScissor(x, y, std::max(0, width), std::max(0, height));
}

DrawStateCache::DrawStateCache(unsigned program) : program(program) {
    // ~0u marks a unit as unknown. 0 would not do, since it is GL's name for no texture and could
    // match a wanted binding.
    for (unsigned& t : textures) t = ~0u;
}

namespace {
void SendUniform(const Shader::Uniform& u, const Vector4& v) {
    // GL keeps uniform values in the program object, so the remembered value holds across program
    // switches. The owning program must be current here, as glUniform writes to the one in use.
    if (u.known && u.last.x == v.x && u.last.y == v.y && u.last.z == v.z && u.last.w == v.w) return;
    u.last = v;
    u.known = true;
    switch (u.type) {
    case GL_FLOAT: glUniform1f(u.location, v.x); break;
    case GL_FLOAT_VEC2: glUniform2f(u.location, v.x, v.y); break;
    case GL_FLOAT_VEC3: glUniform3f(u.location, v.x, v.y, v.z); break;
    case GL_FLOAT_VEC4: glUniform4f(u.location, v.x, v.y, v.z, v.w); break;
    case GL_INT:
    case GL_BOOL:
    case GL_SAMPLER_2D: glUniform1i(u.location, int(v.x)); break;
    default: break;
    }
}

void SetBlend(const BlendState& blend, DrawStateCache& c) {
    if (!blend.enabled) {
        // A c.blend other than 0 or 1 counts as unknown, and either branch then makes its GL call.
        if (c.blend != 0) glDisable(GL_BLEND);
        c.blend = 0;
        return;
    }
    if (c.blend != 1) glEnable(GL_BLEND);
    c.blend = 1;
    const BlendState& b = c.blendFuncs;
    // Blend factors survive GL_BLEND being switched off, so they are tracked apart from c.blend.
    if (c.blendFuncsKnown && b.srcColor == blend.srcColor && b.dstColor == blend.dstColor && b.srcAlpha == blend.srcAlpha &&
        b.dstAlpha == blend.dstAlpha)
        return;
    glBlendFuncSeparate(ToGl(blend.srcColor), ToGl(blend.dstColor), ToGl(blend.srcAlpha), ToGl(blend.dstAlpha));
    c.blendFuncs = blend;
    c.blendFuncsKnown = true;
}

void SetCull(CullMode cull, DrawStateCache& c) {
    if (c.cull == int(cull)) return;
    c.cull = int(cull);
    switch (cull) {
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
}

GLenum ModeOf(Primitive primitive) {
    return primitive == Primitive::Triangles    ? GL_TRIANGLES
        : primitive == Primitive::TriangleStrip ? GL_TRIANGLE_STRIP
                                                : GL_LINES;
}

// New storage, then the data: a buffer still read by queued draws is never written over.
void Stream(GLenum target, std::size_t bytes, const void* data) {
    glBufferData(target, GLsizeiptr(bytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}
} // namespace

bool BindMaterial(const Material& material, const Texture* mainTexture, const Matrix4x4& mvp, DrawStateCache* cache) {
    const Shader::Program* prog = material.program();
    if (!prog) return false;
    DrawStateCache fresh;
    DrawStateCache& c = cache ? *cache : fresh;

    // Resolve (and upload) every texture first: uploads bind unit 0 themselves.
    unsigned bound[kTextureUnits];
    const std::uint32_t setups = Device()->textureSetups;
    for (const auto& u : prog->uniforms) {
        if (u.source != Shader::UniformSource::Sampler || u.unit >= kTextureUnits) continue;
        const Texture* t = ResolveTexture(u.name, material, mainTexture);
        bound[u.unit] = t ? t->nativeTexture() : 0;
    }
    // Texture setup during resolving may have changed bindings behind the cache, so everything but
    // the program is forgotten.
    if (Device()->textureSetups != setups) c = DrawStateCache{c.program};

    if (c.program != prog->id) glUseProgram(prog->id);
    c.program = prog->id;
    for (const auto& u : prog->uniforms) {
        switch (u.source) {
        case Shader::UniformSource::Sampler:
            if (u.unit >= kTextureUnits) break;
            if (c.textures[u.unit] != bound[u.unit]) {
                // glBindTexture acts on the active unit, so the unit has to be selected first.
                if (c.activeUnit != u.unit) glActiveTexture(GL_TEXTURE0 + u.unit);
                c.activeUnit = u.unit;
                glBindTexture(GL_TEXTURE_2D, bound[u.unit]);
                c.textures[u.unit] = bound[u.unit];
            }
            // A sampler uniform holds the number of its texture unit, not the texture's name.
            SendUniform(u, {float(u.unit), 0, 0, 0});
            break;
        case Shader::UniformSource::Mvp:
            if (!prog->mvpKnown || std::memcmp(prog->lastMvp.data(), mvp.data(), sizeof(float) * 16) != 0) {
                glUniformMatrix4fv(u.location, 1, GL_FALSE, mvp.data());
                prog->lastMvp = mvp;
                prog->mvpKnown = true;
            }
            break;
        case Shader::UniformSource::TexelSize: {
            Vector4 v{};
            // A 256 by 128 texture gives (1/256, 1/128, 256, 128), the size of one texel and then
            // of the whole.
            if (const Texture* t = ResolveTexture(u.texture, material, mainTexture))
                v = {1.0f / t->width(), 1.0f / t->height(), float(t->width()), float(t->height())};
            SendUniform(u, v);
            break;
        }
        case Shader::UniformSource::Value: {
            Vector4 v{};
            // The material's value comes first, then the default the shader declares, then the
            // global. A declared property therefore hides a global of the same name, and a name
            // found nowhere sends zeros.
            if (const Material::Value* mv = material.FindValue(u.name)) {
                v = mv->v;
            } else if (u.property != nullptr) {
                v = u.property->value;
            } else if (const Vector4* g = FindGlobalShaderValue(u.name)) {
                v = *g;
            }
            SendUniform(u, v);
            break;
        }
        }
    }
    // Leaves unit 0 active whatever units the samplers used, so later code does not inherit a
    // stray one.
    if (c.activeUnit != 0) glActiveTexture(GL_TEXTURE0);
    c.activeUnit = 0;

    SetBlend(material.effectiveBlend(), c);
    SetCull(material.effectiveCull(), c);
    // With depth testing off, later draws cover earlier ones, so the order of submission decides
    // what is on top.
    if (!c.depthOff) glDisable(GL_DEPTH_TEST);
    c.depthOff = true;
    return true;
}

void UploadStream(const Vertex* vertices, std::size_t vertexCount, const std::uint32_t* indices, std::size_t indexCount) {
    RenderDevice* d = Device();
    if (!d) return;
    // The element buffer binding belongs to the vertex array, so this bind decides which buffer
    // receives the indices below.
    glBindVertexArray(d->vao);
    glBindBuffer(GL_ARRAY_BUFFER, d->vbo);
    Stream(GL_ARRAY_BUFFER, vertexCount * sizeof(Vertex), vertices);
    if (indices && indexCount) Stream(GL_ELEMENT_ARRAY_BUFFER, indexCount * sizeof(std::uint32_t), indices);
}

void DrawStreamRange(Primitive primitive, std::size_t firstIndex, std::size_t indexCount, std::size_t firstVertex,
                     std::size_t vertexCount) {
    // Also guards the inclusive end below, where a vertexCount of 0 with firstVertex 0 would wrap
    // around.
    if (indexCount == 0 || vertexCount == 0) return;
    // The vertex range is inclusive and the index offset is in bytes: firstVertex 4 with 4
    // vertices gives 4 to 7, and firstIndex 6 gives byte 24. Indices count from the start of the
    // vertex buffer, not from firstVertex.
    glDrawRangeElements(ModeOf(primitive), GLuint(firstVertex), GLuint(firstVertex + vertexCount - 1), GLsizei(indexCount),
                        GL_UNSIGNED_INT, reinterpret_cast<const void*>(firstIndex * sizeof(std::uint32_t)));
}

void DrawGeometry(const Vertex* vertices, std::size_t vertexCount, const std::uint32_t* indices, std::size_t indexCount,
                  Primitive primitive, const Material& material, const Texture* mainTexture, const Matrix4x4& mvp) {
    // The device check has to come first because BindMaterial uses Device() without testing it. No
    // cache is passed, so nothing is assumed from earlier draws.
    if (!Device() || vertexCount == 0 || !BindMaterial(material, mainTexture, mvp)) return;
    UploadStream(vertices, vertexCount, indices, indexCount);
    if (indices && indexCount)
        glDrawElements(ModeOf(primitive), GLsizei(indexCount), GL_UNSIGNED_INT, nullptr);
    else
        glDrawArrays(ModeOf(primitive), 0, GLsizei(vertexCount));
}

} // namespace engine::detail
