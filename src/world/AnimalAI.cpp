#include "world/AnimalAI.h"

#include <algorithm>
#include <optional>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "shell/SavedData.h"
#include "world/AIManager.h"
#include "world/AnimalBehaviour.h"
#include "world/BedBehaviour.h"
#include "world/MindBubble.h"
#include "world/World.h"

const engine::FieldTable& AnimalAI::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<AnimalAI>();
    return t;
}

void AnimalAI::Start() {
    if (AIManager* manager = AIManager::instance()) manager->AddAIToList(this);
    meterUpdateTimer = METER_UPDATE_INTERVAL;
    behaviour = engine::ComponentHandle<AnimalBehaviour>(GetComponent<AnimalBehaviour>());
    StartCoroutine(LoadSoon());
}

engine::Task AnimalAI::LoadSoon() {
    co_await engine::WaitForSeconds(0.1f);
    LoadTimes();
    LoadState();
}

void AnimalAI::Update() { Tick(engine::Time::deltaTime()); }

void AnimalAI::Tick(float dt) {
    meterUpdateTimer -= dt;
    if (meterUpdateTimer <= 0) {
        meterUpdateTimer += METER_UPDATE_INTERVAL;
        UpdateMeters();
    }
}

std::string AnimalAI::TypeName() const {
    const AnimalBehaviour* pet = behaviour.Get();
    return pet ? AnimalTypeName(pet->animalData.type) : std::string();
}

void AnimalAI::LoadState() {
    const AnimalBehaviour* pet = behaviour.Get();
    if (pet == nullptr) return;
    switch (pet->state()) {
    case AnimalState::Dragging:
        state = AIState::Paused;
        break;
    case AnimalState::Eating:
        state = AIState::Eating;
        break;
    case AnimalState::InBed:
        state = AIState::Sleeping;
        break;
    default:
        state = AIState::Active;
        break;
    }
}

void AnimalAI::LoadTimes() {
    const std::string type = TypeName();
    if (type.empty()) return;
    foodMeter = float(SavedData::GetDouble(HungerKey(type), 1.0));
    sleepMeter = float(SavedData::GetDouble(SleepKey(type), 1.0));
    if (SavedData::GetInt(OfflineKey(type), 0) == 0) {
        const engine::DateTime now = engine::Clock::now();
        const std::string text = SavedData::GetString("LastTime", "");
        std::optional<engine::DateTime> last = engine::DateTime::Parse(text, engine::DateFormat::General);
        if (!last && !text.empty())
            engine::LogWarning("AnimalAI: \"LastTime\" (\"" + text + "\") is no date; no time away is charged to " + type);
        // A clock set back since the last save never fills a meter.
        const double minutes = std::max(0.0, last ? (now - *last).totalMinutes() : 0.0);
        foodMeter -= float(minutes / OFFLINE_DECREASE_TIME);
        sleepMeter -= float(minutes / OFFLINE_DECREASE_TIME);
        SavedData::SetInt(OfflineKey(type), 1);
    }
    foodMeter = std::min(foodMeter, 1.0f);
    sleepMeter = std::min(sleepMeter, 1.0f);
    if (foodMeter <= 0) {
        ShowPopup(AIInteractionType::Food);
        foodMeter = 0;
    }
    if (sleepMeter <= 0) {
        ShowPopup(AIInteractionType::Sleep);
        sleepMeter = 0;
    }
}

void AnimalAI::UpdateMeters() {
    LoadState();
    if (state == AIState::Active || state == AIState::Sleeping) foodMeter += kFallPerTick;
    if (state == AIState::Active || state == AIState::Eating) sleepMeter += kFallPerTick;
    if (foodMeter <= 0) {
        if (engine::Random::Shared().Range(0, 2) == 0) ShowPopup(AIInteractionType::Food);
        foodMeter = 0;
    }
    if (sleepMeter <= 0) {
        ShowPopup(AIInteractionType::Sleep);
        sleepMeter = 0;
        TryGoTowardsBed();
    }
    SaveMeters();
}

void AnimalAI::SaveMeters() const {
    const std::string type = TypeName();
    if (type.empty()) return;
    SavedData::SetDouble(HungerKey(type), double(foodMeter));
    SavedData::SetDouble(SleepKey(type), double(sleepMeter));
}

void AnimalAI::ShowPopup(AIInteractionType kind) {
    AnimalBehaviour* pet = behaviour.Get();
    if (pet == nullptr || state != AIState::Active) return;
    const AnimalState s = pet->state();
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
    if (BedBehaviour* bed = room->ClosestEmptyBed(pet->transform()->position())) {
        const engine::Vector3 p = bed->transform()->localPosition();
        pet->SetDestination(p.x, p.y, p.z);
    }
}

void AnimalAI::IncreaseMeter(AIInteractionType kind) {
    float& meter = kind == AIInteractionType::Food ? foodMeter : sleepMeter;
    meter = std::min(1.0f, meter + METER_INCREASE_AMMOUNT);
    state = AIState::Active;
    HidePopup();
}
