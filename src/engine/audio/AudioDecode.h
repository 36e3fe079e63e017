#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Decoders behind AudioClip::LoadFromBytes; not part of the engine's public surface.
namespace engine::audio_detail {

struct DecodedAudio {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples; // interleaved
};

// Each answers false and fills `error` with a short reason when the data cannot be used.
bool DecodeWav(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);
bool DecodeOgg(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);

} // namespace engine::audio_detail
