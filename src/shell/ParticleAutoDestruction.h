#pragma once
// Removes a particle object once every particle system on it and its active descendants (collected when
// it starts) has stopped and has no particle left; an object without systems goes the frame after start.
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

class ParticleAutoDestruction : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    std::vector<engine::ComponentHandle<engine::ParticleSystem>> particleSystems;

    void Start() override;
    void Update() override;

private:
    bool m_started = false;
};
