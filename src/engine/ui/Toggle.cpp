/*
 * Shows the new state before raising the event, so listeners read the current value, and SetIsOn
 * ignores a repeated value.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::ShowState() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(m_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_isOn = on;
    ShowState();
}

void Toggle::SetIsOn(bool on) {
    if (on == m_isOn) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData*) {
    if (isInteractable()) SetIsOn(!m_isOn);
}

} // namespace engine
