// The full room's frame: 21 adult pets and the 3 girls from the shipped templates walking about a room of
// the widest width (meeting and talking as they bump), one pet dragged by a finger that sweeps across
// the screen (the camera pans at the edges). What is measured is one headless frame: every character's
// per-frame and physics steps, the conversations, the contacts, the skeletons' update and the room
// camera's draw list (no picture is drawn headless).
// And the room's upkeep under load, below.
#include <benchmark/benchmark.h>

#include <cmath>

#include "PetRoomFixture.h"
#include "engine/physics2d/Collider2D.h"
#include "room_objects/Touchable.h"
#include "shell/GameUtil.h"
#include "support/ShippedBenchEngine.h"
#include "shell/SavedData.h"
#include "world/TovraBehaviour.h"

namespace {

struct Room : testsupport::ShippedBenchEngine {
    Room() : ShippedBenchEngine(PETGAME_BENCH_CONTENT_DIR, "pets", [] { SavedData::ResetForTests(); }) {}
    ~Room() { SavedData::ResetForTests(); }
};

// Every adult pet type in a row across the widest room at depths -2 to -9; none when a template is missing.
std::vector<AnimalBehaviour*> MakeEveryPet(const pettest::SmallRoom& room) {
    std::vector<AnimalBehaviour*> pets;
    for (int n = 1; n <= kAnimalTypeCount; ++n) {
        SavedData::SetInt(AnimalTypeName(AnimalTypes(n)) + "Number", n - 1);
        AnimalBehaviour* pet = pettest::MakePet(room, AnimalTypes(n), -40.0f + 4.0f * float(n - 1), -2.0f - float(n % 8));
        if (pet == nullptr) return {};
        pets.push_back(pet);
    }
    return pets;
}

void BM_RoomWith21PetsAnd3GirlsOneDragged(benchmark::State& state) {
    Room world;
    if (!world.ready) {
        state.SkipWithError("the built packages did not install");
        return;
    }
    const pettest::SmallRoom room = pettest::MakeSmallRoom();
    room.room->roomWidthLeft = 44.5f;
    room.room->roomWidthRight = 44.5f;
    const std::vector<AnimalBehaviour*> pets = MakeEveryPet(room);
    if (pets.empty()) {
        state.SkipWithError("no pet template");
        return;
    }
    std::vector<TovraBehaviour*> girls;
    for (int n = 1; n <= kTovraTypeCount; ++n) {
        const TovraTypes type = TovraTypes(n);
        SavedData::SetInt(TovraTypeName(type) + "Number", n - 1);
        room.room->LoadTovra(type, TovraLifeTypes::Adult, {-30.0f + 20.0f * float(n - 1), 0, -3.0f - 2.0f * float(n)});
        if (room.room->tovras.size() != std::size_t(n)) {
            state.SkipWithError("no girl template");
            return;
        }
        girls.push_back(room.room->tovras.back().Get());
    }
    // Past the first appearance and the first wait: every pet walks.
    for (int i = 0; i < 60 * 6; ++i) world.Frame();
    for (AnimalBehaviour* pet : pets)
        if (pet->state() != AnimalState::Walking) pet->SetState(AnimalState::Walking);
    for (TovraBehaviour* girl : girls)
        if (girl->state() != TovraState::Walking) girl->SetState(TovraState::Walking);
    DarnTouchRef finger = pettest::Finger(room.camera, {960, 540});
    pets[0]->OnTouch(finger);
    int walking = 0, talking = 0;
    for (auto _ : state) {
        // The finger sweeps across the screen and back every four seconds.
        const float phase = float(world.frame % 240) / 240.0f;
        pettest::MoveFinger(finger, {960 + 940 * std::sin(phase * 6.2831853f), 500});
        world.Frame();
        state.PauseTiming();
        // An arrival may choose to wait; the room of this benchmark keeps every character walking or
        // talking.
        walking = talking = 0;
        for (AnimalBehaviour* pet : pets) {
            if (pet->state() == AnimalState::Waiting) pet->SetState(AnimalState::Walking);
            walking += pet->state() == AnimalState::Walking ? 1 : 0;
            talking += pet->state() == AnimalState::Talking ? 1 : 0;
        }
        for (TovraBehaviour* girl : girls) {
            if (girl->state() == TovraState::Waiting) girl->SetState(TovraState::Walking);
            walking += girl->state() == TovraState::Walking ? 1 : 0;
            talking += girl->state() == TovraState::Talking ? 1 : 0;
        }
        state.ResumeTiming();
    }
    state.counters["walking"] = walking;
    state.counters["talking"] = talking;
    state.counters["dragged"] = pets[0]->state() == AnimalState::Dragging ? 1 : 0;
}
BENCHMARK(BM_RoomWith21PetsAnd3GirlsOneDragged)->Unit(benchmark::kMillisecond);

// The room's upkeep under load: 21 pets waiting over a toy (each waiting frame a pet with its trash due
// asks whether it stands in a toy, and leaves none) and 200 pieces of trash lying about, which the room's
// check walks every 5 s. What is measured is one headless frame, the check's frames included.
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

    // The toy: one touch target as wide as the pets' row and as deep as their depths.
    engine::GameObject* toy = engine::GameObject::Create("toy");
    toy->transform()->SetPosition({0.0f, -1.0f, 0.0f});
    toy->AddComponent<engine::BoxCollider2D>()->SetSize({90.0f, 6.0f});
    toy->AddComponent<Touchable>()->type = TouchableTypes::Toy;

    // Every pet stands over the toy.
    const std::vector<AnimalBehaviour*> pets = MakeEveryPet(room);
    if (pets.empty()) {
        state.SkipWithError("no pet template");
        return;
    }
    // 200 fresh pieces of trash in the back of the room, away from the toy.
    for (int i = 0; i < 200; ++i) {
        TrashData record(-40.0f + 0.4f * float(i), -11.5f, std::uint8_t(i % 3), 1, GameUtil::GetTimeStampL());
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
