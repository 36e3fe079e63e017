#pragma once
#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <vector>

namespace engine {

// Headless audio with exact timing: each Advance mixes exactly the frames that the summed deltas
// reach (no drift across many small steps), so sources end, loop and start after their delays on the
// same frame a device would play them. Tests can keep the mixed output and read it.
class SilentAudioBackend final : public AudioBackend {
public:
    explicit SilentAudioBackend(AudioMixer& mixer);

    void Advance(double seconds) override; // negative or non-finite deltas are ignored
    bool isAudible() const override { return false; }

    // Mixes exactly `frames` more frames (a test's ruler).
    void MixFrames(std::int64_t frames);

    // While capturing, every mixed frame is appended to the output (interleaved stereo).
    void SetCapture(bool capture) { m_capture = capture; }
    // The captured output so far; the backend's copy is emptied. Owner: the caller.
    std::vector<float> TakeOutput();
    std::int64_t framesMixed() const { return m_framesMixed; }

private:
    AudioMixer& m_mixer;
    double m_seconds = 0;
    std::int64_t m_framesMixed = 0;
    std::int64_t m_framesFromSeconds = 0;
    bool m_capture = false;
    std::vector<float> m_block;
    std::vector<float> m_output;
};

} // namespace engine
