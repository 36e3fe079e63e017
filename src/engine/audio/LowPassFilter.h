#pragma once

namespace engine {

// A two-pole low-pass (the usual resonant biquad) over interleaved stereo, for muffling a source.
// The coefficients follow the cut-off when it changes; the filter's memory carries across blocks so a
// moving cut-off does not click. Not thread-safe by itself: the mixer calls it under its lock.
class LowPassFilter {
public:
    static constexpr float kDefaultCutoff = 5000.0f;
    static constexpr float kDefaultResonance = 1.0f;

    void Configure(float cutoffHz, float resonanceQ, int sampleRate);
    float cutoff() const { return m_cutoff; }
    float resonance() const { return m_q; }

    // Filters `frames` stereo frames in place.
    void Process(float* stereo, int frames);

private:
    float m_cutoff = kDefaultCutoff;
    float m_q = kDefaultResonance;
    int m_rate = 0;
    float m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    float m_z1[2] = {0, 0};
    float m_z2[2] = {0, 0};
};

} // namespace engine
