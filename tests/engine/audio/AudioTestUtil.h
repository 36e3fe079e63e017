/*
 * Builds audio for tests in memory, either as the bytes of a WAV file or as samples and clips
 * whose values are known in advance. Samples are floats with full scale at 1.0, and channels are
 * interleaved frame by frame. The small byte writers append to a growing vector, so the order of
 * their calls is the layout of the file.
 */
#pragma once
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace audiotest {

inline void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
// Low half first, so 0x11223344 is stored as 44 33 22 11.
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}
// Copies four characters and no terminator, so the tag must hold at least four.
inline void PutTag(std::vector<std::uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A WAV file written the way common tools write it. format 1 = integer PCM, 3 = float.
inline std::vector<std::uint8_t> MakeWav(int format, int bits, int channels, int rate, const std::vector<float>& samples,
                                         bool withListChunk = false) {
    // Samples are encoded before the header because the data chunk states its size ahead of its
    // bytes.
    std::vector<std::uint8_t> data;
    for (float s : samples) {
        if (format == 3 && bits == 32) {
            std::uint32_t u;
            std::memcpy(&u, &s, 4);
            Put32(data, u);
        } else if (bits == 8) {
            // 8-bit WAV is unsigned around 128: -1.0 gives 0, silence 128, and 1.0 would give 256,
            // hence the cap at 255.
            data.push_back(std::uint8_t(std::min(255L, std::lround(s * 128.0f) + 128)));
        } else if (bits == 16) {
            Put16(data, std::uint16_t(std::int16_t(std::min(32767L, std::lround(s * 32768.0f)))));
        } else if (bits == 24) {
            const std::int32_t v = std::int32_t(std::min(8388607L, std::lround(s * 8388608.0f)));
            data.push_back(std::uint8_t(v));
            data.push_back(std::uint8_t(v >> 8));
            data.push_back(std::uint8_t(v >> 16));
        }
    }
    std::vector<std::uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0); // patched below
    PutTag(b, "WAVE");
    if (withListChunk) { // an odd-sized chunk before the format, to exercise padding
        PutTag(b, "LIST");
        // The size counts three bytes although four follow: the pad byte that keeps chunks on even
        // offsets is left out of it.
        Put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0});
    }
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, std::uint32_t(format));
    Put16(b, std::uint32_t(channels));
    Put32(b, std::uint32_t(rate));
    Put32(b, std::uint32_t(rate * channels * bits / 8));
    Put16(b, std::uint32_t(channels * bits / 8));
    Put16(b, std::uint32_t(bits));
    PutTag(b, "data");
    Put32(b, std::uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    // The RIFF size leaves out its own tag and size field, 8 bytes in all. Without the LIST chunk
    // it is 36 plus the data size.
    const std::uint32_t riff = std::uint32_t(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4); // little-endian host
    return b;
}

inline std::vector<float> Sine(double hertz, double amplitude, int rate, int frames, int channels = 1) {
    std::vector<float> s(std::size_t(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            s[std::size_t(i) * channels + c] = float(amplitude * std::sin(2 * 3.14159265358979 * hertz * i / rate));
        }
    }
    return s;
}

// Mono clip whose every sample tells where it sits: sample i is (i + 1) / (frames + 1) * 0.5.
inline engine::AudioClipRef RampClip(int frames, int rate = 48000) {
    std::vector<float> s(frames);
    // Three frames give 0.125, 0.25 and 0.375: no sample is zero, so silence can't pass for clip
    // content.
    for (int i = 0; i < frames; ++i) s[i] = float(i + 1) / float(frames + 1) * 0.5f;
    return engine::AudioClip::FromSamples("ramp", 1, rate, std::move(s));
}

inline engine::AudioClipRef ConstantClip(float value, int frames, int rate = 48000, std::string name = "dc") {
    return engine::AudioClip::FromSamples(std::move(name), 1, rate, std::vector<float>(frames, value));
}

} // namespace audiotest
