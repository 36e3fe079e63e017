#pragma once
// Tints its renderer's own material over time: "_TintColor" starts transparent black before the first
// frame, then follows Gradient as its time runs at timeMultiplier (times beyond 1 keep the end colour).
// Destroying it puts the time back to 0, so a recycled effect starts over. Main thread.
#include "engine/core/Math.h"
#include "engine/tween/Gradient.h"
#include "shell/EffectWidgets.h"

class FgtMaterialGradient : public BaseRecycleAbleEffect {
public:
    static const engine::FieldTable& Fields();

    engine::Gradient Gradient;
    float timeMultiplier = 1.0f;
    engine::Color curColor;
    float time = 0.0f;

    void doEffect() override;
    void reset() override;

protected:
    void Update() override;

private:
    void ApplyTint(engine::Color color);
};
