#pragma once
// Dissolves its object away once: after DissolveDelay seconds (at once for 0 or less) the slice amount
// falls by DissolveSpeed a second and drives the renderer's own "_DissolvePower" down from 0.65; the
// dissolve stops once the value read back from the material is below EndThreshold, leaving the object
// where it is, dissolved. An object without a renderer material has nothing to dissolve (logged). Main
// thread: a step-wise task of the component, stopped when the object goes.
#include "engine/scene/Component.h"
#include "engine/scene/MessageRegistry.h"
#include "engine/task/Task.h"

namespace engine {
class FieldTable;
}

class DissolveEffect : public engine::Component {
public:
    static const engine::FieldTable& Fields();
    static void DeclareMessages(engine::MessageTable<DissolveEffect>& t);

    float DissolveDelay = 0.0f;
    float DissolveSpeed = 0.2f;
    float EndThreshold = 0.2f;
    float mSliceAmount = 0.0f;
    bool mDissolving = false;

    // Starts dissolving; called by name after the delay.
    void onDissovlve();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Task Dissolve();
    // One step: the slice falls, the power follows, and the read-back value may end the dissolve.
    void DissolveStep();

    engine::TaskHandle m_task;
};
