#pragma once
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"

namespace engine {

// Muffles the sound of the audio sources on its object while enabled. The cut-off may change every
// frame (a tween drives it); the mixer takes it up after the frame's late updates. Removing or
// disabling the filter lets the sources play clear again. Templates may set both fields. Main thread.
class AudioLowPassFilter : public Component {
public:
    static const FieldTable& Fields();

    float cutoffFrequency() const { return m_cutoff; }
    void SetCutoffFrequency(float hertz); // 10..22000 Hz
    float lowpassResonanceQ() const { return m_q; }
    void SetLowpassResonanceQ(float q); // 1 when added

private:
    float m_cutoff = 5000.0f;
    float m_q = 1.0f;
};

} // namespace engine
