#pragma once
// Gives a pet skeleton the pet's own pupil picture. The newborn adds it to its skeleton object (which
// carries the attachment changer) and calls updatePetEye once.

#include <string>

#include "engine/scene/Component.h"

namespace engine {
class FieldTable;
}

class updatePetEyes : public engine::Component {
public:
    static const engine::FieldTable& Fields();
    // Land pets dress the slots "pupill_l" and "pupill_r", mermaid pets "pupill_L" and "pupill_R".
    void updatePetEye(const std::string& petname);
};
