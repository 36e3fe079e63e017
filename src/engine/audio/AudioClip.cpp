/*
 * Makes immutable, shared sound clips from a file, encoded bytes or ready samples. Each loader
 * feeds the next: a file is read whole into bytes, the bytes are decoded by the format their
 * signature shows, and the samples pass one layout check before a clip is built. Failures along
 * the way log a warning and give a null clip.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioDecode.h"
#include "engine/core/Log.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : m_name(std::move(name)), m_channels(channels), m_sampleRate(sampleRate), m_samples(std::move(samples)) {
    // Counts from the member, since the parameter has been moved from. Six interleaved samples in
    // 2 channels make 3 frames.
    m_frames = m_channels > 0 ? std::int64_t(m_samples.size()) / m_channels : 0;
}

AudioClipRef AudioClip::FromSamples(std::string name, int channels, int sampleRate, std::vector<float> samples) {
    // The channel test comes first, so the remainder never divides by zero. An empty sample list
    // passes and gives a clip of 0 frames.
    if (channels <= 0 || sampleRate <= 0 || samples.size() % std::size_t(channels) != 0) {
        LogWarning("Audio: clip '" + name + "' has a bad layout (channels " + std::to_string(channels) + ", rate " +
                   std::to_string(sampleRate) + ", samples " + std::to_string(samples.size()) + ")");
        return nullptr;
    }
    return std::make_shared<const AudioClip>(std::move(name), channels, sampleRate, std::move(samples));
}

AudioClipRef AudioClip::LoadFromBytes(std::string name, std::span<const std::uint8_t> bytes) {
    audio_detail::DecodedAudio decoded;
    std::string error;
    bool ok = false;
    // The length tests come first to keep memcmp within the data. "WAVE" starts at byte 8, after
    // "RIFF" and a 4-byte size that is not checked here, hence the minimum of 12.
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0) {
        ok = audio_detail::DecodeWav(bytes, decoded, error);
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        ok = audio_detail::DecodeOgg(bytes, decoded, error);
    } else {
        error = bytes.empty() ? "no data" : "neither WAV nor Ogg Vorbis";
    }
    if (!ok) {
        LogWarning("Audio: cannot decode clip '" + name + "': " + error);
        return nullptr;
    }
    return FromSamples(std::move(name), decoded.channels, decoded.sampleRate, std::move(decoded.samples));
}

AudioClipRef AudioClip::LoadFromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogWarning("Audio: cannot open clip file " + path.string());
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The clip is named after the file without folder or extension, so "sounds/step.wav" becomes
    // "step".
    return LoadFromBytes(path.stem().string(), bytes);
}

} // namespace engine
