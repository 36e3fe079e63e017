// Dressing a fresh model in a whole outfit: the person (hair, cloth, bottoms, neck, shoes, hat, face)
// and the land pet (outfit, shoes, hair, hat, eyes), init included, with every piece's art present; and
// one CreateNpc of each kind of character on the built packages, from its template to its saved outfit;
// and the jumper's work of one climbed row on the built templates, low and high in a long climb.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "GameTypes.h"
#include "ModelRigs.h"
#include "support/ShippedBenchEngine.h"
#include "content/LoadPattern.h"
#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "app_frame/AppFrameTypes.h"
#include "foundation/DynamicAssetManager.h"
#include "foundation/FoundationTypes.h"
#include "minigames/JumperControllerV2.h"
#include "painting/Texture2DIO.h"
#include "shell/GameUtil.h"
#include "tables/DressConfig.h"

namespace {

struct World {
    engine::ManualFrameClock clock;
    engine::Engine engine{clock};
    std::filesystem::path resources = std::filesystem::temp_directory_path() / "petgame-model-bench";
    std::map<std::string, std::vector<std::uint8_t>> pictures;

    World() {
        engine::RegisterEngineTypes();
        RegisterGameTypes();
        std::filesystem::remove_all(resources);
        engine::Folders::SetResources(resources);
        engine::Prefs::SetShared(engine::Prefs::InMemory());
        ResourcesManager::LoadPattern = std::make_shared<OriginalResourcesLoadPattern>();
        ResourcesManager::SetGameFolderName("PetHouse");
        modeltest::RegisterArtLoader();
        DynamicAssetManager::LoadTextureDelegate = nullptr;
        DynamicAssetManager::LoadTextureBytesDelegate = [this](const std::string& path) -> std::optional<std::vector<std::uint8_t>> {
            auto it = pictures.find(path);
            if (it == pictures.end()) return std::nullopt;
            return it->second;
        };
    }
    ~World() {
        engine.Shutdown();
        std::filesystem::remove_all(resources);
    }

    // Art number 5 for every slot of the categories, and each slot's empty art.
    void AddOutfitArt(std::initializer_list<const char*> categories) {
        for (const char* category : categories) {
            const auto slots = modeltest::SlotsOf({modeltest::DressSlots(category)});
            const std::string folder = slots.size() > 1 ? std::string(category) + "/" : "";
            for (const auto& slot : slots) {
                const std::string item = slot.substr(0, slot.find('_'));
                modeltest::WriteArt(resources, folder + item + "/cloth005_" + item, pictures);
                modeltest::WriteArt(resources, folder + item + "/cloth000_" + item, pictures);
            }
        }
    }
};

void Dress(benchmark::State& state, const testrigs::RigSpec& spec, const std::string& name, ModelState kind,
           std::initializer_list<const char*> categories) {
    World world;
    world.AddOutfitArt(categories);
    auto rig = testrigs::MakeRig(spec);
    std::int64_t frame = 0;
    for (auto _ : state) {
        auto* skeleton = testrigs::Spawn(rig, name);
        auto* model = skeleton->gameObject()->AddComponent<Model>();
        model->init(name, kind, true);
        for (const char* category : categories) model->changeDressUp(category, 5, false);
        state.PauseTiming();
        engine::GameObject::Destroy(skeleton->gameObject());
        world.clock.Set(++frame * 1000000 / 60);
        world.engine.Frame();
        state.ResumeTiming();
    }
}

void BM_DressPerson(benchmark::State& state) {
    Dress(state, modeltest::PersonSpec(), "a", ModelState::Human,
          {"hair", "cloth", "bottoms", "neck", "shoes", "hat", "face"});
}
BENCHMARK(BM_DressPerson)->Unit(benchmark::kMillisecond);

void BM_DressPet(benchmark::State& state) {
    Dress(state, modeltest::LandPetSpec(), "pet001", ModelState::Pet, {"poutfit", "pshoes", "phair", "phat", "peyes"});
}
BENCHMARK(BM_DressPet)->Unit(benchmark::kMillisecond);

// The built packages installed on a fresh persistent folder, as the game's launch does it.
struct Packages : testsupport::ShippedBenchEngine {
    // A pet without default art of its own logs each fallback; the figures are not about the log.
    Packages() : ShippedBenchEngine(PETGAME_BENCH_CONTENT_DIR, "npc", [] { modeltest::RegisterArtLoader(); }) {
        engine::GameObject::Create("GameView");
    }
    ~Packages() { Texture2DIO::Clear(); }
};

// One character made from its template with a saved outfit, under "GameView"; destroying it and the
// frame that follows are not counted.
void CreateNpcFromSavedOutfit(benchmark::State& state, const char* npc, std::initializer_list<const char*> outfit) {
    Packages packages;
    if (!packages.ready) {
        state.SkipWithError("the built packages did not install");
        return;
    }
    Model* dressed = GameUtil::CreateNpc(npc, nullptr, true);
    if (dressed == nullptr) {
        state.SkipWithError("no character");
        return;
    }
    for (const char* key : outfit) dressed->changeDressupWithKey(key);
    dressed->saveDataToFile();
    // With range(0) the dressed character stays, holding its template, rig and art: the cost of one more
    // such character; without, each one loads them anew.
    if (state.range(0) == 0) engine::GameObject::Destroy(dressed->gameObject());
    packages.Frame();
    for (auto _ : state) {
        Model* model = GameUtil::CreateNpc(npc, nullptr, false);
        benchmark::DoNotOptimize(model);
        state.PauseTiming();
        if (model) engine::GameObject::Destroy(model->gameObject());
        packages.Frame();
        state.ResumeTiming();
    }
}

void BM_CreateNpcPerson(benchmark::State& state) {
    CreateNpcFromSavedOutfit(state, "Atovra_a", {"hair_3", "cloth_5", "bottoms_2", "hat_4", "neck_2", "shoes_3"});
}
BENCHMARK(BM_CreateNpcPerson)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CreateNpcLandPet(benchmark::State& state) { CreateNpcFromSavedOutfit(state, "pet001", {"poutfit_4", "pshoes_2", "phair_5", "phat_3", "peyes_2"}); }
BENCHMARK(BM_CreateNpcLandPet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CreateNpcMermaid(benchmark::State& state) { CreateNpcFromSavedOutfit(state, "pet010", {"pcloth_4", "ptail_3", "phair_2", "peyes_2"}); }
BENCHMARK(BM_CreateNpcMermaid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One climbed row of an endless jumper run (level 13, every platform kind): the row made ahead of the pet
// with its coins and obstacles, the world shift when it is due, and the frame that clears the row and
// the obstacles left behind. Measured after range(0) rows already climbed: the cost must not grow.
void BM_JumperClimbRow(benchmark::State& state) {
    Packages packages;
    if (!packages.ready) {
        state.SkipWithError("the built packages did not install");
        return;
    }
    engine::GameObject* go = engine::GameObject::Create("jumper", nullptr, false);
    auto* c = go->AddComponent<JumperControllerV2>();
    c->gridHeight = 10;
    c->repositionDistance = 60;
    c->jumperLevel = 13;
    c->introducedPlatforms = 3;
    c->FillTemplatePaths();
    c->StartGrid();
    for (int i = 0; i < c->gridHeight - 4; ++i) c->GenerateRow();
    auto climb = [&] {
        ++c->animalY;
        c->GenerateRow();
        c->jumperY = std::max(c->jumperY, c->platformSpacing * float(c->animalY) + c->jumperCamOffset);
        c->RepositionUpdate();
        packages.Frame();
    };
    for (std::int64_t i = 0; i < state.range(0); ++i) climb();
    for (auto _ : state) climb();
    state.counters["obstacles"] = double(c->spawnedObstacles.size());
    engine::GameObject::Destroy(go);
    packages.Frame();
}
BENCHMARK(BM_JumperClimbRow)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
