/*
 * Holds the cut-off and resonance settings of a muffling filter as component fields, without
 * processing sound itself.
 */
#include "engine/audio/AudioLowPassFilter.h"

#include <algorithm>
#include <cmath>

namespace engine {

const FieldTable& AudioLowPassFilter::Fields() {
    static const FieldTable table = FieldTable::Of<AudioLowPassFilter>()
                                        .Add("cutoffFrequency", &AudioLowPassFilter::m_cutoff)
                                        .Add("lowpassResonanceQ", &AudioLowPassFilter::m_q);
    return table;
}

void AudioLowPassFilter::SetCutoffFrequency(float hertz) {
    // NaN or infinity keeps the previous value; finite input is clamped, so 5 becomes 10.
    if (std::isfinite(hertz)) m_cutoff = std::clamp(hertz, 10.0f, 22000.0f);
}

void AudioLowPassFilter::SetLowpassResonanceQ(float q) {
    if (std::isfinite(q)) m_q = std::clamp(q, 0.1f, 10.0f);
}

} // namespace engine
