#pragma once
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace content {

// Placeholder sound synthesised from a short JSON description: a sample rate, a length, a master
// volume and notes (sine, square, triangle, saw or noise; a pitch that may slide; attack and release).
// Throws std::runtime_error naming the problem when the description is unusable.
std::vector<std::int16_t> SynthesizeSound(const nlohmann::json& description, int& sampleRate);
// A 16-bit mono PCM WAV file of the samples.
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate);

} // namespace content
