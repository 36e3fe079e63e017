#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;

// Clips are shared by reference count: sources, one-shots and caches each hold one reference, and the
// samples go when the last holder lets go ("unload" is dropping your reference).
using AudioClipRef = std::shared_ptr<const AudioClip>;

// Decoded sound: interleaved float samples in -1..1, never changed after it is made, so the mixer
// thread may read it while the main thread hands it around.
class AudioClip {
public:
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

    // A clip from samples made in code. Owner: the caller's reference. Safe anywhere.
    // Answers none (with a log) for 0 channels, a rate of 0 or a sample count that is not whole frames.
    static AudioClipRef FromSamples(std::string name, int channels, int sampleRate, std::vector<float> samples);

    // Decodes WAV (8/16/24/32-bit PCM, 32/64-bit float) or Ogg Vorbis, told apart by their headers.
    // Bad or unsupported data is logged and answers none. Owner: the caller's reference. Main thread
    // or a loader thread; never inside the audio callback.
    static AudioClipRef LoadFromBytes(std::string name, std::span<const std::uint8_t> bytes);

    // Reads and decodes a file; the clip is named after the file without its extension.
    // A missing or bad file is logged and answers none. Owner: the caller's reference.
    static AudioClipRef LoadFromFile(const std::filesystem::path& path);

    const std::string& name() const { return m_name; }
    int channels() const { return m_channels; }
    int sampleRate() const { return m_sampleRate; }
    std::int64_t frames() const { return m_frames; }
    double length() const { return double(m_frames) / double(m_sampleRate); } // seconds
    const std::vector<float>& samples() const { return m_samples; }

private:
    std::string m_name;
    int m_channels = 1;
    int m_sampleRate = 44100;
    std::int64_t m_frames = 0;
    std::vector<float> m_samples;
};

} // namespace engine
