/*
 * Keeps a raycaster listed with the current UISystem while it is enabled; with no current system,
 * both hooks do nothing.
 */
#include "engine/ui/BaseRaycaster.h"

#include "engine/ui/UISystem.h"

namespace engine {

void BaseRaycaster::OnEnable() {
    if (auto* s = UISystem::Current()) s->Register(this);
}

void BaseRaycaster::OnDisable() {
    if (auto* s = UISystem::Current()) s->Unregister(this);
}

} // namespace engine
