#include "world/TovraAI.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/templates/LinkFields.h"
#include "shell/SavedData.h"
#include "world/AIManager.h"
#include "world/TovraBehaviour.h"

const engine::FieldTable& TovraAI::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<TovraAI>();
    return t;
}

void TovraAI::Start() {
    if (AIManager* manager = AIManager::instance()) manager->AddAIToList(this);
    meterUpdateTimer = METER_UPDATE_INTERVAL;
    behaviour = engine::ComponentHandle<TovraBehaviour>(GetComponent<TovraBehaviour>());
    StartCoroutine(LoadSoon());
}

engine::Task TovraAI::LoadSoon() {
    co_await engine::WaitForSeconds(0.1f);
    LoadTimes();
    LoadState();
}

void TovraAI::Update() { Tick(engine::Time::deltaTime()); }

void TovraAI::Tick(float dt) {
    meterUpdateTimer -= dt;
    if (meterUpdateTimer > 0) return;
    meterUpdateTimer += METER_UPDATE_INTERVAL;
    UpdateMeters();
}

std::string TovraAI::TypeName() const {
    const TovraBehaviour* girl = behaviour.Get();
    return girl ? TovraTypeName(girl->animalData.type) : TovraTypeName(TovraTypes::None);
}

void TovraAI::LoadTimes() {
    const std::string type = TypeName();
    foodMeter = float(SavedData::GetDouble(HungerKey(type), 1));
    sleepMeter = float(SavedData::GetDouble(SleepKey(type), 1));
    if (SavedData::GetInt(OfflineKey(type), 0) == 0) {
        const engine::DateTime now = engine::Clock::now();
        engine::DateTime since = now;
        if (SavedData::HasKey(kLastTimeKey)) {
            const std::string text = SavedData::GetString(kLastTimeKey, "");
            if (auto read = engine::DateTime::Parse(text, engine::DateFormat::DateTimeSeconds)) since = *read;
            else engine::LogWarning("TovraAI: \"tovraLastTime\" is not a date (\"" + text + "\"); no time away is charged");
        }
        const float away = float((now - since).totalMinutes()) / OFFLINE_DECREASE_TIME;
        foodMeter -= away;
        sleepMeter -= away;
        SavedData::SetInt(OfflineKey(type), 1);
    }
    // An empty meter of a girl is only held at 0.
    foodMeter = std::max(foodMeter, 0.0f);
    sleepMeter = std::max(sleepMeter, 0.0f);
}

void TovraAI::LoadState() {
    const TovraBehaviour* girl = behaviour.Get();
    const TovraState s = girl ? girl->state() : TovraState::None;
    switch (s) {
    case TovraState::Dragging:
        state = TovraAIState::Paused;
        break;
    case TovraState::Eating:
        state = TovraAIState::Eating;
        break;
    case TovraState::InBed:
        state = TovraAIState::Sleeping;
        break;
    default:
        state = TovraAIState::Active;
        break;
    }
}

void TovraAI::UpdateMeters() {
    LoadState();
    if (state == TovraAIState::Active || state == TovraAIState::Sleeping) foodMeter += kFallPerTick;
    if (state == TovraAIState::Active || state == TovraAIState::Eating) sleepMeter += kFallPerTick;
    if (foodMeter <= 0) {
        // The pet's draw for its food bubble, kept so a girl takes the same share of the shared random
        // sequence; a girl shows no bubble.
        (void)engine::Random::Shared().Range(0, 2);
        foodMeter = 0;
    }
    if (sleepMeter <= 0) sleepMeter = 0;
    const std::string type = TypeName();
    SavedData::SetDouble(HungerKey(type), foodMeter);
    SavedData::SetDouble(SleepKey(type), sleepMeter);
}
