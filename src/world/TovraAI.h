#pragma once
// A grown girl's food and sleep meters. They fall like a pet's (by 1/720 every five seconds while she is
// active, not while she is dragged) and are written under her type at every tick, but nothing raises
// them and nothing reads them: she never eats and never sleeps in a bed, an empty meter shows no bubble
// and sends her to no bed, so both simply fall to 0 and stay there. Main thread only.
#include <string>

#include "engine/scene/ObjectHandle.h"
#include "world/CharacterMeters.h"

namespace engine {
class FieldTable;
}
class TovraBehaviour;

// The meters' view of what the girl does: the pet meters' members and values.
using TovraAIState = AIState;

class TovraAI : public CharacterMeters {
public:
    static const engine::FieldTable& Fields();

    engine::ComponentHandle<TovraBehaviour> behaviour;

    // The save-store keys of a girl type's meters ("tovra001tovraHungerValue").
    static std::string HungerKey(const std::string& type) { return type + "tovraHungerValue"; }
    static std::string SleepKey(const std::string& type) { return type + "tovraSleepValue"; }
    static std::string OfflineKey(const std::string& type) { return type + "tovraOfflineLoadHappened"; }
    // The reference time of a girl's absence loss (no part of the game writes it, so the loss is 0
    // unless a save carries it).
    static constexpr const char* kLastTimeKey = "tovraLastTime";

protected:
    void Join() override;
    std::string TypeName() const override;
    Keys KeysOf(const std::string& type) const override { return {HungerKey(type), SleepKey(type), OfflineKey(type), kLastTimeKey}; }
    AnimalState CharacterState() const override;
};
