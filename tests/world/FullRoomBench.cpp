// The full room as a player who has won everything keeps it: the shipped scene "Main" loaded from a save
// with all 21 adult pets and the 3 girls, every jumper prize won and claimed (the three beds and every
// toy standing at their anchors, the ball pit with its 24 balls and the pool with its floating balls),
// the matching machine and both dress stations, the HUD showing. A pet plays in every toy (the room puts
// one back in as soon as a toy is free and the pet may use it), two pets sleep in each bed, the others
// and the girls walk about the room.
//
// What is measured is one headless frame of 1/60 s. Beside the frame's time the counters give the logic
// (every stage up to the scene change: input, starts, fixed steps, updates, tasks, tweens, late updates,
// the destroy flush) and the render stage (each camera's pre-render and the draw list; no picture is
// drawn headless) per frame, and the fixed steps (physics step, contacts, fixed updates) per step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/SceneResourcesManager.h"
#include "economy/CommonUI.h"
#include "engine/core/NumberText.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostLayer.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/templates/ProjectLayers.h"
#include "room_objects/SynthesizerToy.h"
#include "room_objects/ToyBase.h"
#include "shell/BrindlecapHelper.h"
#include "shell/GameDataManager.h"
#include "shell/SavedData.h"
#include "shell/SoundManagerScope.h"
#include "shell/TrackingScope.h"
#include "support/ShippedBenchEngine.h"
#include "tables/JumpGiftConfig.h"
#include "world/AnimalBehaviour.h"
#include "world/BedBehaviour.h"
#include "world/P000Main.h"
#include "world/TovraBehaviour.h"
#include "world/World.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every character grown, every prize won and claimed, the machine and the stations bought, the games
// open: written through the save store and the preferences before the room loads.
void SeedFullRoom() {
    SavedData::ResetForTests();
    int id = 0;
    auto place = [&id](const std::string& name, float x, float z) {
        SavedData::SetString(name, "3");
        SavedData::SetString(name + "Number", engine::NumberText::Int(id++));
        World::SavePosition(name, {x, World::GetYFromZ(z), z});
    };
    for (int n = 1; n <= kAnimalTypeCount; ++n) {
        const std::string name = AnimalTypeName(AnimalTypes(n));
        place(name, -40.0f + 4.0f * float(n - 1), -2.0f - float(n % 8));
        SavedData::SetInt("animalId " + engine::NumberText::Int(id - 1) + "_first_time_appear", 1);
        GameDataManager::SetPetGrowUp(name);
    }
    SavedData::SetInt("AnimalId", id);
    id = 0;
    for (int n = 1; n <= kTovraTypeCount; ++n) place(TovraTypeName(TovraTypes(n)), -30.0f + 20.0f * float(n - 1), -3.0f - 2.0f * float(n));
    SavedData::SetInt("TovraId", id);
    SavedData::SetInt("MatchingMachine", 1);
    SavedData::SetInt("IsGetPetDress", 1);
    SavedData::SetInt("IsGetTovraDress", 1);
    SavedData::SetInt("GamesUnlocked", 1);
    engine::Prefs& prefs = engine::Prefs::Shared();
    prefs.SetInt("Get_Item_Count", int(JumpGiftConfig::Dic().size()));
    for (const JumpGiftConfig& row : JumpGiftConfig::Dic()) SavedData::SetInt("Item_" + row.type + "_claimed", 1);
    SavedData::Save();
    SavedData::ResetForTests();
}

struct FullRoom : testsupport::ShippedBenchEngine {
    FullRoom()
        : ShippedBenchEngine(PETGAME_BENCH_CONTENT_DIR, "fullroom", [] {
              engine::ProjectLayers::LoadFromResources();
              engine::SetHost(std::make_unique<engine::DesktopHost>());
              SeedFullRoom();
          }) {
        if (!ready) return;
        shelltest::StartSoundManager();
        shelltest::StartTrackingToNowhere("fullroom");
        // Stage marks: the end of the starts opens the fixed steps, each fixed update closes one, and the
        // scene change's end opens the render stage.
        engine.AddStageHook(engine::FrameStage::Start, [this] { fixedFrom = Clock::now(); });
        engine.AddStageHook(engine::FrameStage::FixedUpdate, [this] {
            fixedUntil = Clock::now();
            ++stepsThisFrame;
        });
        engine.AddStageHook(engine::FrameStage::SceneChange, [this] { renderFrom = Clock::now(); });
    }
    ~FullRoom() {
        shelltest::StopSoundManager();
        BrindlecapHelper::ResetForTests();
        SavedData::ResetForTests();
    }

    // One frame, its stages' times added to the totals.
    void TimedFrame() {
        stepsThisFrame = 0;
        const Clock::time_point start = Clock::now();
        Frame();
        const Clock::time_point end = Clock::now();
        logic += std::chrono::duration<double>(renderFrom - start).count();
        render += std::chrono::duration<double>(end - renderFrom).count();
        if (stepsThisFrame > 0) fixed += std::chrono::duration<double>(fixedUntil - fixedFrom).count();
        steps += stepsThisFrame;
    }

    Clock::time_point fixedFrom, fixedUntil, renderFrom;
    int stepsThisFrame = 0;
    double logic = 0, render = 0, fixed = 0;
    std::int64_t steps = 0;
};

// The toys a pet plays in (the dress stations send it to another page instead, the machine takes its
// pets on its pots).
std::vector<ToyBase*> PetToys() {
    std::vector<ToyBase*> toys;
    for (ToyBase* toy : engine::GameObject::FindObjectsOfType<ToyBase>())
        if (toy->toy_type != ToyType::PetDress && toy->toy_type != ToyType::TovraDress && dynamic_cast<SynthesizerToy*>(toy) == nullptr)
            toys.push_back(toy);
    return toys;
}

// Who goes where: one pet per toy, two per bed, and which toy or bed each belongs to.
struct Places {
    std::vector<std::pair<ToyBase*, AnimalBehaviour*>> toys;
    std::vector<std::pair<BedBehaviour*, std::vector<AnimalBehaviour*>>> beds;
};

Places Assign(World& room, const std::vector<ToyBase*>& toys, const std::vector<BedBehaviour*>& beds) {
    Places p;
    std::vector<AnimalBehaviour*> free;
    for (const auto& h : room.animals)
        if (AnimalBehaviour* pet = h.Get(); pet && pet->state() != AnimalState::InToy) free.push_back(pet);
    std::size_t next = 0;
    // A pet that walked into a toy by itself stays that toy's pet.
    for (ToyBase* toy : toys) {
        AnimalBehaviour* pet = toy->animal.Get();
        if (pet == nullptr && next < free.size()) pet = free[next++];
        if (pet != nullptr) p.toys.emplace_back(toy, pet);
    }
    for (BedBehaviour* bed : beds) {
        std::vector<AnimalBehaviour*> sleepers;
        for (std::size_t s = 0; s < bed->animalPositions.size() && next < free.size(); ++s) sleepers.push_back(free[next++]);
        p.beds.emplace_back(bed, sleepers);
    }
    return p;
}

// Puts every pet that is free back where it belongs: into its toy when the toy is empty and the pet
// may use it again, into its bed seat when that is empty.
void Refill(const Places& p) {
    for (const auto& [toy, pet] : p.toys) {
        if (toy->state != ToyState::Empty || pet->state() != AnimalState::Walking) continue;
        toy->timeInToy = 1e9f;
        toy->EquipToy(pet, false);
    }
    for (const auto& [bed, sleepers] : p.beds)
        for (std::size_t s = 0; s < sleepers.size(); ++s) {
            AnimalBehaviour* pet = sleepers[s];
            if (!bed->IsSeatEmpty(int(s)) || pet->state() == AnimalState::InBed || pet->state() == AnimalState::Dragging) continue;
            pet->InitBedSeatData(int(s), true, false);
            bed->BeginEquip(pet, false, false);
        }
}

void BM_FullRoom(benchmark::State& state) {
    FullRoom world;
    if (!world.ready) {
        state.SkipWithError("the built packages did not install");
        return;
    }
    SceneResourcesManager::LoadSceneAsync("Main", engine::LoadSceneMode::Single);
    auto loaded = [] {
        const World* room = World::instance();
        return room != nullptr && room->animals.size() == std::size_t(kAnimalTypeCount) && room->tovras.size() == std::size_t(kTovraTypeCount);
    };
    for (int i = 0; i < 600 && !loaded(); ++i) world.Frame();
    World* room = World::instance();
    if (room == nullptr || room->animals.size() != std::size_t(kAnimalTypeCount) || room->tovras.size() != std::size_t(kTovraTypeCount)) {
        state.SkipWithError("the room did not load every character");
        return;
    }
    // Past the first appearances and the first waits.
    for (int i = 0; i < 60 * 6; ++i) world.Frame();
    const std::vector<ToyBase*> toys = PetToys();
    const std::vector<BedBehaviour*> beds = engine::GameObject::FindObjectsOfType<BedBehaviour>();
    for (const auto& h : room->animals)
        if (AnimalBehaviour* pet = h.Get(); pet && (pet->state() == AnimalState::Waiting || pet->state() == AnimalState::ShowAffection))
            pet->SetState(AnimalState::Walking);
    const Places places = Assign(*room, toys, beds);
    Refill(places);
    // In their toys and beds before the measured frames.
    for (int i = 0; i < 60 * 3; ++i) world.Frame();

    int inToy = 0, inBed = 0, walking = 0;
    world.logic = world.render = world.fixed = 0;
    world.steps = 0;
    for (auto _ : state) {
        world.TimedFrame();
        state.PauseTiming();
        Refill(places);
        // Arrivals that chose to wait walk on: the room stays busy.
        inToy = inBed = walking = 0;
        for (const auto& h : room->animals) {
            AnimalBehaviour* pet = h.Get();
            if (pet == nullptr) continue;
            if (pet->state() == AnimalState::Waiting) pet->SetState(AnimalState::Walking);
            inToy += pet->state() == AnimalState::InToy ? 1 : 0;
            inBed += pet->state() == AnimalState::InBed ? 1 : 0;
            walking += pet->state() == AnimalState::Walking ? 1 : 0;
        }
        for (const auto& h : room->tovras)
            if (TovraBehaviour* girl = h.Get(); girl && girl->state() == TovraState::Waiting) girl->SetState(TovraState::Walking);
        state.ResumeTiming();
    }
    const double frames = double(state.iterations());
    state.counters["logic_ms"] = world.logic * 1e3 / frames;
    state.counters["render_ms"] = world.render * 1e3 / frames;
    state.counters["fixed_step_ms"] = world.steps > 0 ? world.fixed * 1e3 / double(world.steps) : 0;
    state.counters["steps_per_frame"] = double(world.steps) / frames;
    state.counters["toys"] = double(toys.size());
    state.counters["beds"] = double(beds.size());
    state.counters["inToy"] = inToy;
    state.counters["inBed"] = inBed;
    state.counters["walking"] = walking;
    state.counters["hud"] = CommonUI::Instance() != nullptr ? 1 : 0;
}
BENCHMARK(BM_FullRoom)->Unit(benchmark::kMillisecond);

} // namespace
