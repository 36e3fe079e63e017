#pragma once
#include "engine/core/Math.h"

#include <vector>

namespace engine {

struct GradientColorKey {
    Color color; // the alpha of this colour is ignored; alpha comes from the alpha keys
    float time = 0.0f;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

enum class GradientMode {
    Blend,
    Fixed
};

// A colour gradient over [0, 1] as object templates store it: colour keys and alpha keys blended
// separately. A value type; evaluation is pure.
class Gradient {
public:
    Gradient() = default;
    // Keys are sorted by time.
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    // The colour at `time` (clamped to [0, 1]). Blend interpolates linearly between neighbouring keys;
    // Fixed answers the first key at or after `time`. No colour keys answer white, no alpha keys alpha 1.
    Color Evaluate(float time) const;

    const std::vector<GradientColorKey>& colorKeys() const { return m_colorKeys; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return m_alphaKeys; }
    GradientMode mode() const { return m_mode; }

private:
    std::vector<GradientColorKey> m_colorKeys;
    std::vector<GradientAlphaKey> m_alphaKeys;
    GradientMode m_mode = GradientMode::Blend;
};

} // namespace engine
