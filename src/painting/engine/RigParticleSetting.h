#pragma once
// The three values that animate the particles shown in painted areas. Shipped as the built-in record
// "RigParticleSetting"; every brush hands them to its canvas material.
#include "engine/json/FieldReflection.h"

struct RigParticleSetting {
    float pLight = 0;
    float pPhase = 0;
    float pFrequency = 0;

    static const engine::FieldTable& Fields() {
        static const engine::FieldTable table = engine::FieldTable::Of<RigParticleSetting>()
                                                    .Add("pLight", &RigParticleSetting::pLight)
                                                    .Add("pPhase", &RigParticleSetting::pPhase)
                                                    .Add("pFrequency", &RigParticleSetting::pFrequency);
        return table;
    }
};
