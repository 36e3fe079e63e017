/*
 * Turns a WAV file held in memory into interleaved float samples. DecodeWav walks the chunks to
 * find the format and the sample data, checks that the combination is supported, then converts
 * sample by sample. It writes to the output only after all checks have passed, so a failed call
 * sets the error text and leaves the output as it was.
 */
#include "engine/audio/AudioDecode.h"

#include <cmath>
#include <cstring>

namespace engine::audio_detail {
namespace {

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters. The
// top byte is cast first because shifting it as an int could reach the sign bit.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

} // namespace

bool DecodeWav(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    const std::uint8_t* base = bytes.data();
    const std::size_t size = bytes.size();
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    bool haveFormat = false;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;

    // Chunks follow the 12-byte RIFF header; odd-sized chunks carry one pad byte.
    std::size_t at = 12;
    // Guarantees a whole chunk header in range, which also keeps the subtraction for available
    // from wrapping below zero.
    while (at + 8 <= size) {
        const std::uint8_t* chunk = base + at;
        std::size_t chunkSize = U32(chunk + 4);
        std::size_t bodyAt = at + 8;
        std::size_t available = size - bodyAt;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16) {
                error = "format chunk is too short";
                return false;
            }
            const std::uint8_t* f = base + bodyAt;
            format = U16(f);
            channels = U16(f + 2);
            rate = U32(f + 4);
            bits = U16(f + 14);
            // The extensible layout keeps the real format code in the first two bytes of its
            // sub-format field, 24 bytes into the chunk body.
            if (format == kFormatExtensible && chunkSize >= 40 && available >= 40) format = U16(f + 24);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Writers that stream often leave the size unset or too large: take what is there.
            data = base + bodyAt;
            // A claimed size of 0xFFFFFFFF with 1000 bytes left gives 1000.
            dataSize = chunkSize <= available ? chunkSize : available;
            // The walk ends here, so a format chunk has to come before the data chunk to be found.
            break;
        }
        if (chunkSize > available) break;
        // A 5-byte body at offset 20 puts the next chunk at 26, past the pad byte.
        at = bodyAt + chunkSize + (chunkSize & 1);
    }

    if (!haveFormat) {
        error = "no format chunk";
        return false;
    }
    if (!data) {
        error = "no data chunk";
        return false;
    }
    // Together with the bit depth check below, this keeps the frame size from being zero when it
    // is used as a divisor.
    if (channels == 0 || rate == 0) {
        error = "zero channels or sample rate";
        return false;
    }
    const bool isFloat = format == kFormatFloat;
    if (!(format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) &&
        !(isFloat && (bits == 32 || bits == 64))) {
        error = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
        return false;
    }

    const std::size_t bytesPerSample = bits / 8;
    const std::size_t frameBytes = bytesPerSample * channels;
    // Whole frames only: 1003 bytes of 16-bit stereo make 250 frames, and the last 3 bytes are
    // dropped.
    const std::size_t frames = dataSize / frameBytes;
    out.channels = channels;
    out.sampleRate = int(rate);
    out.samples.resize(frames * channels);
    const std::uint8_t* p = data;
    for (float& s : out.samples) {
        switch (bits) {
        // Silence sits at 128: 0 maps to -1, 128 to 0 and 255 to about 0.992.
        case 8: s = (float(p[0]) - 128.0f) / 128.0f; break; // 8-bit WAV is unsigned
        case 16: s = float(std::int16_t(U16(p))) / 32768.0f; break;
        case 24: {
            std::int32_t v = std::int32_t(p[0] | (p[1] << 8) | (std::uint32_t(p[2]) << 16));
            // Extends the sign of the 24-bit value by hand: 0xFFFFFF becomes -1 and 0x800000
            // becomes -8388608, which scales to exactly -1.0.
            if (v & 0x800000) v -= 0x1000000;
            s = float(v) / 8388608.0f;
            break;
        }
        case 32:
            if (isFloat) {
                std::uint32_t u = U32(p);
                std::memcpy(&s, &u, 4);
                if (!std::isfinite(s)) s = 0; // one bad sample would ring forever through a filter
            } else {
                s = float(double(std::int32_t(U32(p))) / 2147483648.0);
            }
            break;
        case 64: {
            std::uint64_t u = U32(p) | (std::uint64_t(U32(p + 4)) << 32);
            double d;
            std::memcpy(&d, &u, 8);
            // Non-finite values become silence, as in the 32-bit float case.
            s = std::isfinite(d) ? float(d) : 0.0f;
            break;
        }
        }
        p += bytesPerSample;
    }
    return true;
}

} // namespace engine::audio_detail
