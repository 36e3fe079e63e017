/*
 * Shows a pet's needs and refills its food and sleep meters. Join comes first: it lists the
 * component with AIManager and stores the handle to the pet. Without that handle the methods that
 * use the pet do nothing or return a default. The bubble and the walk to bed also need
 * AIState::Active, which IncreaseMeter sets again.
 */
#include "world/AnimalAI.h"

#include <algorithm>


#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "world/AIManager.h"
#include "world/AnimalBehaviour.h"
#include "world/BedBehaviour.h"
#include "world/MindBubble.h"
#include "world/World.h"

const engine::FieldTable& AnimalAI::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<AnimalAI>();
    return t;
}

void AnimalAI::Join() {
    if (AIManager* manager = AIManager::instance()) manager->AddAIToList(this);
    behaviour = engine::ComponentHandle<AnimalBehaviour>(GetComponent<AnimalBehaviour>());
}

std::string AnimalAI::TypeName() const {
    const AnimalBehaviour* pet = behaviour.Get();
    return pet ? AnimalTypeName(pet->animalData.type) : std::string();
}

AnimalState AnimalAI::CharacterState() const {
    const AnimalBehaviour* pet = behaviour.Get();
    return pet ? pet->state() : AnimalState::None;
}

void AnimalAI::EmptySleep() {
    ShowPopup(AIInteractionType::Sleep);
    TryGoTowardsBed();
}

void AnimalAI::ShowPopup(AIInteractionType kind) {
    AnimalBehaviour* pet = behaviour.Get();
    if (pet == nullptr || state != AIState::Active) return;
    const AnimalState s = pet->state();
    // In these states the pet keeps whatever bubble it has, since the return comes before Show.
    if (s == AnimalState::InToy || s == AnimalState::PhysicsTakeOver || s == AnimalState::InBed) return;
    if (MindBubble* bubble = pet->mindBubble.Get())
        bubble->Show(kind == AIInteractionType::Food ? MindBubbleState::AdultEat : MindBubbleState::Sleepy, -1, false, -1);
}

void AnimalAI::HidePopup() {
    if (AnimalBehaviour* pet = behaviour.Get())
        if (MindBubble* bubble = pet->mindBubble.Get()) bubble->Hide();
}

void AnimalAI::TryGoTowardsBed() {
    AnimalBehaviour* pet = behaviour.Get();
    const World* room = World::instance();
    if (pet == nullptr || room == nullptr || state != AIState::Active) return;
    // With no empty bed the pet keeps its current destination.
    if (BedBehaviour* bed = room->ClosestEmptyBed(pet->transform()->position())) {
        const engine::Vector3 p = bed->transform()->localPosition();
        pet->SetDestination(p.x, p.y, p.z);
    }
}

void AnimalAI::IncreaseMeter(AIInteractionType kind) {
    // Any kind other than Food refills sleepMeter. The min below caps the result at 1.0, so a
    // nearly full meter gains less than METER_INCREASE_AMMOUNT.
    float& meter = kind == AIInteractionType::Food ? foodMeter : sleepMeter;
    meter = std::min(1.0f, meter + METER_INCREASE_AMMOUNT);
    state = AIState::Active;
    HidePopup();
}
