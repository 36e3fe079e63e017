/*
 * Drives a material's tint from a colour gradient: each Update advances the time, samples the
 * gradient into curColor and hands it to ApplyTint, which doEffect also uses.
 */
#include "world/FgtMaterialGradient.h"

#include "engine/core/Time.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/CurveFields.h"

const engine::FieldTable& FgtMaterialGradient::Fields() {
    using T = FgtMaterialGradient;
    static const engine::FieldTable t =
        engine::FieldTable::Of<T>().Add("Gradient", &T::Gradient).Add("timeMultiplier", &T::timeMultiplier);
    return t;
}

void FgtMaterialGradient::ApplyTint(engine::Color color) {
    auto* renderer = gameObject()->GetComponent<engine::RendererComponent>();
    if (renderer == nullptr) return;
    if (auto material = renderer->material()) material->SetColor("_TintColor", color);
}

void FgtMaterialGradient::doEffect() { ApplyTint(engine::Color(0.0f, 0.0f, 0.0f, 0.0f)); }

// Only the time is rewound; the material keeps its last tint until the next Update.
void FgtMaterialGradient::reset() { time = 0.0f; }

void FgtMaterialGradient::Update() {
    // With timeMultiplier 0.5, the gradient's end at 1 is reached after two seconds.
    time += engine::Time::deltaTime() * timeMultiplier;
    curColor = Gradient.Evaluate(time);
    ApplyTint(curColor);
}
