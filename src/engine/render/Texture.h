#pragma once
#include <cstdint>
#include <string>

namespace engine {

enum class FilterMode {
    Point = 0,
    Bilinear = 1,
    Trilinear = 2
};
enum class TextureWrapMode {
    Repeat = 0,
    Clamp = 1
};

// What every texture shares: a size, sampling state, a name, and a GL texture made on demand in the
// live context. Shared textures are held by std::shared_ptr (the reference count is the asset's).
class Texture {
public:
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    FilterMode filterMode() const { return m_filter; }
    void SetFilterMode(FilterMode mode) {
        m_filter = mode;
        m_samplerDirty = true;
    }
    TextureWrapMode wrapMode() const { return m_wrap; }
    void SetWrapMode(TextureWrapMode mode) {
        m_wrap = mode;
        m_samplerDirty = true;
    }
    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    bool hasMipmaps() const { return m_mipmaps; }

    // Engine-internal: the GL texture in the live context, made and filled on demand; 0 without a
    // context. Main thread only.
    virtual unsigned nativeTexture() const = 0;

protected:
    Texture(int width, int height) : m_width(width), m_height(height) {}
    // Binds the GL name to unit 0 and applies filter and wrap when they changed.
    void BindForSetup() const;
    void ApplySamplerState() const;
    void DropGpu() const;

    int m_width = 0;
    int m_height = 0;
    FilterMode m_filter = FilterMode::Bilinear;
    TextureWrapMode m_wrap = TextureWrapMode::Repeat;
    bool m_mipmaps = false;
    std::string m_name;
    mutable unsigned m_gl = 0;
    mutable std::uint32_t m_glGeneration = 0;
    mutable bool m_samplerDirty = true;
};

} // namespace engine
