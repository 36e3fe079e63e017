/*
 * Runs the two meters off the frame clock. Start arms the tick timer and a short coroutine then
 * loads the saved values, while Update counts down to the next tick. A tick reads the character's
 * state afresh, lowers the meters that state allows, calls the hooks for an empty one and writes
 * both values back. The load has to come before the first tick, which would otherwise save the
 * default full meters over the stored ones.
 */
#include "world/CharacterMeters.h"

#include <algorithm>
#include <optional>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "shell/SavedData.h"

void CharacterMeters::Start() {
    Join();
    meterUpdateTimer = METER_UPDATE_INTERVAL;
    StartCoroutine(LoadSoon());
}

engine::Task CharacterMeters::LoadSoon() {
    co_await engine::WaitForSeconds(0.1f);
    LoadTimes();
    LoadState();
}

void CharacterMeters::Update() { Tick(engine::Time::deltaTime()); }

void CharacterMeters::Tick(float dt) {
    meterUpdateTimer -= dt;
    if (meterUpdateTimer <= 0) {
        // At most one tick runs per call: a 12 s frame takes the timer from 5 to -7 and then to
        // -2, so the next call ticks again.
        meterUpdateTimer += METER_UPDATE_INTERVAL;
        UpdateMeters();
    }
}

void CharacterMeters::LoadState() {
    if (TypeName().empty()) return;
    switch (CharacterState()) {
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

void CharacterMeters::LoadTimes() {
    const std::string type = TypeName();
    if (type.empty()) return;
    const Keys keys = KeysOf(type);
    foodMeter = float(SavedData::GetDouble(keys.hunger, 1.0));
    sleepMeter = float(SavedData::GetDouble(keys.sleep, 1.0));
    // The time away is charged only while this flag is 0; setting it to 1 below keeps a later load
    // from charging the same absence twice.
    if (SavedData::GetInt(keys.offline, 0) == 0) {
        const engine::DateTime now = engine::Clock::now();
        const std::string text = SavedData::GetString(keys.lastTime, "");
        std::optional<engine::DateTime> last = engine::DateTime::Parse(text, engine::DateFormat::General);
        if (!last && !text.empty())
            engine::LogWarning("Meters: \"" + std::string(keys.lastTime) + "\" (\"" + text + "\") is no date; no time away is charged to " + type);
        // A clock set back since the last save never fills a meter.
        const double minutes = std::max(0.0, last ? (now - *last).totalMinutes() : 0.0);
        // 600 minutes away cost 600 / 3000 = 0.2, so a meter saved at 0.9 loads as 0.7.
        foodMeter -= float(minutes / OFFLINE_DECREASE_TIME);
        sleepMeter -= float(minutes / OFFLINE_DECREASE_TIME);
        SavedData::SetInt(keys.offline, 1);
    }
    foodMeter = std::min(foodMeter, 1.0f);
    sleepMeter = std::min(sleepMeter, 1.0f);
    if (foodMeter <= 0) {
        EmptyAtLoad(true);
        foodMeter = 0;
    }
    if (sleepMeter <= 0) {
        EmptyAtLoad(false);
        sleepMeter = 0;
    }
}

void CharacterMeters::UpdateMeters() {
    LoadState();
    // Active lowers both meters, Sleeping only food, Eating only sleep, and Paused neither.
    if (state == AIState::Active || state == AIState::Sleeping) foodMeter += kFallPerTick;
    if (state == AIState::Active || state == AIState::Eating) sleepMeter += kFallPerTick;
    if (foodMeter <= 0) {
        if (engine::Random::Shared().Range(0, 2) == 0) EmptyFood();
        foodMeter = 0;
    }
    if (sleepMeter <= 0) {
        sleepMeter = 0;
        EmptySleep();
    }
    const std::string type = TypeName();
    if (type.empty()) return;
    const Keys keys = KeysOf(type);
    SavedData::SetDouble(keys.hunger, double(foodMeter));
    SavedData::SetDouble(keys.sleep, double(sleepMeter));
}
