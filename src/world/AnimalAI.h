#pragma once
// A grown pet's food and sleep meters, each from 1 (full) to 0 (empty). They fall by 1/720 every five
// seconds by what the pet is doing (so an active pet empties both in an hour of play), are written to the
// save store under the pet's type at every tick, and are raised by meals and by sleeping. An empty meter
// shows the pet's thought bubble; an empty sleep meter also sends the pet to the nearest free bed. Time
// spent away is charged once per pet type, at the first load of that type's meters. Main thread only.
#include <string>

#include "engine/scene/ObjectHandle.h"
#include "world/CharacterMeters.h"

namespace engine {
class FieldTable;
}
class AnimalBehaviour;

// Which meter.
enum class AIInteractionType : int {
    Food = 0,
    Sleep = 1
};

class AnimalAI : public CharacterMeters {
public:
    static const engine::FieldTable& Fields();

    engine::ComponentHandle<AnimalBehaviour> behaviour;

    // The save-store keys of a pet type's meters ("pet001HungerValue").
    static std::string HungerKey(const std::string& type) { return type + "HungerValue"; }
    static std::string SleepKey(const std::string& type) { return type + "SleepValue"; }
    static std::string OfflineKey(const std::string& type) { return type + "OfflineLoadHappened"; }

    void ShowPopup(AIInteractionType kind);
    void HidePopup();
    void TryGoTowardsBed();
    void IncreaseMeter(AIInteractionType kind);

protected:
    void Join() override;
    std::string TypeName() const override;
    Keys KeysOf(const std::string& type) const override { return {HungerKey(type), SleepKey(type), OfflineKey(type), "LastTime"}; }
    AnimalState CharacterState() const override;
    // An empty meter shows its bubble; an empty sleep meter at a tick also sends the pet to a bed.
    void EmptyAtLoad(bool food) override { ShowPopup(food ? AIInteractionType::Food : AIInteractionType::Sleep); }
    void EmptyFood() override { ShowPopup(AIInteractionType::Food); }
    void EmptySleep() override;
};
