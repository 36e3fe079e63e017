#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class FieldTable;

class RectTransform;

// The base of interactive widgets: they react only while interactable, enabled, on an active
// object and not inside a non-interactable canvas group. Tracks press and hover for subclasses.
// Main thread.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerEnterHandler, public IPointerExitHandler, public ISelectHandler {
public:
    static const FieldTable& Fields(); // what templates name
    bool interactable = true;

    bool isInteractable() const;
    bool isPointerDown() const { return m_pointerDown; }
    bool isPointerInside() const { return m_pointerInside; }
    RectTransform* rectTransform() const;

    void OnPointerDown(PointerEventData* eventData) override;
    void OnPointerUp(PointerEventData* eventData) override;
    void OnPointerEnter(PointerEventData* eventData) override;
    void OnPointerExit(PointerEventData* eventData) override;
    void OnSelect(BaseEventData* eventData) override;

private:
    bool m_pointerDown = false;
    bool m_pointerInside = false;
};

} // namespace engine
