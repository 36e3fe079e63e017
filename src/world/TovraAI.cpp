/*
 * Ties a girl to the shared meters: Join registers them with the manager and keeps the handle
 * through which her type name and state are read.
 */
#include "world/TovraAI.h"

#include "engine/json/FieldReflection.h"
#include "engine/templates/LinkFields.h"
#include "world/AIManager.h"
#include "world/TovraBehaviour.h"

const engine::FieldTable& TovraAI::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<TovraAI>();
    return t;
}

void TovraAI::Join() {
    if (AIManager* manager = AIManager::instance()) manager->AddAIToList(this);
    behaviour = engine::ComponentHandle<TovraBehaviour>(GetComponent<TovraBehaviour>());
}

std::string TovraAI::TypeName() const {
    // Without a live girl the name is empty, and CharacterState likewise gives None.
    const TovraBehaviour* girl = behaviour.Get();
    return girl ? TovraTypeName(girl->animalData.type) : std::string();
}

AnimalState TovraAI::CharacterState() const {
    const TovraBehaviour* girl = behaviour.Get();
    return girl ? girl->state() : AnimalState::None;
}
