/*
 * Times the rest after an object is used and answers whether another object may be used meanwhile.
 * StartTimer notes the object and the length, Update adds frame time, and Reset forgets the object
 * at the end, after which every question answers true.
 */
#include "shell/CoolDownTimer.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "room_objects/ToyBase.h"
#include "world/BedBehaviour.h"

const engine::FieldTable& CoolDownTimer::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<CoolDownTimer>().Add("time", &CoolDownTimer::time);
    return t;
}

void CoolDownTimer::StartTimer(engine::GameObject* obj, float customTimeValue) {
    // Not-a-number marks "no length given", so 0 stays usable and ends at the next Update.
    assignedTime = std::isnan(customTimeValue) ? time : customTimeValue;
    timerObject = engine::ObjectHandle(obj);
    state = TimerState::Counting;
}

bool CoolDownTimer::IsCoolDownCompleteForObject(engine::GameObject* obj) const {
    engine::GameObject* current = timerObject.Get();
    // A used object that was destroyed blocks nothing.
    if (!current) return true;
    if (!obj) return true;
    auto* usedToy = current->GetComponent<ToyBase>();
    auto* toy = obj->GetComponent<ToyBase>();
    if (usedToy && toy && usedToy->toy_type == toy->toy_type) return false;
    if (current->GetComponent<BedBehaviour>() && obj->GetComponent<BedBehaviour>()) return false;
    return true;
}

void CoolDownTimer::Complete() { Reset(); }

void CoolDownTimer::Reset() {
    timerObject = {};
    state = TimerState::None;
    timer = 0;
}

void CoolDownTimer::Update() {
    if (state != TimerState::Counting) return;
    timer += engine::Time::deltaTime();
    if (timer >= assignedTime) Reset();
}
