// The full room as a player who has won everything keeps it: the shipped scene "Main" loaded from a save
// with all 21 adult pets and the 3 girls, every jumper prize won and claimed (the three beds and every
// toy standing at their anchors, the ball pit with its 24 balls and the pool with its floating balls),
// the matching machine and both dress stations, the HUD showing. A pet plays in every toy (the room puts
// one back in as soon as a toy is free and the pet may use it), two pets sleep in each bed, the others
// and the girls walk about the room.
//
// What is measured is one headless frame of 1/60 s, 600 of them (10 s of play). Beside the frame's time
// the counters give the main thread's processor time for the logic (every stage up to the scene
// change: input, starts, fixed steps, updates, tasks, tweens, late updates, the destroy flush) and the
// render stage (each camera's pre-render and the draw list; no picture is drawn headless) per frame,
// the fixed steps (physics step, contacts, fixed updates) per step, and the peak resident memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>

#include "content/SceneResourcesManager.h"
#include "economy/CommonUI.h"
#include "engine/core/NumberText.h"
#include "engine/graphics/SceneRendering.h"
#include "engine/platform/Device.h"
#include "engine/render/GraphicsContext.h"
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
#include "support/BareGlFloor.h"
#include "support/ShippedBenchEngine.h"
#include "tables/JumpGiftConfig.h"
#include "world/AnimalBehaviour.h"
#include "world/BedBehaviour.h"
#include "world/P000Main.h"
#include "world/TovraBehaviour.h"
#include "world/World.h"

namespace {

using Clock = std::chrono::steady_clock;

// The main thread's own processor time in seconds: the stage counters of the headless room read it, so
// a loaded machine's waits do not count as work.
double ThreadSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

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
        engine.AddStageHook(engine::FrameStage::Start, [this] { fixedFrom = ThreadSeconds(); });
        engine.AddStageHook(engine::FrameStage::FixedUpdate, [this] {
            fixedUntil = ThreadSeconds();
            ++stepsThisFrame;
        });
        engine.AddStageHook(engine::FrameStage::SceneChange, [this] { renderFrom = ThreadSeconds(); });
    }
    ~FullRoom() {
        shelltest::StopSoundManager();
        BrindlecapHelper::ResetForTests();
        SavedData::ResetForTests();
    }

    // One frame, its stages' times added to the totals.
    void TimedFrame() {
        stepsThisFrame = 0;
        const double start = ThreadSeconds();
        Frame();
        const double end = ThreadSeconds();
        logic += renderFrom - start;
        render += end - renderFrom;
        if (stepsThisFrame > 0) fixed += fixedUntil - fixedFrom;
        steps += stepsThisFrame;
    }

    double fixedFrom = 0, fixedUntil = 0, renderFrom = 0;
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

// The room loaded and played into: every pet in its toy or bed or walking. None when something is
// missing (the state says what).
struct PlayedRoom {
    World* room = nullptr;
    std::vector<ToyBase*> toys;
    std::vector<BedBehaviour*> beds;
    Places places;
};

bool PlayInto(FullRoom& world, PlayedRoom& out, benchmark::State& state) {
    if (!world.ready) {
        state.SkipWithError("the built packages did not install");
        return false;
    }
    SceneResourcesManager::LoadSceneAsync("Main", engine::LoadSceneMode::Single);
    auto loaded = [] {
        const World* room = World::instance();
        return room != nullptr && room->animals.size() == std::size_t(kAnimalTypeCount) && room->tovras.size() == std::size_t(kTovraTypeCount);
    };
    for (int i = 0; i < 600 && !loaded(); ++i) world.Frame();
    out.room = World::instance();
    if (!loaded()) {
        state.SkipWithError("the room did not load every character");
        return false;
    }
    // Past the first appearances and the first waits.
    for (int i = 0; i < 60 * 6; ++i) world.Frame();
    out.toys = PetToys();
    out.beds = engine::GameObject::FindObjectsOfType<BedBehaviour>();
    for (const auto& h : out.room->animals)
        if (AnimalBehaviour* pet = h.Get(); pet && (pet->state() == AnimalState::Waiting || pet->state() == AnimalState::ShowAffection))
            pet->SetState(AnimalState::Walking);
    out.places = Assign(*out.room, out.toys, out.beds);
    Refill(out.places);
    // In their toys and beds before the measured frames.
    for (int i = 0; i < 60 * 3; ++i) world.Frame();
    world.logic = world.render = world.fixed = 0;
    world.steps = 0;
    return true;
}

// Between measured frames: every free pet back to its toy or bed, arrivals that chose to wait walk
// on, so the room stays busy.
void KeepBusy(const PlayedRoom& played) {
    Refill(played.places);
    for (const auto& h : played.room->animals)
        if (AnimalBehaviour* pet = h.Get(); pet && pet->state() == AnimalState::Waiting) pet->SetState(AnimalState::Walking);
    for (const auto& h : played.room->tovras)
        if (TovraBehaviour* girl = h.Get(); girl && girl->state() == TovraState::Waiting) girl->SetState(TovraState::Walking);
}

void BM_FullRoom(benchmark::State& state) {
    FullRoom world;
    PlayedRoom played;
    if (!PlayInto(world, played, state)) return;
    for (auto _ : state) {
        world.TimedFrame();
        state.PauseTiming();
        KeepBusy(played);
        state.ResumeTiming();
    }
    int inToy = 0, inBed = 0, walking = 0;
    for (const auto& h : played.room->animals) {
        const AnimalBehaviour* pet = h.Get();
        if (pet == nullptr) continue;
        inToy += pet->state() == AnimalState::InToy ? 1 : 0;
        inBed += pet->state() == AnimalState::InBed ? 1 : 0;
        walking += pet->state() == AnimalState::Walking ? 1 : 0;
    }
    const double frames = double(state.iterations());
    state.counters["logic_ms"] = world.logic * 1e3 / frames;
    state.counters["render_ms"] = world.render * 1e3 / frames;
    state.counters["fixed_step_ms"] = world.steps > 0 ? world.fixed * 1e3 / double(world.steps) : 0;
    state.counters["steps_per_frame"] = double(world.steps) / frames;
    state.counters["toys"] = double(played.toys.size());
    state.counters["beds"] = double(played.beds.size());
    state.counters["inToy"] = inToy;
    state.counters["inBed"] = inBed;
    state.counters["walking"] = walking;
    state.counters["hud"] = CommonUI::Instance() != nullptr ? 1 : 0;
    // The process's peak resident memory so far: the packages installed, the room loaded and played.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_FullRoom)->Unit(benchmark::kMillisecond)->Iterations(600);

// The same room drawn at 1280 x 720 on Mesa's software rasteriser, headless: the frame's time includes
// the render stage's drawing and the wait until the picture is done. After each frame the bare-GL floor
// draws the same draw list (the same triangles and textures through the same cameras) with the least
// OpenGL work; "floor_ms" is its time, "render_ms" the engine's render stage with the same wait, and
// "render_over_floor" their ratio.
void BM_FullRoomDrawn(benchmark::State& state) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    engine::GraphicsContextOptions options;
    options.backend = engine::GraphicsBackend::Headless;
    options.width = 1280;
    options.height = 720;
    const std::unique_ptr<engine::GraphicsContext> context = engine::GraphicsContext::Create(options);
    if (!context) {
        state.SkipWithError("no GL context");
        return;
    }
    double floor = 0;
    int floorCalls = 0;
    Clock::time_point wallFrom;
    {
        FullRoom world;
        engine::Device::SetScreen(1280, 720, 96);
        PlayedRoom played;
        if (!PlayInto(world, played, state)) return;
        testsupport::BareGlFloor bare;
        if (!bare.ready()) {
            state.SkipWithError("the floor's shader did not build");
            return;
        }
        double drawnRender = 0, drawnWall = 0;
        const engine::Engine::StageHookId renderStart = world.engine.AddStageHook(engine::FrameStage::SceneChange, [&] { wallFrom = Clock::now(); });
        for (auto _ : state) {
            world.TimedFrame();
            const Clock::time_point drawn = Clock::now();
            drawnWall += std::chrono::duration<double>(drawn - wallFrom).count();
            context->Present();
            context->WaitIdle();
            drawnRender += std::chrono::duration<double>(Clock::now() - drawn).count();
            state.PauseTiming();
            engine::SceneRendering* scene = engine::SceneRendering::Current();
            const Clock::time_point start = Clock::now();
            floorCalls = bare.Draw(scene->renderCameras(), scene->list());
            context->Present();
            context->WaitIdle();
            floor += std::chrono::duration<double>(Clock::now() - start).count();
            KeepBusy(played);
            state.ResumeTiming();
        }
        const double frames = double(state.iterations());
        // The engine's drawing is handed to the rasteriser's own threads: wall time, stage and wait.
        const double render = drawnWall + drawnRender;
        state.counters["logic_ms"] = world.logic * 1e3 / frames;
        state.counters["render_ms"] = render * 1e3 / frames;
        state.counters["floor_ms"] = floor * 1e3 / frames;
        state.counters["render_over_floor"] = floor > 0 ? render / floor : 0;
        state.counters["drawCalls"] = engine::SceneRendering::Current()->lastStats().drawCalls;
        state.counters["floorCalls"] = floorCalls;
        state.counters["triangles"] = engine::SceneRendering::Current()->lastStats().triangles;
        world.engine.RemoveStageHook(renderStart);
    }
}
BENCHMARK(BM_FullRoomDrawn)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
