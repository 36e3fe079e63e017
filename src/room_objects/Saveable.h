#pragma once
// Writes its object's world position into the save store every second under its key (key + "x", "y",
// "z"). The timer keeps counting while saving is off, so the first frame after it is switched on again
// saves at once. Main thread.
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class FieldTable;
}

class Saveable : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    std::string key;
    float timer = 0.0f;
    bool IsSavePosition = true;

protected:
    void Update() override;
};
