#pragma once
// Empties the text input on its object whenever the event system selects it, so the player starts
// typing into a clean field. Main thread.
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class InputField;
}

class FocusInputFields : public engine::Component, public engine::ISelectHandler {
public:
    engine::ComponentHandle<engine::InputField> inputField;

    void OnSelect(engine::BaseEventData* eventData) override;

protected:
    void Start() override;
};
