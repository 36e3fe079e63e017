#pragma once
// A grown girl's food and sleep meters. They fall like a pet's (by 1/720 every five seconds while she is
// active, not while she is dragged) and are written under her type at every tick, but nothing raises
// them and nothing reads them: she never eats and never sleeps in a bed, an empty meter shows no bubble
// and sends her to no bed, so both simply fall to 0 and stay there. Main thread only.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"

namespace engine {
class FieldTable;
}
class TovraBehaviour;

// The meters' view of what the girl does; the pet meters' members and values.
enum class TovraAIState : int {
    Active = 0,
    Sleeping = 1,
    Eating = 2,
    Paused = 3
};

class TovraAI : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    static constexpr float METER_UPDATE_INTERVAL = 5.0f;
    static constexpr float METER_INCREASE_AMMOUNT = 0.4f;
    static constexpr float OFFLINE_DECREASE_TIME = 3000.0f; // minutes away that empty a full meter
    static constexpr float kFallPerTick = -0.0013888889f; // one 720th

    engine::ComponentHandle<TovraBehaviour> behaviour;
    TovraAIState state = TovraAIState::Active;
    float foodMeter = 1;
    float sleepMeter = 1;
    float meterUpdateTimer = 0;

    // The save-store keys of a girl type's meters ("tovra001tovraHungerValue").
    static std::string HungerKey(const std::string& type) { return type + "tovraHungerValue"; }
    static std::string SleepKey(const std::string& type) { return type + "tovraSleepValue"; }
    static std::string OfflineKey(const std::string& type) { return type + "tovraOfflineLoadHappened"; }
    // The reference time of a girl's absence loss (no part of the game writes it, so the loss is 0
    // unless a save carries it).
    static constexpr const char* kLastTimeKey = "tovraLastTime";

    void Tick(float dt);
    void LoadTimes();
    void LoadState();
    void UpdateMeters();

protected:
    void Start() override;
    void Update() override;

private:
    engine::Task LoadSoon();
    std::string TypeName() const;
};
