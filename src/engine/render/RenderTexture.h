#pragma once
#include <memory>

#include "engine/render/Texture.h"

namespace engine {

// ARGB32 and Default are RGBA8 (the labels differ only by name); ARGBHalf is 16-bit float; R8 one channel.
enum class RenderTextureFormat {
    ARGB32,
    Default,
    ARGBHalf,
    R8
};
// Stored as RGBA8 either way: the renderer does no gamma conversion, so sRGB is a label.
enum class RenderTextureReadWrite {
    Default,
    Linear,
    sRGB
};

// A texture the GPU draws into: colour plus an optional depth buffer (0, 16, 24 or 32 bits; 24 and 32
// carry stencil). Created on the device by Create() or at first use. No mipmaps, clamped, bilinear.
// Main thread only. Shared by std::shared_ptr.
class RenderTexture : public Texture, public std::enable_shared_from_this<RenderTexture> {
public:
    // Caller owns the answer. Sizes below 1 become 1.
    static std::shared_ptr<RenderTexture> Make(int width, int height, int depth = 0,
                                               RenderTextureFormat format = RenderTextureFormat::ARGB32,
                                               RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
    RenderTexture(int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::ARGB32,
                  RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
    ~RenderTexture() override;

    int depth() const { return m_depth; }
    RenderTextureFormat format() const { return m_format; }
    RenderTextureReadWrite readWrite() const { return m_readWrite; }

    // Makes the GPU storage; false (logged) without a context or when the framebuffer is incomplete.
    bool Create();
    // Frees the GPU storage; the next use creates it again (contents lost).
    void Release();
    bool isCreated() const;

    // A pooled target of this size and kind; give it back with ReleaseTemporary. Caller shares it.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::ARGB32,
                                                       RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Drops the pool (the context does this when it goes).
    static void ReleaseAllTemporary();
    static std::size_t temporaryPoolSize();

    unsigned nativeTexture() const override;
    // Engine-internal: the framebuffer, created on demand; 0 without a context.
    unsigned nativeFramebuffer() const;

private:
    int m_depth;
    RenderTextureFormat m_format;
    RenderTextureReadWrite m_readWrite;
    mutable unsigned m_fbo = 0;
    mutable unsigned m_depthRb = 0;
    bool m_temporaryInUse = false;
};

} // namespace engine
