#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class FieldTable;

// A click target: a press and release over it while interactable invokes onClick. A button with
// no listeners still takes the click, so nothing above it sees it. Main thread.
class Button : public Selectable, public IPointerClickHandler {
public:
    static const FieldTable& Fields(); // what templates name
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData* eventData) override;
    // Clicks from code, as a tap would (only while interactable).
    void Press();
};

} // namespace engine
