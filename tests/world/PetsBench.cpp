// The full room's frame: 21 adult pets from the shipped templates walking about a room of the widest
// width, one of them dragged by a finger that sweeps across the screen (the camera pans at the edges).
// What is measured is one headless frame: every pet's per-frame and physics steps, the contacts, the
// skeletons' update and the room camera's draw list (no picture is drawn headless).
#include <benchmark/benchmark.h>

#include <cmath>

#include "PetRoomFixture.h"
#include "support/ShippedBenchEngine.h"
#include "shell/SavedData.h"

namespace {

struct Room : testsupport::ShippedBenchEngine {
    Room() : ShippedBenchEngine(PETGAME_BENCH_CONTENT_DIR, "pets", [] { SavedData::ResetForTests(); }) {}
    ~Room() { SavedData::ResetForTests(); }
};

void BM_RoomWith21WalkingPetsOneDragged(benchmark::State& state) {
    Room world;
    if (!world.ready) {
        state.SkipWithError("the built packages did not install");
        return;
    }
    const pettest::SmallRoom room = pettest::MakeSmallRoom();
    room.room->roomWidthLeft = 44.5f;
    room.room->roomWidthRight = 44.5f;
    std::vector<AnimalBehaviour*> pets;
    for (int n = 1; n <= kAnimalTypeCount; ++n) {
        SavedData::SetInt(AnimalTypeName(AnimalTypes(n)) + "Number", n - 1);
        AnimalBehaviour* pet = pettest::MakePet(room, AnimalTypes(n), -40.0f + 4.0f * float(n - 1), -2.0f - float(n % 8));
        if (pet == nullptr) {
            state.SkipWithError("no pet template");
            return;
        }
        pets.push_back(pet);
    }
    // Past the first appearance and the first wait: every pet walks.
    for (int i = 0; i < 60 * 6; ++i) world.Frame();
    for (AnimalBehaviour* pet : pets)
        if (pet->state() != AnimalState::Walking) pet->SetState(AnimalState::Walking);
    DarnTouchRef finger = pettest::Finger(room.camera, {960, 540});
    pets[0]->OnTouch(finger);
    int walking = 0;
    for (auto _ : state) {
        // The finger sweeps across the screen and back every four seconds.
        const float phase = float(world.frame % 240) / 240.0f;
        pettest::MoveFinger(finger, {960 + 940 * std::sin(phase * 6.2831853f), 500});
        world.Frame();
        state.PauseTiming();
        // An arrival may choose to wait; the room of this benchmark keeps every pet walking.
        walking = 0;
        for (AnimalBehaviour* pet : pets) {
            if (pet->state() == AnimalState::Waiting) pet->SetState(AnimalState::Walking);
            walking += pet->state() == AnimalState::Walking ? 1 : 0;
        }
        state.ResumeTiming();
    }
    state.counters["walking"] = walking;
    state.counters["dragged"] = pets[0]->state() == AnimalState::Dragging ? 1 : 0;
}
BENCHMARK(BM_RoomWith21WalkingPetsOneDragged)->Unit(benchmark::kMillisecond);

} // namespace
