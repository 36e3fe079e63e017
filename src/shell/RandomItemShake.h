#pragma once
// Sways one randomly chosen element of a list sideways for a random while, then another; off while the
// room's unlock-all switch is on. Main thread only.
#include <vector>

#include "engine/core/Math.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class RectTransform;
}

class RandomItemShake : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    std::vector<engine::ComponentHandle<engine::RectTransform>> objList;
    float speed = 1;
    float amount = 1;
    float minTime = 2;
    float maxTime = 4;
    float shakeTime = 0;
    float shakeTimer = 0;
    int itemIndex = 0;
    std::vector<engine::Vector3> beginPos;

    void StartShake();
    void Start() override;
    void Update() override;
};
