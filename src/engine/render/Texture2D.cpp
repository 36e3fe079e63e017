/*
 * Keeps a picture as tightly packed bytes on the CPU and copies it to GL when asked. Pixel writes
 * change the bytes alone; Apply marks them pending, and Upload sends them at once or, without a
 * context, when nativeTexture is first called with one. The same path rebuilds the GL texture
 * after a context change, from the CPU copy if it is still held. Pixel offsets rely on m_pixels
 * matching the current size and format, so code that changes one changes them together.
 */
#include "engine/render/Texture2D.h"

#include <epoxy/gl.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"

namespace engine {

int BytesPerPixel(TextureFormat format) {
    switch (format) {
    case TextureFormat::RGB24: return 3;
    case TextureFormat::Alpha8: return 1;
    default: return 4;
    }
}

namespace detail {
// Alpha8 travels in the red channel; the swizzle set in Upload turns it back into alpha when
// sampled.
void GlFormatOf(TextureFormat format, unsigned& internalFormat, unsigned& pixelFormat) {
    internalFormat = GL_RGBA8;
    pixelFormat = GL_RGBA;
    if (format == TextureFormat::RGB24) {
        internalFormat = GL_RGB8;
        pixelFormat = GL_RGB;
    }
    if (format == TextureFormat::Alpha8) {
        internalFormat = GL_R8;
        pixelFormat = GL_RED;
    }
}
} // namespace detail

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, TextureFormat format, bool mipChain, bool linear) {
    return std::make_shared<Texture2D>(width, height, format, mipChain, linear);
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, bool linear)
    : Texture(std::max(1, width), std::max(1, height)), m_format(format), m_linear(linear) {
    m_mipmaps = mipChain;
    // Uses the members, which the base constructor has already raised to at least 1, not the raw
    // parameters.
    m_pixels.assign(std::size_t(m_width) * m_height * BytesPerPixel(format), 0);
}

Texture2D::~Texture2D() = default;

std::size_t Texture2D::memorySize() const {
    std::size_t base = std::size_t(m_width) * m_height * BytesPerPixel(m_format);
    // Each mip level has a quarter of the pixels of the one before, so the chain tends to 4/3 of
    // the base: a 64 x 64 RGBA32 texture gives 16384 * 4 / 3 = 21845. The sum comes from the size,
    // so it does not fall when the CPU copy is dropped.
    return m_mipmaps ? base * 4 / 3 : base;
}

bool Texture2D::CheckReadable(const char* operation) const {
    if (m_readable) return true;
    LogError(std::string("Texture '") + m_name + "' is not readable: " + operation + " needs its CPU copy");
    return false;
}

int Texture2D::WrapX(int x) const {
    // In C++ the remainder keeps the sign of x, hence the second step: with width 4, -1 gives -1,
    // then 3.
    if (m_wrap == TextureWrapMode::Repeat) return ((x % m_width) + m_width) % m_width;
    return std::clamp(x, 0, m_width - 1);
}
int Texture2D::WrapY(int y) const {
    if (m_wrap == TextureWrapMode::Repeat) return ((y % m_height) + m_height) % m_height;
    return std::clamp(y, 0, m_height - 1);
}

// Channels the format does not store are filled in: RGB24 reads as opaque, Alpha8 as white with
// the byte as alpha.
Color32 Texture2D::Read(std::size_t o) const {
    const std::uint8_t* p = m_pixels.data() + o;
    switch (m_format) {
    case TextureFormat::RGB24: return {p[0], p[1], p[2], 255};
    case TextureFormat::Alpha8: return {255, 255, 255, p[0]};
    default: return {p[0], p[1], p[2], p[3]};
    }
}

void Texture2D::Write(std::size_t o, Color32 c) {
    std::uint8_t* p = m_pixels.data() + o;
    switch (m_format) {
    case TextureFormat::RGB24:
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        break;
    case TextureFormat::Alpha8: p[0] = c.a; break;
    default:
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
        break;
    }
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

Color32 Texture2D::GetPixel32(int x, int y) const {
    if (!CheckReadable("GetPixel")) return {};
    return Read(Offset(WrapX(x), WrapY(y)));
}

void Texture2D::SetPixel(int x, int y, Color color) {
    if (!CheckReadable("SetPixel")) return;
    // Writes outside the texture are dropped, whereas reads wrap or clamp.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    Write(Offset(x, y), Color32::From(color));
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Checked here as well so that an unreadable texture logs one line rather than one for each of
    // the four samples.
    if (!CheckReadable("GetPixelBilinear")) return {};
    // The half-pixel shift puts whole numbers on pixel centres: with width 4, u = 0.5 gives fx =
    // 1.5, an even blend of columns 1 and 2.
    float fx = u * m_width - 0.5f, fy = v * m_height - 0.5f;
    // Floor, not truncation, keeps the weights in 0 to 1. At u = 0, fx is -0.5 and x0 is -1, which
    // GetPixel wraps to the last column or clamps to the first.
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color c00 = GetPixel(x0, y0), c10 = GetPixel(x0 + 1, y0), c01 = GetPixel(x0, y0 + 1), c11 = GetPixel(x0 + 1, y0 + 1);
    Color bottom = c00 * (1 - tx) + c10 * tx;
    Color top = c01 * (1 - tx) + c11 * tx;
    return bottom * (1 - ty) + top * ty;
}

std::vector<Color> Texture2D::GetPixels() const { return GetPixels(0, 0, m_width, m_height); }

std::vector<Color> Texture2D::GetPixels(int x, int y, int bw, int bh) const {
    std::vector<Color> out;
    if (!CheckReadable("GetPixels")) return out;
    // The far edges are taken before x and y are raised to 0; otherwise x = -2 with bw = 5 would
    // give five columns instead of three. Rows in the result have the clipped width, not bw.
    int x1 = std::min(m_width, x + bw), y1 = std::min(m_height, y + bh);
    x = std::max(0, x);
    y = std::max(0, y);
    if (x1 <= x || y1 <= y) return out;
    out.reserve(std::size_t(x1 - x) * (y1 - y));
    for (int j = y; j < y1; ++j)
        for (int i = x; i < x1; ++i) out.push_back(Read(Offset(i, j)).ToColor());
    return out;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) { SetPixels(0, 0, m_width, m_height, colors); }

void Texture2D::SetPixels(int x, int y, int bw, int bh, const std::vector<Color>& colors) {
    if (!CheckReadable("SetPixels")) return;
    // The array must cover the whole block, even where the block hangs over the edge, because it
    // is indexed with a stride of bw.
    if (bw <= 0 || bh <= 0 || colors.size() < std::size_t(bw) * bh) {
        LogError("Texture2D.SetPixels: the colour array is smaller than the block");
        return;
    }
    for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i) {
            int px = x + i, py = y + j;
            // A skipped pixel still uses up its colour, so the rest stay aligned: with x = -1, the
            // second colour of a row lands in column 0.
            if (px < 0 || py < 0 || px >= m_width || py >= m_height) continue;
            Write(Offset(px, py), Color32::From(colors[std::size_t(j) * bw + i]));
        }
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out;
    if (!CheckReadable("GetPixels32")) return out;
    out.resize(std::size_t(m_width) * m_height);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = Read(i * BytesPerPixel(m_format));
    return out;
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    if (!CheckReadable("SetPixels32")) return;
    std::size_t n = std::size_t(m_width) * m_height;
    if (colors.size() < n) {
        LogError("Texture2D.SetPixels32: the colour array is smaller than the texture");
        return;
    }
    // The direct copy holds only while Color32 is four bytes in r, g, b, a order, the order Write
    // stores.
    if (BytesPerPixel(m_format) == 4) {
        std::memcpy(m_pixels.data(), colors.data(), n * 4);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) Write(i * BytesPerPixel(m_format), colors[i]);
}

std::vector<std::uint8_t> Texture2D::GetRawTextureData() const {
    if (!CheckReadable("GetRawTextureData")) return {};
    return m_pixels;
}

bool Texture2D::LoadRawTextureData(const std::vector<std::uint8_t>& data) {
    if (!CheckReadable("LoadRawTextureData")) return false;
    // The size must match exactly; unlike SetPixels32, a longer array is refused too.
    if (data.size() != m_pixels.size()) {
        LogError("Texture2D.LoadRawTextureData: " + std::to_string(data.size()) + " bytes given, " +
                 std::to_string(m_pixels.size()) + " needed");
        return false;
    }
    m_pixels = data;
    return true;
}

bool Texture2D::SetRawBlock(int x, int y, int bw, int bh, const std::uint8_t* bytes) {
    if (!CheckReadable("SetRawBlock")) return false;
    // A block that does not fit is refused whole, without clipping or a log line.
    if (!bytes || x < 0 || y < 0 || bw <= 0 || bh <= 0 || x + bw > m_width || y + bh > m_height) return false;
    std::size_t row = std::size_t(bw) * BytesPerPixel(m_format);
    // Copied row by row because a texture row may be longer than the block's; the source rows
    // follow each other without padding.
    for (int j = 0; j < bh; ++j) std::memcpy(m_pixels.data() + Offset(x, y + j), bytes + j * row, row);
    return true;
}

void Texture2D::Fill(Color color) {
    if (!CheckReadable("Fill")) return;
    Color32 c = Color32::From(color);
    std::size_t bpp = BytesPerPixel(m_format);
    for (std::size_t o = 0; o < m_pixels.size(); o += bpp) Write(o, c);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
    m_uploadPending = true;
    // A request for mipmaps made before a context exists survives a later Apply(false).
    m_mipsPending = m_mipsPending || updateMipmaps;
    if (makeNoLongerReadable) m_dropAfterUpload = true;
    if (detail::Device()) Upload();
    // Without a context the upload is still pending, so the bytes stay until nativeTexture has
    // sent them.
    if (m_dropAfterUpload && !m_uploadPending) {
        m_pixels.clear();
        // clear() alone keeps the capacity, so the memory would not be given back.
        m_pixels.shrink_to_fit();
        m_readable = false;
        m_dropAfterUpload = false;
    }
}

bool Texture2D::Reinitialize(int width, int height) { return Reinitialize(width, height, m_format, m_mipmaps); }

bool Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
    if (!CheckReadable("Reinitialize")) return false;
    m_width = std::max(1, width);
    m_height = std::max(1, height);
    m_format = format;
    m_mipmaps = mipChain;
    m_pixels.assign(std::size_t(m_width) * m_height * BytesPerPixel(format), 0);
    // The old GL texture has the former size and format; dropping it makes the next Upload start
    // with a new name.
    DropGpu();
    m_uploadPending = true;
    return true;
}

bool Texture2D::LoadImage(const std::uint8_t* data, std::size_t size, bool markNonReadable) {
    image::DecodedImage img;
    std::string error;
    // Decoding goes into a local, so a failure touches no member. A texture without a CPU copy is
    // accepted, since all its bytes are replaced.
    if (!image::Decode(data, size, img, &error)) {
        LogError("Texture2D.LoadImage: cannot decode the image (" + error + "); the texture is unchanged");
        return false;
    }
    // The decoded bytes are adopted unchanged, so the format has to fit them. A 32-bit label is
    // kept for a PNG, while an RGB24 or Alpha8 texture becomes RGBA32.
    TextureFormat format = img.fromJpeg ? TextureFormat::RGB24
                                        : (BytesPerPixel(m_format) == 4 ? m_format : TextureFormat::RGBA32);
    m_width = img.width;
    m_height = img.height;
    m_format = format;
    // Set before Apply because Upload hands over the bytes only of a readable texture.
    m_readable = true;
    m_name.clear();
    m_pixels = std::move(img.pixels);
    DropGpu();
    Apply(true, markNonReadable);
    return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    if (!CheckReadable("EncodeToPNG")) return {};
    // Widened to white plus alpha, so the file holds the same colours GetPixel reports.
    if (m_format == TextureFormat::Alpha8) {
        std::vector<std::uint8_t> rgba(std::size_t(m_width) * m_height * 4);
        for (std::size_t i = 0; i < m_pixels.size(); ++i) {
            rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
            rgba[i * 4 + 3] = m_pixels[i];
        }
        return image::EncodePng(rgba.data(), m_width, m_height, 4);
    }
    return image::EncodePng(m_pixels.data(), m_width, m_height, BytesPerPixel(m_format));
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps) {
    if (!CheckReadable("ReadPixels")) return;
    if (!detail::Device()) {
        LogError("Texture2D.ReadPixels: no graphics context");
        return;
    }
    int tw = 0, th = 0;
    detail::BindActiveTarget(&tw, &th);
    // Clamp the copy on every side: to the target, then to this texture.
    int sx = int(source.x), sy = int(source.y), w = int(source.width), h = int(source.height);
    // sx is negative here, so subtracting it moves destX right: sx = -5, w = 20, destX = 0 become
    // 0, 15 and 5.
    if (sx < 0) {
        w += sx;
        destX -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        destY -= sy;
        sy = 0;
    }
    // Comes after the source step, which may already have brought destX into range. It can only
    // raise sx, so sx stays non-negative.
    if (destX < 0) {
        w += destX;
        sx -= destX;
        destX = 0;
    }
    if (destY < 0) {
        h += destY;
        sy -= destY;
        destY = 0;
    }
    // Trims the right and top sides; zero or less means that nothing overlaps.
    w = std::min({w, tw - sx, m_width - destX});
    h = std::min({h, th - sy, m_height - destY});
    if (w <= 0 || h <= 0) return;
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(sx, sy, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const std::uint8_t* p = &rgba[(std::size_t(j) * w + i) * 4];
            // The target is read as RGBA whatever this format is, and Write keeps the channels it
            // stores: for Alpha8 only p[3].
            Write(Offset(destX + i, destY + j), {p[0], p[1], p[2], p[3]});
        }
    if (recalculateMipMaps) m_mipsPending = true;
}

void Texture2D::Upload() const {
    if (!detail::Device()) return;
    // The name died with its context, so it is forgotten without a delete call and counts as fresh
    // below.
    if (!detail::GpuAlive(m_glGeneration)) {
        m_gl = 0;
        m_samplerDirty = true;
    }
    bool fresh = m_gl == 0;
    if (fresh) {
        glGenTextures(1, &m_gl);
        m_glGeneration = detail::CurrentGeneration();
    }
    BindForSetup();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1); // rows are tightly packed (RGB24 and Alpha8 rows are not 4-aligned)
    // A fresh name needs storage even when there are no bytes to send or nothing is pending.
    if ((m_readable && m_uploadPending) || fresh) {
        unsigned internal = 0, format = 0;
        detail::GlFormatOf(m_format, internal, format);
        // A texture whose CPU copy is gone comes back blank in a new context.
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), m_width, m_height, 0, format, GL_UNSIGNED_BYTE,
                     m_readable ? m_pixels.data() : nullptr);
        if (m_format == TextureFormat::Alpha8) {
            // Sample as white with the byte as alpha, as every 8-bit alpha picture is drawn.
            GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            // The swizzle belongs to the GL texture, so a newly made name needs it again.
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
        // Only level 0 was sent, so the smaller levels are derived from it.
        if (m_mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        m_uploadPending = false;
        m_mipsPending = false;
    } else if (m_mipmaps && m_mipsPending) {
        // Reached when no pixels are sent, as with Apply(true) after the CPU copy was dropped: the
        // levels are rebuilt from what GL holds.
        glGenerateMipmap(GL_TEXTURE_2D);
        m_mipsPending = false;
    }
    // ApplySamplerState returns early when the flag is clear, so it is raised to force the
    // parameters out after each upload.
    m_samplerDirty = true;
    ApplySamplerState();
}

unsigned Texture2D::nativeTexture() const {
    if (!detail::Device()) return 0;
    // Pending counts only with a CPU copy; otherwise an Apply on an unreadable texture would send
    // every later call through Upload again.
    if (!detail::GpuAlive(m_glGeneration) || m_gl == 0 || (m_uploadPending && m_readable)) {
        Upload();
        // Finishes an Apply(…, true) that ran before a context existed. The cast is needed because
        // m_pixels and m_readable are not mutable.
        if (m_dropAfterUpload) {
            auto* self = const_cast<Texture2D*>(this);
            self->m_pixels.clear();
            self->m_pixels.shrink_to_fit();
            self->m_readable = false;
            self->m_dropAfterUpload = false;
        }
    }
    // Picks up filter or wrap changes made since the last upload; it returns at once when there
    // are none.
    ApplySamplerState();
    return m_gl;
}

namespace {
std::shared_ptr<Texture2D> MakeSolid(Color c, const char* name) {
    auto t = Texture2D::Create(4, 4);
    t->Fill(c);
    t->SetName(name);
    // Keeps the CPU copy, so the shared textures can be made before a context exists and filled
    // again after it changes.
    t->Apply(false);
    return t;
}
} // namespace

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    static const std::shared_ptr<Texture2D> t = MakeSolid(Color::white(), "WhiteTexture");
    return t;
}
const std::shared_ptr<Texture2D>& Texture2D::blackTexture() {
    static const std::shared_ptr<Texture2D> t = MakeSolid(Color::black(), "BlackTexture");
    return t;
}

} // namespace engine
