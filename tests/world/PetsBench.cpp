// The full room's frame: 21 adult pets and the 3 girls from the shipped templates in a room of the widest
// width, two pets asleep in a bed of two seats (their countdowns and sleep marks running), the others
// and the girls walking about (meeting and talking as they bump), one pet dragged by a finger that
// sweeps across the screen (the camera pans at the edges). What is measured is one headless frame: every
// character's per-frame and physics steps, the bed, the conversations, the contacts, the skeletons'
// update and the room camera's draw list (no picture is drawn headless).
// And the room's upkeep under load, below.
#include <benchmark/benchmark.h>

#include <cmath>

#include "PetRoomFixture.h"
#include "engine/physics2d/Collider2D.h"
#include "room_objects/ToyBallPit.h"
#include "room_objects/ToySwimmingPool.h"
#include "room_objects/Touchable.h"
#include "shell/GameUtil.h"
#include "shell/Timer.h"
#include "support/ShippedBenchEngine.h"
#include "shell/SavedData.h"
#include "world/BedBehaviour.h"
#include "world/TovraBehaviour.h"
#include "world/ZZZ.h"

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

// A bed of two seats as the room's scene has one: per seat a countdown, sleep marks of three and a place.
BedBehaviour* MakeBed(const pettest::SmallRoom& room, float x, float z) {
    engine::GameObject* obj = engine::GameObject::Create("Hatch_bed01", room.view, false);
    obj->transform()->SetPosition({x, World::GetYFromZ(z), z});
    auto* bed = obj->AddComponent<BedBehaviour>();
    bed->bedType = 4;
    for (int s = 0; s < 2; ++s) {
        engine::GameObject* seat = engine::GameObject::Create("seat" + std::to_string(s), obj);
        seat->transform()->SetLocalPosition({-0.8f + 1.6f * float(s), 0.6f, 0.0f});
        auto* timer = engine::GameObject::Create("timer", seat)->AddComponent<Timer>();
        auto* marks = engine::GameObject::Create("zzz", seat)->AddComponent<ZZZ>();
        for (int m = 0; m < 3; ++m) marks->zObjectList.push_back(engine::GameObject::Create("z" + std::to_string(m), marks->gameObject())->handle());
        bed->timers.emplace_back(timer);
        bed->zzzs.emplace_back(marks);
        bed->animalPositions.push_back(seat->handle());
    }
    obj->SetActive(true);
    return bed;
}

// The small room at its widest, as the room is once every prize stands in it.
pettest::SmallRoom MakeWidestRoom() {
    const pettest::SmallRoom room = pettest::MakeSmallRoom();
    room.room->roomWidthLeft = 44.5f;
    room.room->roomWidthRight = 44.5f;
    return room;
}

// The two pets into the bed's seats, as a drop there puts them.
void FillBed(BedBehaviour* bed, AnimalBehaviour* a, AnimalBehaviour* b) {
    AnimalBehaviour* pets[] = {a, b};
    for (int s = 0; s < 2; ++s) {
        if (!bed->IsSeatEmpty(s) || pets[s]->state() == AnimalState::InBed) continue;
        pets[s]->InitBedSeatData(s, true, false);
        bed->BeginEquip(pets[s], false, false);
    }
}

void BM_RoomWith21Pets3GirlsAndAFullBed(benchmark::State& state) {
    Room world;
    if (!world.ready) {
        state.SkipWithError("the built packages did not install");
        return;
    }
    const pettest::SmallRoom room = MakeWidestRoom();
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
    BedBehaviour* bed = MakeBed(room, 6.0f, -5.0f);
    AnimalBehaviour* sleepers[] = {pets[1], pets[2]};
    // Past the first appearance and the first wait: every pet walks but the two that go to bed.
    for (int i = 0; i < 60 * 6; ++i) world.Frame();
    for (AnimalBehaviour* pet : pets)
        if (pet->state() != AnimalState::Walking) pet->SetState(AnimalState::Walking);
    FillBed(bed, sleepers[0], sleepers[1]);
    // Jumped in and lying down.
    for (int i = 0; i < 60 * 2; ++i) world.Frame();
    for (TovraBehaviour* girl : girls)
        if (girl->state() != TovraState::Walking) girl->SetState(TovraState::Walking);
    DarnTouchRef finger = pettest::Finger(room.camera, {960, 540});
    pets[0]->OnTouch(finger);
    int walking = 0, talking = 0, inBed = 0;
    for (auto _ : state) {
        // The finger sweeps across the screen and back every four seconds.
        const float phase = float(world.frame % 240) / 240.0f;
        pettest::MoveFinger(finger, {960 + 940 * std::sin(phase * 6.2831853f), 500});
        world.Frame();
        state.PauseTiming();
        // An arrival may choose to wait; the room of this benchmark keeps every character walking or
        // talking.
        walking = talking = inBed = 0;
        // A sleeper whose time is up (a sleep of 450 s with 21 pets) goes back in.
        FillBed(bed, sleepers[0], sleepers[1]);
        for (AnimalBehaviour* pet : pets) {
            inBed += pet->state() == AnimalState::InBed ? 1 : 0;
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
    state.counters["inBed"] = inBed;
    state.counters["dragged"] = pets[0]->state() == AnimalState::Dragging ? 1 : 0;
}
BENCHMARK(BM_RoomWith21Pets3GirlsAndAFullBed)->Unit(benchmark::kMillisecond);

// The room's upkeep under load: 21 pets waiting over a toy (each waiting frame a pet with its trash due
// asks whether it stands in a toy, and leaves none) and 200 pieces of trash lying about, which the room's
// check walks every 5 s. What is measured is one headless frame, the check's frames included.
void BM_UpkeepWith21WaitingPetsOverAToyAnd200Trash(benchmark::State& state) {
    Room world;
    if (!world.ready) {
        state.SkipWithError("the built packages did not install");
        return;
    }
    const pettest::SmallRoom room = MakeWidestRoom();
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

// The room's two water toys at play: the ball pit with its 24 balls, a pet wading and hopping among
// them (each landing scatters the balls), and the swimming pool with its floating balls and a pet in the
// ring drifting between the target points, the water's ripple following it; 19 more pets walk about.
// What is measured is one headless frame.
void BM_RoomWithBallPitAndPool(benchmark::State& state) {
    Room world;
    if (!world.ready) {
        state.SkipWithError("the built packages did not install");
        return;
    }
    const pettest::SmallRoom room = MakeWidestRoom();
    engine::GameObject* pitObj = GameUtil::InstantiateDump("Prefab/Main_prop/Oceanball", room.view);
    engine::GameObject* poolObj = GameUtil::InstantiateDump("Prefab/Main_prop/SwimmingPool", room.view);
    if (pitObj == nullptr || poolObj == nullptr) {
        state.SkipWithError("no ball pit or pool template");
        return;
    }
    pitObj->transform()->SetPosition({-6.0f, World::GetYFromZ(-1.0f), -1.0f});
    poolObj->transform()->SetPosition({6.0f, World::GetYFromZ(-1.0f), -1.0f});
    auto* pit = pitObj->GetComponent<ToyBallPit>();
    auto* pool = poolObj->GetComponent<ToySwimmingPool>();
    const std::vector<AnimalBehaviour*> pets = MakeEveryPet(room);
    if (pets.empty() || pit == nullptr || pool == nullptr) {
        state.SkipWithError("no pet template");
        return;
    }
    for (int i = 0; i < 60 * 2; ++i) world.Frame();
    pit->timeInToy = pool->timeInToy = 1e9f;
    pit->EquipToy(pets[0], false);
    pool->EquipToy(pets[1], false);
    // In the pit and in the water before the measured frames.
    for (int i = 0; i < 60 * 5; ++i) world.Frame();
    for (auto _ : state) world.Frame();
    state.counters["balls"] = double(pit->balls.size() + pool->balls.size());
    state.counters["inWater"] = pool->_ready ? 1 : 0;
    state.counters["wading"] = pit->state == ToyState::Equipped ? 1 : 0;
}
BENCHMARK(BM_RoomWithBallPitAndPool)->Unit(benchmark::kMillisecond);

} // namespace
