/*
 * Gathers the particle systems on and below an object once, then looks at them each frame and
 * destroys the object on the first frame in which none still runs.
 */
#include "shell/ParticleAutoDestruction.h"

#include "engine/scene/GameObject.h"

void ParticleAutoDestruction::Start() {
    particleSystems.clear();
    for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(false)) particleSystems.emplace_back(ps);
    m_started = true;
}

void ParticleAutoDestruction::Update() {
    if (!m_started) return;
    for (const auto& handle : particleSystems) {
        // A system destroyed on its own counts as stopped.
        if (const auto* ps = handle.Get(); ps != nullptr && !ps->isStopped()) return;
    }
    engine::GameObject::Destroy(gameObject());
}
