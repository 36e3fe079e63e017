/*
 * Finds the input field on its own object at start and sets its text to empty on selection;
 * without a field, selecting does nothing.
 */
#include "foundation/FocusInputFields.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/InputField.h"

void FocusInputFields::Start() { inputField = gameObject()->GetComponent<engine::InputField>(); }

void FocusInputFields::OnSelect(engine::BaseEventData*) {
    if (engine::InputField* field = inputField.Get()) field->SetText("");
}
