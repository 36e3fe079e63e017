// The room's upkeep under load: 21 adult pets waiting over a toy (each waiting frame a pet with its trash
// due asks whether it stands in a toy, and leaves none) and 200 pieces of trash lying about, which the
// room's check walks every 5 s. What is measured is one headless frame, the check's frames included.
#include <benchmark/benchmark.h>

#include "PetRoomFixture.h"
#include "engine/physics2d/Collider2D.h"
#include "room_objects/Touchable.h"
#include "shell/GameUtil.h"
#include "shell/SavedData.h"
#include "support/ShippedBenchEngine.h"

namespace {

struct Room : testsupport::ShippedBenchEngine {
    Room() : ShippedBenchEngine(PETGAME_BENCH_CONTENT_DIR, "upkeep", [] { SavedData::ResetForTests(); }) {}
    ~Room() { SavedData::ResetForTests(); }
};

void BM_UpkeepWith21WaitingPetsOverAToyAnd200Trash(benchmark::State& state) {
    Room world;
    if (!world.ready) {
        state.SkipWithError("the built packages did not install");
        return;
    }
    const pettest::SmallRoom room = pettest::MakeSmallRoom();
    room.room->roomWidthLeft = 44.5f;
    room.room->roomWidthRight = 44.5f;
    room.room->trashPaths = {"Prefab/Trash/trash01", "Prefab/Trash/trash02", "Prefab/Trash/trash03", "Prefab/Trash/coin"};

    // The toy: one touch target as wide as the pets' row.
    engine::GameObject* toy = engine::GameObject::Create("toy");
    toy->transform()->SetPosition({0.0f, -1.0f, 0.0f});
    toy->AddComponent<engine::BoxCollider2D>()->SetSize({90.0f, 6.0f});
    toy->AddComponent<Touchable>()->type = TouchableTypes::Toy;

    std::vector<AnimalBehaviour*> pets;
    for (int n = 1; n <= kAnimalTypeCount; ++n) {
        SavedData::SetInt(AnimalTypeName(AnimalTypes(n)) + "Number", n - 1);
        SavedData::SetInt("animalId " + std::to_string(n - 1) + "_first_time_appear", 1);
        AnimalBehaviour* pet = pettest::MakePet(room, AnimalTypes(n), -40.0f + 4.0f * float(n - 1), -2.0f - float(n % 4));
        if (pet == nullptr) {
            state.SkipWithError("no pet template");
            return;
        }
        pets.push_back(pet);
    }
    // 200 fresh pieces of trash in the back of the room, away from the toy.
    for (int i = 0; i < 200; ++i) {
        TrashData record(-40.0f + 0.4f * float(i), -11.0f, std::uint8_t(i % 3), 1, GameUtil::GetTimeStampL());
        if (room.room->PlaceTrash(record) == nullptr) {
            state.SkipWithError("no trash template");
            return;
        }
        room.room->listTrash.list.push_back(record);
    }
    // Settled on the floor before the measured frames.
    for (int i = 0; i < 120; ++i) world.Frame();

    int waiting = 0;
    for (auto _ : state) {
        state.PauseTiming();
        waiting = 0;
        for (AnimalBehaviour* pet : pets) {
            if (pet->state() != AnimalState::Waiting) pet->SetState(AnimalState::Waiting);
            pet->timer = 0;
            pet->trashTimer = 0;
            waiting += pet->state() == AnimalState::Waiting ? 1 : 0;
        }
        state.ResumeTiming();
        world.Frame();
    }
    state.counters["waiting"] = waiting;
    state.counters["trash"] = double(room.room->listTrash.list.size());
}
BENCHMARK(BM_UpkeepWith21WaitingPetsOverAToyAnd200Trash)->Unit(benchmark::kMillisecond);

} // namespace
