/*
 * Muffles interleaved stereo in place with a biquad whose coefficients Configure derives and
 * Process applies. Configure leaves the delay state alone, so it can be called between blocks
 * while sound runs.
 */
#include "engine/audio/LowPassFilter.h"

#include <algorithm>
#include <cmath>

namespace engine {

void LowPassFilter::Configure(float cutoffHz, float resonanceQ, int sampleRate) {
    // Keeps the cut-off below half the sample rate, where the formulas hold. At 48000 Hz this
    // gives 23520, so the 22000 cap wins; at 22050 Hz it gives about 10804.
    const float nyquistSafe = 0.49f * float(sampleRate);
    cutoffHz = std::clamp(cutoffHz, 10.0f, std::min(22000.0f, nyquistSafe));
    resonanceQ = std::clamp(resonanceQ, 0.1f, 10.0f);
    // m_rate starts at 0, so the first call with a positive rate computes coefficients even for
    // the default settings.
    if (cutoffHz == m_cutoff && resonanceQ == m_q && sampleRate == m_rate) return;
    m_cutoff = cutoffHz;
    m_q = resonanceQ;
    m_rate = sampleRate;
    const double w0 = 2.0 * 3.14159265358979323846 * double(cutoffHz) / double(sampleRate);
    const double cosw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * double(resonanceQ));
    const double a0 = 1.0 + alpha;
    m_b0 = float((1.0 - cosw) / 2.0 / a0);
    m_b1 = float((1.0 - cosw) / a0);
    m_b2 = m_b0;
    m_a1 = float(-2.0 * cosw / a0);
    m_a2 = float((1.0 - alpha) / a0);
}

void LowPassFilter::Process(float* stereo, int frames) {
    for (int c = 0; c < 2; ++c) {
        float z1 = m_z1[c], z2 = m_z2[c];
        for (int i = 0; i < frames; ++i) {
            float& s = stereo[2 * i + c];
            const float x = s;
            const float y = m_b0 * x + z1;
            // The order matters: z1 needs the old z2, and both need the input saved in x before s
            // is overwritten.
            z1 = m_b1 * x - m_a1 * y + z2;
            z2 = m_b2 * x - m_a2 * y;
            s = y;
        }
        // Flush tails too small to hear so they do not decay into slow denormal arithmetic.
        m_z1[c] = std::fabs(z1) < 1e-15f ? 0.0f : z1;
        m_z2[c] = std::fabs(z2) < 1e-15f ? 0.0f : z2;
    }
}

} // namespace engine
