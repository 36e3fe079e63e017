/*
 * Dissolves a renderer's material by lowering one shader value a little each frame. Start calls
 * onDissovlve directly or schedules it by name, so the name registered in DeclareMessages must
 * match the string passed to Invoke. From there a coroutine runs DissolveStep once a frame, and
 * mDissolving is the flag through which a step ends the loop.
 */
#include "world/DissolveEffect.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/json/FieldReflection.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"

namespace {
// The slice amount's map onto the shader's value: 0 gives the fully shown 0.65.
constexpr float kPowerScale = 0.7833269f;
constexpr float kPowerStart = 0.65f;
} // namespace

const engine::FieldTable& DissolveEffect::Fields() {
    using T = DissolveEffect;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("DissolveDelay", &T::DissolveDelay)
                                            .Add("DissolveSpeed", &T::DissolveSpeed)
                                            .Add("EndThreshold", &T::EndThreshold);
    return t;
}

void DissolveEffect::DeclareMessages(engine::MessageTable<DissolveEffect>& t) { t.On("onDissovlve", &DissolveEffect::onDissovlve); }

void DissolveEffect::Start() {
    if (DissolveDelay > 0.0f) Invoke("onDissovlve", DissolveDelay);
    else onDissovlve();
}

void DissolveEffect::OnDestroy() { StopCoroutine(m_task); }

void DissolveEffect::onDissovlve() {
    // Set before the coroutine is started, because its loop tests the flag before the first step.
    mDissolving = true;
    m_task = StartCoroutine(Dissolve());
}

engine::Task DissolveEffect::Dissolve() {
    while (mDissolving) {
        DissolveStep();
        if (!mDissolving) co_return;
        co_await engine::NextFrame{};
    }
}

void DissolveEffect::DissolveStep() {
    auto* renderer = gameObject()->GetComponent<engine::RendererComponent>();
    std::shared_ptr<engine::Material> material = renderer ? renderer->material() : nullptr;
    if (material == nullptr) {
        engine::LogWarning("DissolveEffect: \"" + gameObject()->name() + "\" has no material to dissolve");
        // Clearing the flag ends the coroutine, so the warning is logged once and not every frame.
        mDissolving = false;
        return;
    }
    mSliceAmount -= engine::Time::deltaTime() * DissolveSpeed;
    // With the default speed and threshold of 0.2, the power falls by about 0.157 a second and
    // passes from 0.65 to below 0.2 after roughly 2.9 seconds.
    material->SetFloat("_DissolvePower", mSliceAmount * kPowerScale + kPowerStart);
    if (material->GetFloat("_DissolvePower") < EndThreshold) mDissolving = false;
}
