/*
 * Gates press and selection on the widget's state at the moment of the event, while keeping the
 * press and hover flags that subclasses read.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && !isDestroyed() && CanvasGroup::InteractableFor(*gameObject());
}

RectTransform* Selectable::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Selectable::OnPointerDown(PointerEventData*) {
    if (!isInteractable()) return;
    m_pointerDown = true;
    if (EventSystem* es = EventSystem::Current()) es->SetSelectedGameObject(gameObject());
}

// Release, enter and exit skip the interactable check, so a widget turned off mid-press still
// clears its flags.
void Selectable::OnPointerUp(PointerEventData*) { m_pointerDown = false; }
void Selectable::OnPointerEnter(PointerEventData*) { m_pointerInside = true; }
void Selectable::OnPointerExit(PointerEventData*) { m_pointerInside = false; }
void Selectable::OnSelect(BaseEventData*) {}

} // namespace engine
