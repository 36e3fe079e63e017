/*
 * Drives the mixer from elapsed time instead of a device. Advance turns the running total of
 * seconds into a frame target, and MixFrames mixes the difference in blocks, keeping the output if
 * capture is on.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

SilentAudioBackend::SilentAudioBackend(AudioMixer& mixer)
    : m_mixer(mixer), m_block(std::size_t(AudioMixer::kBlockFrames) * AudioMixer::kChannels) {}

void SilentAudioBackend::Advance(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return;
    m_seconds += seconds;
    // Frames owed by the summed time; the tiny bias keeps 60 steps of 1/60 s at exactly one second.
    const auto target = std::int64_t(std::floor(m_seconds * m_mixer.sampleRate() + 1e-6));
    // At 48000 Hz, three steps of 0.00003 s reach targets 1, 2 and 4, so they mix 1, 1 and 2
    // frames.
    MixFrames(target - m_framesFromSeconds);
    // Direct MixFrames calls are not counted here, so they do not shorten the next Advance.
    m_framesFromSeconds = target;
}

void SilentAudioBackend::MixFrames(std::int64_t frames) {
    while (frames > 0) {
        const int n = int(std::min<std::int64_t>(frames, AudioMixer::kBlockFrames));
        m_mixer.Mix(m_block.data(), n);
        // The last block may be short, so only its first n frames are kept.
        if (m_capture) m_output.insert(m_output.end(), m_block.begin(), m_block.begin() + n * AudioMixer::kChannels);
        m_framesMixed += n;
        frames -= n;
    }
    m_mixer.ReportWarnings();
}

std::vector<float> SilentAudioBackend::TakeOutput() {
    std::vector<float> out;
    out.swap(m_output);
    return out;
}

} // namespace engine
