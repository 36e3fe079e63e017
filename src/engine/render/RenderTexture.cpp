/*
 * Gives a texture its GPU drawing side: a colour texture, an optional depth renderbuffer and the
 * framebuffer that joins them. The constructor only records size and kind; storage comes from
 * Create, which the two native getters call when it is missing. GL names are tied to the context
 * generation they were made under, so names from a lost context count as not created and are not
 * deleted. A process-wide pool lends out temporary targets and keeps their storage for the next
 * matching request.
 */
#include "engine/render/RenderTexture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

namespace engine {

namespace {
// Never destroyed: the context empties it, and it may outlive static objects that use it.
std::vector<std::shared_ptr<RenderTexture>>& Pool() {
    static auto* pool = new std::vector<std::shared_ptr<RenderTexture>>();
    return *pool;
}
} // namespace

std::shared_ptr<RenderTexture> RenderTexture::Make(int width, int height, int depth, RenderTextureFormat format,
                                                   RenderTextureReadWrite readWrite) {
    return std::make_shared<RenderTexture>(width, height, depth, format, readWrite);
}

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format, RenderTextureReadWrite rw)
    : Texture(std::max(1, width), std::max(1, height)), m_depth(depth), m_format(format), m_readWrite(rw) {
    if (m_depth != 0 && m_depth != 16 && m_depth != 24 && m_depth != 32) {
        LogWarning("RenderTexture: depth " + std::to_string(depth) + " is not 0, 16, 24 or 32; using 24");
        m_depth = 24;
    }
    m_wrap = TextureWrapMode::Clamp;
    m_filter = FilterMode::Bilinear;
}

RenderTexture::~RenderTexture() { Release(); }

// A non-zero name is not enough: once the context is replaced, m_fbo still holds its old number,
// which means nothing in the new one.
bool RenderTexture::isCreated() const { return m_fbo != 0 && detail::GpuAlive(m_glGeneration); }

bool RenderTexture::Create() {
    if (isCreated()) return true;
    if (!detail::Device()) {
        LogError("RenderTexture.Create: no graphics context");
        return false;
    }
    // Names still held here belong to a dead context, so they are forgotten, not deleted.
    m_gl = 0;
    m_fbo = 0;
    m_depthRb = 0;
    m_glGeneration = detail::CurrentGeneration();
    // A new GL texture starts with GL's own defaults, whose minifying filter expects mipmaps that
    // this texture lacks, so the sampler state has to be sent again.
    m_samplerDirty = true;
    glGenTextures(1, &m_gl);
    BindForSetup();
    GLenum internal = GL_RGBA8, type = GL_UNSIGNED_BYTE, fmt = GL_RGBA;
    if (m_format == RenderTextureFormat::ARGBHalf) {
        internal = GL_RGBA16F;
        type = GL_HALF_FLOAT;
    }
    if (m_format == RenderTextureFormat::R8) {
        internal = GL_R8;
        fmt = GL_RED;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), m_width, m_height, 0, fmt, type, nullptr);
    ApplySamplerState();
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_gl, 0);
    if (m_depth > 0) {
        glGenRenderbuffers(1, &m_depthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthRb);
        // Depth 24 and 32 both get 24 bits of depth with 8 of stencil; 16 gets depth alone.
        bool stencil = m_depth >= 24;
        glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16, m_width, m_height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, m_depthRb);
    }
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A fresh target starts transparent black, not with whatever the driver left there.
    if (complete) {
        glViewport(0, 0, m_width, m_height);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | (m_depth > 0 ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
    }
    // Creation can happen on demand while another target is current, so the active one and its
    // viewport come back before anything else draws, on failure too.
    detail::BindActiveTarget();
    if (!complete) {
        LogError("RenderTexture.Create: the framebuffer of " + std::to_string(m_width) + "x" + std::to_string(m_height) +
                 " is incomplete");
        Release();
        return false;
    }
    return true;
}

void RenderTexture::Release() {
    if (detail::GpuAlive(m_glGeneration)) {
        if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
        if (m_depthRb) glDeleteRenderbuffers(1, &m_depthRb);
    }
    m_fbo = 0;
    m_depthRb = 0;
    DropGpu();
}

unsigned RenderTexture::nativeTexture() const {
    // Storage is made at first use, hence the cast; 0 tells the caller that creation failed.
    if (!isCreated() && !const_cast<RenderTexture*>(this)->Create()) return 0;
    ApplySamplerState();
    return m_gl;
}

unsigned RenderTexture::nativeFramebuffer() const {
    if (!isCreated() && !const_cast<RenderTexture*>(this)->Create()) return 0;
    return m_fbo;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth,
                                                           RenderTextureFormat format, RenderTextureReadWrite rw) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Only a free target that matches exactly is reused. Filter and wrap are reset because the
    // last user may have changed them, but the old pixels stay, since only Create clears.
    for (auto& t : Pool()) {
        if (!t->m_temporaryInUse && t->m_width == width && t->m_height == height && t->m_depth == depth &&
            t->m_format == format && t->m_readWrite == rw) {
            t->m_temporaryInUse = true;
            t->SetFilterMode(FilterMode::Bilinear);
            t->SetWrapMode(TextureWrapMode::Clamp);
            return t;
        }
    }
    auto t = Make(width, height, depth, format, rw);
    t->m_temporaryInUse = true;
    t->SetName("TempBuffer " + std::to_string(Pool().size()));
    Pool().push_back(t);
    return t;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    auto& pool = Pool();
    if (std::find(pool.begin(), pool.end(), texture) == pool.end()) {
        LogWarning("RenderTexture.ReleaseTemporary: '" + texture->name() + "' is not a temporary target");
        return;
    }
    // The storage stays for the next GetTemporary, which may hand this same target to someone
    // else, so the caller must stop drawing into it.
    texture->m_temporaryInUse = false;
}

// Anyone still holding a pooled target keeps a valid object whose storage is made again at its
// next use, but the pool no longer knows it.
void RenderTexture::ReleaseAllTemporary() {
    for (auto& t : Pool()) t->Release();
    Pool().clear();
}

std::size_t RenderTexture::temporaryPoolSize() { return Pool().size(); }

} // namespace engine
