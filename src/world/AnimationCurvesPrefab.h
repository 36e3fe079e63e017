#pragma once
// Scene-set curves that the scale tweens read by kind.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {
class FieldTable;
}

enum class AnimationCurves : int {
    Spring = 0,
    BoomBox = 1,
    CustomSpring = 2
};

class AnimationCurvesPrefab : public engine::Component {
public:
    static const engine::FieldTable& Fields();
    std::vector<engine::AnimationCurve> animationCurves;

    // The curve at the kind's index; none when the template set fewer curves.
    const engine::AnimationCurve* GetCurveByType(AnimationCurves type) const;
};
