#pragma once
// A grown pet's food and sleep meters, each from 1 (full) to 0 (empty). They fall by 1/720 every five
// seconds by what the pet is doing (so an active pet empties both in an hour of play), are written to the
// save store under the pet's type at every tick, and are raised by meals and by sleeping. An empty meter
// shows the pet's thought bubble; an empty sleep meter also sends the pet to the nearest free bed. Time
// spent away is charged once per pet type, at the first load of that type's meters. Main thread only.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"

namespace engine {
class FieldTable;
}
class AnimalBehaviour;

// The meters' view of what the character does.
enum class AIState : int {
    Active = 0,
    Sleeping = 1,
    Eating = 2,
    Paused = 3
};

// Which meter.
enum class AIInteractionType : int {
    Food = 0,
    Sleep = 1
};

class AnimalAI : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    static constexpr float METER_UPDATE_INTERVAL = 5.0f;
    static constexpr float METER_INCREASE_AMMOUNT = 0.4f;
    static constexpr float OFFLINE_DECREASE_TIME = 3000.0f; // minutes away that empty a full meter
    static constexpr float kFallPerTick = -0.0013888889f; // one 720th

    engine::ComponentHandle<AnimalBehaviour> behaviour;
    AIState state = AIState::Active;
    float foodMeter = 1;
    float sleepMeter = 1;
    float meterUpdateTimer = 0;

    // The save-store keys of a pet type's meters ("pet001HungerValue").
    static std::string HungerKey(const std::string& type) { return type + "HungerValue"; }
    static std::string SleepKey(const std::string& type) { return type + "SleepValue"; }
    static std::string OfflineKey(const std::string& type) { return type + "OfflineLoadHappened"; }

    // Counts the frame's time down and runs one tick when it reaches 0; the overshoot carries over.
    void Tick(float dt);
    // The meters from the save store, less the time away at a type's first load.
    void LoadTimes();
    void LoadState();
    void UpdateMeters();
    void ShowPopup(AIInteractionType kind);
    void HidePopup();
    void TryGoTowardsBed();
    void IncreaseMeter(AIInteractionType kind);

protected:
    void Start() override;
    void Update() override;

private:
    engine::Task LoadSoon();
    std::string TypeName() const;
    void SaveMeters() const;
};
