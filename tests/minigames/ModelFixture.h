#pragma once
// A dressable model on small rigs made in code, with dress art served from a temporary resources
// folder: every art path added with AddArt exists as a dynamic image, everything else does not load.
// Preferences live in memory, the persistent folder (drawn hats) is temporary, and Play moves the wall
// clock with the frames.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ModelRigs.h"
#include "content/LoadPattern.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "foundation/DynamicAssetManager.h"
#include "painting/Texture2DIO.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

namespace modeltest {

class ModelFixture : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Folders::SetResources(resources.Path());
        engine::Folders::SetPersistent(persistent.Path());
        engine::Prefs::SetShared(engine::Prefs::InMemory());
        ResourcesManager::LoadPattern = std::make_shared<OriginalResourcesLoadPattern>();
        ResourcesManager::SetGameFolderName("PetHouse");
        engine::Resources::ClearCache();
        RegisterArtLoader();
        DynamicAssetManager::LoadTextureDelegate = nullptr;
        DynamicAssetManager::LoadTextureBytesDelegate = [this](const std::string& path) -> std::optional<std::vector<std::uint8_t>> {
            ++fetches[path];
            auto it = pictures.find(path);
            if (it == pictures.end()) return std::nullopt;
            return it->second;
        };
        persons = testrigs::MakeRig(PersonSpec());
        landPets = testrigs::MakeRig(LandPetSpec());
        mermaids = testrigs::MakeRig(MermaidSpec());
    }

    void TearDown() override {
        DynamicAssetManager::LoadTextureBytesDelegate = nullptr;
        ResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
        ResourcesManager::SetGameFolderName("");
        Texture2DIO::Clear();
        GameFixture::TearDown();
        engine::Resources::ClearCache();
        engine::Prefs::SetShared(nullptr);
        engine::Folders::ResetToDefaults();
    }

    // Makes the art at a path relative to the dress root ("hair/fah/cloth003_fah") loadable.
    void AddArt(const std::string& relative, int size = 24) { ASSERT_TRUE(WriteArt(resources.Path(), relative, pictures, size)); }

    // A model object as the character templates make it: skeleton, mesh renderer, the inactive
    // "phatNode" with "phatImg", then the model itself.
    Model* Make(const std::shared_ptr<engine::SkeletonData>& rig, const std::string& objectName) {
        auto* skeleton = testrigs::Spawn(rig, objectName);
        auto* go = skeleton->gameObject();
        auto* renderer = go->AddComponent<engine::SkeletonRenderer>();
        renderer->SetSortingOrder(7);
        auto* node = engine::GameObject::Create("phatNode", go, false);
        engine::GameObject::Create("phatImg", node)->AddComponent<engine::SpriteRenderer>();
        return go->AddComponent<Model>();
    }

    // The picture a slot shows now: the art's file name ("cloth003_fah"), or the rig's own region name.
    std::string Shown(Model* model, const std::string& slot) { return ShownArt(model, slot); }

    // Frames that also move the wall clock, so the model's "now" follows play time.
    void Play(double seconds) {
        const auto startUs = clock().nowMicros();
        while (clock().nowMicros() - startUs < std::int64_t(seconds * 1e6)) {
            const auto before = clock().nowMicros();
            Step();
            wallClock().Advance(engine::TimeSpan::FromSeconds(double(clock().nowMicros() - before) / 1e6));
        }
    }

    std::string Track0(Model* model) { return model->getSkeletonAnimation()->state()->CurrentAnimationName(0); }

    testsupport::TempDir resources{"model-res"};
    testsupport::TempDir persistent{"model-data"};
    std::map<std::string, std::vector<std::uint8_t>> pictures;
    std::map<std::string, int> fetches;
    std::shared_ptr<engine::SkeletonData> persons, landPets, mermaids;
};

} // namespace modeltest
