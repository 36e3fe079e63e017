#pragma once
// A character's rest after using a toy or a bed: until it runs out, the character refuses every toy of
// the same kind, or every bed. A new start while one runs keeps the time already elapsed. Main thread.
#include <limits>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/ToyType.h"

namespace engine {
class FieldTable;
}

class CoolDownTimer : public engine::Component {
public:
    // Completed is never entered: a cooldown runs or it does not.
    enum class TimerState {
        None = 0,
        Counting = 1,
        Completed = 2
    };

    static const engine::FieldTable& Fields();

    float time = 2.5f; // the default length
    float timer = 0; // elapsed time of the running cooldown
    float assignedTime = 0;
    ToyType toyType = ToyType::Plane; // carried, not read
    TimerState state = TimerState::None;
    engine::ObjectHandle timerObject;

    // customTimeValue not a number: the default length.
    void StartTimer(engine::GameObject* obj, float customTimeValue = std::numeric_limits<float>::quiet_NaN());
    // False while the cooldown is about a toy of the same kind as obj, or about a bed and obj is one.
    bool IsCoolDownCompleteForObject(engine::GameObject* obj) const;
    void Complete();
    void Reset();

protected:
    void Update() override;
};
