/*
 * Routes pointer clicks through Press, so both obey the same interactable check.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData*) { Press(); }

void Button::Press() {
    if (isInteractable()) onClick.Invoke();
}

} // namespace engine
