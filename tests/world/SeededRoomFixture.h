#pragma once
// The shipped room started on a seeded save store: grown pets placed past their first appearance, the
// wallet at 100 hearts, and from the start on a wall clock that runs with the frames (so countdowns end
// under the fixed frame step). Header only.
#include <optional>
#include <string>

#include "RoomFixture.h"
#include "engine/core/Clock.h"
#include "engine/prefs/Prefs.h"
#include "shell/GameDataManager.h"
#include "shell/SavedData.h"
#include "world/World.h"

namespace roomtest {

class SeededRoomFixture : public RoomFixture {
protected:
    void BeforeFrame() override {
        if (m_wallStart)
            wallClock().SetLocalNow(*m_wallStart + engine::TimeSpan::FromTicks((clock().nowMicros() - m_clockStart) * 10));
    }

    // A grown pet in the save store at (x, depth z), past its first appearance.
    static void SeedPet(AnimalTypes type, int id, float x, float z) {
        const std::string name = AnimalTypeName(type);
        SavedData::SetInt(name, 3);
        SavedData::SetInt(name + "Number", id);
        World::SavePosition(name, {x, World::GetYFromZ(z), z});
        SavedData::SetInt("animalId " + std::to_string(id) + "_first_time_appear", 1);
        GameDataManager::SetPetGrowUp(name);
    }
    // A grown Tovra character in the save store at (x, depth z), past her first appearance.
    static void SeedTovra(TovraTypes type, int id, float x, float z) {
        const std::string name = TovraTypeName(type);
        SavedData::SetInt(name, 3);
        SavedData::SetInt(name + "Number", id);
        World::SavePosition(name, {x, World::GetYFromZ(z), z});
        SavedData::SetInt("tovraId " + std::to_string(id) + "_first_time_appear", 1);
    }
    // The room on what was seeded; the wall clock runs from here on.
    World* Start() {
        engine::Prefs::Shared().SetInt("GameHeartNumber", 100);
        SavedData::Save();
        World* room = LoadMain();
        m_wallStart = engine::Clock::now();
        m_clockStart = clock().nowMicros();
        Step(2);
        return room;
    }
    void Run(double seconds) { Step(int(seconds * 60 + 0.5)); }
    // Frames until done holds, at most `seconds` of game time (a frame bound, whatever the machine's load).
    template <class F>
    bool RunUntil(F done, double seconds) {
        for (int i = int(seconds * 60); i > 0 && !done(); --i) Step();
        return done();
    }

private:
    std::optional<engine::DateTime> m_wallStart;
    std::int64_t m_clockStart = 0;
};

} // namespace roomtest
