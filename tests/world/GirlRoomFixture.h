#pragma once
// The small pet room with grown girls made from the shipped person templates as the room's loader makes
// them, and the helpers that set characters walking at each other.
#include <string>

#include "PetRoomFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "shell/SavedData.h"
#include "world/Dialogs.h"
#include "world/TovraBehaviour.h"

namespace pettest {

class GirlRoomFixture : public PetRoomFixture {
protected:
    // The characters' own error-level lines of a conversation start and of the station rule are
    // expected; any other error line still fails the test.
    void TearDown() override {
        for (const auto& m : logs()) {
            if (m.type != engine::LogType::Error && m.type != engine::LogType::Exception) continue;
            const bool expected = m.condition.find("BeginCommunication....") == 0 ||
                m.condition.find("tovra collision touch TovraDress") == 0 || m.condition.find("animal collision touch TovraDress") == 0;
            EXPECT_TRUE(expected) << "unexpected error: " << m.condition;
        }
        failOnErrorLogs = false;
        PetRoomFixture::TearDown();
    }

    // A grown girl of `type` at (x, depth z) through the room's own loader. `seen`: her first
    // appearance is already stored, so she starts Waiting rather than showing affection.
    TovraBehaviour* MakeGirl(TovraTypes type, float x, float z, bool seen = true, int id = -1) {
        const std::string name = TovraTypeName(type);
        if (id < 0) id = int(type) + 40;
        SavedData::SetInt(name + "Number", id);
        if (seen) SavedData::SetInt("tovraId " + std::to_string(id) + "_first_time_appear", 1);
        const std::size_t before = room->tovras.size();
        room->LoadTovra(type, TovraLifeTypes::Adult, {x, 0, z});
        if (room->tovras.size() != before + 1) return nullptr;
        return room->tovras.back().Get();
    }

    AnimalBehaviour* MakeSeenPet(AnimalTypes type, float x, float z) {
        SavedData::SetInt(AnimalTypeName(type) + "Number", int(type));
        SavedData::SetInt("animalId " + std::to_string(int(type)) + "_first_time_appear", 1);
        return MakePet(type, x, z);
    }

    // Sets a character walking to (x, depth z) at once, ready to bump (no leftover bump timer).
    static void WalkTo(TovraBehaviour* girl, float x, float z) {
        girl->destination = {x, z};
        girl->SetState(TovraState::Walking, true);
        girl->ignoreCollisionTimer = 0;
    }
    static void WalkTo(AnimalBehaviour* pet, float x, float z) {
        pet->SetDestination(x, 0, z);
        pet->ignoreCollisionTimer = 0;
    }

    static engine::Vector3 Pos(const engine::Component* c) { return c->transform()->position(); }
    static float RigZ(engine::ObjectHandle rig) { return rig.Get()->transform()->localPosition().z; }
    static bool HasSound(const engine::Component* c) { return c->gameObject()->GetComponent<engine::AudioSource>() != nullptr; }

    // A seed of the shared generator under which a conversation's start draws this kind and number of
    // turns (its two turn lengths, the kind, the number of turns, in that order).
    static std::uint64_t SeedFor(DialogType kind, int iterations) {
        for (std::uint64_t seed = 1; seed < 10000; ++seed) {
            engine::Random r(seed);
            r.Range(2.5f, 5.0f);
            r.Range(2.5f, 5.0f);
            const DialogType k = r.Range(0, 2) == 0 ? DialogType::Short : DialogType::Long;
            const int n = r.Range(2, 5);
            if (k == kind && (kind == DialogType::Short || n == iterations)) return seed;
        }
        return 0;
    }
};

} // namespace pettest
