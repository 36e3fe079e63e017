#pragma once
#include "engine/scene/ObjectHandle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class FieldTable;

class Graphic;

// An on/off switch: a click flips it; the check mark graphic (if any) shows while on. Main thread.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    static const FieldTable& Fields(); // what templates name
    UIEvent<bool> onValueChanged;
    ComponentHandle<Graphic> graphic;

    bool isOn() const { return m_isOn; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(PointerEventData* eventData) override;

private:
    void ShowState();
    bool m_isOn = true;
};

} // namespace engine
