/*
 * Asks the current event system whether a pointer lies over a UI object, the first finger taking
 * precedence over the mouse.
 */
#include "foundation/InputTool.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

bool InputTool::CheckMouseOnWgui() {
    const engine::EventSystem* events = engine::EventSystem::Current();
    if (events == nullptr) return false;
    if (engine::Input::touchSupported() && engine::Input::touchCount() > 0)
        return events->IsPointerOverGameObject(engine::Input::GetTouch(0).fingerId);
    return events->IsPointerOverGameObject(-1);
}
