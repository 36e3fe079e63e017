// Dressing a fresh model in a whole outfit: the person (hair, cloth, bottoms, neck, shoes, hat, face)
// and the land pet (outfit, shoes, hair, hat, eyes), init included, with every piece's art present.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "GameTypes.h"
#include "ModelRigs.h"
#include "content/LoadPattern.h"
#include "engine/EngineTypes.h"
#include "engine/core/Time.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "foundation/DynamicAssetManager.h"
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

} // namespace
