/*
 * Manages the GL state textures have in common: releasing the name, binding it and setting its
 * sampling parameters. The name is kept with the generation of the context it came from, and
 * changed sampling settings wait behind a dirty flag until a name exists.
 */
#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#include "engine/render/RenderDevice.h"

namespace engine {

Texture::~Texture() { DropGpu(); }

void Texture::DropGpu() const {
    // A name from a lost context is only forgotten, since the same number may belong to another
    // texture in the new one.
    if (m_gl && detail::GpuAlive(m_glGeneration)) glDeleteTextures(1, &m_gl);
    m_gl = 0;
    m_glGeneration = 0;
    m_samplerDirty = true;
}

void Texture::BindForSetup() const {
    if (detail::RenderDevice* d = detail::Device()) ++d->textureSetups;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_gl);
}

void Texture::ApplySamplerState() const {
    if (!m_samplerDirty || !m_gl) return;
    if (detail::RenderDevice* d = detail::Device()) ++d->textureSetups;
    glBindTexture(GL_TEXTURE_2D, m_gl);
    GLint mag = m_filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    // Mipmap filters are chosen only with a mip chain; without one GL would treat the texture as
    // incomplete.
    if (m_mipmaps) min = m_filter == FilterMode::Point ? GL_NEAREST_MIPMAP_NEAREST
        : m_filter == FilterMode::Bilinear             ? GL_LINEAR_MIPMAP_NEAREST
                                                       : GL_LINEAR_MIPMAP_LINEAR;
    GLint wrap = m_wrap == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    m_samplerDirty = false;
}

} // namespace engine
