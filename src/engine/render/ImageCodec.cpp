/*
 * Turns PNG and JPEG bytes into 8-bit pixels, and pixels back into PNG, through libpng and
 * TurboJPEG. Rows in memory run bottom-up while the files run top-down, so each path has the
 * library flip them during the conversion. Decode picks a decoder by the leading bytes, not by a
 * file name, and out is filled only after that decoder has succeeded. WritePngFile encodes the
 * whole image in memory before it opens the file.
 */
#include "engine/render/ImageCodec.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <fstream>

#include "engine/core/Log.h"

namespace engine::image {

namespace {
// The length test comes first, so a short buffer is not read past its end.
bool IsPng(const std::uint8_t* d, std::size_t n) { return n >= 8 && png_sig_cmp(d, 0, 8) == 0; }
bool IsJpeg(const std::uint8_t* d, std::size_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }

bool DecodePng(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string& error) {
    png_image img;
    // libpng's simplified API wants a zeroed struct with the version set before the first call.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        error = img.message;
        return false;
    }
    // Asking for RGBA makes libpng convert palette, grey and 16-bit files to four 8-bit channels.
    img.format = PNG_FORMAT_RGBA;
    // The header's size is checked before memory is reserved for it: 16384 x 16384 x 4 already
    // comes to 1 GiB.
    if (img.width == 0 || img.height == 0 || img.width > 16384 || img.height > 16384) {
        error = "unsupported size";
        png_image_free(&img);
        return false;
    }
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(img));
    // A negative stride makes libpng write the first (top) file row last: rows come out bottom-up.
    png_int_32 stride = -png_int_32(PNG_IMAGE_ROW_STRIDE(img));
    if (!png_image_finish_read(&img, nullptr, pixels.data(), stride, nullptr)) {
        error = img.message;
        png_image_free(&img);
        return false;
    }
    out.width = int(img.width);
    out.height = int(img.height);
    out.channels = 4;
    out.fromJpeg = false;
    out.pixels = std::move(pixels);
    return true;
}

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string& error) {
    tjhandle tj = tjInitDecompress();
    if (!tj) {
        error = "turbojpeg unavailable";
        return false;
    }
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    bool ok = tjDecompressHeader3(tj, data, static_cast<unsigned long>(size), &w, &h, &subsamp, &colorspace) == 0 &&
        w > 0 && h > 0 && w <= 16384 && h <= 16384;
    std::vector<std::uint8_t> pixels;
    if (ok) {
        pixels.resize(std::size_t(w) * h * 3);
        // The pitch of 0 means tightly packed rows, w * 3 bytes each, which matches the buffer
        // sized above.
        ok = tjDecompress2(tj, data, static_cast<unsigned long>(size), pixels.data(), w, 0, h, TJPF_RGB,
                           TJFLAG_BOTTOMUP | TJFLAG_ACCURATEDCT) == 0;
    }
    // The message belongs to the handle, so it is fetched before tjDestroy.
    if (!ok) error = tjGetErrorStr2(tj);
    tjDestroy(tj);
    if (!ok) return false;
    out.width = w;
    out.height = h;
    out.channels = 3;
    out.fromJpeg = true;
    out.pixels = std::move(pixels);
    return true;
}
} // namespace

bool Decode(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string* error) {
    std::string err;
    bool ok = false;
    if (!data || size == 0) err = "no data";
    else if (IsPng(data, size)) ok = DecodePng(data, size, out, err);
    else if (IsJpeg(data, size)) ok = DecodeJpeg(data, size, out, err);
    else err = "neither PNG nor JPEG";
    // Failure is not logged here; the caller learns the reason only by passing error.
    if (!ok && error) *error = err;
    return ok;
}

// An empty vector is the failure answer, with the reason already logged.
std::vector<std::uint8_t> EncodePng(const std::uint8_t* pixels, int width, int height, int channels) {
    std::vector<std::uint8_t> out;
    if (!pixels || width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
        LogError("image: nothing to encode as PNG");
        return out;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(width);
    img.height = png_uint_32(height);
    img.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_int_32 stride = -png_int_32(width * channels); // memory bottom-up, file top-down
    png_alloc_size_t size = 0;
    // A first run without a buffer only finds the size; this macro takes img itself, not its
    // address.
    if (!png_image_write_get_memory_size(img, size, 0, pixels, stride, nullptr)) {
        LogError(std::string("image: PNG encoding failed: ") + img.message);
        return out;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, pixels, stride, nullptr)) {
        LogError(std::string("image: PNG encoding failed: ") + img.message);
        out.clear();
        return out;
    }
    // size now holds the number of bytes written.
    out.resize(size);
    return out;
}

bool WritePngFile(const std::filesystem::path& path, const std::uint8_t* pixels, int width, int height, int channels) {
    std::vector<std::uint8_t> bytes = EncodePng(pixels, width, height, channels);
    if (bytes.empty()) return false;
    // Opened with trunc only after encoding worked, so a failed encode leaves an existing file as
    // it was.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        LogError("image: cannot write " + path.string());
        return false;
    }
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) {
        LogError("image: writing " + path.string() + " failed");
        return false;
    }
    return true;
}

} // namespace engine::image
