#pragma once
// The food and sleep meters of a grown character, kept alike for a pet and a girl: two values from 1
// (full) to 0 (empty) that fall by 1/720 every five seconds by what the character is doing, are written
// under the character's type at every tick and load 0.1 s after the component starts, less the time
// away at that type's first load. What an empty meter makes the character do is the pet's or the girl's
// own (AnimalAI, TovraAI). Main thread only.
#include <string>

#include "engine/scene/Component.h"
#include "engine/task/Task.h"
#include "world/AnimalState.h"

// The meters' view of what the character does.
enum class AIState : int {
    Active = 0,
    Sleeping = 1,
    Eating = 2,
    Paused = 3
};

class CharacterMeters : public engine::Component {
public:
    static constexpr float METER_UPDATE_INTERVAL = 5.0f;
    static constexpr float METER_INCREASE_AMMOUNT = 0.4f;
    static constexpr float OFFLINE_DECREASE_TIME = 3000.0f; // minutes away that empty a full meter
    static constexpr float kFallPerTick = -0.0013888889f; // one 720th

    AIState state = AIState::Active;
    float foodMeter = 1;
    float sleepMeter = 1;
    float meterUpdateTimer = 0;

    // Counts the frame's time down and runs one tick when it reaches 0; the overshoot carries over.
    void Tick(float dt);
    // The meters from the save store, less the time away at a type's first load.
    void LoadTimes();
    // Dragging pauses the meters, eating and sleeping in a bed spare their own meter.
    void LoadState();
    void UpdateMeters();

protected:
    // The save-store keys of one character type's meters and the text of the time it was last seen.
    struct Keys {
        std::string hunger, sleep, offline;
        const char* lastTime = "";
    };

    void Start() override;
    void Update() override;

    // Registers with the room's manager and finds the character on the same object.
    virtual void Join() = 0;
    // The character's type name; empty while there is no character.
    virtual std::string TypeName() const = 0;
    virtual Keys KeysOf(const std::string& type) const = 0;
    virtual AnimalState CharacterState() const = 0;
    // A meter found empty: at load (no bed search then), or at a tick (the food one on about every second).
    virtual void EmptyAtLoad(bool food) { (void)food; }
    virtual void EmptyFood() {}
    virtual void EmptySleep() {}

private:
    engine::Task LoadSoon();
};
