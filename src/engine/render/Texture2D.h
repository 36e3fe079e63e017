#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// Every 32-bit label is stored as RGBA8 (red in the first byte, alpha in the fourth): the labels
// differ only in name. RGB24 keeps three bytes a pixel; Alpha8 one.
enum class TextureFormat {
    RGBA32,
    ARGB32,
    BGRA32,
    RGB24,
    Alpha8
};

int BytesPerPixel(TextureFormat format);

namespace detail {
// The GL internal format and pixel format a texture of `format` is uploaded with.
void GlFormatOf(TextureFormat format, unsigned& internalFormat, unsigned& pixelFormat);
} // namespace detail

// A picture with a CPU copy (rows bottom-up, as GL stores them) and a GL texture. Pixel writes touch
// the CPU copy; Apply uploads it. Create and use on the main thread; a context is not needed until
// the texture is drawn or applied.
class Texture2D : public Texture {
public:
    // Caller owns the answer (share it). Sizes below 1 become 1. Pixels start transparent black.
    static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                                             bool mipChain = false, bool linear = false);
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false,
              bool linear = false);
    ~Texture2D() override;

    TextureFormat format() const { return m_format; }
    bool isLinear() const { return m_linear; }
    // False once Apply(…, true) dropped the CPU copy; pixel reads and writes then log and do nothing.
    bool isReadable() const { return m_readable; }
    // Bytes of pixel storage (with the mip chain), for the image cache's bookkeeping.
    std::size_t memorySize() const;

    // Out-of-range coordinates repeat or clamp by the wrap mode.
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    // Bilinear sample at normalised (u, v), pixel centres at (i + 0.5) / size.
    Color GetPixelBilinear(float u, float v) const;
    // Rows bottom-up, left to right. The block forms clamp the block to the texture.
    std::vector<Color> GetPixels() const;
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    void SetPixels(const std::vector<Color>& colors);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(const std::vector<Color32>& colors);
    // The raw bytes in the format's layout, rows bottom-up.
    std::vector<std::uint8_t> GetRawTextureData() const;
    bool LoadRawTextureData(const std::vector<std::uint8_t>& data);
    // Writes a block of raw bytes in the format's layout (rows bottom-up) at (x, y); false when
    // the block does not fit.
    bool SetRawBlock(int x, int y, int blockWidth, int blockHeight, const std::uint8_t* bytes);
    // Fills every pixel with one colour (CPU copy).
    void Fill(Color color);

    // Uploads the CPU copy (now, or at first use when no context exists yet), rebuilding mipmaps.
    // makeNoLongerReadable drops the CPU copy after the upload.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    // New size (and format); contents become transparent black. False for a non-readable texture.
    bool Reinitialize(int width, int height);
    bool Reinitialize(int width, int height, TextureFormat format, bool mipChain);

    // Decodes PNG or JPEG bytes into this texture, which takes the picture's size (PNG: a 32-bit
    // format, JPEG: RGB24), an empty name, and is applied. On failure answers false, logs, and leaves
    // the texture exactly as it was.
    bool LoadImage(const std::uint8_t* data, std::size_t size, bool markNonReadable = false);
    bool LoadImage(const std::vector<std::uint8_t>& data, bool markNonReadable = false) {
        return LoadImage(data.data(), data.size(), markNonReadable);
    }
    // PNG bytes (rows top-down in the file); empty, logged, when not readable.
    std::vector<std::uint8_t> EncodeToPNG() const;

    // Copies a rectangle of the active render target (or the screen) into the CPU copy at
    // (destX, destY). The rectangle is clamped to the target and to this texture. Call Apply after.
    void ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);

    // The engine's shared 4 x 4 white and black textures. Never null; do not change them.
    static const std::shared_ptr<Texture2D>& whiteTexture();
    static const std::shared_ptr<Texture2D>& blackTexture();

    unsigned nativeTexture() const override;

private:
    bool CheckReadable(const char* operation) const;
    std::size_t Offset(int x, int y) const { return (std::size_t(y) * m_width + x) * BytesPerPixel(m_format); }
    int WrapX(int x) const;
    int WrapY(int y) const;
    Color32 Read(std::size_t offset) const;
    void Write(std::size_t offset, Color32 c);
    void Upload() const;

    TextureFormat m_format;
    bool m_linear = false;
    bool m_readable = true;
    std::vector<std::uint8_t> m_pixels;
    mutable bool m_uploadPending = true;
    mutable bool m_dropAfterUpload = false;
    mutable bool m_mipsPending = true;
};

} // namespace engine
