/*
 * Implements target switching, clearing, blitting, region copies, textured rectangles and screen
 * capture on top of the render device. The active target is a field of the device, and GL sees a
 * change to it only after BindActiveTarget. Blit and the screenshot switch the target for their
 * own work and put the previous one back. CopyTexture goes around the active target with separate
 * read and draw framebuffers and rebinds at the end. Without a device the calls do nothing or
 * return null.
 */
#include "engine/render/Graphics.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Material.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
// A framebuffer around any texture for reads and blits; Texture2D has none of its own.
struct ScratchFbo {
    unsigned id = 0;
    std::uint32_t generation = 0;
    // Makes the framebuffer on first use, when generation 0 counts as not alive, and again after a
    // context change. The old name is forgotten, not deleted, because it belonged to a context
    // that is gone.
    unsigned Get() {
        if (!detail::GpuAlive(generation)) {
            id = 0;
            glGenFramebuffers(1, &id);
            generation = detail::CurrentGeneration();
        }
        return id;
    }
};
// Two are needed because CopyTexture has its source and destination attached at the same time.
ScratchFbo s_readFbo, s_drawFbo;

// A render texture brings its own framebuffer; another texture is attached as colour 0 of scratch,
// replacing what the last call put there. The result stays bound to target.
unsigned FramebufferFor(const Texture& t, ScratchFbo& scratch, GLenum target) {
    if (auto* rt = dynamic_cast<const RenderTexture*>(&t)) {
        unsigned fbo = rt->nativeFramebuffer();
        glBindFramebuffer(target, fbo);
        return fbo;
    }
    unsigned tex = t.nativeTexture();
    unsigned fbo = scratch.Get();
    glBindFramebuffer(target, fbo);
    glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    return fbo;
}

std::shared_ptr<Material>& CopyMaterial() {
    static std::shared_ptr<Material> m = Material::Create("Hidden/BlitCopy");
    return m;
}
std::shared_ptr<Material>& DefaultDrawMaterial() {
    static std::shared_ptr<Material> m = Material::Create("Sprites/Default");
    return m;
}
} // namespace

void Graphics::SetRenderTarget(std::shared_ptr<RenderTexture> target) {
    detail::RenderDevice* d = detail::Device();
    if (!d) return;
    d->activeTarget = std::move(target);
    detail::BindActiveTarget();
}

std::shared_ptr<RenderTexture> Graphics::GetRenderTarget() {
    detail::RenderDevice* d = detail::Device();
    return d ? d->activeTarget : nullptr;
}

void Graphics::Clear(bool clearDepth, bool clearColor, Color color, float depth) {
    if (!detail::Device()) return;
    detail::BindActiveTarget();
    // glClear obeys the scissor box and the colour and depth masks, so leftover state from earlier
    // drawing would leave part of the target uncleared.
    detail::SetScissor(false);
    GLbitfield bits = 0;
    if (clearColor) {
        glClearColor(color.r, color.g, color.b, color.a);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearDepth) {
        glClearDepth(depth);
        glDepthMask(GL_TRUE);
        glClearStencil(0);
        bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (bits) glClear(bits);
}

void Graphics::Blit(const Texture& source, const std::shared_ptr<RenderTexture>& dest, const Material* material) {
    if (!detail::Device()) return;
    // This shared copy keeps the old target alive while dest is active.
    auto previous = GetRenderTarget();
    SetRenderTarget(dest);
    const Material* m = material ? material : CopyMaterial().get();
    if (m) {
        Vertex v[4];
        v[0].position = {0, 0, 0};
        v[0].uv = {0, 0};
        v[1].position = {1, 0, 0};
        v[1].uv = {1, 0};
        v[2].position = {0, 1, 0};
        v[2].uv = {0, 1};
        v[3].position = {1, 1, 0};
        v[3].uv = {1, 1};
        detail::SetScissor(false);
        // The 0..1 projection stretches the unit quad over the whole target, whatever its size.
        detail::DrawGeometry(v, 4, nullptr, 0, detail::Primitive::TriangleStrip, *m, &source,
                             Matrix4x4::Ortho(0, 1, 0, 1, -1, 1));
    }
    SetRenderTarget(previous);
}

void Graphics::CopyTexture(const Texture& source, int srcX, int srcY, int width, int height, const Texture& dest,
                           int dstX, int dstY) {
    if (!detail::Device()) return;
    // A negative origin is cut off and the other side shifted to match. With srcX -5, dstX -8 and
    // width 20, this step gives width 15 and dstX -3; the dstX step below then gives width 12,
    // srcX 3 and dstX 0.
    if (srcX < 0) {
        width += srcX;
        dstX -= srcX;
        srcX = 0;
    }
    if (srcY < 0) {
        height += srcY;
        dstY -= srcY;
        srcY = 0;
    }
    if (dstX < 0) {
        width += dstX;
        srcX -= dstX;
        dstX = 0;
    }
    if (dstY < 0) {
        height += dstY;
        srcY -= dstY;
        dstY = 0;
    }
    width = std::min({width, source.width() - srcX, dest.width() - dstX});
    height = std::min({height, source.height() - srcY, dest.height() - dstY});
    if (width <= 0 || height <= 0) return;
    // Resolve both GL names before binding: creating them binds framebuffers of their own.
    source.nativeTexture();
    dest.nativeTexture();
    FramebufferFor(source, s_readFbo, GL_READ_FRAMEBUFFER);
    FramebufferFor(dest, s_drawFbo, GL_DRAW_FRAMEBUFFER);
    detail::SetScissor(false);
    glBlitFramebuffer(srcX, srcY, srcX + width, srcY + height, dstX, dstY, dstX + width, dstY + height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    detail::BindActiveTarget();
}

void Graphics::DrawTexture(const Rect& rect, const Texture& texture, const Material* material, Color color) {
    if (!detail::Device()) return;
    const Material* m = material ? material : DefaultDrawMaterial().get();
    if (!m) return;
    Matrix4x4 mvp = GL::projection() * GL::modelView();
    // In a y-down space the rectangle's y is its top edge; keep the picture upright either way.
    bool yDown = mvp.at(1, 1) < 0;
    // v = 1 is the picture's top row, so in a y-down space the rect.y edge gets 1 and the yMax
    // edge 0.
    float v0 = yDown ? 1.0f : 0.0f, v1 = yDown ? 0.0f : 1.0f;
    Color32 c = Color32::From(color);
    Vertex v[4];
    v[0] = {{rect.x, rect.y, 0}, {0, v0}, c};
    v[1] = {{rect.xMax(), rect.y, 0}, {1, v0}, c};
    v[2] = {{rect.x, rect.yMax(), 0}, {0, v1}, c};
    v[3] = {{rect.xMax(), rect.yMax(), 0}, {1, v1}, c};
    detail::BindActiveTarget();
    detail::SetScissor(false);
    detail::DrawGeometry(v, 4, nullptr, 0, detail::Primitive::TriangleStrip, *m, &texture, mvp);
}

std::shared_ptr<Texture2D> Graphics::CaptureScreenshotAsTexture() {
    detail::RenderDevice* d = detail::Device();
    if (!d) {
        LogError("Graphics.CaptureScreenshotAsTexture: no graphics context");
        return nullptr;
    }
    auto previous = d->activeTarget;
    // A null target stands for the screen; previous holds the caller's target until it is put
    // back.
    d->activeTarget.reset();
    auto tex = Texture2D::Create(d->screenWidth, d->screenHeight, TextureFormat::RGBA32);
    tex->ReadPixels(Rect(0, 0, float(d->screenWidth), float(d->screenHeight)), 0, 0, false);
    tex->Apply(false);
    d->activeTarget = previous;
    detail::BindActiveTarget();
    return tex;
}

} // namespace engine
